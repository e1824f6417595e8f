// The ENet transport behind a relay on the loopback: datagrams forged by a sender that
// never saw the handshake do nothing, and a client waits for its welcome through a stall of
// its server.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <random>

#include "Engine/NetPacketBuffer.h"
#include "tests/engine/EnetTransportFixture.h"

namespace GAME {
namespace {

// A relay on the loopback between a client and the server: it passes datagrams both ways
// until it is told to drop them, and then keeps the kernel's stamp of each of the client's
// it drops (when it arrived, however late this thread reads it), in milliseconds.
class StallingRelay {
public:
    explicit StallingRelay(uint16_t serverPort)
    {
        sockaddr_in server = Loopback(serverPort);
        const int on = 1;
        EXPECT_EQ(setsockopt(m_front, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on), 0);
        EXPECT_EQ(connect(m_back, reinterpret_cast<sockaddr*>(&server), sizeof server), 0);
    }
    ~StallingRelay()
    {
        close(m_front);
        close(m_back);
    }
    StallingRelay(const StallingRelay&) = delete;
    StallingRelay& operator=(const StallingRelay&) = delete;

    uint16_t Port() const
    {
        sockaddr_in bound{};
        socklen_t length = sizeof bound;
        getsockname(m_front, reinterpret_cast<sockaddr*>(&bound), &length);
        return ntohs(bound.sin_port);
    }
    // Passes on (or, `stalled`, drops) every datagram waiting either way.
    void Pump(bool stalled)
    {
        unsigned char bytes[4096];
        for (;;) {
            iovec data{bytes, sizeof bytes};
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
            msghdr message{};
            message.msg_name = &m_client;
            message.msg_namelen = sizeof m_client;
            message.msg_iov = &data;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const ssize_t size = recvmsg(m_front, &message, MSG_DONTWAIT);
            if (size < 0)
                break;
            if (!stalled) {
                send(m_back, bytes, static_cast<size_t>(size), 0);
                continue;
            }
            for (cmsghdr* item = CMSG_FIRSTHDR(&message); item; item = CMSG_NXTHDR(&message, item)) {
                if (item->cmsg_level == SOL_SOCKET && item->cmsg_type == SCM_TIMESTAMPNS) {
                    timespec stamp{};
                    std::memcpy(&stamp, CMSG_DATA(item), sizeof stamp);
                    droppedFromClientMs.push_back(int64_t{stamp.tv_sec} * 1000 + stamp.tv_nsec / 1000000);
                }
            }
        }
        for (ssize_t size; (size = recv(m_back, bytes, sizeof bytes, MSG_DONTWAIT)) >= 0;)
            if (!stalled && m_client.sin_port != 0)
                sendto(m_front, bytes, static_cast<size_t>(size), 0, reinterpret_cast<sockaddr*>(&m_client),
                       sizeof m_client);
    }

    // Sends a datagram of its own to the server, from where the client's come from.
    void Inject(const Bytes& datagram) { send(m_back, datagram.data(), datagram.size(), 0); }

