// The network transport between host processes, on ENet (reliable, ordered delivery over
// UDP).
//
// One host serves (host 0, `Listen`); up to 15 clients connect to it (`Connect`). The
// server gives each client the lowest free host number from 1 to 15 and tells it, as a
// transport message; the client joins by answering with that number. Only then does the
// game on either side hear of the other (the server's Joined event, the end of Connect),
// and only then do game packets pass: the server's game sends the newcomer its world as it
// hears of it, and once the game has heard every event of a service the server welcomes
// the client, after that world.
//
// A connection plays once three steps are behind it, each one a peer cannot take before
// the one below it: it acknowledged the world the game sent it (every packet sent it until
// it was welcomed, and the welcome: ENet releases a reliable packet once the peer has
// acknowledged it); its player stands in the world, brought once that world had arrived
// (the game confirms it, ConfirmInWorld); and a heartbeat of its player arrived after that
// (the game confirms each one, ConfirmJoined). A heartbeat before those steps promotes
// nothing (logged through the drop log). A connection that does not play within the join
// deadline (30 s unless set: a client builds its game and its world on a loaded machine in
// that time) is dropped; so is one that plays and sends no heartbeat for as long, judged
// once the game was handed all it sent: a connection found silent at the start of a service
// is dropped at the start of the next if the game still heard no heartbeat of it, however
// long the server's frames take. The game hears that it left if it had heard of it.
//
// Every datagram of a connection proves it belongs to that connection: it carries ENet's
// CRC-32 of the datagram computed with the connection's id in the checksum's field. The
// connecting host counts the ids up from a seed drawn from the system's random source, and
// an id travels only in the handshake. ENet drops a datagram whose checksum does not hold,
// and the transport's own datagram hook acts on, counts and answers none of a connection
// before its checksum holds (ProvenCommands). A sender that never saw the handshake thus
// does nothing to a connection short of guessing its id, one of 2^32. The CRC is affine in
// the id: one datagram seen gives the id away, so a sender that sees a connection's
// datagrams can make ones ENet takes.
//
// Admission holds by four rules. A request to connect holds nothing until its sender has
// answered from its address: the server answers a request whose connect data is not a cookie
// of its sender's with a challenge, a datagram no larger than the request, that carries one.
// The cookie is made of the sender's address and port, the time (in windows of
// kCookieWindowMs; a cookie is good in its window and the next) and a secret the server drew
// when it started. Only a request that carries its cookie is given to ENet and takes a peer.
// A client's transport answers the challenge by itself, within Connect's wait
// (PrepareClientHost makes a bare ENet host do so). A sender that cannot receive at the
// address it sends from, a forged one, thus holds nothing, and the rules below count only
// senders that answered. A connection keeps its number while it progresses through
// its join (it answers its number, and acknowledges the world it was sent, each within the
// join's step time) until it plays or its join deadline passes; it is never removed to make
// room for another. A newcomer that finds every number held is refused "server full": it
// takes no number from anyone. And one address holds at most kPendingPerAddress peers that
// do not play (handshakes not finished, connections joining, refusals not yet answered): a
// further request from it takes no peer and, once it brought its cookie, is answered why and
// for how long at most (until the first of those peers' joins ends, or a whole join deadline
// when none is numbered yet), which ends the client's Connect with that reason. So half-open
// handshakes and connections opened anew from a few addresses fill neither the numbers nor
// ENet's peer table (kPeerSlots, far more than the numbers). Players that play are not counted, so
// several players behind one address still fill the server. A stranger thus holds at most
// its address's few numbers, each no longer than a join takes, short of joining for real;
// connections from a player's own address that answer share its limit and can keep it out.
//
// A client reaches only the server: whatever it sends goes there, and the game on the
// server passes on what is meant for another client. Each connection has a budget of
// packets, refilled at kFloodPacketsPerSecond up to a burst of kFloodBurstPackets (a few
// times a real client's busiest second, its join: about a hundred packets); one that sends
// past it is disconnected, and hears that it sent too much. A connection does not start
// afresh by coming back: one from an address takes over what the connections of that
// address that left had left of their budgets (refilled since at the same rate). Players
// behind one address keep a budget each. An address whose connection sent too much before it
// played is refused for kFloodRefusalMs: a request from it that brings its cookie (its
// sender receives at the address) takes no peer and is answered with a refusal, a datagram
// no larger than the request that tells the seconds left, which ends the client's Connect
// with that reason; the game hears of none. A connection that played refuses no one when it
// sends too much: only it is dropped, and its address's next connections start from the
// budget it left (a sender that sees a player's datagrams could make them; see above). The
// server holds at most kRefusalMemory refusals (an address and a time each) and remembers
// budgets and log counts of at most kAddressMemory addresses at once (unless it listens with
// another memory of addresses); one more makes it forget the refusal that ends first, and
// the memory of an address whose log is quiet, or else of the one whose log period opened
// first. The budgets run on ENet's time, the refusal on the transport's clock.
//
// The log lines of one address (a flooder disconnected, its requests refused, requests
// over its limit of peers that do not play) are counted rather than printed one by one:
// the first of each kind is logged whole, and the others of the next kAddressLogPeriodMs
// are summed in one line for the address at the end of that period, and so on while they
// go on.
//
// A server takes at most kFramePackets packets and kFrameBytes bytes of each client's in a
// service (a frame of the game's); the rest waits in that client's own queue for the next
// (NetInbox), and what a flooded queue cannot hold is that client's loss alone.
//
// Game packets travel reliably and in order on one channel; transport messages on a second.
// A packet above NetLimits::kMaxPacketSize is never sent, and one announced by a peer is
// dropped and logged before anything is allocated for it; the peer is then disconnected,
// since its reliable stream cannot go on without that packet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Admission.h"
#include "Engine/ConnectionManager.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;
struct _ENetPacket;
struct _ENetAddress;

