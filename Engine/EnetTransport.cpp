#include "Engine/EnetTransport.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <netdb.h>
#include <sys/random.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "Engine/Engine.h"
#include "Engine/NetDropLog.h"
#include "Engine/NetPacketBuffer.h"

namespace GAME {
namespace {

constexpr uint8_t kGameChannel = 0;       // the game's packets, reliable and in order
constexpr uint8_t kTransportChannel = 1;  // the transport's own messages
constexpr size_t kChannelCount = 2;

// The transport's messages: one kind byte and its value. The server offers a host number,
// the client joins by answering with it, and the server welcomes it.
constexpr uint8_t kYourHostNumber = 1;   // server to client: the number
constexpr uint8_t kJoining = 2;          // client to server: the number it was offered
constexpr uint8_t kWelcome = 3;          // server to client: joined (no value)

// Whether a name ENet could not resolve to an IPv4 address names any address at all (one of
// IPv6 alone), so that a client tells a name that names nothing from one it cannot reach.
bool ResolvesToAnything(const std::string& name)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0)
        return false;
    freeaddrinfo(found);
    return true;
}

// ENet is initialised while any transport exists.
std::mutex gEnetUsersLock;
int gEnetUsers = 0;

bool AcquireEnet()
{
    std::lock_guard<std::mutex> lock(gEnetUsersLock);
    if (gEnetUsers == 0 && enet_initialize() != 0)
        return false;
    ++gEnetUsers;
    return true;
}

void ReleaseEnet()
{
    std::lock_guard<std::mutex> lock(gEnetUsersLock);
    if (--gEnetUsers == 0)
        enet_deinitialize();
}

// The transport whose host is being serviced on this thread: ENet's datagram hook has no
// argument of its own.
thread_local EnetTransport* tServicing = nullptr;

uint16_t Read16(const unsigned char* at)
{
    uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return ENET_NET_TO_HOST_16(value);
}

uint32_t Read32(const unsigned char* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return ENET_NET_TO_HOST_32(value);
}

// The largest packet that a datagram's fragments announce, 0 when it carries none; its
// commands start `at`. The walk stops at the first command it cannot read whole, as ENet's
// own does.
uint32_t LargestAnnouncedPacket(const unsigned char* data, size_t size, size_t at)
{
    uint32_t largest = 0;
    while (at + sizeof(ENetProtocolCommandHeader) <= size) {
        const uint8_t command = data[at] & ENET_PROTOCOL_COMMAND_MASK;
        if (command >= ENET_PROTOCOL_COMMAND_COUNT)
            break;
        const size_t commandSize = enet_protocol_command_size(command);
        if (commandSize == 0 || at + commandSize > size)
            break;
        size_t payload = 0;
        switch (command) {
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
            payload = Read16(data + at + offsetof(ENetProtocolSendReliable, dataLength));
            break;
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
            payload = Read16(data + at + offsetof(ENetProtocolSendUnreliable, dataLength));
            break;
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
            payload = Read16(data + at + offsetof(ENetProtocolSendUnsequenced, dataLength));
            break;
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
            payload = Read16(data + at + offsetof(ENetProtocolSendFragment, dataLength));
            largest = std::max(largest, Read32(data + at + offsetof(ENetProtocolSendFragment, totalLength)));
            break;
        default:
            break;
        }
        at += commandSize + payload;
    }
    return largest;
}

// The request's connect id (as sent: ENet compares it unconverted) and connect data, for a
// datagram of no connection whose commands start `at`; false when it asks for none.
bool ReadConnectRequest(const unsigned char* data, size_t size, size_t at, uint32_t& connectId, uint32_t& connectData)
{
    if (at + sizeof(ENetProtocolConnect) > size ||
        (data[at] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT)
        return false;
    std::memcpy(&connectId, data + at + offsetof(ENetProtocolConnect, connectID), sizeof connectId);
    connectData = Read32(data + at + offsetof(ENetProtocolConnect, data));
    return true;
}

}  // namespace


const char* EnetTransport::ServerLostReason(uint32_t data)
{
    switch (data) {
    case kTimedOut: return "the server does not answer";
    case kServerFull: return "server full";
    case kDropped: return "disconnected by the server";
    case kNotJoined: return "did not join in time";
    case kSilent: return "sent no heartbeat in time";
    case kSentTooMuch: return "disconnected by the server for sending too much";
    case kClosed: return NetConnectionEvent::kServerClosed;
    default: return "the server closed the connection for a reason this client does not know";
    }
}

// ---- Making and ending --------------------------------------------------------------------

namespace {
constexpr uint64_t kNoSecret[2] = {};
}  // namespace

EnetTransport::EnetTransport(ENetHost* host, int localHost)
    : m_host(host), m_localHost(localHost), m_admission({}, kNoSecret)
{
    SetClock({});
}

