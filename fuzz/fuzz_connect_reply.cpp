// Datagrams of no connection that a connecting client reads as a server's answer to its
// request: a challenge, a refusal of its address, or its address at its most. The first byte
// chooses what the rest is made into: bit 0 writes the connecting peer's own connect id
// where an answer carries it, bit 1 has the datagram come from another port than the
// server's, bit 2 drops its last byte. A client takes only an answer to its own request,
// from where the request went: any other leaves its peer as it was; a challenge to it makes
// the peer ask again with the cookie, and a refusal of it resets the peer and says why in a
// line of bounded length.
#include <enet/enet.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Admission.h"
#include "Engine/EnetTransport.h"
#include "Engine/Engine.h"
#include "FuzzBytes.h"
#include "FuzzOptions.h"

using namespace GAME;

namespace {

ENetHost* gClient = nullptr;
ENetAddress gServer{};

// The client's one peer, asking to connect.
ENetPeer* Connecting()
{
    ENetPeer* peer = &gClient->peers[0];
    if (peer->state != ENET_PEER_STATE_CONNECTING) {
        enet_peer_reset(peer);
        peer = enet_host_connect(gClient, &gServer, 2, 0);
    }
    return peer;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    DefaultFuzzerOptions(argc, argv);
    gEngine->SetLogSink([](const LogLine&) {});
    if (enet_initialize() != 0)
        return 0;
    gClient = enet_host_create(nullptr, 1, 2, 0, 0);
    EnetTransport::PrepareClientHost(gClient);
    enet_address_set_host(&gServer, "127.0.0.1");
    gServer.port = 9;   // never serviced: nothing is sent
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!gClient || size == 0)
        return 0;
    ENetPeer* const peer = Connecting();
    Check(peer != nullptr);
    const uint8_t how = data[0];
    std::vector<unsigned char> datagram(data + 1, data + size);
    const uint32_t own = peer->connectID;
    if ((how & 1) && datagram.size() >= kConnectReplySize)
        std::memcpy(datagram.data() + kConnectReplySize - 2 * sizeof(uint32_t), &own, sizeof own);
    if ((how & 4) && !datagram.empty())
        datagram.pop_back();
    const bool fromServer = !(how & 2);
    gClient->receivedData = datagram.data();
    gClient->receivedDataLength = datagram.size();
    gClient->receivedAddress = gServer;
    if (!fromServer)
        ++gClient->receivedAddress.port;

    ConnectReply kind{};
    uint32_t connectId = 0, value = 0;
    const bool answer = ReadConnectReply(datagram.data(), datagram.size(), kind, connectId, value);
    if (answer) {
        // An answer reads back as it was written.
        unsigned char written[kConnectReplySize];
        WriteConnectReply(kind, connectId, value, written);
        Check(std::memcmp(written, datagram.data(), kConnectReplySize) == 0);
    }
    std::string refusal;
    bool ends = false;
    Check(EnetTransport::HearConnectReply(gClient, refusal, ends) == answer);
    const bool ownAnswer = answer && fromServer && connectId == own;
    if (!ownAnswer) {
        Check(refusal.empty() && peer->state == ENET_PEER_STATE_CONNECTING && peer->connectID == own);
    } else if (kind == ConnectReply::Challenge) {
        Check(refusal.empty() && peer->state == ENET_PEER_STATE_CONNECTING && peer->connectID != own);
    } else if (kind == ConnectReply::Busy) {
        // Held back: it asks on, under the same request.
        Check(!ends && !refusal.empty() && refusal.size() < 160 && peer->state == ENET_PEER_STATE_CONNECTING &&
              peer->connectID == own);
    } else {
        Check(ends && !refusal.empty() && refusal.size() < 160 && peer->state == ENET_PEER_STATE_DISCONNECTED);
    }
    gClient->receivedData = nullptr;
    gClient->receivedDataLength = 0;
    return 0;
}