namespace GAME {

class EnetTransport : public NetTransport {
public:
    static constexpr int kMaxClients = ConnectionManager::kMaxHost;
    static constexpr int kDefaultGoodbyeWaitMs = 30000;
    static constexpr int kDefaultJoinDeadlineMs = 30000;
    // What a server hands the game of one client's packets in a service, at most.
    static constexpr size_t kFramePackets = 64;
    static constexpr size_t kFrameBytes = size_t{256} << 10;
    // ENet's peer table on a server: every peer, numbered or not, half-open handshakes too.
    static constexpr size_t kPeerSlots = 256;
    // Admission's rules (Admission.h): the peers of one address that do not play, the
    // cookie's window, the packet budget, the refusal of a flooder's address, and the memory
    // of refusals and of addresses.
    static constexpr int kPendingPerAddress = Admission::kPendingPerAddress;
    static constexpr int64_t kCookieWindowMs = Admission::kCookieWindowMs;
    static constexpr uint32_t kFloodPacketsPerSecond = Admission::kFloodPacketsPerSecond;
    static constexpr uint32_t kFloodBurstPackets = Admission::kFloodBurstPackets;
    static constexpr int kFloodRefusalMs = Admission::kFloodRefusalMs;
    static constexpr size_t kRefusalMemory = Admission::kRefusalMemory;
    static constexpr size_t kAddressMemory = Admission::kAddressMemory;
    static constexpr int kAddressLogPeriodMs = Admission::kAddressLogPeriodMs;
    // How long a joining connection may take over a step of its join its transport answers
    // by itself: answering its number, acknowledging its world.
    static constexpr int kDefaultJoinStepMs = 10000;
    // Milliseconds from any fixed point; the transport's deadlines are measured on it.
    using Clock = std::function<int64_t()>;

    // A server on `port` (0: any free port) of every local IPv4 address; host 0. Null, with the
    // reason in `error`, when the port cannot be bound. `addressMemory`: the addresses whose
    // budgets and log counts it remembers at once (at least one).
    static std::unique_ptr<EnetTransport> Listen(uint16_t port, std::string& error,
                                                 size_t addressMemory = kAddressMemory);
    // Connects to a server (an IPv4 address or a name of one) and waits, at most
    // `timeoutMs`, until it is connected and has been told its host number. Null, with the
    // reason in `error` ("server full" when the server turned it away, the seconds left when
    // it refuses the client's address, or at most until a place frees when the address holds
    // its most connections that do not play), otherwise.
    static std::unique_ptr<EnetTransport> Connect(const std::string& address, uint16_t port, int timeoutMs,
                                                  std::string& error);

