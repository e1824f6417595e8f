#include "Engine/Admission.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

#include "Engine/Engine.h"
#include "Engine/NetDropLog.h"

namespace GAME {
namespace {

// An answer is a datagram of no peer (the peer id 0xFFF, as a request's), a byte no checksum
// of ENet's takes for a command (an ENet host drops the datagram), the rest of a mark of the
// answer's kind, the request's connect id as it came and a value in network order.
constexpr size_t kMarkSize = 6;
constexpr unsigned char kMarks[][kMarkSize] = {
    {0x0F, 0xFF, 0xFF, 'c', 'k', 1},   // a challenge
    {0x0F, 0xFF, 0xFF, 'r', 'f', 1},   // a refusal of the address
    {0x0F, 0xFF, 0xFF, 'b', 'z', 1},   // the address's peers that do not play at their most
};
static_assert(kConnectReplySize == kMarkSize + 2 * sizeof(uint32_t));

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

// A budget refilled at its rate from its time until the wrapping time `now`, up to the burst.
// Times are less than a day apart: a difference of a day or more is the wrap of a `now`
// behind the budget's time (the clock gone back). Such a time behind counts as time passed:
// the budget refills by the distance back, as it would by as long forward.
double Refilled(const Admission::Budget& budget, uint32_t now)
{
    constexpr uint32_t kDayMs = 86400000;
    const uint32_t since = now - budget.at;
    const double elapsed = since >= kDayMs ? budget.at - now : since;
    return std::min<double>(Admission::kFloodBurstPackets,
                            budget.level + elapsed * (Admission::kFloodPacketsPerSecond / 1000.0));
}

// Whole seconds, rounded up.
uint32_t Seconds(int64_t ms)
{
    return static_cast<uint32_t>(std::clamp<int64_t>((ms + 999) / 1000, 0, UINT32_MAX));
}

}  // namespace

void WriteConnectReply(ConnectReply kind, uint32_t connectId, uint32_t value, unsigned char (&into)[kConnectReplySize])
{
    std::memcpy(into, kMarks[static_cast<size_t>(kind)], kMarkSize);
    std::memcpy(into + kMarkSize, &connectId, sizeof connectId);
    value = htonl(value);
    std::memcpy(into + kMarkSize + sizeof connectId, &value, sizeof value);
}

bool ReadConnectReply(const unsigned char* datagram, size_t size, ConnectReply& kind, uint32_t& connectId,
                      uint32_t& value)
{
    if (size != kConnectReplySize)
        return false;
    const auto mark = std::find_if(std::begin(kMarks), std::end(kMarks), [datagram](const unsigned char(&known)[kMarkSize]) {
        return std::memcmp(datagram, known, kMarkSize) == 0;
    });
    if (mark == std::end(kMarks))
        return false;
    kind = static_cast<ConnectReply>(mark - std::begin(kMarks));
    std::memcpy(&connectId, datagram + kMarkSize, sizeof connectId);
    std::memcpy(&value, datagram + kMarkSize + sizeof connectId, sizeof value);
    value = ntohl(value);
    return true;
}

Admission::Admission(Clock clock, const uint64_t secret[2], size_t addressMemory)
    : m_clock(std::move(clock)), m_addressMemory(std::max<size_t>(addressMemory, 1))
{
    // With no room for one address, a flooder's log line would have nowhere to be counted.
    if (addressMemory == 0)
        gEngine->Log(LOG_WARNING, "Admission: a memory of no addresses asked; one is kept");
    m_secret[0] = secret[0];
    m_secret[1] = secret[1];
}

std::string Admission::AddressName(uint32_t address)
{
    unsigned char bytes[sizeof address];
    std::memcpy(bytes, &address, sizeof address);
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
           std::to_string(bytes[3]);
}

// ---- Requests to connect ------------------------------------------------------------------

uint32_t Admission::Cookie(uint32_t address, uint16_t port, int64_t window) const
{
    unsigned char input[sizeof address + sizeof port + sizeof window];
    std::memcpy(input, &address, sizeof address);
    std::memcpy(input + sizeof address, &port, sizeof port);
    std::memcpy(input + sizeof address + sizeof port, &window, sizeof window);
    return static_cast<uint32_t>(KeyedHash(m_secret, input, sizeof input));
}

uint32_t Admission::CookieNow(uint32_t address, uint16_t port) const
{
    return Cookie(address, port, WindowOf(m_clock(), kCookieWindowMs));
}

Admission::Verdict Admission::Judge(uint32_t address, uint16_t port, uint32_t cookie, const std::function<Held()>& held)
{
    const int64_t window = WindowOf(m_clock(), kCookieWindowMs);
    if (cookie != Cookie(address, port, window) && cookie != Cookie(address, port, window - 1)) {
        // A first request carries none; one that carries another is out of date or made up.
        if (cookie != 0)
            LogNetDrop("EnetTransport: a request to connect", -1, "its cookie is not its sender's or is out of date");
        return {false, ConnectReply::Challenge, Cookie(address, port, window)};
    }
    // Its sender receives at the address: it hears why it takes no peer, and for how long.
    if (const int64_t leftMs = RefusalLeft(address); leftMs > 0)
        return {false, ConnectReply::Refused, Seconds(leftMs)};
    const Held peers = held();
    if (peers.pending < kPendingPerAddress)
        return {true, ConnectReply::Challenge, 0};
    NoteAddress(address, AddressEvent::OverLimit,
                "EnetTransport: a connection request from %s ignored: it holds %d peers that do not play, its most",
                AddressName(address).c_str(), kPendingPerAddress);
    return {false, ConnectReply::Busy, Seconds(std::max<int64_t>(peers.freeInMs, 1))};
}

// ---- Budgets and refusals -----------------------------------------------------------------

Admission::Budget Admission::StartBudget(uint32_t address, uint32_t now) const
{
    const auto memory = std::find_if(m_addresses.begin(), m_addresses.end(),
                                     [address](const AddressMemory& held) { return held.address == address; });
    return {memory == m_addresses.end() ? double{kFloodBurstPackets} : Refilled(memory->budget, now), now};
}

bool Admission::Spend(Budget& budget, uint32_t now)
{
    budget = {Refilled(budget, now), now};
    if (budget.level < 1.0)
        return false;
    budget.level -= 1.0;
    return true;
}

void Admission::RememberBudget(uint32_t address, const Budget& budget, uint32_t now)
{
    // The least that any connection of the address left, as it stands now; a full budget is
    // nothing to remember.
    const double left = Refilled(budget, now);
    AddressMemory* memory = FindAddress(address, left < kFloodBurstPackets);
    if (memory)
        memory->budget = {std::min(Refilled(memory->budget, now), left), now};
}

const char* Admission::FloodReason()
{
    static const std::string reason = "it sent more than " + std::to_string(kFloodPacketsPerSecond) +
                                      " packets a second (beyond a burst of " + std::to_string(kFloodBurstPackets) + ")";
    return reason.c_str();
}

void Admission::Flooded(uint32_t address, int host, const std::string& from, bool played)
{
    // A connection that played refuses no one: its address is a player's, whom a sender that
    // sees its datagrams could make send too much. Its budget stays with the address.
    if (!played)
        Refuse(address);
    char refusal[64] = "";
    if (!played)
        std::snprintf(refusal, sizeof refusal, "; its address is refused for %d s", kFloodRefusalMs / 1000);
    NoteAddress(address, AddressEvent::Flooded, "EnetTransport: a connection from host %d dropped: %s (from %s)%s", host,
                FloodReason(), from.c_str(), refusal);
}

void Admission::Refuse(uint32_t address)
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

int64_t Admission::RefusalLeft(uint32_t address)
{
    const auto refusal = std::find_if(m_refusals.begin(), m_refusals.end(),
                                      [address](const Refusal& held) { return held.address == address; });
    const int64_t leftMs = refusal == m_refusals.end() ? 0 : refusal->until - m_clock();
    if (leftMs <= 0)
        return 0;
    NoteAddress(address, AddressEvent::Refused,
                "EnetTransport: a connection request from %s refused: the address was disconnected for sending too much; "
                "refused for %lld s more",
                AddressName(address).c_str(), static_cast<long long>(Seconds(leftMs)));
    return leftMs;
}

// ---- The memory of addresses and their log counts ------------------------------------------

Admission::AddressMemory* Admission::FindAddress(uint32_t address, bool make)
{
    for (AddressMemory& memory : m_addresses)
        if (memory.address == address)
            return &memory;
    if (!make)
        return nullptr;
    if (m_addresses.size() < m_addressMemory) {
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

void Admission::NoteAddress(uint32_t address, AddressEvent event, const char* format, ...)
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

void Admission::EndLogPeriod(AddressMemory& memory, int64_t now)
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

void Admission::Sweep(uint32_t now, bool closing)
{
    if (closing) {
        // The clock may be gone with its owner.
        for (AddressMemory& memory : m_addresses)
            if (memory.logging)
                EndLogPeriod(memory, 0);
        return;
    }
    const int64_t clockNow = m_clock();
    for (AddressMemory& memory : m_addresses)
        if (memory.logging && clockNow - memory.logFrom >= kAddressLogPeriodMs)
            EndLogPeriod(memory, clockNow);
    std::erase_if(m_refusals, [clockNow](const Refusal& refusal) { return clockNow >= refusal.until; });
    std::erase_if(m_addresses, [now](const AddressMemory& memory) {
        return !memory.logging && Refilled(memory.budget, now) >= kFloodBurstPackets;
    });
}

}  // namespace GAME
