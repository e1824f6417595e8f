// A backup of a save's folder taken while a save runs, or of what a save killed mid-way left,
// holds a way to a whole save: its --load plays the old save or the new one at once, or is
// refused naming steps by hand that, done to the letter, leave one of them byte for byte; only
// where neither save is whole there does it name no step, and then no file changes. No step
// loses a save that was whole there. The save runs in this process with the crash shim
// (SaveCrashShim.c) counting its steps; the folder's bytes are read once each step is done,
// where a kill would leave them (as the crash matrix checks). The backups are made of those.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Engine.h"
#include "Engine/IOStreamReadWrite.h"
#include "SaveBackupFolder.h"
#include "TempFolder.h"
#include "host/HostSave.h"
#include "host/HostSaveOpen.h"

extern "C" void SaveCrashReset(void);
extern "C" void SaveCrashOnStep(void (*hook)(int));

namespace GAME {
namespace {

namespace fs = std::filesystem;

// What a save holds: a plain save (the bundled run's parts) or a village's, which has a
// village's progress and a quest of its own besides.
using Kind = SaveKind;
// A village's save and the bundled run's hold the same quest tokens, as real ones do: the part
// is then both saves' at once.
struct Scenario {
    Kind old, made;
    bool sameTokens;
    const char* name;
};
constexpr Scenario kScenarios[] = {{Kind::Plain, Kind::Plain, false, "a plain save over a plain one"},
                                   {Kind::Village, Kind::Plain, true, "a plain save over a village's"},
                                   {Kind::Plain, Kind::Village, true, "a village's save over a plain one"}};

class SaveBackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_scratch.Path().empty());
        // The shim reads a name relative to a folder's handle as the folder's real path.
        m_folder = fs::canonical(m_scratch.Path()) / "run";
        m_path = (m_folder / "hero.chr").string();
        m_count = (m_scratch.Path() / "steps").string();
        // A process killed loses nothing the system holds: no file need reach the disk.
        ::setenv("SAVE_CRASH_NO_SYNC", "1", 1);
    }
    void TearDown() override { ::unsetenv("SAVE_CRASH_NO_SYNC"); }

    static bool Commit(const std::string& path, Kind kind, uint32_t value, uint32_t tokens)
    {
        return CommitTestSave(path, kind, value, tokens);
    }

    // Lays the old save of `scenario`, then runs the new one over it, the folder read before
    // its first step and once each is done: m_states[k] is what a kill after step k leaves.
    void Watch(const Scenario& scenario, bool first = false)
    {
        fs::remove_all(m_folder);
        fs::create_directory(m_folder);
        if (!first) {
            ASSERT_TRUE(Commit(m_path, scenario.old, 1, scenario.sameTokens ? 0 : 1));
        }
        m_old = FolderFiles(m_folder);
        m_states.clear();
        fs::remove(m_count);
        const LogCapture quiet;
        for (const auto& [name, value] : {std::pair{"SAVE_CRASH_PATH", m_path.c_str()}, {"SAVE_CRASH_STEPS", "1"},
                                          {"SAVE_CRASH_COUNT", m_count.c_str()}})
            ::setenv(name, value, 1);
        SaveCrashReset();
        s_watching = this;
        SaveCrashOnStep(&OnStep);
        const bool committed = Commit(m_path, scenario.made, 2, scenario.sameTokens ? 0 : 2);
        SaveCrashOnStep(nullptr);
        for (const char* name : {"SAVE_CRASH_PATH", "SAVE_CRASH_STEPS", "SAVE_CRASH_COUNT"})
            ::unsetenv(name);
        SaveCrashReset();
        ASSERT_TRUE(committed);
        m_new = FolderFiles(m_folder);
        ASSERT_GE(m_states.size(), 6u);
        ASSERT_EQ(m_states.back(), m_new);
    }
    static void OnStep(int) { s_watching->m_states.push_back(FolderFiles(s_watching->m_folder)); }

    // The number of the step after which the save's `nth` step of `kind` is done (0: none),
    // and the path it made.
    std::pair<int, std::string> After(const std::string& kind, int nth) const
    {
        std::ifstream lines(m_count);
        int n = 0, seen = 0;
        std::string was, path;
        while (lines >> n >> was >> path)
            if (was == kind && ++seen == nth)
                return {n, path.substr(m_path.size())};
        return {0, ""};
    }

    // Plays `backup` as --load finds it (SaveBackupFolder.h); a fault goes to m_failures with
    // `what` made it.
    Verdict Play(const Files& backup, const std::string& what)
    {
        const Played played = PlayBackup(m_folder, m_path, backup, m_old, m_new, m_crowd, m_stopped);
        m_last = played;
        ++m_counts[played.verdict];
        if (played.verdict == Verdict::Failed && m_failures.size() < 40) {
            std::string names;
            for (const auto& [name, bytes] : backup)
                names += " " + name + (m_old.contains(name) && m_old.at(name) == bytes   ? " (old)"
                                       : m_new.contains(name) && m_new.at(name) == bytes ? " (new)"
                                                                                         : "");
            m_failures.push_back(what + ":\n  " + played.said + "\n  " + played.fault + "\n  the backup:" + names);
        }
        return played.verdict;
    }
    // Says what the plays came to; a fault fails the test.
    void Tell(const std::string& of)
    {
        std::cout << of << ": " << m_counts[Verdict::AtOnce] << " loaded at once, " << m_counts[Verdict::Followed]
                  << " refused with steps that lead to a whole save, " << m_counts[Verdict::NoneNamed]
                  << " refused naming no step with nothing whole, " << m_counts[Verdict::Failed] << " failed\n";
        std::string faults;
        for (const std::string& fault : m_failures)
            faults += fault + "\n";
        EXPECT_EQ(m_counts[Verdict::Failed], 0) << faults;
        m_counts.clear();
        m_failures.clear();
    }

    static inline SaveBackupTest* s_watching = nullptr;   // whose states OnStep reads
    TempFolder m_scratch{"save_backup_"};
    fs::path m_folder;
    size_t m_crowd = 0;   // the user's files laid beside the save
    bool m_stopped = false;   // each play's steps also stopped after each but the last
    std::string m_path, m_count;
    Files m_old, m_new;
    std::vector<Files> m_states;
    Played m_last;   // what the last backup played came to
    std::map<Verdict, int> m_counts;
    std::vector<std::string> m_failures;
};

