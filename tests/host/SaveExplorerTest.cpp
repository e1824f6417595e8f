// The explorer of a save's states (SaveExplorer.h): a seeded draw of its states on every run,
// all of them with SAVE_EXPLORER_WHOLE=1 set. Each state is walked from, and walked again
// stopped after each step of each refusal met; whatever breaks is told in full.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "SaveExplorer.h"
#include "TempFolder.h"

namespace GAME {
namespace {

// The states of the draw a normal run walks, and the folders a save after a way out is made
// over (each save killed after each of its steps); a walk takes a few tens of milliseconds
// under the sanitizers.
constexpr size_t kDrawn = 100;
constexpr size_t kDrawnAfter = 1;
// States a whole run once found broken, walked by every run besides the draw: a way out
// between two saves that follow one save, stopped part-way; a save over a backup's list of a
// save not whole.
constexpr uint32_t kOnceBroken[] = {2464160640u, 1334667712u, 1030738468u};

TEST(SaveExplorerTest, EveryStateLeadsToOneWholeSaveByItsPrintedSteps)
{
    const TempFolder scratch("save_explorer_");
    ASSERT_FALSE(scratch.Path().empty());
    const bool whole = std::getenv("SAVE_EXPLORER_WHOLE") != nullptr;
    const auto start = std::chrono::steady_clock::now();
    // The program itself prints some refusals (SaveExplorer.h): a few under the sanitizers,
    // where it takes a second to start.
    SaveExplorer explorer(scratch.Path(), GAMEHOST_PROGRAM, whole ? 600 : 12);
    std::vector<Base> bases = explorer.Bases();
    ASSERT_GT(bases.size(), 1000u);
    if (std::getenv("SAVE_EXPLORER_LIST"))
        for (const Base& base : bases)
            std::cout << base.Describe() << "\n";
    // One state alone, by its seed, its walk told.
    if (const char* seed = std::getenv("SAVE_EXPLORER_SEED")) {
        std::erase_if(bases, [&](const Base& base) { return std::to_string(base.seed) != seed; });
        explorer.Tell();
    } else if (!whole) {
        std::vector<Base> once;
        for (const Base& base : bases)
            if (std::find(std::begin(kOnceBroken), std::end(kOnceBroken), base.seed) != std::end(kOnceBroken))
                once.push_back(base);
        std::shuffle(bases.begin(), bases.end(), std::mt19937(135));
        bases.resize(kDrawn);
        bases.insert(bases.end(), once.begin(), once.end());
        explorer.AfterAtMost(kDrawnAfter);
    }
    // A share of the whole, "I/N" (I from 0 to N-1): every Nth state from the Ith, for N
    // processes to walk at once.
    if (const char* shard = std::getenv("SAVE_EXPLORER_SHARD")) {
        size_t share = 0, of = 0;
        int end = 0;
        ASSERT_TRUE(std::sscanf(shard, "%zu/%zu%n", &share, &of, &end) == 2 && shard[end] == '\0' && share < of)
            << "SAVE_EXPLORER_SHARD=" << shard << ": give I/N, the share I of N counted from 0 (0/4 to 3/4 walk the whole)";
        std::vector<Base> mine;
        for (size_t i = share; i < bases.size(); i += of)
            mine.push_back(bases[i]);
        bases = std::move(mine);
    }
    uint32_t firstDigest = 0;
    const Counts& c = explorer.Counted();
    const auto counted = [&](const char* what) {
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::cout << what << c.bases << " states laid, " << c.states << " states checked, "
              << c.runs << " runs, " << c.verdicts << " asked both --load and --save, " << c.refusals << " refusals ("
              << c.printed << " printed by the program), " << c.followed << " followed, " << c.steps << " steps done, "
              << c.stops << " stopped part-way, " << c.kills << " completions killed, " << c.after
              << " saves after a way out killed part-way, " << c.processes + c.printed << " runs in processes of their own, "
              << c.userFiles << " files of the user's, " << explorer.Faults().size() << " broken, in " << took.count()
              << " s" << std::endl;
    };
    for (size_t i = 0; i < bases.size(); ++i) {
        const size_t broken = explorer.Faults().size();
        const uint32_t digest = explorer.Explore(bases[i]);
        for (size_t f = broken; whole && f < explorer.Faults().size(); ++f)
            std::cout << "broken:\n" << explorer.Faults()[f] << std::endl;
        if (i == 0)
            firstDigest = digest;
        if (whole && (i + 1) % 250 == 0)
            counted((std::to_string(i + 1) + " of " + std::to_string(bases.size()) + " walked: ").c_str());
    }
    counted(whole ? "whole: " : "drawn: ");
    // Each kind of fault once, with how often it broke: its words, paths, folders and numbers aside.
    std::map<std::string, std::pair<size_t, std::string>> kinds;
    static const std::regex kPaths("\"([^\"\\\\]|\\\\.)*\"|[0-9]+");
    const std::regex folders(std::regex_replace(scratch.Path().string(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                             "/[^/]*/|relative saves/");
    for (const std::string& fault : explorer.Faults()) {
        const std::string broke = std::regex_replace(fault.substr(fault.rfind("BROKEN: ")), folders, "FOLDER/");
        auto& [count, first] = kinds[std::regex_replace(broke, kPaths, "_")];
        if (count++ == 0)
            first = fault;
    }
    std::string faults;
    for (const auto& [kind, seen] : kinds)
        faults += std::to_string(seen.first) + " times: " + kind + "\nthe first:\n" + seen.second + "\n\n";
    EXPECT_EQ(explorer.Faults().size(), 0u) << faults;
    // The walks met refusals, did their steps and stopped part-way, killed completions, and
    // saved after a way out.
    if (bases.size() > 1) {
        EXPECT_GT(c.steps, 0u);
        EXPECT_GT(c.stops, 0u);
        EXPECT_GT(c.kills, 0u);
        EXPECT_GT(c.after, 0u);
        EXPECT_GT(c.processes, 0u);
    }
    // One seed names one walk: walked again here, after every other, and in a process of
    // another id, it checks the same states.
    if (!whole && !bases.empty()) {
        EXPECT_EQ(explorer.Explore(bases.front()), firstDigest) << bases.front().Describe();
        int digest[2];
        ASSERT_EQ(::pipe(digest), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            SaveExplorer again(scratch.Path(), "", 0);
            again.AfterAtMost(0);
            const uint32_t walked = again.Explore(bases.front());
            ::_exit(::write(digest[1], &walked, sizeof walked) == sizeof walked ? 0 : 1);
        }
        ::close(digest[1]);
        uint32_t walked = 0;
        const bool read = ::read(digest[0], &walked, sizeof walked) == sizeof walked;
        ::close(digest[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(read && walked == firstDigest) << bases.front().Describe() << ": " << walked << " in another process, " << firstDigest << " here, status " << status;
    }
}

// The line is read whole: every quoted path in it, its escapes undone, and a quote left open
// or a step out of the rule is told.
TEST(SaveExplorerTest, TheLineIsReadWhole)
{
    const ReadLine read = ReadRefusal(
        "gamehost: --load a\\\\b/x: no (\"a\\\\b/x.commit\" does not read); to finish it by hand, keeping the save "
        "\"a\\\\b/x.id\" lists, rename \"a\\\\b/x.quests/caf\\xe9.que\" to \"a\\\\b/x.quests/caf\\xe9.que.moved\", "
        "then remove \"a\\\\b/x.commit\", if no run is saving there");
    ASSERT_EQ(read.fault, "");
    ASSERT_EQ(read.steps.size(), 2u);
    EXPECT_EQ(read.steps[0].to, "a\\b/x.quests/caf\xe9.que.moved");
    EXPECT_EQ(read.quoted.size(), 4u);
    EXPECT_EQ(read.quoted.front(), "a\\b/x.id");
    for (const char* bad : {"; to finish it by hand, remove \"c, if no run is saving there",
                            "; to finish it by hand, remove \"my \"best\" saves/x.commit\", if no run is saving there"})
        EXPECT_NE(ReadRefusal(bad).fault, "") << bad;
    EXPECT_FALSE(ReadRefusal("gamehost: --load x: no step by hand is named, since no save is whole there").named);
    // The one reader of steps is as strict as the rule: each path as the rule writes it, and
    // nothing it does not allow.
    const std::string head = "gamehost: --load x: no; to finish it by hand, keeping the save \"x.id\" lists, ";
    const auto steps = [&](const std::string& path) {
        std::string why;
        const std::vector<ReadStep> read = ReadSteps(head + "remove " + path + ", if no run is saving there", &why);
        return read.size() == 1 ? read[0].from : "(refused: " + why + ")";
    };
    EXPECT_EQ(steps("\"a\\tb\\\\c\\\"\\x00\\x7f\\xc2\\x85\\xe2\\x80\\xae\\xe9 caf\xc3\xa9\""),
              "a\tb\\c\"" + std::string(1, '\0') + "\x7f\xc2\x85\xe2\x80\xae\xe9 caf\xc3\xa9");
    for (const char* bad : {"\"a\\xzz\"", "\"a\\xE9\"", "\"a\\x41\"", "\"a\\x9\"", "\"a\\x09\"", "\"a\tb\"",
                            "\"a\nb\"", "\"a\x7f\"", "\"a\xc2\x85\"", "\"a\xe9\"", "\"a\\xc3\\xa9\"", "\"a\xe2\x80\xae\"",
                            "\"a\\n\"", "\"a\\\"", "a"})
        EXPECT_TRUE(steps(bad).starts_with("(refused")) << bad << " read as " << steps(bad);
    // Steps parted by ", ", the last by ", then "; a kept list named where a save is kept.
    const std::string r = "rename \"a\" to \"b\"", end = ", if no run is saving there";
    EXPECT_EQ(ReadSteps(head + r + ", " + r + ", then " + r + end).size(), 3u);
    for (const std::string& bad : {head + r + ", " + r + end, head + r + ", then " + r + ", then " + r + end,
                                   head + r + ", then " + r, "x: no; to finish it by hand, " + r + end})
        EXPECT_TRUE(ReadSteps(bad).empty()) << bad;
}

}  // namespace
}  // namespace GAME
