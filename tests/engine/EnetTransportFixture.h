// The ENet transport's tests on loopback, every host in one process: a server serviced by
// the case's thread, clients that join it as our own client does, and a raw ENet client for
// what our own transport never sends.
#pragma once

#include <gtest/gtest.h>

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/ConnectionManager.h"
#include "Engine/EnetTransport.h"
#include "Engine/Engine.h"
#include "Engine/NetDropLog.h"
#include "tests/ConnectServing.h"
#include "tests/HangGuard.h"

namespace GAME {

using Bytes = std::vector<unsigned char>;

// Rounds and wall time that only end a wait that would never end (see HangGuard): a
// loaded machine's slow delivery is waited for.
inline constexpr int kServiceRoundLimit = 20000;
inline constexpr int kHangGuardMs = HangGuard::kMs;
// A client's wait to connect where the server's answer ends it, and the time-out of every
// connection of a case whose point is no time-out: beyond the guard.
inline constexpr int kConnectWaitMs = HangGuard::kConnectionMs;
inline constexpr uint32_t kPatientMs = HangGuard::kConnectionMs;

// Services the hosts (and runs `step`) until `done` holds; false once the guard expired (it
// names the caller's line).
inline bool ServiceUntil(const std::vector<EnetTransport*>& hosts, const std::function<bool()>& done,
                         const std::function<void()>& step = {}, const char* file = __builtin_FILE(),
                         int line = __builtin_LINE())
{
    const HangGuard guard(kServiceRoundLimit, kHangGuardMs, file, line);
    for (int rounds = 0; !done(); ++rounds) {
        if (guard.Expired(rounds))
            return false;
        for (EnetTransport* host : hosts)
            host->Service();
        if (step)
            step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A packet that carries its sequence number and `size` bytes in all.
inline Bytes Numbered(uint32_t sequence, size_t size)
{
    Bytes bytes(std::max(size, sizeof sequence), static_cast<unsigned char>(sequence));
    std::memcpy(bytes.data(), &sequence, sizeof sequence);
    return bytes;
}

class EnetTransportTest : public ::testing::Test {
protected:
    // The hosts of a test share its thread, so none answers another's goodbye while that one
    // closes: the wait only sends the goodbye.
    static constexpr int kGoodbyeWaitMs = 200;

    void SetUp() override
    {
        std::string error;
        server = EnetTransport::Listen(0, error);
        ASSERT_TRUE(server) << error;
        server->SetGoodbyeWait(kGoodbyeWaitMs);
        // The hosts of a case share one thread, which a loaded machine may leave unscheduled
        // for seconds: a case whose point is a time-out sets its own.
        server->SetPeerTimeout(kPatientMs, kPatientMs);
        // For the same reason the clock of the server's deadlines stands still: a client is
        // never dropped as silent because the machine was slow. A case moves it.
        server->SetClock([this] { return now; });
        ASSERT_NE(server->GetPort(), 0);
    }

    // Connects a client while this thread keeps the server serviced; its time-out is the
    // server's (SetUp).
    std::unique_ptr<EnetTransport> Join(std::string& error)
    {
        auto client = ConnectServing(server->GetPort(), kConnectWaitMs, kGoodbyeWaitMs, error, [&] { server->Service(); });
        if (client)
            client->SetPeerTimeout(kPatientMs, kPatientMs);
        return client;
    }
    std::unique_ptr<EnetTransport> Join()
    {
        std::string error;
        auto client = Join(error);
        EXPECT_TRUE(client) << error;
        return client;
    }

    // The server's connection events as "kind:host:reason".
    std::vector<std::string> ServerEvents()
    {
        std::vector<std::string> seen;
        for (NetConnectionEvent event; server->PollConnectionEvent(event);)
            seen.push_back(std::to_string(event.kind) + ":" + std::to_string(event.host) + ":" + event.reason);
        return seen;
    }

    // Welcomes every connection that answered, lets `service` (the clients') acknowledge it,
    // and makes `hosts` play: their players stand in the world and have sent a heartbeat,
    // again until the server takes it (it drops one that comes before the acknowledgement).
    void Play(const std::vector<int>& hosts, const std::function<void()>& service)
    {
        ServerEvents();
        for (int round = 0; round < 10; ++round) {
            service();
            server->Service();
        }
        std::vector<int> waiting = hosts;
        for (int host : hosts)
            server->ConfirmInWorld(host);
        EXPECT_TRUE(ServiceUntil({server.get()}, [&] {
            std::erase_if(waiting, [&](int host) { return Beat(host); });
            return waiting.empty();
        }, service)) << ::testing::PrintToString(waiting);
    }
    // A heartbeat of `host`'s player; true when the server took it rather than dropped it.
    bool Beat(int host)
    {
        const uint64_t dropped = NetDropLog::GetThreadTotal();
        server->ConfirmJoined(host);
        return NetDropLog::GetThreadTotal() == dropped;
    }

    // Services the hosts until `to` has received `count` packets; returns them in order.
    static std::vector<Bytes> Drain(EnetTransport& to, std::vector<EnetTransport*> hosts, size_t count, int& fromHost)
    {
        std::vector<Bytes> got;
        ServiceUntil(hosts, [&] {
            for (Bytes bytes; got.size() < count && to.Receive(fromHost, bytes);)
                got.push_back(std::move(bytes));
            return got.size() == count;
        });
        return got;
    }

    std::unique_ptr<EnetTransport> server;
    LogCapture log;
    int64_t now = 0;   // the server's clock, in milliseconds
};

// A raw ENet client, for what our own transport never sends. It joins as our client does,
// answering the server's challenge and the host number it is offered, unless told not to
// answer that number; from `local` when given. Its time-out is the server's (SetUp).
struct RawPeer {
    explicit RawPeer(uint16_t port, bool joins = true, const char* local = nullptr) : joins(joins)
    {
        ENetAddress from{};
        if (local)
            enet_address_set_host(&from, local);
        host = enet_host_create(local ? &from : nullptr, 1, 2, 0, 0);
        EnetTransport::PrepareClientHost(host);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        peer = enet_host_connect(host, &address, 2, 0);
        if (peer)
            enet_peer_timeout(peer, 0, kPatientMs, kPatientMs);
    }
    ~RawPeer() { enet_host_destroy(host); }
    void Service()
    {
        for (ENetEvent event; enet_host_service(host, &event, 0) > 0;) {
            if (event.type == ENET_EVENT_TYPE_CONNECT)
                connected = true;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                const enet_uint8* data = event.packet->data;
                offered = offered || (event.channelID == 1 && event.packet->dataLength == 2 && data[0] == 1);
                welcomed = welcomed || (event.channelID == 1 && event.packet->dataLength == 1 && data[0] == 3);
                if (joins && event.channelID == 1 && event.packet->dataLength == 2 && data[0] == 1) {
                    const enet_uint8 answer[2] = {2, data[1]};
                    enet_peer_send(peer, 1, enet_packet_create(answer, sizeof answer, ENET_PACKET_FLAG_RELIABLE));
                }
                enet_packet_destroy(event.packet);
            }
            if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                disconnected = true;
        }
    }
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool joins = true;
    bool connected = false;
    bool offered = false;   // the server offered it a host number
    bool welcomed = false;
    bool disconnected = false;
};

}  // namespace GAME