// A copier lists the folder at step A of the save, then copies each file in name order: those
// before a split as they stand at A, the rest as they stand at a later step B (one of A+1,
// A+2, A+4, A+8 and the end; any, for a listing before the first step), a file gone by then
// not at all; or lists the quest folder only as it reaches it. Each distinct backup is played.
TEST_F(SaveBackupTest, ABackupTakenWhileASaveRunsLeadsToAWholeSave)
{
    for (const Scenario& scenario : kScenarios) {
        Watch(scenario);
        // Among them, over a village's save: the character, its new bytes' temporary, the
        // earlier one kept aside and the journal as they stand after step 3 (the character
        // kept aside), the rest after step 11 (the list renamed in).
        if (scenario.old == Kind::Village) {
            const auto [kept, tail] = After("link", 1);
            EXPECT_EQ(kept, 3);
            EXPECT_TRUE(std::regex_match(tail, std::regex(R"(\.[0-9]+\.[0-9]+\.old\.tmp)"))) << tail;
            EXPECT_EQ(After("rename", 7), std::pair(11, std::string(".id")));
        }
        const int end = static_cast<int>(m_states.size()) - 1;
        std::set<Files> played;
        for (int a = 0; a < end; ++a)
            for (int b = a + 1; b <= end; ++b) {
                // A copier that listed the folder before the save's first step may copy at any
                // later one; else B is one of A+1, A+2, A+4, A+8 and the end.
                if (a > 0 && b != a + 1 && b != a + 2 && b != a + 4 && b != a + 8 && b != end)
                    continue;
                const std::string at = std::string(scenario.name) + ", listed at step " + std::to_string(a) +
                                       ", copied at step " + std::to_string(b) + " from ";
                for (size_t split = 0; split <= m_states[a].size(); ++split)
                    if (const Files backup = Copied(m_states[a], m_states[b], split); played.insert(backup).second)
                        Play(backup, at + "file " + std::to_string(split));
                size_t items = 0;
                CopiedByFolder(m_states[a], m_states[b], 0, &items);
                for (size_t split = 0; split <= items; ++split)
                    if (const Files backup = CopiedByFolder(m_states[a], m_states[b], split); played.insert(backup).second)
                        Play(backup, at + "item " + std::to_string(split) + ", its quest folder listed as it is reached");
            }
        Tell(scenario.name + std::string(": ") + std::to_string(played.size()) + " backups");
    }
}

// A backup that skips temporary files (rsync -a --exclude '*.tmp') of a save killed after any
// step; and the same with its journal written as the second layout did, as over an earlier
// build's crash.
TEST_F(SaveBackupTest, ABackupWithoutTemporariesOfASaveKilledAtAnyStepLeadsToAWholeSave)
{
    for (const Scenario& scenario : kScenarios) {
        Watch(scenario);
        std::set<Files> played;
        for (size_t k = 0; k < m_states.size(); ++k)
            for (const bool second : {false, true}) {
                Files backup = WithoutTemporaries(m_states[k]);
                if (second && !AsSecondLayout(backup, "hero.chr.commit"))
                    continue;
                if (played.insert(backup).second)
                    Play(backup, std::string(scenario.name) + ", killed after step " + std::to_string(k) +
                                     (second ? ", its journal of the second layout" : "") + ", without temporaries");
            }
        Tell(scenario.name + std::string(": ") + std::to_string(played.size()) + " backups without temporaries");
    }
}