    // Disconnects every peer cleanly (they see Left or ServerLost) and frees the host.
    ~EnetTransport() override;
    EnetTransport(const EnetTransport&) = delete;
    EnetTransport& operator=(const EnetTransport&) = delete;

    void Send(const NetDestination& to, const unsigned char* data, size_t size) override;
    bool Receive(int& fromHost, std::vector<unsigned char>& bytes) override;
    void Disconnect(int host, const std::string& reason) override;
    bool IsConnected(int host) const override;
    void ConfirmJoined(int host) override;
    void ConfirmInWorld(int host) override;
    void Service() override;
    bool PollConnectionEvent(NetConnectionEvent& event) override;

    int GetLocalHost() const { return m_localHost; }
    // The local port (the one bound when listening on port 0).
    uint16_t GetPort() const;
    // The peers of ENet's table in use: connections, handshakes and closings alike.
    size_t PeersHeld() const;

    // The server's challenge to a request to connect: reads the request's connect id and the
    // cookie to connect again with; false for any other datagram.
    static bool ReadChallenge(const unsigned char* datagram, size_t size, uint32_t& connectId, uint32_t& cookie);
    // Makes a bare ENet host (not a transport's) speak to a server as a client transport
    // does: its datagrams carry the proof of their connection a server asks (ProveDatagrams),
    // and it answers a server's challenge by itself: the peer that asked connects again, with
    // the cookie as its connect data, and keeps its time-outs and user data. Takes the host's
    // datagram hook.
    static void PrepareClientHost(_ENetHost* host);
    // A connecting client's reading of the datagram `host` received from no connection: true
    // when it is a server's answer to a request to connect (and then the host has acted on
    // it). A challenge to a request of the host's own (its connect id, from where it went)
    // makes its peer connect again with the cookie (AnswerChallenge). A refusal of its address
    // resets its peer (`ends`); the address at its most of peers that do not play keeps it
    // asking, since one may play or go soon. Either tells why and for how long in `why`. An
    // answer to another request changes nothing.
    static bool HearConnectReply(_ENetHost* host, std::string& why, bool& ends);

    // Game packets and their bytes, counted once for every peer they went to or came from.
    struct Stats {
        uint64_t bytesSent = 0;
        uint64_t bytesReceived = 0;
        uint64_t packetsSent = 0;
        uint64_t packetsReceived = 0;
    };
    Stats GetStats() const { return m_stats; }

    // How long a peer may stay silent before it is dropped as timed out: after at least
    // `minimumMs` of unanswered resends, and at most `maximumMs`. Applies to the peers
    // connected now and to those that connect later. 0 keeps ENet's default. On a server, a
    // connection that does not play yet may stay silent as long as its join deadline: a
    // client builds its game and the world it was sent before it answers again, which on a
    // loaded machine takes seconds, and the deadline bounds its stay anyway. A long pause
    // of this host's own (a slow frame, a quarter of a second or more) is not counted
    // against a connected peer until it has answered since, up to as long again as its
    // time-out: a peer whose oldest unanswered packet is older than that is timed out at
    // the end of the service that finds it so. A handshake not finished keeps ENet's own.
    void SetPeerTimeout(uint32_t minimumMs, uint32_t maximumMs);
    // The longest closing waits for the peers to answer its goodbye (30 s unless set). A
    // program whose peers cannot answer while it closes (they are serviced by the same
    // thread) gives a short one.
    void SetGoodbyeWait(int maximumMs) { m_goodbyeWaitMs = maximumMs; }
    // How long a server gives a new connection to join the game and play, and a connection
    // that plays between two heartbeats (30 s unless set).
    void SetJoinDeadline(int maximumMs);
    // The clock the join deadline, the cookies' windows, the refusal of a flooder's address
    // and the periods of the log's counts are measured on (the steady clock unless set).
    void SetClock(Clock clock);

private:
    // Why a peer was disconnected, carried by the disconnection; ENet reports a time-out as 0.
    enum DisconnectReason : uint32_t {
        kTimedOut = 0,
        kClosed = 1,   // the peer closed the game or left it
        kServerFull = 2,
        kDropped = 3,  // the server disconnected this client
        kNotJoined = 4,  // the client did not join in time
        kSilent = 5,     // the client's player sent no heartbeat in time
        kSentTooMuch = 6,  // the client sent more packets than any client sends
    };
    // What a client tells of the server's reason.
    static const char* ServerLostReason(uint32_t data);

