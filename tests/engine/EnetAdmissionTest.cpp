// Admission on the ENet transport, every host in this process: the handshake's cookie,
// connections that stop short of playing and their step times and deadlines, a full server,
// packet budgets, and the refusal of a flooder's address.
#include <netinet/in.h>

#include <cstddef>
#include <future>

#include "tests/RequestSocket.h"
#include "tests/engine/EnetTransportFixture.h"

namespace GAME {
namespace {

// Admission's cases, which move the server's clock (`now`) past its deadlines.
class HostileTransportTest : public EnetTransportTest {
protected:
    // The next datagram `socket` receives, the server serviced until it comes; empty once the
    // guard expired.
    Bytes Answer(RequestSocket& socket)
    {
        Bytes datagram;
        ServiceUntil({server.get()}, [&] { return !(datagram = socket.Received()).empty(); });
        return datagram;
    }
};

// The cookie of `datagram` when it is the server's challenge to the request `connectId`;
// 0 otherwise.
uint32_t ChallengeCookie(const Bytes& datagram, uint32_t connectId)
{
    uint32_t answers = 0, cookie = 0;
    return EnetTransport::ReadChallenge(datagram.data(), datagram.size(), answers, cookie) && answers == connectId ? cookie
                                                                                                                  : 0;
}

// A bare host's peer that answers a challenge connects again as itself, whatever other
// peer of the host is free, and keeps the time-outs it was given.
TEST_F(HostileTransportTest, ABareHostsPeerAnswersAChallengeAsItself)
{
    ENetHost* host = enet_host_create(nullptr, 2, 2, 0, 0);
    ASSERT_NE(host, nullptr);
    EnetTransport::PrepareClientHost(host);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = server->GetPort();
    ENetPeer* given = enet_host_connect(host, &address, 2, 0);
    ENetPeer* answering = enet_host_connect(host, &address, 2, 0);
    enet_peer_timeout(answering, 0, 60000, 60000);
    enet_peer_reset(given);   // free, before the one that answers
    const bool connected = ServiceUntil({server.get()}, [&] { return answering->state == ENET_PEER_STATE_CONNECTED; }, [&] {
        for (ENetEvent event; enet_host_service(host, &event, 0) > 0;)
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
    });
    EXPECT_TRUE(connected);
    EXPECT_EQ(answering->timeoutMaximum, 60000u);
    enet_host_destroy(host);
}

// A cookie serves only the address and port it was made for, in its window and the next.
TEST_F(HostileTransportTest, ACookieServesOnlyItsSendersAddressAndPortInItsWindowAndTheNext)
{
    constexpr int64_t kWindow = EnetTransport::kCookieWindowMs;
    const uint16_t port = server->GetPort();
    RequestSocket asker("127.0.0.1"), neighbour("127.0.0.1");
    RequestSocket stranger("127.0.0.5", asker.Port());   // the asker's port, on another address
    ASSERT_TRUE(asker.Bound() && neighbour.Bound() && stranger.Bound());
    asker.Request(port, 1, 0);
    const uint32_t first = ChallengeCookie(Answer(asker), 1);
    ASSERT_NE(first, 0u);
    neighbour.Request(port, 2, first);
    stranger.Request(port, 3, first);
    const Bytes toNeighbour = Answer(neighbour), toStranger = Answer(stranger);
    now = 2 * kWindow;
    asker.Request(port, 4, first);
    const uint32_t renewed = ChallengeCookie(Answer(asker), 4);
    EXPECT_EQ(server->PeersHeld(), 0u);
    EXPECT_NE(ChallengeCookie(toNeighbour, 2), 0u);
    EXPECT_NE(ChallengeCookie(toStranger, 3), 0u);
    EXPECT_NE(renewed, 0u);

    now = 4 * kWindow - 1;
    asker.Request(port, 5, renewed);
    const Bytes admitted = Answer(asker);   // ENet's own answer: the request took a peer
    EXPECT_EQ(server->PeersHeld(), 1u);
    EXPECT_EQ(ChallengeCookie(admitted, 5), 0u);
}

// Connections that never answer their number hold it only for the step time: as many as one
// address may hold keep a client of that address out until then: it asks on, and when its
// wait ends first it says why and until when at most; the game hears of none of them, nor
// gets a packet from them; then a client joins, one that asked meanwhile among them.
TEST_F(HostileTransportTest, ConnectionsThatNeverAnswerTheirNumberLoseItAtTheStepTime)
{
    std::vector<std::unique_ptr<RawPeer>> silent;
    for (int i = 0; i < EnetTransport::kPendingPerAddress; ++i)
        silent.push_back(std::make_unique<RawPeer>(server->GetPort(), false));
    const auto serviceSilent = [&] {
        for (auto& raw : silent)
            raw->Service();
    };
    const auto dropped = [&] {
        return std::count_if(silent.begin(), silent.end(), [](const auto& raw) { return raw->disconnected; });
    };
    ASSERT_TRUE(ServiceUntil({server.get()}, [&] {
        return std::all_of(silent.begin(), silent.end(), [](const auto& raw) { return raw->offered; });
    }, serviceSilent));
    const Bytes forged = Numbered(7, 40);
    enet_peer_send(silent.back()->peer, 0, enet_packet_create(forged.data(), forged.size(), ENET_PACKET_FLAG_RELIABLE));
    now = EnetTransport::kDefaultJoinStepMs / 2 + 1;
    std::string error;
    auto pending = std::async(std::launch::async, [&] {
        return EnetTransport::Connect("127.0.0.1", server->GetPort(), 5000, error);
    });
    ASSERT_TRUE(ServiceUntil({server.get()}, [&] {
        return pending.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
    }, serviceSilent));
    EXPECT_FALSE(pending.get());
    EXPECT_EQ(error, "the server takes no more connections from this address for up to 5 s: 4 from it do not play yet");
    std::string waited;
    auto asking = std::async(std::launch::async, [&] {
        return EnetTransport::Connect("127.0.0.1", server->GetPort(), kConnectWaitMs, waited);
    });
    now = EnetTransport::kDefaultJoinStepMs - 1;
    for (int round = 0; round < 200; ++round) {
        server->Service();
        serviceSilent();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(dropped(), 0);
    EXPECT_FALSE(server->IsConnected(EnetTransport::kPendingPerAddress + 1));

    now = EnetTransport::kDefaultJoinStepMs;
    ASSERT_TRUE(ServiceUntil({server.get()}, [&] { return dropped() == EnetTransport::kPendingPerAddress; }, serviceSilent));
    // The client that asked on takes a place that freed, then plays.
    ASSERT_TRUE(ServiceUntil({server.get()}, [&] {
        return asking.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
    }));
    std::unique_ptr<EnetTransport> held = asking.get();
    ASSERT_TRUE(held) << waited;
    auto client = Join();
    ASSERT_TRUE(client);
    int from = -1;
    Bytes got;
    EXPECT_FALSE(server->Receive(from, got));
    EXPECT_TRUE(server->IsConnected(client->GetLocalHost()));
    EXPECT_TRUE(log.Contains("EnetTransport: a game packet from host " + std::to_string(EnetTransport::kPendingPerAddress) +
                             " dropped: the host has not joined"));
    const std::vector<std::string> lines = log.Texts();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("EnetTransport: a connection from host 1 dropped: it did not answer its number in time", 0) == 0;
    })) << ::testing::PrintToString(lines);
}