// A resave killed after its 4th rename (the character already the new one), its journal then
// damaged or replaced: each refusal names steps that leave the newer save, byte for byte, and
// loses neither save.
TEST_F(SaveBackupTest, ADamagedJournalOfAResaveLeadsToTheNewerSave)
{
    for (const Scenario& scenario : kScenarios) {
        Watch(scenario);
        const int k = After("rename", 4).first;
        ASSERT_GT(k, 0) << scenario.name;
        const Files killed = m_states[static_cast<size_t>(k)];
        ASSERT_EQ(killed.at("hero.chr"), m_new.at("hero.chr")) << scenario.name;
        for (const Damage damage : kDamages) {
            Files backup = killed;
            ASSERT_TRUE(Damaged(backup, "hero.chr.commit", damage)) << scenario.name;
            const std::string what = std::string(scenario.name) + ", killed after its 4th rename, its journal " +
                                     DamageName(damage);
            const Verdict verdict = Play(backup, what);
            if (verdict == Verdict::Failed || m_last.landed == "new")
                continue;
            --m_counts[verdict], ++m_counts[Verdict::Failed];
            m_failures.push_back(what + ":\n  " + m_last.said + "\n  " +
                                 (m_last.landed.empty() ? "no step is named" : "it ends with the old save") +
                                 ", not the newer");
        }
        Tell(scenario.name + std::string(": damaged journals"));
    }
}

// A mid-resave backup restored over a later save (of it, or of the save before) without overwriting, with
// its journal or not, keeps the later save; a resave killed mid-renames, journal lost, is told as newer.
TEST_F(SaveBackupTest, ARestoreOverALaterSaveKeepsTheLaterSave)
{
    for (const Scenario& scenario : {kScenarios[1], kScenarios[2]}) {
        Watch(scenario);
        for (const bool dropped : {false, true}) {
            PlayBackup(m_folder, m_path, dropped ? m_old : m_new, m_old, m_new);
            ASSERT_TRUE(Commit(m_path, scenario.made, 3, 3));
            const Files later = FolderFiles(m_folder);
            for (size_t k = 0; k < m_states.size() * 2; ++k) {
                Files restored = m_states[k / 2];
                std::erase_if(restored, [&](const auto& file) { return k % 2 && file.first.ends_with(".commit"); });
                for (const auto& [name, bytes] : later)
                    restored[name] = bytes;
                const bool stale = restored.contains("hero.chr.commit") && std::any_of(restored.begin(), restored.end(),
                                       [&](const auto& file) { return file.second == m_new.at("hero.chr.id"); });
                const Played played = PlayBackup(m_folder, m_path, restored, m_new, later, 0, true);
                EXPECT_TRUE(played.verdict != Verdict::Failed && played.landed == "new" &&
                            (!stale || played.said.find("hero.chr.commit\" is stale: ") != std::string::npos))
                    << k << (dropped ? ", dropped: " : ": ") << played.said << "; " << played.fault;
            }
            Files unrecorded = later;   // a list that records no generation loads
            unrecorded["hero.chr.id"].resize(later.at("hero.chr.id").size() - 16);
            EXPECT_EQ(PlayBackup(m_folder, m_path, unrecorded, m_new, unrecorded).verdict, Verdict::AtOnce);
        }
        for (int n = 1, k = 0; (k = After("rename", n).first) > 0 && After("rename", n).second != ".id"; ++n)
            if (Files lost = m_states[static_cast<size_t>(k)]; After("rename", n).second != ".commit" && lost.erase("hero.chr.commit")) {
                const Played played = PlayBackup(m_folder, m_path, lost, m_old, m_new);
                EXPECT_TRUE(played.landed == "new" && played.said.starts_with("--load " + m_path + ": a newer save lies whole beside"))
                    << n << ": " << played.said;
            }
    }
}

