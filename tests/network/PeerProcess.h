// Peers in separate processes: a transport that carries whole packets over socket pairs,
// and a child process that runs one peer after the common setup and reports what it saw.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Engine/ConnectionManager.h"
#include "Engine/NetPacketBuffer.h"
#include "Game/core/GameEngine.h"
#include "tests/HangGuard.h"

namespace GAME {

// How long a wait on a peer polls at a time, and the polls its guard needs besides
// HangGuard::kMs: a wait that never ends runs them in a quarter of that time, however
// loaded the machine.
inline constexpr int kPeerPollMs = 50;
inline constexpr int kPeerPollLimit = HangGuard::kMs / kPeerPollMs / 4;
// The guard of a wait on a peer, naming the line of the wait.
inline HangGuard PeerGuard(const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    return HangGuard(kPeerPollLimit, HangGuard::kMs, file, line);
}

// Each packet travels as a 4-byte length and its bytes. The server has one link per
// client; a client has one link, to the server, which carries whatever it sends.
class SocketTransport : public NetTransport {
public:
    ~SocketTransport() override
    {
        for (const auto& [host, fd] : m_links)
            close(fd);
    }

    void Link(int host, int fd) { m_links[host] = fd; }

    void Send(const NetDestination& to, const unsigned char* data, size_t size) override
    {
        const uint32_t length = static_cast<uint32_t>(size);
        for (auto it = m_links.begin(); it != m_links.end();) {
            const int host = it->first;
            const bool chosen = host == ConnectionManager::kServerHost || to.kind == NetDestination::AllClients ||
                                (to.kind == NetDestination::OtherClients && host != to.host) ||
                                (to.kind == NetDestination::Host && host == to.host);
            if (!chosen || (WriteAll(it->second, &length, sizeof length) && WriteAll(it->second, data, size))) {
                ++it;
                continue;
            }
            close(it->second);   // the peer is gone, or has read nothing for a guard's time
            if (reportLeaves)
                m_events.push_back({host == ConnectionManager::kServerHost ? NetConnectionEvent::ServerLost
                                                                           : NetConnectionEvent::Left,
                                    host, "the link closed"});
            it = m_links.erase(it);
        }
    }

    bool Receive(int& fromHost, std::vector<unsigned char>& bytes) override
    {
        for (auto it = m_links.begin(); it != m_links.end();) {
            pollfd ready{it->second, POLLIN, 0};
            if (poll(&ready, 1, 0) != 1) {
                ++it;
                continue;
            }
            uint32_t size = 0;
            if (!ReadAll(it->second, &size, sizeof size) || size > NetLimits::kMaxPacketSize ||
                !ReadAll(it->second, (bytes.resize(size), bytes.data()), size)) {
                close(it->second);   // the peer is gone, or sent what no packet is
                if (reportLeaves)
                    m_events.push_back({it->first == ConnectionManager::kServerHost ? NetConnectionEvent::ServerLost
                                                                                   : NetConnectionEvent::Left,
                                        it->first, "the link closed"});
                it = m_links.erase(it);
                continue;
            }
            fromHost = it->first;
            return true;
        }
        return false;
    }

    void Disconnect(int host, const std::string&) override
    {
        if (auto it = m_links.find(host); it != m_links.end()) {
            close(it->second);
            m_links.erase(it);
        }
    }

    bool IsConnected(int host) const override { return m_links.count(host) != 0; }

    // Waits until a link has something to read or has closed, or `ms` have passed.
    void Await(int ms) const
    {
        std::vector<pollfd> links;
        for (const auto& [host, fd] : m_links)
            links.push_back({fd, POLLIN, 0});
        poll(links.data(), links.size(), ms);
    }

    bool PollConnectionEvent(NetConnectionEvent& event) override
    {
        if (m_events.empty())
            return false;
        event = m_events.front();
        m_events.erase(m_events.begin());
        return true;
    }