void EnetTransport::SetClock(Clock clock)
{
    if (!clock)
        clock = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
    m_clock = std::move(clock);
    m_admission.SetClock(m_clock);
}

ENetHost* EnetTransport::CreateHost(bool server, uint16_t port)
{
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    ENetHost* host = enet_host_create(server ? &address : nullptr, server ? kPeerSlots : 1,
                                      kChannelCount, 0, 0);
    if (!host)
        return nullptr;
    // ENet refuses a larger packet before it allocates; the hook logs it first.
    host->maximumPacketSize = NetLimits::kMaxPacketSize;
    ProveDatagrams(host);
    host->intercept = &EnetTransport::InterceptDatagram;
    return host;
}

bool EnetTransport::DrawRandom(void* into, size_t size)
{
    auto* at = static_cast<unsigned char*>(into);
    while (size > 0) {
        const ssize_t drawn = getrandom(at, size, 0);
        if (drawn < 0 && errno == EINTR)
            continue;
        if (drawn <= 0)
            return false;
        at += drawn;
        size -= static_cast<size_t>(drawn);
    }
    return true;
}

void EnetTransport::ProveDatagrams(ENetHost* host)
{
    // ENet puts the CRC-32 of each datagram in its header, computed with the connection's
    // id in the field, and drops a datagram whose CRC does not hold: one made without that
    // id is dropped. The ids a host gives its connections count up from its seed.
    host->checksum = &enet_crc32;
    if (!DrawRandom(&host->randomSeed, sizeof host->randomSeed))
        gEngine->Log(LOG_WARNING, "EnetTransport: no random source; connection ids are drawn from the clock");
}

size_t EnetTransport::ProvenCommands(ENetHost* host, const ENetPeer* peer)
{
    // As ENet checks it, with the datagram left as it came.
    unsigned char* const data = host->receivedData;
    const size_t size = host->receivedDataLength;
    if (size < offsetof(ENetProtocolHeader, sentTime) || !host->checksum)
        return 0;
    const uint16_t flags = Read16(data) & ENET_PROTOCOL_HEADER_FLAG_MASK;
    if (flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED)
        return 0;   // no compressor is set, so ENet drops it unread
    const size_t at = ((flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader)
                                                                     : offsetof(ENetProtocolHeader, sentTime)) +
                      sizeof(uint32_t);
    if (size < at)
        return 0;
    unsigned char* const field = data + at - sizeof(uint32_t);
    uint32_t sent = 0;
    std::memcpy(&sent, field, sizeof sent);
    const uint32_t seed = peer ? peer->connectID : 0;
    std::memcpy(field, &seed, sizeof seed);
    ENetBuffer buffer;
    buffer.data = data;
    buffer.dataLength = size;
    const bool holds = host->checksum(&buffer, 1) == sent;
    std::memcpy(field, &sent, sizeof sent);
    return holds ? at : 0;
}

std::unique_ptr<EnetTransport> EnetTransport::Listen(uint16_t port, std::string& error, size_t addressMemory)
{
    if (!AcquireEnet()) {
        error = "ENet could not be initialised";
        return nullptr;
    }
    errno = 0;
    ENetHost* host = CreateHost(true, port);
    if (!host) {
        // The socket's reason (the port in use, or not ours to take).
        const int reason = errno;
        ReleaseEnet();
        error = reason != 0 ? std::strerror(reason) : "the port cannot be bound";
        return nullptr;
    }
    std::unique_ptr<EnetTransport> transport(new EnetTransport(host, ConnectionManager::kServerHost));
    transport->m_inbox.SetRoundBudget(kFramePackets, kFrameBytes);
    uint64_t secret[2] = {};
    if (!DrawRandom(secret, sizeof secret)) {
        // A secret a stranger could guess lets it forge cookies: said, not hidden.
        gEngine->Log(LOG_WARNING, "EnetTransport: no random source; the handshake's secret is drawn from the clock");
        const auto now = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
        secret[0] = now;
        secret[1] = now * 0x9E3779B97F4A7C15ULL ^ reinterpret_cast<uintptr_t>(transport.get());
    }
    transport->m_admission = Admission(transport->m_clock, secret, addressMemory);
    return transport;
}