    EnetTransport(_ENetHost* host, int localHost);
    static _ENetHost* CreateHost(bool server, uint16_t port);
    static int InterceptDatagram(_ENetHost* host, _ENetEvent* event);
    // Makes every datagram of the host prove the connection it belongs to: ENet's CRC-32
    // computed with the connection's id in its field, the ids counted up from a seed drawn
    // from a random source (ENet's own would come from the clock).
    static void ProveDatagrams(_ENetHost* host);
    // Fills `into` from the system's random source; false when there is none.
    static bool DrawRandom(void* into, size_t size);
    // Where the commands of the datagram just received start, once its checksum proves it of
    // `peer`'s connection (null: of none, as a request to connect is), as ENet checks it; 0
    // when it does not.
    static size_t ProvenCommands(_ENetHost* host, const _ENetPeer* peer);

    void HandleEvent(_ENetEvent& event);
    void HandleConnect(_ENetPeer* peer);
    void HandleReceive(_ENetPeer* peer, uint8_t channel, const unsigned char* data, size_t size);
    void HandleDisconnect(_ENetPeer* peer, uint32_t data);
    void HandleTransportMessage(int host, const unsigned char* data, size_t size);
    void SendTransportMessage(_ENetPeer* peer, const unsigned char* data, size_t size);
    // The server's: drops the connections past their join deadline or their step time.
    void ExpireJoins();
    // The server's: when a connection that does not play goes at the latest, on the clock.
    int64_t JoinEndsAt(int host) const;
    // The server's, at the start of a service: drops the playing connections found silent
    // at the last one and still silent, and marks those silent now.
    void ExpireSilentPlayers();
    // Drops a connection (`reason` tells the client why), logging `why` unless `log` is
    // false; the game hears that it left if it had heard of it.
    void DropConnection(int host, uint32_t reason, const char* why, bool log = true);
    // Lets a connection go: remembers what it left of its budget and forgets the rest of it.
    // True when the game had heard of it.
    bool Release(int host);
    // The lowest host number no connection holds; -1 when every one is held.
    int FreeHost() const;
    // The server's: welcomes every client that answered its number, once the game has sent
    // it what it sends a newcomer, and sends that at once.
    void WelcomeAnswered();
    // How far a connection that does not play has come in its join: 0 shaken hands (or
    // not even that), 1 its world arrived, 2 its player stands in the world.
    int JoinProgress(int host);
    // The server's: the peers of `address` in ENet's table that do not play, and how long
    // until the first of them plays or goes at the latest.
    Admission::Held HeldAt(uint32_t address) const;
    // The server's, for the received datagram that asks to connect (its connect id and data,
    // as sent): whether ENet may give it a peer; when not, it sends the request its answer.
    bool AdmitConnection(uint32_t connectId, uint32_t cookie);
    // A client's side of the challenge, for the datagram received: the peer whose request it
    // answers connects again with the cookie. True when it was a challenge.
    static bool AnswerChallenge(_ENetHost* host);
    // The peer of `host` connecting to the received datagram's sender with `connectId`;
    // null when none.
    static _ENetPeer* AnsweredPeer(_ENetHost* host, uint32_t connectId);
    // The server's: takes a packet of a numbered connection from its budget; false once the
    // peer has sent more than the budget holds.
    bool WithinBudget(int host);
    // The server's: disconnects a connection that sent past its budget, and refuses its
    // address unless the connection played.
    void DropFlooder(int host);
    // Drops the peers whose oldest unanswered packet is older than their time-out maximum.
    void TimeOutUnanswering();
    // Whether the peer acknowledged every game packet sent it until it was welcomed, and
    // the welcome.
    bool AcknowledgedWorld(int host) const;
    // Sends a reliable packet to one peer, counted among its world's packets until ENet
    // releases it; false when ENet did not take it.
    bool SendCounted(_ENetPeer* peer, int host, uint8_t channel, const unsigned char* data, size_t size);
    static void ReleaseWorldPacket(_ENetPacket* packet);
    // Services the host, waiting at most `waitMs` for the first event.
    void ServiceFor(uint32_t waitMs);
    // A connection whose time-outs have this host's pauses added to them: its own time-outs,
    // the pauses, and ENet's time the last of them ended.
    struct PausedPeer {
        _ENetPeer* peer;
        uint32_t connectId;   // the connection's, so that a slot taken anew is not mistaken for it
        uint32_t minimum, maximum;
        uint32_t addedMs;
        uint32_t pauseEnd;
    };
    // A pause of this host at least this long is added to its peers' time-outs...
    static constexpr uint32_t kLongPauseMs = 250;
    void LiftTimeouts(uint32_t pausedMs, uint32_t now);
    static void Lift(PausedPeer& paused);
    // ... until each has answered since: then it has its own again.
    void RestoreTimeouts();
    std::vector<PausedPeer>::iterator FindPaused(const _ENetPeer* peer);
    void DropOversizeSenders();
    // Gives a peer its time-out: the one set (SetPeerTimeout), or a joining connection's;
    // with the pauses it is owed still added.
    void ApplyTimeout(_ENetPeer* peer, int host);
    // ... to every peer connected now.
    void ApplyTimeouts();
    int HostOfPeer(const _ENetPeer* peer) const;
    std::string PeerName(const _ENetPeer* peer) const;

