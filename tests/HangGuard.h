// A guard for the tests' waits on other processes and the network.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace GAME {

// Ends a wait that would never end, never one that is only slow: a wait that runs frames
// until what it waits for has happened gives up only once it has run `frameLimit` frames
// AND `ms` of wall time have passed, however slow a loaded machine makes either. When it
// does, it fails the case and says so on standard error, naming the process and the line of
// the wait (where what never came is named): `file` and `line` default to the guard's own,
// and a function that waits for its caller passes the caller's.
//
// A wait also gives up at its next check once something its case watches has ended for
// good (a peer's process that died: see Watch), naming what ended: what it waits for
// may never come, and no time-out of its own need be waited out.
//
// Once a wait has given up, its case is failing and what it waited for is not coming: every
// later wait of that case in this process gives up at its first check, naming its line too,
// so that a case ends within about one guard's time however many waits follow. That state
// is the case's: the next case, or the same case run again (--gtest_repeat), starts without it.
class HangGuard {
public:
    // The wall time every guard of the network tests gives a wait: four minutes, far beyond
    // any wait of theirs under the sanitizers on a starved core (a quarter of a core, beside
    // busy loops), never reached but by a wait that would never end.
    static constexpr int kMs = 240000;
    // A connection's time-out (ENet's, either side's) and its attempt's wait, in a test whose
    // point is no time-out: twice the guard, so that no starved run reaches it, and a wait
    // that never ends is named by its guard before any connection gives up.
    static constexpr int kConnectionMs = 2 * kMs;

    // What a watch answers: empty while what it watches may yet act, else what ended.
    using Ended = std::function<std::string()>;

    HangGuard(int frameLimit, int ms, const char* file = __builtin_FILE(), int line = __builtin_LINE())
        : m_frameLimit(frameLimit), m_ms(ms), m_file(file), m_line(line)
    {
    }
    bool Expired(int frames) const
    {
        std::string why = CaseGaveUp() ? "no more time, an earlier wait of its case gave up" : WatchedEnd();
        if (why.empty()) {
            if (frames < m_frameLimit || std::chrono::steady_clock::now() - m_start <= std::chrono::milliseconds(m_ms))
                return false;
            why = std::to_string(m_ms / 1000) + " s, and what it waits for there never came";
        }
        if (!m_told) {
            std::fprintf(stderr, "HangGuard: process %d gave up the wait at %s:%d after %d rounds: %s\n",
                         static_cast<int>(getpid()), m_file, m_line, frames, why.c_str());
            // The state ends with its case: a listener forgets it as the next case starts.
            static const bool listening =
                (::testing::UnitTest::GetInstance()->listeners().Append(new CaseStart), true);
            (void)listening;
            GaveUp() = true;
            ADD_FAILURE_AT(m_file, m_line) << "HangGuard: gave up the wait here: " << why;
        }
        m_told = true;
        return true;
    }
    // Whether a wait of the running case has given up in this process.
    static bool CaseGaveUp() { return GaveUp(); }

    // Watches what a wait of the running case may be waiting on (under `key`, until
    // Unwatch): every check of every guard asks `ended`, and gives up at once once it answers.
    static void Watch(const void* key, Ended ended) { Watched()[key] = std::move(ended); }
    static void Unwatch(const void* key) { Watched().erase(key); }
    // Forgets every watch, in a child process forked by a case: they are its parent's.
    static void UnwatchAll() { Watched().clear(); }

private:
    class CaseStart : public ::testing::EmptyTestEventListener {
        void OnTestStart(const ::testing::TestInfo&) override { GaveUp() = false; }
    };
    static bool& GaveUp()
    {
        static bool gaveUp = false;
        return gaveUp;
    }
    static std::map<const void*, Ended>& Watched()
    {
        static std::map<const void*, Ended> watched;
        return watched;
    }
    // What ended of all that is watched; empty while nothing did.
    static std::string WatchedEnd()
    {
        for (const auto& [key, ended] : Watched())
            if (std::string what = ended(); !what.empty())
                return what;
        return std::string();
    }

    int m_frameLimit;
    int m_ms;
    const char* m_file;
    int m_line;
    mutable bool m_told = false;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

}  // namespace GAME