std::unique_ptr<EnetTransport> EnetTransport::Connect(const std::string& address, uint16_t port, int timeoutMs,
                                                      std::string& error)
{
    const std::string where = address + ":" + std::to_string(port);
    if (!AcquireEnet()) {
        error = "ENet could not be initialised";
        return nullptr;
    }
    ENetAddress server{};
    server.port = port;
    if (address.find(':') != std::string::npos || enet_address_set_host(&server, address.c_str()) != 0) {
        ReleaseEnet();
        // ENet resolves a name to its IPv4 address alone.
        error = address.find(':') != std::string::npos ? address + " is an IPv6 address, and connections are IPv4 only"
                : ResolvesToAnything(address)
                    ? "unknown address " + address + " (it has no IPv4 address, and connections are IPv4 only)"
                    : "unknown address " + address + " (the name resolves to no address)";
        return nullptr;
    }
    ENetHost* host = CreateHost(false, 0);
    if (!host) {
        ReleaseEnet();
        error = "cannot open a socket to connect to " + where;
        return nullptr;
    }
    // From here the transport owns the host and frees it on every way out.
    std::unique_ptr<EnetTransport> transport(new EnetTransport(host, -1));
    transport->m_connections[0].peer = enet_host_connect(host, &server, kChannelCount, 0);
    if (!transport->m_connections[0].peer) {
        error = "cannot connect to " + where;
        return nullptr;
    }
    // The handshake is given up at the caller's deadline, not at ENet's own (30 s), which
    // would end the wait first when the deadline is longer.
    const uint32_t handshakeMs = static_cast<uint32_t>(std::max(timeoutMs, 1));
    enet_peer_timeout(transport->m_connections[0].peer, 0, handshakeMs, handshakeMs);

    // Connected, told the host number, joined and welcomed; a refusal or a lost connection
    // ends the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    while (transport->m_localHost < 0 && transport->m_connections[0].peer) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        transport->ServiceFor(static_cast<uint32_t>(std::min<int64_t>(left.count(), 10)));
    }
    if (transport->m_localHost > 0) {
        if (transport->m_connections[0].peer)
            transport->ApplyTimeout(transport->m_connections[0].peer, ConnectionManager::kServerHost);
        return transport;
    }

    NetConnectionEvent lost;
    if (!transport->m_connections[0].peer && transport->PollConnectionEvent(lost))
        error = lost.reason;
    else if (!transport->m_heldBack.empty())
        error = transport->m_heldBack;
    else
        error = "no answer from " + where + " within " + std::to_string(timeoutMs) + " ms";
    if (transport->m_connections[0].peer) {
        enet_peer_reset(transport->m_connections[0].peer);
        transport->m_connections[0].peer = nullptr;
    }
    return nullptr;
}

EnetTransport::~EnetTransport()
{
    // What was sent goes out before the goodbye; then the wait lasts until every peer has
    // answered it, so that each has taken everything and sees a clean leave rather than
    // a time-out. A peer that never answers is dropped by ENet at its time-out; the cap
    // only keeps a stuck host from waiting for ever.
    if (m_localHost == ConnectionManager::kServerHost)
        m_admission.Sweep(0, true);
    int open = 0;
    for (Connection& connection : m_connections) {
        if (connection.peer) {
            enet_peer_disconnect_later(connection.peer, kClosed);
            connection.peer = nullptr;
            ++open;
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_goodbyeWaitMs);
    ENetEvent event;
    while (open > 0 && std::chrono::steady_clock::now() < deadline && enet_host_service(m_host, &event, 5) >= 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
        else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
            --open;
    }
    enet_host_flush(m_host);
    enet_host_destroy(m_host);
    ReleaseEnet();
}

// ---- Servicing ----------------------------------------------------------------------------

void EnetTransport::Service()
{
    m_inbox.NextRound();
    ServiceFor(0);
}

void EnetTransport::ServiceFor(uint32_t waitMs)
{
    EnetTransport* outer = tServicing;
    tServicing = this;
    // ENet judges its peers' time-outs before it reads what they sent meanwhile, and it
    // judges a peer on the oldest of its packets left unanswered. After a long pause of this
    // host (a slow frame) the peers' answers wait unread, and those that were to come were
    // not asked for meanwhile: the pause is added to every connected peer's time-out until
    // the peer has answered what it was sent before it (a peer slowed as well may take a
    // while). So a peer is judged on what it sent, never on how long this host was away; one
    // that stays silent is timed out once silent for its time-out besides the pauses, at
    // most as long again (TimeOutUnanswering holds it to that). A handshake not finished
    // is no connection yet: it keeps ENet's own time-out.
    //
    // A playing client is judged silent on what the game was handed before this service:
    // its heartbeats may be among what this one reads.
    if (m_localHost == ConnectionManager::kServerHost)
        ExpireSilentPlayers();
    const uint32_t now = enet_time_get();
    // ENet's clock wraps; a clock that went back counts as no pause.
    const uint32_t since = now - m_servicedAt;
    const uint32_t paused = m_servicedAt == 0 || since > (uint32_t{1} << 31) ? 0 : since;
    if (paused >= kLongPauseMs)
        LiftTimeouts(paused, now);
    // A game that did not ask for its events since a client answered has sent it all it
    // will before this service.
    if (m_localHost == ConnectionManager::kServerHost)
        WelcomeAnswered();
    ENetEvent event;
    int got = enet_host_service(m_host, &event, waitMs);
    while (got > 0) {
        HandleEvent(event);
        got = enet_host_service(m_host, &event, 0);
    }
    RestoreTimeouts();
    TimeOutUnanswering();
    m_servicedAt = enet_time_get();
    if (m_servicedAt == 0)
        m_servicedAt = 1;   // 0 is "never serviced"
    tServicing = outer;
    if (got < 0)
        gEngine->Log(LOG_WARNING, "EnetTransport: servicing the host failed");
    DropOversizeSenders();
    if (m_localHost == ConnectionManager::kServerHost)
        ExpireJoins();
    if (m_admission.Remembers())
        m_admission.Sweep(m_host->serviceTime, false);
}

namespace {

uint32_t AddBounded(uint32_t ms, uint32_t addedMs)
{
    return ms > UINT32_MAX - addedMs ? UINT32_MAX : ms + addedMs;
}

}  // namespace

std::vector<EnetTransport::PausedPeer>::iterator EnetTransport::FindPaused(const ENetPeer* peer)
{
    return std::find_if(m_paused.begin(), m_paused.end(), [peer](const PausedPeer& paused) {
        return paused.peer == peer && paused.connectId == peer->connectID;
    });
}

void EnetTransport::LiftTimeouts(uint32_t pausedMs, uint32_t now)
{
    for (const Connection& connection : m_connections) {
        ENetPeer* const peer = connection.peer;
        if (!peer || peer->state != ENET_PEER_STATE_CONNECTED)
            continue;
        auto paused = FindPaused(peer);
        if (paused == m_paused.end())
            paused = m_paused.insert(m_paused.end(), {peer, peer->connectID, peer->timeoutMinimum, peer->timeoutMaximum, 0, now});
        paused->addedMs = AddBounded(paused->addedMs, pausedMs);
        paused->pauseEnd = now;
        Lift(*paused);
    }
}

void EnetTransport::Lift(PausedPeer& paused)
{
    // At most as much again as its longest time-out: a host whose every service follows a
    // long pause (a slow loop) still times out a peer that never answers.
    paused.addedMs = std::min(paused.addedMs, paused.maximum);
    paused.peer->timeoutMinimum = AddBounded(paused.minimum, paused.addedMs);
    paused.peer->timeoutMaximum = AddBounded(paused.maximum, paused.addedMs);
}

void EnetTransport::RestoreTimeouts()
{
    std::erase_if(m_paused, [](const PausedPeer& paused) {
        ENetPeer* peer = paused.peer;
        if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->connectID != paused.connectId)
            return true;   // gone, or its slot taken by another connection
        // ENet clears the oldest unanswered time when the peer answers; what it sent since
        // the pause is judged as ever.
        if (peer->earliestTimeout != 0 && ENET_TIME_LESS(peer->earliestTimeout, paused.pauseEnd))
            return false;
        peer->timeoutMinimum = paused.minimum;
        peer->timeoutMaximum = paused.maximum;
        return true;
    });
}