    _ENetHost* m_host = nullptr;
    int m_localHost = ConnectionManager::kServerHost;
    // On the server: how far a connection has come in its join. The join deadline runs until
    // the game confirms the client plays: a connection that only shakes hands, or only sends
    // its player, holds a host number as surely as one that never does.
    enum class JoinStep : uint8_t {
        Offered,        // told its number
        Answered,       // answered with it: the game hears of it and sends it its world
        Welcomed,       // welcomed, after that world
        WorldReceived,  // acknowledged that world (its player may stand in it: playerBrought)
        Playing,        // its player beats: it never gives way, and keeps its number while it beats
    };
    // The packets of a connection's world that ENet has not released yet, and whether one was
    // released unacknowledged (its peer was reset); shared with the packets, which may outlive
    // the connection and the transport.
    struct WorldPackets {
        int unreleased = 0;
        bool lost = false;
    };
    // What a transport holds of one connection, made whole when it connects and forgotten
    // whole when it goes.
    struct Connection {
        _ENetPeer* peer = nullptr;   // null: the number is free
        JoinStep step = JoinStep::Offered;
        bool playerBrought = false;  // the game said its player stands in the world
        std::shared_ptr<WorldPackets> world;
        int64_t connectedAt = 0;
        int64_t stepAt = 0;          // when it took the step of its join it stands at
        int64_t beatAt = 0;          // when its player last beat, once it plays
        bool silent = false;         // playing, and found silent at the start of the last service
        Admission::Budget budget;    // its packets, on ENet's time
    };
    // The server's clients by host number (slot 0 unused); a client's one connection, the
    // server, in slot 0.
    Connection m_connections[ConnectionManager::kMaxHost + 1];
    // Moves a connection on to `step`, its step time starting now.
    void Advance(int host, JoinStep step);
    bool Joined(int host) const { return m_connections[host].step >= JoinStep::Answered; }
    // The server's admission, its secret drawn when it starts listening.
    Admission m_admission;
    // On a client: the number the server offered, until it welcomes the client.
    int m_offeredHost = -1;
    std::vector<_ENetPeer*> m_oversizeSenders;
    NetInbox m_inbox;
    // Why the server held back this client's request to connect, the last time it said so: the
    // reason its wait ends with, when it ends with no place.
    std::string m_heldBack;
    Stats m_stats;
    int m_goodbyeWaitMs = kDefaultGoodbyeWaitMs;
    int m_joinDeadlineMs = kDefaultJoinDeadlineMs;
    int m_joinStepMs = kDefaultJoinStepMs;
    Clock m_clock;
    uint32_t m_timeoutMinimum = 0;
    uint32_t m_timeoutMaximum = 0;
    std::vector<PausedPeer> m_paused;
    // ENet's time at the end of the last service; 0 before the first.
    uint32_t m_servicedAt = 0;
};

}  // namespace GAME
