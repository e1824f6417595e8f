// A save's commit ended at any moment of putting itself in place, or whose renames fail from
// any one on, leaves the save before it or the new one, whole, and says truly which. A child
// process per point runs the commit (HostSaveParts::Commit) with the crash shim
// (SaveCrashShim.c, linked into this program) armed, and the parent reads the disk after it:
// the save loads, as --load checks it, and holds the old files or the new ones, byte for byte.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/IOStreamReadWrite.h"
#include "TempFolder.h"
#include "host/HostSave.h"
#include "host/HostSaveOpen.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;
using Env = std::vector<std::pair<std::string, std::string>>;

// The save as the run before left it: with its list of parts, of the earlier layout without
// one, or on a file system without hard links.
enum class Layout { Listed, Earlier, NoLink };

// What a commit run in a child came to.
struct Outcome {
    bool killed = false;
    bool committed = false;
    bool unfinished = false;
    std::string error;
};

class SaveCrashMatrixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_scratch.Path().empty());
        // The shim reads a name relative to a folder's handle as the folder's real path.
        m_folder = fs::canonical(m_scratch.Path()) / "run";
        m_path = (m_folder / "hero.chr").string();
        m_count = (m_scratch.Path() / "renames").string();
    }

    // Every file there but the lock a load takes, by its path there, with its bytes; the
    // temporary files of a save that could not remove them left out when `temporaries` is
    // false.
    Files SaveFiles(bool temporaries = true) const
    {
        Files files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_folder)) {
            const std::string name = fs::relative(entry.path(), m_folder).string();
            if (!entry.is_regular_file() || name == "hero.chr.lock" || (!temporaries && name.ends_with(".tmp")))
                continue;
            std::ostringstream bytes;
            bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
            files[name] = bytes.str();
        }
        return files;
    }

    // The parts of a save that hold `value`: the character, its tokens, the quest state's
    // main file and a quest's, and with `village` a village's progress.
    static void Fill(HostSaveParts& save, uint32_t value, bool village)
    {
        save.Stream("").StreamUInt32("money", value);
        save.Stream(".tokens").StreamUInt32("tokens", value);
        save.Stream(".quests/quests.sav").StreamUInt32("quests", value);
        save.Stream(".quests/0001.que").StreamUInt32("step", value);
        if (village)
            save.Text(".village", "frame " + std::to_string(value) + "\n");
    }
    bool Save(uint32_t value, bool village = false)
    {
        HostSaveParts save(m_path);
        Fill(save, value, village);
        return save.Commit();
    }

    // Lays the old save (a village's over a listed one, which the new save removes) and
    // keeps what each of the old and the new save leaves there.
    void Restore(Layout layout)
    {
        fs::remove_all(m_folder);
        fs::create_directory(m_folder);
        if (m_new.empty()) {
            ASSERT_TRUE(Save(2));
            m_new = SaveFiles();
            fs::remove_all(m_folder);
            fs::create_directory(m_folder);
        }
        ASSERT_TRUE(Save(1, layout != Layout::Earlier));
        if (layout == Layout::Earlier)
            fs::remove(SaveIdPath(m_path));
        m_old = SaveFiles();
    }

    // The new save's commit in a child process whose shim `env` arms.
    Outcome CommitInChild(Env env, Layout layout)
    {
        env.emplace_back("SAVE_CRASH_PATH", m_path);
        if (layout == Layout::NoLink)
            env.emplace_back("SAVE_CRASH_NO_LINK", "1");
        int report[2];
        if (::pipe(report) != 0)
            return {};
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(report[0]);
            // What the commit logs of its faults is the shim's doing: the report says it.
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO), ::dup2(quiet, STDERR_FILENO);
            for (const auto& [name, value] : env)
                ::setenv(name.c_str(), value.c_str(), 1);
            HostSaveParts save(m_path);
            Fill(save, 2, false);
            const bool committed = save.Commit();
            const std::string said = std::string(committed ? "1" : "0") + (save.LeftUnfinished() ? "1" : "0") +
                                     save.GetError();
            [[maybe_unused]] const ssize_t written = ::write(report[1], said.data(), said.size());
            ::_exit(0);
        }
        ::close(report[1]);
        std::string said;
        char buffer[256];
        for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<size_t>(got));
        ::close(report[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        Outcome outcome;
        outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (said.size() >= 2)
            outcome = {false, said[0] == '1', said[1] == '1', said.substr(2)};
        return outcome;
    }

    // How many renames of the save the commit made, as the shim counted them.
    int Renames() const
    {
        std::ifstream lines(m_count);
        return static_cast<int>(std::count(std::istreambuf_iterator<char>(lines), {}, '\n'));
    }

    // Which save loads there, as --load reads it (its start check, then the completion of a
    // save left unfinished, once the run goes on): "old" or "new" when it holds one of them
    // whole, else what it holds.
    std::string Loaded() const
    {
        HostSaves saves;
        if (const std::string refusal = saves.Open(m_path, ""); !refusal.empty())
            return refusal;
        const std::string refusal = saves.Apply();
        saves.Close();
        if (!refusal.empty())
            return refusal;
        const Files files = SaveFiles();
        if (files == m_old)
            return "old";
        if (files == m_new)
            return "new";
        std::string names = "neither save:";
        for (const auto& [name, bytes] : files)
            names += " " + name;
        return names;
    }

    TempFolder m_scratch{"save_crash_"};
    fs::path m_folder;
    std::string m_path;
    std::string m_count;
    Files m_old;
    Files m_new;
};