void EnetTransport::TimeOutUnanswering()
{
    // ENet judges a peer's time-out only when one of its packets is due to be sent again,
    // which after many resends is seconds apart: a peer is held to its time-out here.
    const uint32_t now = enet_time_get();
    for (const Connection& connection : m_connections) {
        ENetPeer* const peer = connection.peer;
        if (!peer || peer->state != ENET_PEER_STATE_CONNECTED || peer->earliestTimeout == 0 ||
            ENET_TIME_DIFFERENCE(now, peer->earliestTimeout) < peer->timeoutMaximum)
            continue;
        HandleDisconnect(peer, kTimedOut);
        enet_peer_reset(peer);
    }
}

void EnetTransport::ExpireJoins()
{
    const int64_t now = m_clock();
    for (int host = 1; host <= kMaxClients; ++host) {
        const Connection& connection = m_connections[host];
        if (!connection.peer || connection.step == JoinStep::Playing)
            continue;
        JoinProgress(host);   // notes a world acknowledged since
        if (now < JoinEndsAt(host))
            continue;
        DropConnection(host, kNotJoined,
                       now - connection.connectedAt >= m_joinDeadlineMs ? "it did not join in time"
                       : connection.step == JoinStep::Offered           ? "it did not answer its number in time"
                                                                        : "it did not acknowledge its world in time");
    }
}

int64_t EnetTransport::JoinEndsAt(int host) const
{
    // The steps the client's transport takes by itself have their step time; the others
    // wait on a game.
    const Connection& connection = m_connections[host];
    const int64_t deadline = connection.connectedAt + m_joinDeadlineMs;
    if (connection.step != JoinStep::Offered && connection.step != JoinStep::Welcomed)
        return deadline;
    return std::min(deadline, connection.stepAt + std::min(m_joinStepMs, m_joinDeadlineMs));
}

