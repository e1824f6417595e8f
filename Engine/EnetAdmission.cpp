// Admission's side in ENet: the server's judging of a request to connect as it arrives (the
// rules themselves are Admission's) and its answer, the client's side of the challenge and
// of the answers that take no peer, and the packet budgets of numbered connections.
#include "Engine/EnetTransport.h"

#include <enet/enet.h>

#include <algorithm>
#include <vector>

#include "Engine/Engine.h"

namespace GAME {
namespace {

void SendAnswer(ENetSocket socket, const ENetAddress& to, ConnectReply kind, uint32_t connectId, uint32_t value)
{
    unsigned char answer[kConnectReplySize];
    WriteConnectReply(kind, connectId, value, answer);
    ENetBuffer buffer;
    buffer.data = answer;
    buffer.dataLength = sizeof answer;
    enet_socket_send(socket, &to, &buffer, 1);
}

}  // namespace

// ---- The handshake's challenge -----------------------------------------------------------

bool EnetTransport::ReadChallenge(const unsigned char* datagram, size_t size, uint32_t& connectId, uint32_t& cookie)
{
    ConnectReply kind{};
    return ReadConnectReply(datagram, size, kind, connectId, cookie) && kind == ConnectReply::Challenge;
}

ENetPeer* EnetTransport::AnsweredPeer(ENetHost* host, uint32_t connectId)
{
    const ENetAddress from = host->receivedAddress;
    ENetPeer* const end = host->peers + host->peerCount;
    ENetPeer* const peer = std::find_if(host->peers, end, [&](const ENetPeer& candidate) {
        return candidate.state == ENET_PEER_STATE_CONNECTING && candidate.connectID == connectId &&
               candidate.address.host == from.host && candidate.address.port == from.port;
    });
    return peer == end ? nullptr : peer;
}

void EnetTransport::PrepareClientHost(ENetHost* host)
{
    ProveDatagrams(host);
    host->intercept = [](ENetHost* answering, ENetEvent*) { return AnswerChallenge(answering) ? 1 : 0; };
}

bool EnetTransport::AdmitConnection(uint32_t connectId, uint32_t cookie)
{
    const ENetAddress from = m_host->receivedAddress;
    const Admission::Verdict verdict =
        m_admission.Judge(from.host, from.port, cookie, [&] { return HeldAt(from.host); });
    if (!verdict.admitted)
        SendAnswer(m_host->socket, from, verdict.reply, connectId, verdict.value);
    return verdict.admitted;
}

// A client's side of the challenge: the peer whose request it answers (connecting to its
// sender, with its connect id) connects again with the cookie. True when the datagram was
// a challenge, answered or not (one to a request given up since is only consumed).
bool EnetTransport::AnswerChallenge(ENetHost* host)
{
    uint32_t connectId = 0, cookie = 0;
    if (!EnetTransport::ReadChallenge(host->receivedData, host->receivedDataLength, connectId, cookie))
        return false;
    const ENetAddress from = host->receivedAddress;
    ENetPeer* const peer = AnsweredPeer(host, connectId);
    if (!peer)
        return true;
    const size_t channels = peer->channelCount;
    void* const data = peer->data;
    const uint32_t limit = peer->timeoutLimit, minimum = peer->timeoutMinimum, maximum = peer->timeoutMaximum;
    const uint32_t ping = peer->pingInterval;
    enet_peer_reset(peer);   // the server holds nothing of it to be told
    // ENet connects the first free peer: the free ones before it are held aside meanwhile,
    // so that whoever holds the peer keeps it.
    std::vector<ENetPeer*> aside;
    for (ENetPeer* other = host->peers; other != peer; ++other)
        if (other->state == ENET_PEER_STATE_DISCONNECTED) {
            other->state = ENET_PEER_STATE_ZOMBIE;
            aside.push_back(other);
        }
    const bool again = enet_host_connect(host, &from, channels, cookie) == peer;
    for (ENetPeer* other : aside)
        other->state = ENET_PEER_STATE_DISCONNECTED;
    if (!again)
        return true;   // no memory for its channels: the request is given up
    peer->data = data;
    peer->timeoutLimit = limit;
    peer->timeoutMinimum = minimum;
    peer->timeoutMaximum = maximum;
    peer->pingInterval = ping;
    return true;
}

bool EnetTransport::HearConnectReply(ENetHost* host, std::string& why, bool& ends)
{
    ends = false;
    ConnectReply kind{};
    uint32_t connectId = 0, value = 0;
    if (!ReadConnectReply(host->receivedData, host->receivedDataLength, kind, connectId, value))
        return false;
    if (kind == ConnectReply::Challenge)
        return AnswerChallenge(host);
    // Only the answer to a request of its own, from where it went, ends it.
    ENetPeer* const peer = AnsweredPeer(host, connectId);
    if (!peer)
        return true;
    if (kind == ConnectReply::Busy) {
        // ENet sends the request again meanwhile, cookie and all: it is taken once a place frees.
        why = "the server takes no more connections from this address for up to " + std::to_string(value) + " s: " +
              std::to_string(kPendingPerAddress) + " from it do not play yet";
        return true;
    }
    enet_peer_reset(peer);
    ends = true;
    why = "the server refuses this address for " + std::to_string(value) + " s more: a connection from it sent too much";
    return true;
}

// ---- Budgets and the peers of an address -------------------------------------------------

Admission::Held EnetTransport::HeldAt(uint32_t address) const
{
    // Every peer of the address in ENet's table, but those that play; a numbered one goes by
    // its join's end, one not numbered (a handshake, a refusal) sooner.
    Admission::Held held;
    for (size_t i = 0; i < m_host->peerCount; ++i)
        held.pending += m_host->peers[i].state != ENET_PEER_STATE_DISCONNECTED && m_host->peers[i].address.host == address;
    // One whose join is over goes at the end of this service: it holds nothing.
    const int64_t now = m_clock();
    held.freeInMs = m_joinDeadlineMs;
    for (int host = 1; host <= kMaxClients; ++host) {
        const Connection& connection = m_connections[host];
        if (!connection.peer || connection.peer->address.host != address)
            continue;
        const int64_t leftMs = JoinEndsAt(host) - now;
        if (connection.step == JoinStep::Playing || leftMs <= 0)
            --held.pending;
        else
            held.freeInMs = std::min(held.freeInMs, leftMs);
    }
    return held;
}

bool EnetTransport::WithinBudget(int host)
{
    // On ENet's time of this service, which costs no clock read a packet.
    return Admission::Spend(m_connections[host].budget, m_host->serviceTime);
}

void EnetTransport::DropFlooder(int host)
{
    const ENetPeer* const peer = m_connections[host].peer;
    m_admission.Flooded(peer->address.host, host, PeerName(peer), m_connections[host].step == JoinStep::Playing);
    DropConnection(host, kSentTooMuch, Admission::FloodReason(), false);
}

}  // namespace GAME