    // Whether a link that closes is reported as its host leaving (the server lost, on a
    // client), as a network transport would.
    bool reportLeaves = false;

private:
    // Writes it whole, waiting for room in the link while the other end reads nothing;
    // false once the link failed or the guard gave up.
    static bool WriteAll(int fd, const void* in, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(in);
        const HangGuard guard = PeerGuard();
        int polls = 0;
        for (size_t done = 0; done < size;) {
            const ssize_t put = send(fd, bytes + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (put > 0) {
                done += static_cast<size_t>(put);
                continue;
            }
            if ((put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) || guard.Expired(polls++))
                return false;
            pollfd room{fd, POLLOUT, 0};
            poll(&room, 1, kPeerPollMs);
        }
        return true;
    }
    static bool ReadAll(int fd, void* out, size_t size)
    {
        auto* bytes = static_cast<unsigned char*>(out);
        for (size_t done = 0; done < size;) {
            const ssize_t got = read(fd, bytes + done, size - done);
            if (got <= 0)
                return false;
            done += static_cast<size_t>(got);
        }
        return true;
    }

    std::map<int, int> m_links;
    std::vector<NetConnectionEvent> m_events;
};

// A peer running in a child process. `run` plays the peer and returns its report (a few
// lines, which the pipe holds whole); the child never returns into the test. The parent
// closes `childEnd`, the child's end of its link. `file` and `line` name where the child
// was made, in what is said of it at its case's end. While it is there, its case watches
// it (see Died): a peer that dies is seen as gone at the next check of every wait, though
// its link, over ENet say, would tell of it only at a time-out far beyond the guard.
class PeerProcess {
public:
    PeerProcess(int childEnd, const std::function<std::string()>& run, const char* file = __builtin_FILE(),
                int line = __builtin_LINE())
        : m_file(file), m_line(line)
    {
        int report[2] = {-1, -1};
        if (pipe(report) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            HangGuard::UnwatchAll();   // the parent's peers are not this process's
            const std::string text = run();
            _exit(write(report[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1);
        }
        close(childEnd);
        close(report[1]);
        m_report = report[0];
        // Readable once the child has ended; without it, a wait polls its time out.
        if (m_pid > 0) {
            m_ended = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
            HangGuard::Watch(this, [this] { return Died(); });
        }
    }
    // A child still running at its case's end is given a wait's time when the case is sound,
    // none once it failed; then it is killed and reaped, and the next case runs.
    ~PeerProcess()
    {
        HangGuard::Unwatch(this);
        if (m_pid > 0 && !IsDone() &&
            (::testing::Test::HasFailure() || HangGuard::CaseGaveUp() ||
             !Await(PeerGuard(m_file, m_line)))) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            std::fprintf(stderr, "PeerProcess: process %d killed its child %d, made at %s:%d, still running at its case's end\n",
                         static_cast<int>(getpid()), static_cast<int>(m_pid), m_file, m_line);
        }
        close(m_report);
        if (m_ended >= 0)
            close(m_ended);
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Whether the child has ended; its report is read then.
    bool IsDone()
    {
        if (!m_done && m_pid > 0 && waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
            m_done = true;
            char buffer[4096];
            for (ssize_t got; (got = read(m_report, buffer, sizeof buffer)) > 0;)
                m_text.append(buffer, static_cast<size_t>(got));
        }
        return m_done;
    }
    // Waits for the child to end, whichever way it ends; false once `guard` gave up.
    bool Await(const HangGuard& guard)
    {
        m_awaited = true;
        for (int polls = 0; !IsDone(); ++polls) {
            if (guard.Expired(polls))
                break;
            pollfd ended{m_ended, POLLIN, 0};
            poll(&ended, 1, kPeerPollMs);
        }
        m_awaited = false;
        return m_done;
    }
    // The same under a peer's guard, which names the caller's line.
    bool Await(const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        return Await(PeerGuard(file, line));
    }
    const std::string& GetReport() const { return m_text; }
    pid_t GetPid() const { return m_pid; }
    // Empty unless the child has died: ended without handing its whole report (killed, or
    // stopped by a crash or a sanitizer), then what ended, for every guard of its case to
    // give up on (HangGuard::Watch). A wait on its end is none of them.
    std::string Died()
    {
        if (m_awaited || !IsDone() || (WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0))
            return std::string();
        return "peer ended: process " + std::to_string(m_pid) + ", made at " + m_file + ":" +
               std::to_string(m_line) +
               (WIFSIGNALED(m_status) ? ", killed by signal " + std::to_string(WTERMSIG(m_status))
                                      : ", ended with status " + std::to_string(WEXITSTATUS(m_status))) +
               " before its report";
    }

private:
    pid_t m_pid = -1;
    int m_report = -1;
    int m_ended = -1;
    bool m_done = false;
    int m_status = 0;        // the child's, once done
    bool m_awaited = false;  // while a wait on its end runs
    std::string m_text;
    const char* m_file;
    int m_line;
};

// One of two peers that run the same frames in lockstep: the game sends into the recording
// transport, and between frames each peer passes what it sent over the socket pair and
// takes what the other sent in its last frame.
class LockstepPeer {
public:
    // Takes its role in the game: the server (host 0) of the client `clientHost`, or that
    // client; `linkEnd` is this peer's end of the socket pair.
    void Join(GameEngine& engine, bool server, int clientHost, int linkEnd)
    {
        other = server ? clientHost : ConnectionManager::kServerHost;
        link.Link(other, linkEnd);
        ConnectionManager::Get().SetTransport(&transport);
        if (server) {
            engine.SetAsNetworkServer();
        } else {
            engine.SetAsNetworkClient();
            ConnectionManager::Get().SetLocalHostId(clientHost);
        }
        transport.Connect(other);
    }
    // This frame's packets out over the link, closed by an empty one, then the other
    // peer's packets of its frame in, up to its empty one; `seen` hears every packet sent
    // or taken. False when the other peer is gone, or the guard, which names the caller's
    // line, gave up waiting for it.
    bool Exchange(const std::function<void(const std::vector<unsigned char>&)>& seen = {},
                  const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        for (; m_sentSoFar < transport.sent.size(); ++m_sentSoFar) {
            const RecordingTransport::SentPacket& packet = transport.sent[m_sentSoFar];
            link.Send(packet.to, packet.bytes.data(), packet.bytes.size());
            if (seen)
                seen(packet.bytes);
        }
        link.Send(NetDestination{NetDestination::Host, other}, nullptr, 0);
        const HangGuard guard = PeerGuard(file, line);
        int polls = 0;
        for (std::vector<unsigned char> bytes;;) {
            int from = 0;
            if (!link.Receive(from, bytes)) {
                if (!link.IsConnected(other) || guard.Expired(polls++))
                    return false;
                link.Await(kPeerPollMs);
                continue;
            }
            if (bytes.empty())
                return true;
            if (seen)
                seen(bytes);
            transport.Feed(other, bytes);
        }
    }

    RecordingTransport transport;
    SocketTransport link;   // to the other peer's process
    int other = 0;

private:
    size_t m_sentSoFar = 0;
};

}  // namespace GAME