void EnetTransport::ExpireSilentPlayers()
{
    // Found silent at two service starts in a row, the game having been handed between
    // them all that had arrived of it: at the latest twice the deadline, whatever waits.
    const int64_t now = m_clock();
    for (int host = 1; host <= kMaxClients; ++host) {
        if (!m_connections[host].peer || m_connections[host].step != JoinStep::Playing)
            continue;
        const int64_t silentMs = now - m_connections[host].beatAt;
        if (silentMs < m_joinDeadlineMs) {
            m_connections[host].silent = false;
            continue;
        }
        if ((m_connections[host].silent && !m_inbox.Holds(host)) || silentMs >= int64_t{2} * m_joinDeadlineMs)
            DropConnection(host, kSilent, "its player sent no heartbeat in time");
        else
            m_connections[host].silent = true;
    }
}

void EnetTransport::DropConnection(int host, uint32_t reason, const char* why, bool log)
{
    ENetPeer* peer = m_connections[host].peer;
    if (log)
        LogNetDrop("EnetTransport: a connection", host, "%s (from %s)", why, PeerName(peer).c_str());
    const bool joined = Release(host);
    // At once: its slot in ENet is free for the next connection, whether it answers or not.
    enet_peer_disconnect_now(peer, reason);
    // The game heard of a connection that shook hands: it hears that it went.
    if (joined)
        m_inbox.PushEvent({NetConnectionEvent::Left, host, why});
}

bool EnetTransport::Release(int host)
{
    Connection& connection = m_connections[host];
    if (m_localHost == ConnectionManager::kServerHost && host > ConnectionManager::kServerHost && connection.peer)
        m_admission.RememberBudget(connection.peer->address.host, connection.budget, m_host->serviceTime);
    const bool joined = Joined(host);
    connection = Connection{};
    return joined;
}

int EnetTransport::FreeHost() const
{
    for (int host = 1; host <= kMaxClients; ++host)
        if (!m_connections[host].peer)
            return host;
    return -1;
}

void EnetTransport::Advance(int host, JoinStep step)
{
    m_connections[host].step = step;
    m_connections[host].stepAt = m_clock();
}

int EnetTransport::JoinProgress(int host)
{
    if (m_connections[host].step == JoinStep::Welcomed && AcknowledgedWorld(host))
        Advance(host, JoinStep::WorldReceived);
    switch (m_connections[host].step) {
    case JoinStep::WorldReceived: return m_connections[host].playerBrought ? 2 : 1;
    case JoinStep::Playing: return 2;
    default: return 0;
    }
}

bool EnetTransport::AcknowledgedWorld(int host) const
{
    const WorldPackets* world = m_connections[host].world.get();
    return world && world->unreleased == 0 && !world->lost;
}

bool EnetTransport::SendCounted(ENetPeer* peer, int host, uint8_t channel, const unsigned char* data, size_t size)
{
    ENetPacket* packet = enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE);
    if (!packet)
        return false;
    // ENet releases a reliable packet once every peer it went to acknowledged it, and marks
    // it sent; one released unsent went to a peer that was reset.
    packet->userData = new std::shared_ptr<WorldPackets>(m_connections[host].world);
    packet->freeCallback = &EnetTransport::ReleaseWorldPacket;
    ++m_connections[host].world->unreleased;
    if (enet_peer_send(peer, channel, packet) == 0)
        return true;
    enet_packet_destroy(packet);
    return false;
}

void EnetTransport::ReleaseWorldPacket(ENetPacket* packet)
{
    auto* world = static_cast<std::shared_ptr<WorldPackets>*>(packet->userData);
    packet->userData = nullptr;
    if (!world)
        return;
    --(*world)->unreleased;
    if (!(packet->flags & ENET_PACKET_FLAG_SENT))
        (*world)->lost = true;
    delete world;
}

void EnetTransport::WelcomeAnswered()
{
    bool welcomed = false;
    for (int host = 1; host <= kMaxClients; ++host) {
        if (!m_connections[host].peer || m_connections[host].step != JoinStep::Answered)
            continue;
        Advance(host, JoinStep::Welcomed);
        const unsigned char welcome[1] = {kWelcome};
        SendCounted(m_connections[host].peer, host, kTransportChannel, welcome, sizeof welcome);
        welcomed = true;
    }
    // The world and the welcome leave now, not at the next frame's service.
    if (welcomed)
        enet_host_flush(m_host);
}