    std::vector<int64_t> droppedFromClientMs;

private:
    static sockaddr_in Loopback(uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    static int Bound()
    {
        const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in any = Loopback(0);
        EXPECT_EQ(bind(socket, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
        return socket;
    }

    int m_front = Bound();   // the client's side
    int m_back = Bound();    // the server's side
    sockaddr_in m_client{};
};

// What a sender that never saw a connection's handshake sends as that connection's: a
// datagram to the server's peer `peerId` of `session`, with the checksum guessed (`guess`) or
// left out, carrying `commands`.
Bytes ForgedDatagram(int peerId, int session, const uint32_t* guess, const Bytes& commands)
{
    const uint16_t field = htons(static_cast<uint16_t>(peerId | session << ENET_PROTOCOL_HEADER_SESSION_SHIFT));
    Bytes datagram(sizeof field + (guess ? sizeof *guess : 0));
    std::memcpy(datagram.data(), &field, sizeof field);
    if (guess)
        std::memcpy(datagram.data() + sizeof field, guess, sizeof *guess);
    datagram.insert(datagram.end(), commands.begin(), commands.end());
    return datagram;
}

template <class Command>
void Append(Bytes& to, const Command& command, size_t payload = 0)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&command);
    to.insert(to.end(), bytes, bytes + sizeof command);
    to.insert(to.end(), payload, 0x5A);
}

// A forged datagram whose checksum is computed, as ENet's, with `connectId` in its field.
Bytes ProvenFor(uint32_t connectId, Bytes datagram)
{
    std::memcpy(datagram.data() + sizeof(uint16_t), &connectId, sizeof connectId);
    ENetBuffer whole{datagram.data(), datagram.size()};
    const uint32_t checksum = enet_crc32(&whole, 1);
    std::memcpy(datagram.data() + sizeof(uint16_t), &checksum, sizeof checksum);
    return datagram;
}

// A sender that never saw a playing client's handshake sends, from the client's address and
// port, 768 datagrams of 140 unsequenced game packets each, 64 disconnects and 64 fragments
// of a packet above the limit; every session, with a checksum guessed or none; and
// disconnects whose checksums are computed from each of the first connect ids a host counts
// up to from a seed it did not draw. None of them is taken: the client plays on, and a
// newcomer from its address joins.
TEST_F(EnetTransportTest, DatagramsOfASenderThatNeverSawTheHandshakeDoNothing)
{
    StallingRelay relay(server->GetPort());
    std::string error;
    auto client = ConnectServing(relay.Port(), kConnectWaitMs, kGoodbyeWaitMs, error, [&] {
        server->Service();
        relay.Pump(false);
    });
    ASSERT_TRUE(client) << error;
    // The forgeries keep this thread from the client for as long as a loaded machine makes
    // them take: neither side's time-out is this case's point.
    client->SetPeerTimeout(kPatientMs, kPatientMs);
    const auto serviceBoth = [&] {
        client->Service();
        relay.Pump(false);
    };
    Play({1}, serviceBoth);
    std::mt19937 draw(102);
    uint16_t group = 1;
    const auto forge = [&](int kind, int i) {
        Bytes commands;
        if (kind == 0) {
            for (int send = 0; send < 140; ++send) {
                ENetProtocolSendUnsequenced command{};
                command.header.command = int{ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED} | int{ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED};
                command.unsequencedGroup = htons(group++);
                command.dataLength = htons(1);
                Append(commands, command, 1);
            }
        } else if (kind == 1) {
            ENetProtocolDisconnect command{};
            command.header.command = int{ENET_PROTOCOL_COMMAND_DISCONNECT} | int{ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED};
            command.header.channelID = 0xFF;
            Append(commands, command);
        } else {
            ENetProtocolSendFragment command{};
            command.header.command = int{ENET_PROTOCOL_COMMAND_SEND_FRAGMENT} | int{ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE};
            command.dataLength = htons(1);
            command.fragmentCount = htonl(2);
            command.totalLength = htonl(NetLimits::kMaxPacketSize * 2);
            Append(commands, command, 1);
        }
        const uint32_t guess = draw();
        relay.Inject(ForgedDatagram(0, i % 4, i % 8 < 4 ? &guess : nullptr, commands));
    };
    for (int i = 0; i < 2 * 768; ++i) {
        forge(0, i);
        if (i % 12 == 0)
            forge(1 + i / 12 % 2, i / 24);
        if (i % 16 == 15)
            server->Service();
    }
    for (uint32_t candidate = 1; candidate <= 64; ++candidate) {
        for (int session = 0; session < 4; ++session) {
            ENetProtocolDisconnect command{};
            command.header.command = int{ENET_PROTOCOL_COMMAND_DISCONNECT} | int{ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED};
            command.header.channelID = 0xFF;
            Bytes commands;
            Append(commands, command);
            relay.Inject(ProvenFor(candidate, ForgedDatagram(0, session, &candidate, commands)));
        }
        server->Service();
    }
    const Bytes beat = Numbered(1, 8);
    client->Send({NetDestination::Server, ConnectionManager::kServerHost}, beat.data(), beat.size());
    int from = -1;
    Bytes got;
    EXPECT_TRUE(ServiceUntil({server.get()}, [&] { return server->Receive(from, got); }, serviceBoth));
    EXPECT_EQ(got, beat);
    EXPECT_EQ(server->GetStats().packetsReceived, 1u);
    EXPECT_EQ(ServerEvents(), std::vector<std::string>{});
    EXPECT_TRUE(server->IsConnected(1));
    EXPECT_TRUE(client->IsConnected(ConnectionManager::kServerHost));
    auto newcomer = ConnectServing(server->GetPort(), kConnectWaitMs, kGoodbyeWaitMs, error, [&] {
        server->Service();
        serviceBoth();
    });
    EXPECT_TRUE(newcomer) << error;
}

// A client that answered its number waits for its welcome as long as its caller lets it,
// however long its server is silent meanwhile: past ENet's own longest time-out (30 s) of
// what it sent unanswered, it still sends, and it is welcomed once the server is back. The
// silence is real time, on a relay that drops the datagrams both ways; that the client
// outlasted ENet's time-out is read from the kernel's stamps of the datagrams it went on
// sending, so a client thread the machine leaves unscheduled only makes the test longer.
// Only the server's thread and the client's use ENet, and neither moves its clock.
TEST_F(EnetTransportTest, AClientWaitsForItsWelcomeThroughAStallOfTheServer)
{
    constexpr int kWaitMs = 300000;   // the caller's, and the server's deadline for joining
    constexpr int64_t kEnetLongestTimeoutMs = 30000;
    server->SetJoinDeadline(kWaitMs);
    StallingRelay relay(server->GetPort());
    std::string error;
    auto pending = std::async(std::launch::async,
                              [&] { return EnetTransport::Connect("127.0.0.1", relay.Port(), kWaitMs, error); });
    const auto ended = [&] { return pending.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; };
    // It answered its number; the game has not heard of it yet, so it is not welcomed.
    ASSERT_TRUE(ServiceUntil(
        {server.get()}, [&] { return server->IsConnected(1) || ended(); }, [&] { relay.Pump(false); }));
    const std::vector<int64_t>& sent = relay.droppedFromClientMs;
    ASSERT_TRUE(ServiceUntil(
        {}, [&] { return ended() || (!sent.empty() && sent.back() - sent.front() > kEnetLongestTimeoutMs + 1000); },
        [&] { relay.Pump(true); }));
    ASSERT_FALSE(ended()) << error;
    ASSERT_TRUE(ServiceUntil(
        {server.get()},
        [&] {
            ServerEvents();   // the game hears of it: it is welcomed
            return ended();
        },
        [&] { relay.Pump(false); }));
    auto client = pending.get();
    ASSERT_TRUE(client) << error;
    client->SetGoodbyeWait(kGoodbyeWaitMs);
    EXPECT_EQ(client->GetLocalHost(), 1);
}

}  // namespace
}  // namespace GAME