// Past the 4,096 names a folder was once read to: beside 6,000 files of the user's, a resave
// killed after any step, its journal then cut to half its bytes, ends as it does without them,
// and every file of the user's stays.
TEST_F(SaveBackupTest, ASaveAmongManyFilesOfTheUsersEndsAsItDoesAlone)
{
    const Scenario& scenario = kScenarios[1];
    Watch(scenario);
    std::map<size_t, std::string> alone;
    for (size_t k = 0; k < m_states.size(); ++k) {
        Files backup = m_states[k];
        Damaged(backup, "hero.chr.commit", Damage::CutHalf);
        Play(backup, "alone");
        alone[k] = m_last.landed;
    }
    m_crowd = 6000;
    for (size_t k = 0; k < m_states.size(); ++k) {
        Files backup = m_states[k];
        Damaged(backup, "hero.chr.commit", Damage::CutHalf);
        const std::string what = std::string(scenario.name) + " beside the user's files, killed after step " +
                                 std::to_string(k) + ", its journal cut to half";
        Play(backup, what);
        if (k == 0) {
            // A name of the save lies past the 4,096th the folder lists.
            size_t seen = 0, last = 0;
            for (const fs::directory_entry& entry : fs::directory_iterator(m_folder)) {
                ++seen;
                if (entry.path().filename().string().starts_with("hero.chr"))
                    last = seen;
            }
            EXPECT_GT(last, 4096u);
        }
        EXPECT_EQ(alone[k], m_last.landed) << what << ": " << m_last.said;
    }
    Tell(std::string(scenario.name) + " beside the user's files");
}

// Steps by hand stopped part-way, as a crash, a kill or a user who stops to look leaves them:
// the backups of a save killed after any step, without temporaries, with the journal cut or
// gone, and those listed at one step and copied at a later one; each refusal's steps stopped after
// each but the last. The next run names the steps left, and those leave the save the whole
// steps keep.
TEST_F(SaveBackupTest, StepsByHandStoppedPartWayAreNamedAgain)
{
    m_stopped = true;
    for (const Scenario& scenario : kScenarios) {
        Watch(scenario);
        std::set<Files> played;
        const size_t end = m_states.size() - 1;
        for (size_t k = 0; k <= end; ++k) {
            Files cut = m_states[k], gone = m_states[k];
            const bool journal = Damaged(cut, "hero.chr.commit", Damage::CutHalf) && gone.erase("hero.chr.commit");
            for (const auto& [backup, how] : {std::pair{WithoutTemporaries(m_states[k]), ", without temporaries"},
                                              {journal ? cut : Files{}, ", its journal cut"},
                                              {journal ? gone : Files{}, ", its journal gone"}})
                if (!backup.empty() && played.insert(backup).second)
                    Play(backup, std::string(scenario.name) + ", killed after step " + std::to_string(k) + how);
            for (const size_t b : {k + 1, k + 2, k + 4, end})
                for (size_t split = 0; b <= end && split <= m_states[k].size(); ++split)
                    if (const Files backup = Copied(m_states[k], m_states[b], split); played.insert(backup).second)
                        Play(backup, std::string(scenario.name) + ", listed at step " + std::to_string(k) +
                                         ", copied at step " + std::to_string(b) + " from file " + std::to_string(split));
        }
        Tell(scenario.name + std::string(": ") + std::to_string(played.size()) + " backups, steps stopped part-way");
    }
}

// A backup of a first save taken while it ran, listed at one step and copied at a later one,
// or without its temporaries: it loads the save, or its steps leave it in place, or they leave
// the name free, the unfinished save's files moved out of its names; then --save saves there.
TEST_F(SaveBackupTest, ABackupOfAFirstSaveLeadsToAWholeSaveOrAFreeName)
{
    for (const Scenario& scenario : {kScenarios[0], kScenarios[2]}) {
        Watch(scenario, true);
        const auto save = [&] { return Commit(m_path, scenario.made, 3, 3); };
        const int end = static_cast<int>(m_states.size()) - 1;
        std::set<Files> played;
        const auto play = [&](const Files& backup, const std::string& what) {
            if (!played.insert(backup).second)
                return;
            const Played result = PlayFirstBackup(m_folder, m_path, backup, m_new, save);
            ++m_counts[result.verdict];
            if (result.verdict == Verdict::Failed && m_failures.size() < 40) {
                std::string names;
                for (const auto& [name, bytes] : backup)
                    names += " " + name;
                m_failures.push_back(what + ":\n  " + result.said + "\n  " + result.fault + "\n  the backup:" + names);
            }
        };
        for (int a = 0; a < end; ++a) {
            play(WithoutTemporaries(m_states[a]), "killed after step " + std::to_string(a) + ", without temporaries");
            for (const int b : {a + 1, a + 2, a + 4, end})
                for (size_t split = 0; b <= end && split <= m_states[a].size(); ++split)
                    play(Copied(m_states[a], m_states[b], split), "listed at step " + std::to_string(a) +
                                                                    ", copied at step " + std::to_string(b) +
                                                                    " from file " + std::to_string(split));
        }
        Tell(std::string("a first save, ") + (scenario.made == Kind::Village ? "a village's" : "a plain one") + ": " +
             std::to_string(played.size()) + " backups");
    }
}

}  // namespace
}  // namespace GAME