int EnetTransport::InterceptDatagram(ENetHost* host, ENetEvent*)
{
    EnetTransport* self = tServicing;
    if (!self || self->m_host != host || host->receivedDataLength < sizeof(uint16_t))
        return 0;
    // Nothing here counts, answers or acts on a datagram its checksum does not prove (ENet
    // drops those): a sender that never saw a connection's handshake can do nothing to it.
    const unsigned char* const data = host->receivedData;
    const size_t size = host->receivedDataLength;
    const uint16_t peerId = Read16(data) & ENET_PROTOCOL_MAXIMUM_PEER_ID;
    if (peerId == ENET_PROTOCOL_MAXIMUM_PEER_ID) {
        // Of no connection: a request to connect, or a server's answer to one.
        if (self->m_localHost != ConnectionManager::kServerHost) {
            // A client's one peer is the server: an answer that ends a request ends its wait.
            std::string why;
            bool ends = false;
            if (!HearConnectReply(host, why, ends))
                return 0;
            if (ends && self->m_connections[0].peer) {
                self->m_connections[0].peer = nullptr;
                self->m_inbox.PushEvent({NetConnectionEvent::ServerLost, ConnectionManager::kServerHost, why});
            } else if (!why.empty()) {
                self->m_heldBack = why;
            }
            return 1;
        }
        const size_t at = ProvenCommands(host, nullptr);
        uint32_t connectId = 0, cookie = 0;
        return at != 0 && ReadConnectRequest(data, size, at, connectId, cookie) && !self->AdmitConnection(connectId, cookie)
                   ? 1
                   : 0;
    }
    ENetPeer* const peer = peerId < host->peerCount ? &host->peers[peerId] : nullptr;
    if (!peer || peer->address.host != host->receivedAddress.host || peer->address.port != host->receivedAddress.port)
        return 0;
    const size_t at = ProvenCommands(host, peer);
    const uint32_t announced = at != 0 ? LargestAnnouncedPacket(data, size, at) : 0;
    if (announced <= NetLimits::kMaxPacketSize)
        return 0;
    // The whole datagram goes, before ENet reads a fragment of it. A reliable stream
    // cannot go on without the packet, so its sender is disconnected afterwards.
    const int number = self->HostOfPeer(peer);
    if (number >= 0 && std::find(self->m_oversizeSenders.begin(), self->m_oversizeSenders.end(), peer) ==
                           self->m_oversizeSenders.end()) {
        gEngine->Log(LOG_WARNING, "EnetTransport: a packet of %u bytes from host %d is above the limit of %zu bytes; dropped",
                     announced, number, NetLimits::kMaxPacketSize);
        self->m_oversizeSenders.push_back(peer);
    }
    return 1;
}

void EnetTransport::DropOversizeSenders()
{
    for (ENetPeer* peer : m_oversizeSenders) {
        const int host = HostOfPeer(peer);
        if (host < 0)
            continue;
        const bool joined = Release(host);
        enet_peer_disconnect(peer, kDropped);
        if (m_localHost == ConnectionManager::kServerHost && !joined)
            continue;   // the game never heard of it
        if (m_localHost == ConnectionManager::kServerHost)
            m_inbox.PushEvent({NetConnectionEvent::Left, host, "sent a packet above the limit"});
        else
            m_inbox.PushEvent({NetConnectionEvent::ServerLost, ConnectionManager::kServerHost,
                                "the server sent a packet above the limit"});
    }
    m_oversizeSenders.clear();
}

void EnetTransport::HandleEvent(ENetEvent& event)
{
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        HandleConnect(event.peer);
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        HandleReceive(event.peer, event.channelID, event.packet->data, event.packet->dataLength);
        enet_packet_destroy(event.packet);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        HandleDisconnect(event.peer, event.data);
        break;
    case ENET_EVENT_TYPE_NONE:
        break;
    }
}

void EnetTransport::HandleConnect(ENetPeer* peer)
{
    if (m_localHost != ConnectionManager::kServerHost) {
        // A client accepts no connections of its own. Its server's keeps the time-out of the
        // caller's wait until it has joined (Connect): the server welcomes it only once its
        // game has heard of it, which a busy server may take long for.
        if (peer != m_connections[0].peer)
            enet_peer_reset(peer);
        return;
    }
    // Every number taken: a connection past its deadline or its step time makes room (it
    // would go at the end of this service anyway). No other gives way.
    int host = FreeHost();
    if (host < 0) {
        ExpireJoins();
        host = FreeHost();
    }
    if (host < 0) {
        LogNetDrop("EnetTransport: a connection", -1, "server full (from %s)", PeerName(peer).c_str());
        enet_peer_disconnect(peer, kServerFull);
        m_inbox.PushEvent({NetConnectionEvent::Refused, -1, "server full"});
        return;
    }
    const int64_t now = m_clock();
    m_connections[host] = Connection{};
    Connection& connection = m_connections[host];
    connection.peer = peer;
    connection.world = std::make_shared<WorldPackets>();
    connection.connectedAt = connection.stepAt = now;
    connection.budget = m_admission.StartBudget(peer->address.host, m_host->serviceTime);
    m_inbox.DiscardHost(host);
    ApplyTimeout(peer, host);
    // The game hears of the client once it has joined.
    const unsigned char message[2] = {kYourHostNumber, static_cast<unsigned char>(host)};
    SendTransportMessage(peer, message, sizeof message);
}

void EnetTransport::SendTransportMessage(ENetPeer* peer, const unsigned char* data, size_t size)
{
    if (ENetPacket* packet = enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE))
        if (enet_peer_send(peer, kTransportChannel, packet) != 0)
            enet_packet_destroy(packet);
}