// The connect id and data of the next request to connect `socket` receives (its sender's
// port in `from`); false once the guard expired.
bool NextRequest(RequestSocket& socket, uint16_t& from, uint32_t& connectId, uint32_t& data,
                 const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    const HangGuard guard(kServiceRoundLimit, kHangGuardMs, file, line);
    for (int rounds = 0; !guard.Expired(rounds); ++rounds) {
        const Bytes datagram = socket.Received(&from);
        const size_t at = sizeof(uint16_t) * 2 + sizeof(uint32_t);   // with its sent time and checksum
        if (datagram.size() >= at + sizeof(ENetProtocolConnect) && (datagram[at] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_CONNECT) {
            std::memcpy(&connectId, datagram.data() + at + offsetof(ENetProtocolConnect, connectID), sizeof connectId);
            std::memcpy(&data, datagram.data() + at + offsetof(ENetProtocolConnect, data), sizeof data);
            data = ntohl(data);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

Bytes Reply(ConnectReply kind, uint32_t connectId, uint32_t value)
{
    unsigned char reply[kConnectReplySize];
    WriteConnectReply(kind, connectId, value, reply);
    return Bytes(reply, reply + sizeof reply);
}

// A connecting client takes a server's answer only to its own request: a challenge or a
// refusal that carries another connect id changes nothing; a challenge to its own makes it
// ask again with the cookie, under a new id, which an answer to the old one no longer ends.
TEST_F(EnetTransportTest, AConnectingClientTakesOnlyTheAnswersToItsOwnConnectId)
{
    RequestSocket fake("127.0.0.1");
    ASSERT_TRUE(fake.Bound());
    std::string error;
    auto pending = std::async(std::launch::async, [&] { return EnetTransport::Connect("127.0.0.1", fake.Port(), 120000, error); });
    uint16_t client = 0;
    uint32_t first = 0, again = 0, data = 0;
    ASSERT_TRUE(NextRequest(fake, client, first, data));
    fake.SendTo(client, Reply(ConnectReply::Challenge, first + 1, 0xC0FFEE));
    fake.SendTo(client, Reply(ConnectReply::Refused, first ^ 0x80000000u, 7));
    fake.SendTo(client, Reply(ConnectReply::Challenge, first, 0xBEEF));
    do   // ENet may send the first request again meanwhile
        ASSERT_TRUE(NextRequest(fake, client, again, data));
    while (again == first && data == 0);
    EXPECT_EQ(data, 0xBEEFu);
    EXPECT_NE(again, first);
    fake.SendTo(client, Reply(ConnectReply::Refused, first, 9));
    fake.SendTo(client, Reply(ConnectReply::Busy, again, 12));   // asks on
    fake.SendTo(client, Reply(ConnectReply::Refused, again, 11));
    EXPECT_FALSE(pending.get());
    EXPECT_EQ(error, "the server refuses this address for 11 s more: a connection from it sent too much");
}

// A full server refuses a newcomer, whoever holds the numbers: one that came least far (it
// never acknowledged the world it was sent) keeps its number until its step time, one whose
// world arrived but whose game is slow to bring its player until its deadline.
TEST_F(HostileTransportTest, NoConnectionGivesWayAndOneThatStopsAcknowledgingGoesAtItsStepTime)
{
    RawPeer stalled(server->GetPort());
    ASSERT_TRUE(ServiceUntil({server.get()}, [&] { return server->IsConnected(1); }, [&] { stalled.Service(); }));
    const Bytes world = Numbered(1, 40);
    server->Send({NetDestination::Host, 1}, world.data(), world.size());
    ServerEvents();   // the game heard of it: it is welcomed, and no longer serviced
    server->ConfirmInWorld(1);
    std::vector<std::unique_ptr<EnetTransport>> clients;
    clients.push_back(Join());   // its game is slow to bring its player
    for (int host = 3; host <= EnetTransport::kMaxClients; ++host) {
        clients.push_back(Join());
        ASSERT_TRUE(clients.back());
        Play({host}, [&] { clients.back()->Service(); });
    }
    ServiceUntil({server.get()}, [&] { return server->IsConnected(2); }, [&] { clients[0]->Service(); });
    std::string error;
    now = EnetTransport::kDefaultJoinStepMs - 1;
    EXPECT_FALSE(Join(error));
    EXPECT_EQ(error, "server full");
    now = EnetTransport::kDefaultJoinStepMs;
    server->Service();
    EXPECT_EQ(ServerEvents(), (std::vector<std::string>{"3:-1:server full",
                                                        "1:1:it did not acknowledge its world in time"}));
    EXPECT_TRUE(server->IsConnected(2));
    for (auto& client : clients)
        client->SetGoodbyeWait(0);
}

// Its player may stand in the world before the acknowledgement of its world comes (one lost
// on the way is resent after the player): it counts once that comes, and a heartbeat then
// makes the client play.
TEST_F(HostileTransportTest, APlayerBroughtBeforeTheWorldsAcknowledgementCountsOnceThatComes)
{
    RawPeer late(server->GetPort());
    ASSERT_TRUE(ServiceUntil({server.get()}, [&] { return server->IsConnected(1); }, [&] { late.Service(); }));
    const Bytes world = Numbered(1, 40);
    server->Send({NetDestination::Host, 1}, world.data(), world.size());
    ServerEvents();   // welcomed: nothing it acknowledges reaches the server before it is serviced
    server->ConfirmInWorld(1);
    ASSERT_TRUE(ServiceUntil({server.get()}, [&] { return late.welcomed; }, [&] { late.Service(); }));
    for (int round = 0; round < 10; ++round) {
        late.Service();
        server->Service();
    }
    now = EnetTransport::kDefaultJoinDeadlineMs - 1;
    // Beats until the acknowledgement has come: then the heartbeat is taken.
    ASSERT_TRUE(ServiceUntil({server.get()}, [&] { return Beat(1); }, [&] { late.Service(); }));
    now = EnetTransport::kDefaultJoinDeadlineMs;
    server->Service();
    EXPECT_TRUE(server->IsConnected(1));
    EXPECT_FALSE(log.Contains("EnetTransport: a heartbeat from host 1 dropped: promotes nothing: its player does not "
                              "stand in the world"));
}

// A client building the world it was sent answers nothing meanwhile: while it joins it may
// stay silent as long as its deadline for joining, past the peers' time-out; once it plays,
// the time-out holds again.
TEST_F(HostileTransportTest, AJoiningClientMayBeSilentUntilItsDeadlineAndAPlayingOneUntilTheTimeOut)
{
    server->SetPeerTimeout(200, 200);
    server->SetJoinDeadline(600000);   // its clock stands still: only ENet's time-out could drop it
    RawPeer building(server->GetPort());
    ASSERT_TRUE(ServiceUntil({server.get()}, [&] { return server->IsConnected(1); }, [&] { building.Service(); }));
    const Bytes world = Numbered(1, 40);
    server->Send({NetDestination::Host, 1}, world.data(), world.size());
    ServerEvents();   // welcomed, and the world sent: unacknowledged while the client builds
    const auto silentFor = [&](int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            server->Service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    silentFor(1000);
    ASSERT_TRUE(ServiceUntil({server.get()}, [&] { return building.welcomed; }, [&] { building.Service(); }));
    EXPECT_TRUE(ServerEvents().empty());
    Play({1}, [&] { building.Service(); });
    server->Send({NetDestination::Host, 1}, world.data(), world.size());
    EXPECT_TRUE(ServiceUntil({server.get()}, [&] { return !ServerEvents().empty(); }));
    EXPECT_FALSE(server->IsConnected(1));
}

// A heartbeat makes a client play only once it acknowledged its world and its player stands
// in the world: before that it promotes nothing (the drop log says why) and the client goes
// at its deadline for joining. One that plays keeps its number while it beats, and loses it,
// the game hearing that it left, once it has sent none for the deadline.
TEST_F(HostileTransportTest, AClientPlaysOnceItsPlayerStandsAndKeepsItsNumberWhileItBeats)
{
    constexpr int kDeadline = EnetTransport::kDefaultJoinDeadlineMs;
    auto early = Join();
    auto playing = Join();
    ASSERT_TRUE(early && playing);
    RawPeer stalled(server->GetPort());
    ASSERT_TRUE(ServiceUntil({server.get()}, [&] { return server->IsConnected(3); }, [&] { stalled.Service(); }));
    ServerEvents();   // the game heard of it: it is welcomed, and no longer serviced
    const int e = early->GetLocalHost(), p = playing->GetLocalHost();
    const std::string dropped = "EnetTransport: a heartbeat from host ";
    server->ConfirmJoined(3);
    EXPECT_TRUE(log.Contains(dropped + "3 dropped: promotes nothing: the client has not acknowledged its world"));
    // Once the clients' acknowledgements arrived, their heartbeats wait for their players.
    const std::string notStanding = "dropped: promotes nothing: its player does not stand in the world";
    ASSERT_TRUE(ServiceUntil({server.get(), early.get(), playing.get()}, [&] {
        server->ConfirmJoined(e);
        server->ConfirmJoined(p);
        return log.Contains(dropped + std::to_string(e) + " " + notStanding) &&
               log.Contains(dropped + std::to_string(p) + " " + notStanding);
    }));
    server->ConfirmInWorld(p);
    server->ConfirmJoined(p);
    ServerEvents();
    const auto serviceAll = [&] {
        for (int i = 0; i < 3; ++i)
            for (EnetTransport* host : {server.get(), early.get(), playing.get()})
                host->Service();
    };
    // The stalled one never acknowledged its world: it goes at the step time; the others
    // wait on their games, until the deadline.
    now = kDeadline - 1;
    server->ConfirmJoined(p);
    serviceAll();
    EXPECT_TRUE(server->IsConnected(e) && server->IsConnected(p));
    EXPECT_EQ(ServerEvents(), (std::vector<std::string>{"1:3:it did not acknowledge its world in time"}));
    now = kDeadline;
    serviceAll();
    EXPECT_EQ(ServerEvents(), (std::vector<std::string>{"1:" + std::to_string(e) + ":it did not join in time"}));
    now = 2 * kDeadline - 2;
    serviceAll();
    EXPECT_TRUE(server->IsConnected(p));
    // A service reads heartbeats the game has not handled yet, however long the pause
    // before it: a client is judged silent at the next, once the game was handed them.
    now = 2 * kDeadline - 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    server->Service();
    EXPECT_TRUE(server->IsConnected(p));
    serviceAll();
    EXPECT_EQ(ServerEvents(),
              (std::vector<std::string>{"1:" + std::to_string(p) + ":its player sent no heartbeat in time"}));
    NetConnectionEvent lost;
    ASSERT_TRUE(ServiceUntil({playing.get()}, [&] { return playing->PollConnectionEvent(lost); }));
    EXPECT_EQ(lost.reason, "sent no heartbeat in time");
    early->SetGoodbyeWait(0);
    playing->SetGoodbyeWait(0);
}


// Moves ENet's clock on by `ms` in steps short of a pause of the hosts', servicing them at
// each: what they sent is answered on the way.
void PassEnetTime(const std::vector<EnetTransport*>& hosts, uint32_t ms)
{
    for (uint32_t passed = 0; passed < ms; passed += 200) {
        enet_time_set(enet_time_get() + 200);
        for (EnetTransport* host : hosts)
            host->Service();
    }
}

// A client's budget refills at its rate: one sending at a real client's busiest pace for far
// longer than the burst would last stays. It refills no further than the burst: one idle for
// a minute that then sends three bursts at once is disconnected. ENet's clock is moved on.
TEST_F(HostileTransportTest, ABudgetRefillsAtItsRateUpToTheBurst)
{
    auto paced = Join();
    auto idle = Join();
    ASSERT_TRUE(paced && idle);
    ServerEvents();
    const std::vector<EnetTransport*> hosts{server.get(), paced.get(), idle.get()};
    const Bytes bytes = Numbered(1, 8);
    const NetDestination toServer{NetDestination::Server, ConnectionManager::kServerHost};
    constexpr uint64_t kPace = 110;
    const uint64_t seconds = EnetTransport::kFloodBurstPackets / kPace + 3;
    for (uint64_t second = 1; second <= seconds; ++second) {
        for (uint64_t i = 0; i < kPace; ++i)
            paced->Send(toServer, bytes.data(), bytes.size());
        ASSERT_TRUE(ServiceUntil(hosts, [&] {
            return server->GetStats().packetsReceived == second * kPace || !server->IsConnected(1);
        }));
        PassEnetTime(hosts, 1000);
    }
    EXPECT_TRUE(server->IsConnected(1));

    PassEnetTime(hosts, 60000);
    const uint64_t before = server->GetStats().packetsReceived;
    for (uint32_t i = 0; i < 3 * EnetTransport::kFloodBurstPackets; ++i)
        idle->Send(toServer, bytes.data(), bytes.size());
    ASSERT_TRUE(ServiceUntil(hosts, [&] {
        return !idle->IsConnected(ConnectionManager::kServerHost) ||
               server->GetStats().packetsReceived == before + 3 * EnetTransport::kFloodBurstPackets;
    }));
    NetConnectionEvent lost;
    ASSERT_TRUE(idle->PollConnectionEvent(lost));
    EXPECT_EQ(lost.reason, "disconnected by the server for sending too much");
    EXPECT_TRUE(server->IsConnected(1));
}

// A peer is timed out at its longest time-out: one whose packet waited unanswered past its
// shortest, while ENet resent it but a few times, stays and then answers.
TEST_F(HostileTransportTest, APeerIsTimedOutAtItsLongestTimeOutNotItsShortest)
{
    auto client = Join();
    ASSERT_TRUE(client);
    Play({1}, [&] { client->Service(); });
    server->SetPeerTimeout(1, 60000);
    const Bytes bytes = Numbered(3, 16);
    server->Send({NetDestination::Host, 1}, bytes.data(), bytes.size());
    server->Service();
    // Five services, each 200 ms on: ENet resends at most once in each, short of the six
    // times its own shortest time-out waits for.
    PassEnetTime({server.get()}, 1000);
    EXPECT_EQ(ServerEvents(), std::vector<std::string>{});
    int from = -1;
    EXPECT_EQ(Drain(*client, {server.get(), client.get()}, 1, from), std::vector<Bytes>{bytes});
    EXPECT_TRUE(server->IsConnected(1));
}

// A playing client's heartbeat that waits in the server's queue, the game not having taken
// it yet, keeps the client from being dropped as silent.
TEST_F(HostileTransportTest, AHeartbeatWaitingInTheQueueKeepsAPlayingClient)
{
    auto client = Join();
    ASSERT_TRUE(client);
    Play({1}, [&] { client->Service(); });
    const Bytes beat = Numbered(9, 12);
    client->Send({NetDestination::Server, ConnectionManager::kServerHost}, beat.data(), beat.size());
    ASSERT_TRUE(ServiceUntil({server.get(), client.get()}, [&] { return server->GetStats().packetsReceived == 1; }));
    now = EnetTransport::kDefaultJoinDeadlineMs;
    server->Service();   // found silent
    server->Service();   // still silent to the game, but its heartbeat waits
    EXPECT_TRUE(server->IsConnected(1));
    int from = -1;
    Bytes got;
    ASSERT_TRUE(server->Receive(from, got));
    server->ConfirmJoined(from);
    server->Service();
    EXPECT_TRUE(server->IsConnected(1));
    EXPECT_EQ(ServerEvents(), std::vector<std::string>{});
}

// A flooder that comes back whenever it is dropped or unanswered is disconnected once, and
// its address is refused for the refusal time (the game hearing of none of its tries), at the
// cost of a few lines of the log; a player at the same address plays on meanwhile. Once the
// refusal is over, the address connects again.
TEST_F(HostileTransportTest, AFlooderIsDisconnectedOnceAndKeptOutWhileAPlayerAtItsAddressPlays)
{
    server->SetJoinDeadline(10 * EnetTransport::kFloodRefusalMs);   // the clock passes the refusal at once
    auto player = Join();
    ASSERT_TRUE(player);
    Play({1}, [&] { player->Service(); });
    const size_t linesBefore = log.Texts().size();
    const Bytes bytes = Numbered(5, 8);
    auto flooder = std::make_unique<RawPeer>(server->GetPort());
    int tries = 1, connections = 0, waited = 0, beats = 0, heard = 0;
    bool counted = false;
    // The player beats as a real client does, whatever keeps the server away: one heartbeat
    // at a time, the next 100 rounds (each a millisecond at least) after the server heard
    // the last.
    constexpr int kRoundsABeat = 100;
    int sinceBeat = kRoundsABeat;
    const auto hear = [&] {
        int from = -1;
        for (Bytes got; server->Receive(from, got);) {
            if (from == 1) {
                server->ConfirmJoined(from);
                ++heard;
            }
        }
    };
    const auto round = [&](bool floods) {
        if (heard == beats && ++sinceBeat >= kRoundsABeat) {
            player->Send({NetDestination::Server, ConnectionManager::kServerHost}, bytes.data(), bytes.size());
            ++beats;
            sinceBeat = 0;
        }
        hear();
        player->Service();
        flooder->Service();
        if (flooder->connected && !counted) {
            ++connections;
            counted = true;
        }
        for (int i = 0; floods && flooder->welcomed && !flooder->disconnected && i < 200; ++i)
            enet_peer_send(flooder->peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        if (flooder->disconnected || (!flooder->connected && ++waited == 20)) {
            flooder = std::make_unique<RawPeer>(server->GetPort());
            ++tries;
            waited = 0;
            counted = false;
        }
    };
    ASSERT_TRUE(ServiceUntil({server.get()}, [&] { return tries > 30; }, [&] { round(true); }));
    EXPECT_EQ(connections, 1);
    EXPECT_EQ(ServerEvents(), (std::vector<std::string>{
                                  "0:2:", "1:2:it sent more than " + std::to_string(EnetTransport::kFloodPacketsPerSecond) +
                                              " packets a second (beyond a burst of " +
                                              std::to_string(EnetTransport::kFloodBurstPackets) + ")"}));
    now = EnetTransport::kFloodRefusalMs;
    ASSERT_TRUE(ServiceUntil({server.get()}, [&] { return flooder->welcomed; }, [&] { round(false); }));
    EXPECT_EQ(connections, 2);
    EXPECT_EQ(ServerEvents(), std::vector<std::string>{"0:2:"});
    EXPECT_TRUE(player->IsConnected(ConnectionManager::kServerHost));
    ASSERT_TRUE(ServiceUntil({server.get(), player.get()}, [&] {
        hear();
        return heard == beats;
    }));

    const std::vector<std::string> lines = log.Texts();
    const std::vector<std::string> added(lines.begin() + static_cast<std::ptrdiff_t>(linesBefore), lines.end());
    EXPECT_LE(added.size(), 4u) << ::testing::PrintToString(added);
    EXPECT_TRUE(std::any_of(added.begin(), added.end(), [](const std::string& line) {
        return line.rfind("EnetTransport: from 127.0.0.1 since its last line: ", 0) == 0 &&
               line.find("more connection requests refused") != std::string::npos;
    })) << ::testing::PrintToString(added);
}

// A connection that comes back at once takes over what its address's last one left of its
// budget: sending three bursts, it is dropped after what that left, refilled since on ENet's
// time, not after a burst. It played, so its address is not refused: a newcomer from it joins.
TEST_F(HostileTransportTest, AConnectionTakesOverItsAddresssBudgetAndOneThatPlayedRefusesNoOne)
{
    const Bytes bytes = Numbered(1, 8);
    const NetDestination toServer{NetDestination::Server, ConnectionManager::kServerHost};
    constexpr uint32_t kSpent = EnetTransport::kFloodBurstPackets - 1;
    auto first = Join();
    ASSERT_TRUE(first);
    Play({1}, [&] { first->Service(); });
    const uint32_t spentFrom = enet_time_get();
    for (uint32_t i = 0; i < kSpent; ++i)
        first->Send(toServer, bytes.data(), bytes.size());
    ASSERT_TRUE(ServiceUntil({server.get(), first.get()}, [&] { return server->GetStats().packetsReceived == kSpent; }));
    first.reset();
    ASSERT_TRUE(ServiceUntil({server.get()}, [&] { return !server->IsConnected(1); }));
    auto back = Join();
    ASSERT_TRUE(back);
    Play({back->GetLocalHost()}, [&] { back->Service(); });
    for (uint32_t i = 0; i < 3 * EnetTransport::kFloodBurstPackets; ++i)
        back->Send(toServer, bytes.data(), bytes.size());
    ASSERT_TRUE(ServiceUntil({server.get(), back.get()}, [&] { return !back->IsConnected(ConnectionManager::kServerHost); }));
    // What the first left (at most one packet) refilled over all the time since it started.
    const double left = 1 + EnetTransport::kFloodPacketsPerSecond * ((enet_time_get() - spentFrom) / 1000.0);
    EXPECT_LE(server->GetStats().packetsReceived - kSpent, left + 50);
    std::string error;
    EXPECT_TRUE(Join(error)) << error;
}

// A joiner at the address of a connection that sent too much before it played hears that
// the address is refused, and for how long, however many addresses were refused since: past
// the memory of addresses, the first refusal holds. The server remembers two addresses; the
// flooders come one after another, the joiner's address first, so it is the one forgotten.
TEST_F(HostileTransportTest, AJoinerAtAFloodersAddressHearsItIsRefusedPastTheMemoryOfAddresses)
{
    constexpr size_t kAddressMemory = 2;
    std::string listenError;
    server = EnetTransport::Listen(0, listenError, kAddressMemory);
    ASSERT_TRUE(server) << listenError;
    server->SetGoodbyeWait(kGoodbyeWaitMs);
    server->SetClock([this] { return now; });
    std::vector<std::string> addresses{"127.0.0.1"};
    for (size_t i = 0; i < kAddressMemory; ++i)
        addresses.push_back("127.0.1." + std::to_string(1 + i));
    const Bytes bytes = Numbered(5, 8);
    for (const std::string& address : addresses) {
        RawPeer raw(server->GetPort(), false, address.c_str());
        bool flooded = false;
        ASSERT_TRUE(ServiceUntil({server.get()}, [&] { return flooded && raw.disconnected; }, [&] {
            raw.Service();
            if (!raw.connected || flooded)
                return;
            flooded = true;   // floods once, never joining
            for (uint32_t i = 0; i <= EnetTransport::kFloodBurstPackets + 100; ++i)
                enet_peer_send(raw.peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_UNSEQUENCED));
        })) << address;
    }
    std::string error;
    EXPECT_FALSE(Join(error));
    EXPECT_EQ(error, "the server refuses this address for 60 s more: a connection from it sent too much");
    // The refusal answers a request that brought its cookie, and is no larger than it.
    RequestSocket asker("127.0.0.1");
    const size_t asked = asker.Request(server->GetPort(), 7);
    asker.Request(server->GetPort(), 8, ChallengeCookie(Answer(asker), 7));
    const Bytes refusal = Answer(asker);
    EXPECT_TRUE(!refusal.empty() && refusal.size() <= asked) << refusal.size();
    EXPECT_EQ(server->PeersHeld(), 0u);
}

}  // namespace
}  // namespace GAME
