// Admission on a server, as bookkeeping over an address, a time and a count: whether a
// request to connect takes a peer (its cookie, the refusal of its address, the peers its
// address holds that do not play), each connection's packet budget and what an address's
// connections leave of it, the refusals of flooders' addresses, the memory of addresses
// that holds those budgets and the counts of their log lines, and the answers a server sends
// a request instead of a peer. No socket here: the transport counts the peers, sends the
// answers and drops the connections; an address is IPv4's, as a socket holds it (network
// order), a port in host order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace GAME {

// What a server answers a request to connect with, instead of a peer: a challenge (its value
// the cookie to connect again with), a refusal of the address (the seconds it lasts), or the
// address's peers that do not play at their most (the seconds until one of them plays or
// goes, at the latest).
enum class ConnectReply : uint8_t { Challenge, Refused, Busy };
// An answer's size: no request to connect is smaller (ENet's take at least 54 bytes).
constexpr size_t kConnectReplySize = 14;
// The answer of `kind` to the request `connectId` (as the request carried it, unconverted).
void WriteConnectReply(ConnectReply kind, uint32_t connectId, uint32_t value, unsigned char (&into)[kConnectReplySize]);
// Reads an answer; false for any other datagram.
bool ReadConnectReply(const unsigned char* datagram, size_t size, ConnectReply& kind, uint32_t& connectId,
                      uint32_t& value);

class Admission {
public:
    // Milliseconds from any fixed point: cookies' windows, refusals and log periods.
    using Clock = std::function<int64_t()>;
    // The peers of one address that do not play a server holds at most.
    static constexpr int kPendingPerAddress = 4;
    // A cookie is good in the window of this length it was made in, and in the next.
    static constexpr int64_t kCookieWindowMs = 10000;
    // A connection's packets a second on average, and the burst above it.
    static constexpr uint32_t kFloodPacketsPerSecond = 300;
    static constexpr uint32_t kFloodBurstPackets = 1200;
    // How long an address whose connection sent too much before it played is refused.
    static constexpr int kFloodRefusalMs = 60000;
    // The refused addresses held at once; one more forgets the refusal that ends first.
    static constexpr size_t kRefusalMemory = 4096;
    // The addresses whose budgets and log counts are remembered at once, unless made with
    // another memory; one more forgets an address whose log has no period open, or else the
    // one whose period opened first.
    static constexpr size_t kAddressMemory = 256;
    // The period over which one address's repeated log lines are counted into one.
    static constexpr int kAddressLogPeriodMs = 60000;

    // A connection's packet budget, on the wrapping millisecond time `at` it was last filled.
    struct Budget {
        double level = kFloodBurstPackets;
        uint32_t at = 0;
    };
    // What the transport tells of an address's peers that do not play: how many, and how long
    // until the first of them plays or goes, at the latest.
    struct Held {
        int pending = 0;
        int64_t freeInMs = 0;
    };
    // Whether a request takes a peer, or else what it is answered.
    struct Verdict {
        bool admitted = false;
        ConnectReply reply = ConnectReply::Challenge;
        uint32_t value = 0;
    };

    // `addressMemory`: the addresses remembered at once (at least one).
    Admission(Clock clock, const uint64_t secret[2], size_t addressMemory = kAddressMemory);
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    // The one place a request to connect is judged: from `address`:`port`, carrying
    // `cookie` (0: none), its address's peers told by `held` (asked only once its cookie
    // holds and its address is not refused).
    Verdict Judge(uint32_t address, uint16_t port, uint32_t cookie, const std::function<Held()>& held);
    // The cookie of an address and port now.
    uint32_t CookieNow(uint32_t address, uint16_t port) const;

    // A new connection's budget at the wrapping time `now`: what its address's connections
    // that left had left, refilled since (a full one when they left none).
    Budget StartBudget(uint32_t address, uint32_t now) const;
    // Takes a packet from the budget at `now`; false once it holds less than one.
    static bool Spend(Budget& budget, uint32_t now);
    // Remembers, for its address, what a connection that leaves has left of its budget.
    void RememberBudget(uint32_t address, const Budget& budget, uint32_t now);
    // Why a connection that sent past its budget is dropped.
    static const char* FloodReason();
    // A connection of `address` (host `host`, `from` for the log) sent past its budget: logs
    // it, and refuses the address unless the connection played.
    void Flooded(uint32_t address, int host, const std::string& from, bool played);

    // Ends the log periods and the refusals that are over and forgets the addresses with
    // nothing left to remember (`now`: the budgets' wrapping time); `closing`: logs every
    // count, the clock unread.
    void Sweep(uint32_t now, bool closing);
    bool Remembers() const { return !m_addresses.empty() || !m_refusals.empty(); }

    // A dotted address, for the log.
    static std::string AddressName(uint32_t address);

private:
    enum class AddressEvent : uint8_t { Flooded, Refused, OverLimit, Count };
    static constexpr size_t kAddressEvents = static_cast<size_t>(AddressEvent::Count);
    struct AddressMemory {
        uint32_t address = 0;
        // The least the connections that left had left of their budgets.
        Budget budget;
        // The period of its log lines, while one is open: since when, the lines of each kind
        // only counted, and whether one of the kind was logged whole.
        bool logging = false;
        int64_t logFrom = 0;
        uint32_t counted[kAddressEvents] = {};
        bool logged[kAddressEvents] = {};
    };
    struct Refusal {
        uint32_t address;
        int64_t until;
    };
    uint32_t Cookie(uint32_t address, uint16_t port, int64_t window) const;
    // The address's memory, made when `make`, forgetting another when the table is full;
    // null when there is none.
    AddressMemory* FindAddress(uint32_t address, bool make);
    void Refuse(uint32_t address);
    // How long the address is still refused, in ms (0: it is not), counting it in the log.
    int64_t RefusalLeft(uint32_t address);
    // Logs a line of the address's, or counts it when one of its kind was logged whole in
    // the address's period.
    void NoteAddress(uint32_t address, AddressEvent event, const char* format, ...) __attribute__((format(printf, 4, 5)));
    // Logs what the period counted in one line and opens the next; closes it when it counted
    // nothing.
    void EndLogPeriod(AddressMemory& memory, int64_t now);

    Clock m_clock;
    uint64_t m_secret[2] = {};
    size_t m_addressMemory = kAddressMemory;
    std::vector<AddressMemory> m_addresses;
    std::vector<Refusal> m_refusals;
};

}  // namespace GAME