void EnetTransport::HandleReceive(ENetPeer* peer, uint8_t channel, const unsigned char* data, size_t size)
{
    const int host = HostOfPeer(peer);
    if (host < 0)
        return;   // a peer that is no longer ours
    if (m_localHost == ConnectionManager::kServerHost && !WithinBudget(host)) {
        DropFlooder(host);
        return;
    }
    if (channel == kTransportChannel) {
        HandleTransportMessage(host, data, size);
        return;
    }
    if (channel != kGameChannel || size > NetLimits::kMaxPacketSize) {
        LogNetDrop("EnetTransport: a packet", host, "%zu bytes on channel %u", size, channel);
        return;
    }
    if (m_localHost == ConnectionManager::kServerHost && !Joined(host)) {
        LogNetDrop("EnetTransport: a game packet", host, "the host has not joined");
        return;
    }
    ++m_stats.packetsReceived;
    m_stats.bytesReceived += size;
    m_inbox.PushPacket(host, data, size);
}

void EnetTransport::HandleTransportMessage(int host, const unsigned char* data, size_t size)
{
    const bool server = m_localHost == ConnectionManager::kServerHost;
    if (!server && m_localHost == -1 && size == 2 && data[0] == kYourHostNumber && data[1] >= 1 &&
        data[1] <= kMaxClients) {
        m_offeredHost = data[1];
        const unsigned char answer[2] = {kJoining, data[1]};
        SendTransportMessage(m_connections[0].peer, answer, sizeof answer);
        return;
    }
    if (!server && m_localHost == -1 && m_offeredHost > 0 && size == 1 && data[0] == kWelcome) {
        m_localHost = m_offeredHost;
        return;
    }
    if (server && m_connections[host].step == JoinStep::Offered && size == 2 && data[0] == kJoining && data[1] == host) {
        // Welcomed once the game has heard of it (WelcomeAnswered), after what the game
        // sends it then.
        Advance(host, JoinStep::Answered);
        m_inbox.PushEvent({NetConnectionEvent::Joined, host, ""});
        return;
    }
    LogNetDrop("EnetTransport: a transport message", host, "%zu bytes that say nothing expected", size);
}

void EnetTransport::HandleDisconnect(ENetPeer* peer, uint32_t data)
{
    const int host = HostOfPeer(peer);
    if (host < 0)
        return;   // refused, or already disconnected by this side
    if (!Release(host) && m_localHost == ConnectionManager::kServerHost)
        return;   // it left before it joined: the game never heard of it
    if (m_localHost != ConnectionManager::kServerHost && host == ConnectionManager::kServerHost)
        m_inbox.PushEvent({NetConnectionEvent::ServerLost, host, ServerLostReason(data)});
    else if (data == kTimedOut)
        m_inbox.PushEvent({NetConnectionEvent::TimedOut, host, "timed out"});
    else
        m_inbox.PushEvent({NetConnectionEvent::Left, host, "left"});
}

// ---- The transport ------------------------------------------------------------------------

void EnetTransport::Send(const NetDestination& to, const unsigned char* data, size_t size)
{
    if (size > NetLimits::kMaxPacketSize) {
        gEngine->Log(LOG_WARNING, "EnetTransport: a packet of %zu bytes is above the limit of %zu bytes; not sent", size,
                     NetLimits::kMaxPacketSize);
        return;
    }
    // A client reaches only the server, whatever the packet is for.
    const bool server = m_localHost == ConnectionManager::kServerHost;
    ENetPacket* packet = nullptr;
    for (int host = 0; host <= ConnectionManager::kMaxHost; ++host) {
        ENetPeer* peer = m_connections[host].peer;
        if (!peer || (server && !Joined(host)))
            continue;
        const bool chosen = !server || to.kind == NetDestination::AllClients ||
                            (to.kind == NetDestination::OtherClients && host != to.host) ||
                            (to.kind == NetDestination::Host && host == to.host);
        if (!chosen)
            continue;
        // What goes to a client before its welcome is its world, each packet its own.
        if (server && m_connections[host].step == JoinStep::Answered) {
            if (SendCounted(peer, host, kGameChannel, data, size)) {
                ++m_stats.packetsSent;
                m_stats.bytesSent += size;
            }
            continue;
        }
        if (!packet && !(packet = enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE))) {
            gEngine->Log(LOG_WARNING, "EnetTransport: no memory for a packet of %zu bytes", size);
            return;
        }
        if (enet_peer_send(peer, kGameChannel, packet) == 0) {
            ++m_stats.packetsSent;
            m_stats.bytesSent += size;
        }
    }
    if (packet && packet->referenceCount == 0)
        enet_packet_destroy(packet);   // no peer took it
}

bool EnetTransport::Receive(int& fromHost, std::vector<unsigned char>& bytes)
{
    return m_inbox.PopPacket(fromHost, bytes);
}

