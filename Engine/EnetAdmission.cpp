// Admission: who may take a peer on a server, and how much a connection may send. The
// handshake's challenge and its cookie (both sides), the packet budgets and what an address's
// connections leave of them, the refusal of a flooder's address, and the memory of
// addresses that holds those and the counts of their log lines.
#include "Engine/EnetTransport.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Engine/Engine.h"
#include "Engine/NetDropLog.h"

namespace GAME {
namespace {

// A request to connect is a datagram of no peer (the peer id ENet keeps for none) whose
// first command is a whole CONNECT: ENet gives a peer to no other. The server answers it
// with a challenge or, when its address is refused, a refusal: the same peer id, a byte no
// checksum of ENet's takes for a command (an ENet host drops the datagram), the rest of a
// mark of the answer's kind, the request's connect id as it came and a value in network
// order (the cookie, or the seconds the refusal lasts); 14 bytes, where a request takes at
// least 54.
constexpr unsigned char kChallengeMark[6] = {0x0F, 0xFF, 0xFF, 'c', 'k', 1};
constexpr unsigned char kRefusalMark[6] = {0x0F, 0xFF, 0xFF, 'r', 'f', 1};
constexpr size_t kMarkSize = sizeof kChallengeMark;
constexpr size_t kAnswerSize = kMarkSize + 2 * sizeof(uint32_t);

bool ReadAnswer(const unsigned char* mark, const unsigned char* datagram, size_t size, uint32_t& connectId,
                uint32_t& value)
{
    if (size != kAnswerSize || std::memcmp(datagram, mark, kMarkSize) != 0)
        return false;
    std::memcpy(&connectId, datagram + kMarkSize, sizeof connectId);
    std::memcpy(&value, datagram + kMarkSize + sizeof connectId, sizeof value);
    value = ENET_NET_TO_HOST_32(value);
    return true;
}

void SendAnswer(ENetSocket socket, const ENetAddress& to, const unsigned char* mark, uint32_t connectId, uint32_t value)
{
    unsigned char answer[kAnswerSize];
    std::memcpy(answer, mark, kMarkSize);
    std::memcpy(answer + kMarkSize, &connectId, sizeof connectId);
    value = ENET_HOST_TO_NET_32(value);
    std::memcpy(answer + kMarkSize + sizeof connectId, &value, sizeof value);
    ENetBuffer buffer;
    buffer.data = answer;
    buffer.dataLength = sizeof answer;
    enet_socket_send(socket, &to, &buffer, 1);
}

// The peer of `host` whose request to connect the datagram received answers; null when none.
ENetPeer* AnsweredPeer(ENetHost* host, uint32_t connectId)
{
    const ENetAddress from = host->receivedAddress;
    ENetPeer* const end = host->peers + host->peerCount;
    ENetPeer* const peer = std::find_if(host->peers, end, [&](const ENetPeer& candidate) {
        return candidate.state == ENET_PEER_STATE_CONNECTING && candidate.connectID == connectId &&
               candidate.address.host == from.host && candidate.address.port == from.port;
    });
    return peer == end ? nullptr : peer;
}

uint64_t Rotate(uint64_t value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

// SipHash-2-4 of `data` under a 128-bit key.
uint64_t KeyedHash(const uint64_t key[2], const unsigned char* data, size_t size)
{
    uint64_t v0 = 0x736f6d6570736575ULL ^ key[0], v1 = 0x646f72616e646f6dULL ^ key[1];
    uint64_t v2 = 0x6c7967656e657261ULL ^ key[0], v3 = 0x7465646279746573ULL ^ key[1];
    const auto round = [&] {
        v0 += v1; v1 = Rotate(v1, 13); v1 ^= v0; v0 = Rotate(v0, 32);
        v2 += v3; v3 = Rotate(v3, 16); v3 ^= v2;
        v0 += v3; v3 = Rotate(v3, 21); v3 ^= v0;
        v2 += v1; v1 = Rotate(v1, 17); v1 ^= v2; v2 = Rotate(v2, 32);
    };
    const auto absorb = [&](uint64_t word) {
        v3 ^= word;
        round();
        round();
        v0 ^= word;
    };
    // Little-endian words; the last holds the length in its top byte.
    uint64_t word = 0;
    for (size_t i = 0; i < size; ++i) {
        word |= uint64_t{data[i]} << (8 * (i % 8));
        if (i % 8 == 7) {
            absorb(word);
            word = 0;
        }
    }
    absorb(word | (uint64_t{size} << 56));
    v2 ^= 0xff;
    for (int i = 0; i < 4; ++i)
        round();
    return v0 ^ v1 ^ v2 ^ v3;
}

// The window of `windowMs` that the time `ms` falls in.
int64_t WindowOf(int64_t ms, int64_t windowMs)
{
    return ms / windowMs - (ms % windowMs < 0);
}

// A packet budget at `level` on ENet's time `since`, refilled at the budget's rate until
// `now`, up to the burst.
double Refilled(double level, uint32_t since, uint32_t now)
{
    const double filled = ENET_TIME_DIFFERENCE(now, since) * (EnetTransport::kFloodPacketsPerSecond / 1000.0);
    return std::min<double>(EnetTransport::kFloodBurstPackets, level + filled);
}

}  // namespace

// ---- The handshake's challenge -----------------------------------------------------------

bool EnetTransport::ReadChallenge(const unsigned char* datagram, size_t size, uint32_t& connectId, uint32_t& cookie)
{
    return ReadAnswer(kChallengeMark, datagram, size, connectId, cookie);
}

void EnetTransport::PrepareClientHost(ENetHost* host)
{
    ProveDatagrams(host);
    host->intercept = [](ENetHost* answering, ENetEvent*) { return AnswerChallenge(answering) ? 1 : 0; };
}

uint32_t EnetTransport::Cookie(const ENetAddress& from, int64_t window) const
{
    unsigned char input[sizeof from.host + sizeof from.port + sizeof window];
    std::memcpy(input, &from.host, sizeof from.host);
    std::memcpy(input + sizeof from.host, &from.port, sizeof from.port);
    std::memcpy(input + sizeof from.host + sizeof from.port, &window, sizeof window);
    return static_cast<uint32_t>(KeyedHash(m_cookieKey, input, sizeof input));
}

bool EnetTransport::AdmitConnection(uint32_t connectId, uint32_t cookie)
{
    // The one place a request to connect is judged.
    const ENetAddress from = m_host->receivedAddress;
    const int64_t window = WindowOf(m_clock(), kCookieWindowMs);
    if (cookie != Cookie(from, window) && cookie != Cookie(from, window - 1)) {
        // A first request carries none; one that carries another is out of date or made up.
        if (cookie != 0)
            LogNetDrop("EnetTransport: a request to connect", -1, "its cookie is not its sender's or is out of date");
        SendAnswer(m_host->socket, from, kChallengeMark, connectId, Cookie(from, window));
        return false;
    }
    // Its sender receives at the address: it hears that the address is refused.
    if (const int64_t leftMs = RefusalLeft(from.host); leftMs > 0) {
        SendAnswer(m_host->socket, from, kRefusalMark, connectId, static_cast<uint32_t>((leftMs + 999) / 1000));
        return false;
    }
    if (PendingAt(from.host) >= kPendingPerAddress) {
        NoteAddress(from.host, AddressEvent::OverLimit,
                    "EnetTransport: a connection request from %s ignored: it holds %d peers that do not play, its most",
                    AddressName(from.host).c_str(), kPendingPerAddress);
        return false;
    }
    return true;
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

bool EnetTransport::HearRefusal()
{
    uint32_t connectId = 0, seconds = 0;
    if (!ReadAnswer(kRefusalMark, m_host->receivedData, m_host->receivedDataLength, connectId, seconds))
        return false;
    ENetPeer* const peer = AnsweredPeer(m_host, connectId);
    if (!peer || peer != m_peers[0])
        return true;
    enet_peer_reset(peer);
    m_peers[0] = nullptr;
    m_inbox.PushEvent({NetConnectionEvent::ServerLost, ConnectionManager::kServerHost,
                       "the server refuses this address for " + std::to_string(seconds) +
                           " s more: a connection from it sent too much"});
    return true;
}

// A dotted address, for the log.
std::string EnetTransport::AddressName(uint32_t address)
{
    ENetAddress named{};
    named.host = address;
    char name[64] = "?";
    enet_address_get_host_ip(&named, name, sizeof name);
    return name;
}

// ---- Budgets, refusals and the memory of addresses ---------------------------------------

int EnetTransport::PendingAt(uint32_t address) const
{
    // Every peer of the address in ENet's table, but those that play.
    int pending = 0;
    for (size_t i = 0; i < m_host->peerCount; ++i)
        pending += m_host->peers[i].state != ENET_PEER_STATE_DISCONNECTED && m_host->peers[i].address.host == address;
    for (int host = 1; host <= kMaxClients; ++host)
        pending -= m_peers[host] && m_step[host] == JoinStep::Playing && m_peers[host]->address.host == address;
    return pending;
}

bool EnetTransport::WithinBudget(int host)
{
    // Filled at the budget's rate since the last packet, up to the burst; on ENet's time of
    // this service, which costs no clock read a packet.
    const uint32_t now = m_host->serviceTime;
    m_budget[host] = Refilled(m_budget[host], m_budgetAt[host], now);
    m_budgetAt[host] = now;
    if (m_budget[host] < 1.0)
        return false;
    m_budget[host] -= 1.0;
    return true;
}

void EnetTransport::DropFlooder(int host)
{
    const uint32_t address = m_peers[host]->address.host;
    // A connection that played refuses no one: its address is a player's, whom a sender
    // that sees its datagrams could make send too much. Its budget stays with the address.
    const bool refuses = m_step[host] != JoinStep::Playing;
    if (refuses)
        Refuse(address);
    char why[96];
    std::snprintf(why, sizeof why, "it sent more than %u packets a second (beyond a burst of %u)", kFloodPacketsPerSecond,
                  kFloodBurstPackets);
    char refusal[64] = "";
    if (refuses)
        std::snprintf(refusal, sizeof refusal, "; its address is refused for %d s", kFloodRefusalMs / 1000);
    NoteAddress(address, AddressEvent::Flooded, "EnetTransport: a connection from host %d dropped: %s (from %s)%s", host,
                why, PeerName(m_peers[host]).c_str(), refusal);
    DropConnection(host, kSentTooMuch, why, false);
}

void EnetTransport::Refuse(uint32_t address)
{
    const int64_t until = m_clock() + kFloodRefusalMs;
    auto refusal = std::find_if(m_refusals.begin(), m_refusals.end(),
                                [address](const Refusal& held) { return held.address == address; });
    if (refusal == m_refusals.end() && m_refusals.size() < kRefusalMemory)
        refusal = m_refusals.insert(m_refusals.end(), {address, until});
    else if (refusal == m_refusals.end())   // full: the refusal that ends first is forgotten for it
        refusal = std::min_element(m_refusals.begin(), m_refusals.end(),
                                   [](const Refusal& a, const Refusal& b) { return a.until < b.until; });
    *refusal = {address, until};
}

void EnetTransport::RememberBudget(int host)
{
    if (m_localHost != ConnectionManager::kServerHost || host <= ConnectionManager::kServerHost || !m_peers[host])
        return;
    // The least that any connection of the address left, as it stands now; a full budget is
    // nothing to remember.
    const uint32_t now = m_host->serviceTime;
    const double left = Refilled(m_budget[host], m_budgetAt[host], now);
    AddressMemory* memory = FindAddress(m_peers[host]->address.host, left < kFloodBurstPackets);
    if (!memory)
        return;
    memory->budget = std::min(Refilled(memory->budget, memory->budgetAt, now), left);
    memory->budgetAt = now;
}

EnetTransport::AddressMemory* EnetTransport::FindAddress(uint32_t address, bool make)
{
    for (AddressMemory& memory : m_addresses)
        if (memory.address == address)
            return &memory;
    if (!make)
        return nullptr;
    if (m_addresses.size() < kAddressMemory) {
        m_addresses.emplace_back();
        m_addresses.back().address = address;
        return &m_addresses.back();
    }
    // Full: an address whose log has no period open goes first, then the one whose period
    // opened first. What its log counted is logged now.
    auto forgotten = std::min_element(m_addresses.begin(), m_addresses.end(), [](const AddressMemory& a, const AddressMemory& b) {
        return std::make_pair(a.logging, a.logFrom) < std::make_pair(b.logging, b.logFrom);
    });
    if (forgotten->logging)
        EndLogPeriod(*forgotten, m_clock());
    *forgotten = AddressMemory{};
    forgotten->address = address;
    return &*forgotten;
}

int64_t EnetTransport::RefusalLeft(uint32_t address)
{
    const auto refusal = std::find_if(m_refusals.begin(), m_refusals.end(),
                                      [address](const Refusal& held) { return held.address == address; });
    const int64_t leftMs = refusal == m_refusals.end() ? 0 : refusal->until - m_clock();
    if (leftMs <= 0)
        return 0;
    NoteAddress(address, AddressEvent::Refused,
                "EnetTransport: a connection request from %s refused: the address was disconnected for sending too much; "
                "refused for %lld s more",
                AddressName(address).c_str(), static_cast<long long>((leftMs + 999) / 1000));
    return leftMs;
}

void EnetTransport::NoteAddress(uint32_t address, AddressEvent event, const char* format, ...)
{
    AddressMemory& memory = *FindAddress(address, true);
    const int64_t now = m_clock();
    if (memory.logging && now - memory.logFrom >= kAddressLogPeriodMs)
        EndLogPeriod(memory, now);
    if (!memory.logging) {
        memory.logging = true;
        memory.logFrom = now;
        std::fill(std::begin(memory.logged), std::end(memory.logged), false);
    }
    const size_t kind = static_cast<size_t>(event);
    if (memory.logged[kind]) {
        ++memory.counted[kind];
        return;
    }
    memory.logged[kind] = true;
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    gEngine->Log(LOG_WARNING, "%s", line);
}

void EnetTransport::EndLogPeriod(AddressMemory& memory, int64_t now)
{
    static constexpr const char* kCounted[kAddressEvents] = {
        "connections disconnected for sending too much",
        "connection requests refused",
        "connection requests ignored over its limit of peers that do not play",
    };
    std::string counts;
    for (size_t kind = 0; kind < kAddressEvents; ++kind) {
        if (memory.counted[kind] == 0)
            continue;
        counts += (counts.empty() ? "" : ", ") + std::to_string(memory.counted[kind]) + " more " + kCounted[kind];
        memory.counted[kind] = 0;
    }
    if (counts.empty()) {
        memory.logging = false;
        return;
    }
    gEngine->Log(LOG_WARNING, "EnetTransport: from %s since its last line: %s", AddressName(memory.address).c_str(),
                 counts.c_str());
    memory.logFrom = now;
}

void EnetTransport::SweepAddresses(bool closing)
{
    if (closing) {
        // The clock may be gone with its owner.
        for (AddressMemory& memory : m_addresses)
            if (memory.logging)
                EndLogPeriod(memory, 0);
        return;
    }
    const int64_t now = m_clock();
    for (AddressMemory& memory : m_addresses)
        if (memory.logging && now - memory.logFrom >= kAddressLogPeriodMs)
            EndLogPeriod(memory, now);
    std::erase_if(m_refusals, [now](const Refusal& refusal) { return now >= refusal.until; });
    const uint32_t enetNow = m_host->serviceTime;
    std::erase_if(m_addresses, [enetNow](const AddressMemory& memory) {
        return !memory.logging && Refilled(memory.budget, memory.budgetAt, enetNow) >= kFloodBurstPackets;
    });
}

void EnetTransport::StartBudget(int host)
{
    // What the address's connections that left had left, refilled since.
    const AddressMemory* memory = FindAddress(m_peers[host]->address.host, false);
    m_budgetAt[host] = m_host->serviceTime;
    m_budget[host] = memory ? Refilled(memory->budget, memory->budgetAt, m_budgetAt[host]) : kFloodBurstPackets;
}

}  // namespace GAME
