// A peer process that dies, as the waits of its case see it, and what ends with a case: its
// peers still running, and the state of its waits. Cases that must fail, or run twice, run in
// a process of their own: this program again, on the cases named DISABLED_ here.
#include <gtest/gtest-spi.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "Engine/EnetTransport.h"
#include "tests/network/PeerProcess.h"

using namespace GAME;

namespace {

// What this program writes, run again on `arguments` (the cases named DISABLED_ included,
// unsharded, writing no report file). The guards of its waits end it.
std::string RunAgain(const std::string& arguments)
{
    char path[4096];
    const ssize_t size = readlink("/proc/self/exe", path, sizeof path);
    if (size <= 0 || size >= static_cast<ssize_t>(sizeof path))
        return "no path to this program";
    const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u GTEST_OUTPUT '" +
                                std::string(path, static_cast<size_t>(size)) +
                                "' --gtest_also_run_disabled_tests " + arguments + " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    for (size_t got; out && (got = fread(buffer, 1, sizeof buffer, out)) > 0;)
        text.append(buffer, got);
    if (out)
        pclose(out);
    return text;
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A client that dies once connected over the network transport would be seen to go only at
// its time-out, far beyond the guard: the server's wait for it gives up at once, naming it.
TEST(PeerEndTest, AWaitOnAClientThatDiesOverTheNetworkGivesUpAtOnce)
{
    std::string error;
    const std::unique_ptr<EnetTransport> server = EnetTransport::Listen(0, error);
    ASSERT_TRUE(server) << error;
    server->SetPeerTimeout(HangGuard::kConnectionMs, HangGuard::kConnectionMs);
    server->SetClock([] { return int64_t{0}; });   // no join deadline passes
    server->SetGoodbyeWait(0);
    const uint16_t port = server->GetPort();
    PeerProcess client(-1, [port] {
        std::string why;
        const std::unique_ptr<EnetTransport> link =
            EnetTransport::Connect("127.0.0.1", port, HangGuard::kConnectionMs, why);
        raise(SIGKILL);
        return why;
    });
    bool joined = false, gone = false;
    const auto awaitGone = [&] {
        const HangGuard guard = PeerGuard();
        for (int polls = 0; !gone && !guard.Expired(polls); ++polls) {
            server->Service();
            for (NetConnectionEvent event; server->PollConnectionEvent(event);) {
                joined = joined || event.kind == NetConnectionEvent::Joined;
                gone = gone || event.kind == NetConnectionEvent::Left || event.kind == NetConnectionEvent::TimedOut;
            }
            poll(nullptr, 0, kPeerPollMs);
        }
    };
    EXPECT_NONFATAL_FAILURE(awaitGone(), "gave up the wait here: peer ended: process " +
                                             std::to_string(client.GetPid()) + ", made at " + __FILE__);
    EXPECT_TRUE(joined);
    EXPECT_FALSE(gone);
}

// A peer that exits with a failing status before its report (its write failed, or its run
// ended it) is gone as surely as one killed: every wait of its case gives up at its next check.
TEST(PeerEndTest, APeerThatExitsWithAFailingStatusIsSeenAsGone)
{
    PeerProcess failing(-1, [] {
        _exit(3);
        return std::string();
    });
    ASSERT_TRUE(failing.Await());
    EXPECT_NONFATAL_FAILURE(PeerGuard().Expired(0), "gave up the wait here: peer ended: process " +
                                                        std::to_string(failing.GetPid()) + ", made at " + __FILE__);
    EXPECT_NE(failing.Died().find("ended with status 3 before its report"), std::string::npos) << failing.Died();
}

// Run twice by the next case. It fails while a peer it made runs on (paused until a signal),
// and another peer of it has died: any wait on the running peer at its end would give up at
// once, and say so. Then it waits, on the peer that died.
TEST(PeerEndTest, DISABLED_FailsWithAPeerRunningThenWaits)
{
    PeerProcess died(-1, [] {
        raise(SIGKILL);
        return std::string();
    });
    ADD_FAILURE() << "the case fails";
    {
        PeerProcess running(-1, [] {
            pause();
            return std::string();
        });
    }
    const HangGuard guard = PeerGuard();
    for (int polls = 0; !guard.Expired(polls); ++polls)
        poll(nullptr, 0, kPeerPollMs);
}

// A failed case's running peer is killed without a wait on it; each run of a case starts
// afresh, its wait giving up for its own peer that died, not for its first run's wait.
TEST(PeerEndTest, AFailedCasesPeerIsKilledAtOnceAndEachRunWaitsAfresh)
{
    const std::string out =
        RunAgain("--gtest_repeat=2 --gtest_filter=PeerEndTest.DISABLED_FailsWithAPeerRunningThenWaits");
    EXPECT_EQ(CountOf(out, "the case fails"), 2u) << out;
    EXPECT_EQ(CountOf(out, "still running at its case's end"), 2u) << out;
    EXPECT_EQ(CountOf(out, "gave up the wait here"), 2u) << out;
    EXPECT_EQ(CountOf(out, "gave up the wait here: peer ended: process "), 2u) << out;
}

}  // namespace