void EnetTransport::Disconnect(int host, const std::string& reason)
{
    if (host < 0 || host > ConnectionManager::kMaxHost || !m_connections[host].peer)
        return;
    gEngine->Log(LOG_INFO, "EnetTransport: disconnecting host %d: %s", host, reason.c_str());
    // What was sent to it still goes out first.
    enet_peer_disconnect_later(m_connections[host].peer, m_localHost == ConnectionManager::kServerHost ? kDropped : kClosed);
    Release(host);
    enet_host_flush(m_host);
}

void EnetTransport::ConfirmJoined(int host)
{
    if (m_localHost != ConnectionManager::kServerHost || host <= ConnectionManager::kServerHost ||
        host > ConnectionManager::kMaxHost || !m_connections[host].peer || !Joined(host))
        return;
    if (m_connections[host].step != JoinStep::Playing && JoinProgress(host) < 2) {
        LogNetDrop("EnetTransport: a heartbeat", host, "promotes nothing: %s",
                   JoinProgress(host) == 0 ? "the client has not acknowledged its world"
                                           : "its player does not stand in the world");
        return;
    }
    if (m_connections[host].step != JoinStep::Playing) {
        Advance(host, JoinStep::Playing);
        ApplyTimeout(m_connections[host].peer, host);
    }
    m_connections[host].beatAt = m_clock();
    m_connections[host].silent = false;
}

void EnetTransport::ConfirmInWorld(int host)
{
    // A player brought before its world arrived is no step further until the world's
    // acknowledgement comes (one lost on the way is resent, after the client's player).
    if (m_localHost != ConnectionManager::kServerHost || host <= ConnectionManager::kServerHost ||
        host > ConnectionManager::kMaxHost || !m_connections[host].peer || !Joined(host))
        return;
    m_connections[host].playerBrought = true;
}

bool EnetTransport::IsConnected(int host) const
{
    if (host < 0 || host > ConnectionManager::kMaxHost)
        return false;
    if (m_localHost == ConnectionManager::kServerHost)
        return host != ConnectionManager::kServerHost && m_connections[host].peer && Joined(host);
    return m_connections[host].peer != nullptr;
}

bool EnetTransport::PollConnectionEvent(NetConnectionEvent& event)
{
    if (m_inbox.PopEvent(event))
        return true;
    // The game has heard every client that answered and sent each its world.
    if (m_localHost == ConnectionManager::kServerHost)
        WelcomeAnswered();
    return false;
}

size_t EnetTransport::PeersHeld() const
{
    return static_cast<size_t>(std::count_if(m_host->peers, m_host->peers + m_host->peerCount, [](const ENetPeer& peer) {
        return peer.state != ENET_PEER_STATE_DISCONNECTED;
    }));
}

uint16_t EnetTransport::GetPort() const
{
    ENetAddress address{};
    if (enet_socket_get_address(m_host->socket, &address) != 0)
        return m_host->address.port;
    return address.port;
}

void EnetTransport::SetPeerTimeout(uint32_t minimumMs, uint32_t maximumMs)
{
    m_timeoutMinimum = minimumMs;
    m_timeoutMaximum = maximumMs;
    ApplyTimeouts();
}

void EnetTransport::SetJoinDeadline(int maximumMs)
{
    m_joinDeadlineMs = maximumMs;
    ApplyTimeouts();   // a joining connection's time-out follows it
}

void EnetTransport::ApplyTimeouts()
{
    for (int host = 0; host <= ConnectionManager::kMaxHost; ++host)
        if (m_connections[host].peer)
            ApplyTimeout(m_connections[host].peer, host);
}

void EnetTransport::ApplyTimeout(ENetPeer* peer, int host)
{
    // 0 is ENet's default: a connected peer takes the transport's time-out, never the one
    // its handshake had.
    uint32_t minimum = m_timeoutMinimum, maximum = m_timeoutMaximum;
    const bool joining = m_localHost == ConnectionManager::kServerHost && host > ConnectionManager::kServerHost &&
                         m_connections[host].step != JoinStep::Playing;
    const uint32_t deadline = m_joinDeadlineMs > 0 ? static_cast<uint32_t>(m_joinDeadlineMs) : 0;
    if (joining && maximum != 0 && deadline > maximum)
        minimum = maximum = deadline;
    enet_peer_timeout(peer, 0, minimum, maximum);
    const auto paused = FindPaused(peer);
    if (paused == m_paused.end())
        return;
    paused->minimum = peer->timeoutMinimum;
    paused->maximum = peer->timeoutMaximum;
    Lift(*paused);
}

int EnetTransport::HostOfPeer(const ENetPeer* peer) const
{
    for (int host = 0; host <= ConnectionManager::kMaxHost; ++host)
        if (m_connections[host].peer == peer)
            return host;
    return -1;
}

std::string EnetTransport::PeerName(const ENetPeer* peer) const
{
    return Admission::AddressName(peer->address.host) + ":" + std::to_string(peer->address.port);
}

}  // namespace GAME