// Killed before its first rename, after each, and after its last: the next load plays the
// old save or the new one, whole, and leaves no temporary file; half the crashes of a listed
// save are found by the next save instead, which puts itself in place whole.
TEST_F(SaveCrashMatrixTest, ASaveKilledAtAnyRenameLeavesTheOldSaveOrTheNewWhole)
{
    for (const Layout layout : {Layout::Listed, Layout::Earlier, Layout::NoLink}) {
        const int at = static_cast<int>(layout);
        Restore(layout);
        ASSERT_EQ(Loaded(), "old") << at;
        fs::remove(m_count);
        const Outcome counted = CommitInChild({{"SAVE_CRASH_COUNT", m_count}}, layout);
        ASSERT_TRUE(counted.committed) << at << ": " << counted.error;
        ASSERT_EQ(Loaded(), "new") << at;
        const int renames = Renames();
        ASSERT_GE(renames, 5) << at;
        for (int n = 0; n <= renames; ++n) {
            Restore(layout);
            ASSERT_TRUE(CommitInChild({{"SAVE_CRASH_AFTER", std::to_string(n)}}, layout).killed) << at << ", " << n;
            if (layout == Layout::Listed && n % 2 == 1) {
                ASSERT_TRUE(Save(2)) << n;
                EXPECT_EQ(Loaded(), "new") << "the save after a crash at " << n;
            } else {
                const std::string loaded = Loaded();
                EXPECT_TRUE(loaded == "old" || loaded == "new") << at << ", killed after rename " << n << ": " << loaded;
            }
        }
    }
}

// Renames failing from the nth on (and every other n, removals too) fail the save, which says
// so truly: that no file of the save changed only over the old save as it was (its temporary
// files aside), else that its journal stays; the next load plays the old save or the new one.
TEST_F(SaveCrashMatrixTest, ASaveWhoseRenamesFailSaysWhatItLeft)
{
    Restore(Layout::Listed);
    fs::remove(m_count);
    ASSERT_TRUE(CommitInChild({{"SAVE_CRASH_COUNT", m_count}}, Layout::Listed).committed);
    const int renames = Renames();
    int unfinished = 0;
    for (int n = 1; n <= renames; ++n) {
        Restore(Layout::Listed);
        Env env{{"SAVE_CRASH_FAIL_FROM", std::to_string(n)}};
        if (n % 2 == 1)
            env.emplace_back("SAVE_CRASH_FAIL_UNLINK", "1");
        const Outcome outcome = CommitInChild(env, Layout::Listed);
        ASSERT_FALSE(outcome.killed || outcome.committed) << n;
        EXPECT_FALSE(outcome.error.empty()) << n;
        if (!outcome.unfinished) {
            EXPECT_EQ(SaveFiles(false), m_old) << "renames failing from " << n << " changed the save: " << outcome.error;
            continue;
        }
        ++unfinished;
        EXPECT_TRUE(fs::exists(IOStreamWrite::JournalPath(m_path))) << n;
        const std::string loaded = Loaded();
        EXPECT_TRUE(loaded == "old" || loaded == "new") << "renames failing from " << n << ": " << loaded;
    }
    // Both answers are met.
    EXPECT_GT(unfinished, 0);
    EXPECT_LT(unfinished, renames);
}

// A completion whose removal of a part fails (a file the system will not let go, as an
// immutable one) stops, says so, and keeps its journal; once the part may go, the next load
// completes the save.
TEST_F(SaveCrashMatrixTest, ACompletionWhoseRemovalFailsKeepsItsJournal)
{
    Restore(Layout::Listed);
    fs::remove(m_count);
    ASSERT_TRUE(CommitInChild({{"SAVE_CRASH_COUNT", m_count}}, Layout::Listed).committed);
    const int renames = Renames();
    // Killed after its last rename: the old save's progress, which the new one has not, stays.
    Restore(Layout::Listed);
    ASSERT_TRUE(CommitInChild({{"SAVE_CRASH_AFTER", std::to_string(renames)}}, Layout::Listed).killed);
    const std::string village = m_path + ".village";
    ::setenv("SAVE_CRASH_FAIL_UNLINK_OF", village.c_str(), 1);
    const std::string refused = Loaded();
    ::unsetenv("SAVE_CRASH_FAIL_UNLINK_OF");
    EXPECT_NE(std::string::npos, refused.find("removing \"" + village + "\" failed: Operation not permitted"))
        << refused;
    EXPECT_TRUE(fs::exists(IOStreamWrite::JournalPath(m_path)) && fs::exists(village));
    EXPECT_EQ(Loaded(), "new");
}

// A journal another put beside the save while the run held it fails the save, which does not
// say it left the save unfinished: that journal is not its own, and stays as it was put.
TEST_F(SaveCrashMatrixTest, AJournalPlantedMidRunIsNotCalledTheSaves)
{
    Restore(Layout::Listed);
    HostSaves saves;
    ASSERT_EQ("", saves.Open("", m_path));
    std::ofstream(IOStreamWrite::JournalPath(m_path)) << "planted";
    HostSaveParts save(m_path);
    Fill(save, 2, false);
    EXPECT_FALSE(save.Commit(saves.Saved()));
    EXPECT_FALSE(save.LeftUnfinished()) << save.GetError();
    saves.Release();
    EXPECT_EQ("planted", SaveFiles()["hero.chr.commit"]);
}

}  // namespace
}  // namespace GAME
