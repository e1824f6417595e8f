// A save's commit ended at any moment of putting itself in place, or whose steps fail at
// any one, leaves the save before it or the new one, whole, and says truly which; so does the
// completion that follows, ended again at any of its own steps. The commit
// (HostSaveParts::Commit) or the completion runs in this process with the crash shim
// (SaveCrashShim.c, linked into this program) armed. Where a kill would end it, the shim stops
// its files instead: the run goes on, but no file changes, so the folder holds what the kill
// leaves (checked at each stop, and against real kills in a child). Then the disk is read: the
// save loads, as --load checks it, and holds the old files or the new ones, byte for byte.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Crc32.h"
#include "Engine/Engine.h"
#include "Engine/FileSystem.h"
#include "Engine/IOStreamReadWrite.h"
#include "Engine/JournalPlan.h"
#include "SaveCrashState.h"
#include "StepsByHand.h"
#include "TempFolder.h"
#include "host/HostSave.h"
#include "host/HostSaveOpen.h"

extern "C" void SaveCrashReset(void);
extern "C" void SaveCrashOnStop(void (*hook)(void));
extern "C" void SaveCrashOnStep(void (*hook)(int));

namespace GAME {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;
using Env = std::vector<std::pair<std::string, std::string>>;

// The save as the run before left it: with its list of parts, of the earlier layout without
// one, or on a file system without hard links.
enum class Layout { Listed, Earlier, NoLink };
// What lies there before the new save (a bundled one, of the same parts as a save of no
// village): nothing, a save of the same parts, a village's save (whose progress the new one
// drops), or a village's save with an unfinished save of the same parts over it, whose journal
// is of the second layout.
enum class Over { Nothing, SameParts, Village, SecondLayout };

// What a commit or a completion came to: ended where a kill would end it, or what it said.
struct Outcome {
    bool killed = false, committed = false, unfinished = false;
    std::string error;
};

// A save ended after `commit` of its steps; then the completions that follow it, each ended
// after as many of its own steps as `completions` says.
struct Chain {
    int commit = 0;
    std::vector<int> completions;   // each completion's steps before it ends
};

std::ostream& operator<<(std::ostream& out, const Chain& chain)
{
    out << "killed after step " << chain.commit;
    for (const int k : chain.completions)
        out << ", its completion after step " << k;
    return out;
}

class SaveCrashMatrixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_scratch.Path().empty());
        // The shim reads a name relative to a folder's handle as the folder's real path.
        m_folder = fs::canonical(m_scratch.Path()) / "run";
        m_path = (m_folder / "hero.chr").string();
        m_count = (m_scratch.Path() / "renames").string();
        // A process killed loses nothing the system holds: no file need reach the disk.
        ::setenv("SAVE_CRASH_NO_SYNC", "1", 1);
    }
    void TearDown() override { ::unsetenv("SAVE_CRASH_NO_SYNC"); }

    // Every file there but the lock a load takes, by its path there, with its bytes; the
    // temporary files of a save that could not remove them left out when `temporaries` is
    // false.
    Files SaveFiles(bool temporaries = true) const
    {
        Files files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_folder)) {
            const std::string name = fs::relative(entry.path(), m_folder).string();
            if (!entry.is_regular_file() || name == "hero.chr.lock" ||
                (!temporaries && (name.ends_with(".tmp") || name.ends_with(".moved"))))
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
        FollowOld();
    }
    // The new save's list records the generation past the old one's.
    void FollowOld()
    {
        m_new["hero.chr.id"] = ListFollowing(m_new.at("hero.chr.id"), m_old.contains("hero.chr.id") ? m_old.at("hero.chr.id") : "");
    }

    // Lays what `over` names, and keeps what each of the old and the new save leaves there.
    // Laid once, then copied: no file of these is bound by its inode (a journal of the second
    // layout binds none), and the journal is copied last, as it was written.
    void Restore(Over over)
    {
        if (m_new.empty())
            Restore(Layout::Listed);
        const fs::path laid = m_scratch.Path() / ("over" + std::to_string(static_cast<int>(over)));
        if (!fs::exists(laid)) {
            Lay(over);
            m_olds[over] = m_old;
            CopyTree(m_folder, laid);
        }
        fs::remove_all(m_folder);
        CopyTree(laid, m_folder);
        m_old = m_olds[over];
        FollowOld();
    }
    void Lay(Over over)
    {
        if (over == Over::SecondLayout) {
            fs::remove_all(m_folder);
            fs::create_directory(m_folder);
            ASSERT_TRUE(Save(1));
            m_old = SaveFiles();
        }
        Files secondOld = m_old;
        fs::remove_all(m_folder);
        fs::create_directory(m_folder);
        m_old.clear();
        if (over == Over::Nothing)
            return;
        ASSERT_TRUE(Save(over == Over::SecondLayout ? 0 : 1, over != Over::SameParts));
        m_old = SaveFiles();
        if (over != Over::SecondLayout)
            return;
        // Killed once its journal records its renames (the second of its renames), then that
        // journal written as the second layout did: the old save is the one it completes.
        ASSERT_TRUE(Run({{"SAVE_CRASH_AFTER", "2"}}, [&] { return Commit(1); }).killed);
        AsSecondLayout();
        secondOld["hero.chr.id"] = ListFollowing(secondOld.at("hero.chr.id"), m_old.at("hero.chr.id"));
        m_old = secondOld;
    }
    // Copies the folder `from` to `to`, its journal last.
    static void CopyTree(const fs::path& from, const fs::path& to)
    {
        fs::create_directory(to);
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from))
            if (entry.is_directory())
                fs::create_directory(to / fs::relative(entry.path(), from));
            else
                files.push_back(fs::relative(entry.path(), from));
        std::stable_partition(files.begin(), files.end(), [](const fs::path& file) {
            return !file.string().ends_with(".commit");
        });
        for (const fs::path& file : files)
            fs::copy_file(from / file, to / file);
    }
    // Rewrites the journal there without the inodes of its new files, as the second layout.
    void AsSecondLayout() const
    {
        const std::string path = IOStreamWrite::JournalPath(m_path);
        IOStreamRead in(path);
        IOStreamWrite out(path);
        uint32_t layout = 0, state = 0, count = 0, value = 0;
        in.BeginBlock(), out.BeginBlock();
        in.StreamUInt32("layout", layout), layout = 2, out.StreamUInt32("layout", layout);
        in.StreamUInt32("state", state), out.StreamUInt32("state", state);
        in.StreamUInt32("files", count), out.StreamUInt32("files", count);
        for (uint32_t i = 0; i < count && !in.Failed(); ++i) {
            for (std::string text; const char* key : {"file", "temporary", "kept"})
                in.StreamString(key, text), out.StreamString(key, text);
            for (const char* key : {"size", "crc", "had", "wasSize", "wasCrc"})
                in.StreamUInt32(key, value), out.StreamUInt32(key, value);
            in.StreamUInt32("inode", value), in.StreamUInt32("inodeHigh", value);
        }
        in.EndBlock(), out.EndBlock();
        ASSERT_FALSE(in.Failed());
        ASSERT_TRUE(out.Close());
    }

    // The new save's commit (a bundled save of `value`), reported as Run takes it: with the line
    // a run prints of it when it fails.
    std::string Commit(uint32_t value = 2, bool village = false)
    {
        HostSaveParts save(m_path);
        Fill(save, value, village);
        const bool committed = save.Commit();
        return (committed ? "1" : "0") + std::string(save.LeftUnfinished() ? "1" : "0") + (committed ? "" : save.Failure());
    }
    // The line of a save that failed for `reason`, having left its journal or not.
    std::string Failed(const std::string& reason, bool unfinished) const
    {
        return "saving to " + m_path + " failed: " + reason + "; " +
               (unfinished ? "the save is left unfinished: " + IOStreamWrite::JournalPath(m_path) +
                                 " stays, and the next --save or --load of " + m_path +
                                 " completes it (as this save or the one before)"
                           : std::string("no file of the save changed"));
    }
    // A load's start check and completion, reported as Run takes it ("1" when it loads).
    std::string Load() const
    {
        HostSaves saves;
        const std::string opened = saves.Open(m_path, ""), refusal = opened.empty() ? saves.Apply() : opened;
        return std::string(refusal.empty() ? "1" : "0") + "0" + refusal;
    }

    // The new save's commit, run as Run says, over the save `layout` names.
    Outcome CommitRun(Env env, Layout layout)
    {
        if (layout == Layout::NoLink)
            env.emplace_back("SAVE_CRASH_NO_LINK", "1");
        return Run(env, [&] { return Commit(); });
    }
    // `run` in this process, the shim armed by `env` meanwhile (a failure kills nothing).
    Outcome InProcess(Env env, const std::function<std::string()>& run)
    {
        env.emplace_back("SAVE_CRASH_PATH", m_path);
        const LogCapture quiet;   // the failures the shim makes are logged
        SaveCrashReset();
        for (const auto& [name, value] : env)
            ::setenv(name.c_str(), value.c_str(), 1);
        const std::string said = run();
        for (const auto& [name, value] : env)
            ::unsetenv(name.c_str());
        SaveCrashReset();
        return {false, said[0] == '1', said[1] == '1', said.substr(2)};
    }
    // `run` in this process, the shim armed by `env`; where a kill would end it, its files stop
    // instead (`killed`, with `m_stopped` what they stopped at). What they are then is what they
    // are once it returns: a change made after the stop fails the test.
    Outcome Run(Env env, const std::function<std::string()>& run)
    {
        env.emplace_back("SAVE_CRASH_STOP", "1");
        s_running = this;
        m_stopped.clear();
        SaveCrashOnStop(&OnStop);
        Outcome outcome = InProcess(env, run);
        SaveCrashOnStop(nullptr);
        outcome.killed = !m_stopped.empty();
        EXPECT_TRUE(!outcome.killed || Marks() == m_stopped) << "the files changed after they stopped";
        return outcome;
    }
    static void OnStop() { s_running->m_stopped = s_running->Marks(); }
    // `run` in this process, the shim counting its steps: the state of the folder just before
    // its first step and once each is done, in order (what a kill there leaves).
    std::vector<std::string> Seen(const std::function<void()>& run)
    {
        s_running = this;
        m_seen.clear();
        SaveCrashOnStep(&OnStep);
        InProcess({{"SAVE_CRASH_STEPS", "1"}}, [&] { return run(), std::string("00"); });
        SaveCrashOnStep(nullptr);
        return std::move(m_seen);
    }
    static void OnStep(int) { s_running->m_seen.push_back(s_running->State()); }
    // Every name there, with what the system keeps of it: its file, kind, names, size, and
    // times of change. A process that changes no file leaves them as they were.
    std::string Marks() const
    {
        std::string marks = "marks:";
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_folder)) {
            struct stat info {};
            ::lstat(entry.path().c_str(), &info);
            marks += "\n" + entry.path().string();
            for (const long long number : std::initializer_list<long long>{
                     static_cast<long long>(info.st_ino), info.st_mode, static_cast<long long>(info.st_nlink), info.st_size,
                     info.st_ctim.tv_sec, info.st_ctim.tv_nsec, info.st_mtim.tv_sec, info.st_mtim.tv_nsec})
                marks += " " + std::to_string(number);
        }
        return marks;
    }
    // Lays `over`, then ends its save and each completion as `chain` says: whether each was
    // ended there.
    bool Reach(Over over, const Chain& chain)
    {
        Restore(over);
        bool ended = Run(Kill(chain.commit), [&] { return Commit(); }).killed;
        for (const int k : chain.completions)
            ended = ended && Run(Kill(k), [&] { return Load(); }).killed;
        return ended;
    }
    // The shim's arming that kills after the `n`th step (0: before the first).
    static Env Kill(int n) { return {{"SAVE_CRASH_STEPS", "1"}, {"SAVE_CRASH_AFTER", std::to_string(n)}}; }
    // The state of the folder (SaveFolderState).
    std::string State() const { return SaveFolderState(m_folder, fs::path(m_path).filename().string()); }

    // `run` in a child process whose shim `env` arms: what it reports, or that it was killed.
    Outcome InChild(Env env, const std::function<std::string()>& run)
    {
        env.emplace_back("SAVE_CRASH_PATH", m_path);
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
            const std::string said = run();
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
    // With `inPlace`, the files in place alone are compared: a temporary or kept file that
    // steps by hand left, holding a part of the other save, is not.
    std::string Loaded(bool inPlace = false) const
    {
        HostSaves saves;
        if (const std::string refusal = saves.Open(m_path, ""); !refusal.empty())
            return refusal;
        const std::string refusal = saves.Apply();
        saves.Close();
        if (!refusal.empty())
            return refusal;
        const Files files = SaveFiles(!inPlace);
        if (files == m_old)
            return "old";
        if (files == m_new)
            return "new";
        std::string names = "neither save:";
        for (const auto& [name, bytes] : files)
            names += " " + name;
        return names;
    }

    // Which of the old and the new save are whole there: each of its files' bytes at its name,
    // or at a temporary or kept name of it, or at one of those moved out of the save's names
    // (NAME.moved, NAME.moved.N) ("old new", "old", "new" or "").
    std::string Whole() const
    {
        const Files files = SaveFiles();
        const auto unmoved = [](std::string name) {
            if (const size_t at = name.rfind(".moved"); at != std::string::npos &&
                                                        name.find_first_not_of(".0123456789", at + 6) == std::string::npos)
                name.erase(at);
            return name;
        };
        std::string whole;
        for (const auto& [label, save] : {std::pair("old", &m_old), std::pair("new", &m_new)}) {
            const bool all = !save->empty() && std::all_of(save->begin(), save->end(), [&](const auto& part) {
                return std::any_of(files.begin(), files.end(), [&](const auto& file) {
                    const std::string name = unmoved(file.first);
                    return file.second == part.second &&
                           (name == part.first || JournalPlan::TemporaryOf(name) == part.first.size()) &&
                           name.starts_with(part.first);
                });
            });
            whole += all ? std::string(whole.empty() ? "" : " ") + label : "";
        }
        return whole;
    }
    // Does the steps a refusal names, to the letter, read by the documented rule (each names
    // where a file it moves goes, and none renames over a file), then says which save loads
    // there, by the files in place.
    std::string Follow(const std::string& refused)
    {
        std::string why;
        const std::vector<ReadStep> steps = ReadSteps(refused, &why);
        if (steps.empty())
            return "no step named: " + why + refused;
        for (const ReadStep& step : steps)
            EXPECT_EQ("", DoStep(step)) << refused;
        return Loaded(true);
    }
    // Loads the folder there, following the steps of a refusal: empty when it loads the old save
    // or the new one at once, or after steps that leave one in place and lose no save whole
    // before them; where no step is named, none is whole and no file changed. Else what is wrong.
    std::string LoadsOrGivesUp()
    {
        const Files before = SaveFiles();
        const std::string whole = Whole(), loaded = Loaded(true);
        if (loaded == "old" || loaded == "new")
            return {};
        // Naming no step, it says where each save lies whose list is beside its place.
        const bool beside = std::any_of(before.begin(), before.end(), [](const auto& file) {
            return file.first.starts_with("hero.chr.id.") && file.first.ends_with(".tmp");
        });
        if (loaded.find("; to finish it by hand, ") == std::string::npos)
            return whole.empty() && SaveFiles() == before && (!beside || loaded.find(" lies in ") != std::string::npos)
                       ? std::string()
                       : "whole: " + whole + "; " + loaded;
        ++m_followed;
        const std::string after = Follow(loaded);
        if (after != "old" && after != "new")
            return loaded + "\nafter its steps: " + after;
        for (const std::string label : {"old", "new"})
            if (whole.find(label) != std::string::npos && Whole().find(label) == std::string::npos)
                return loaded + "\nits steps lost the " + label + " save";
        return {};
    }

    // Whether the save there is one a run may end with after a save over `over` failed or was
    // ended: the old save or the new one, whole, or (a first save) none, which the next save
    // then makes, leaving nothing else. Empty when so, else what is there. `loaded`: what
    // Loaded() said of it, when it was asked already.
    std::string Ends(Over over, std::string loaded = {})
    {
        if (loaded.empty())
            loaded = Loaded();
        if (loaded == "old" || loaded == "new")
            return {};
        if (over != Over::Nothing || loaded.find("no save there") == std::string::npos)
            return loaded;
        if (!Save(2))
            return "the save after it failed";
        const std::string after = Loaded();
        return after == "new" ? std::string() : "the save after it: " + after;
    }
    // How many steps `run` takes, as the shim counts them (armed also by `env`).
    int Steps(const std::function<std::string()>& run, Env env = {})
    {
        fs::remove(m_count);
        env.insert(env.end(), {{"SAVE_CRASH_STEPS", "1"}, {"SAVE_CRASH_COUNT", m_count}});
        Run(env, run);
        return Renames();
    }
    // The kind and the path of the `n`th step of the last counted.
    std::pair<std::string, std::string> StepAt(int n) const
    {
        std::ifstream lines(m_count);
        std::string kind, path;
        for (int number = 0; lines >> number >> kind >> path && number != n;)
            kind.clear();
        return {kind, path};
    }
    // The number of the `nth` step of the last counted that is a `kind` of `path` (0: none).
    int Step(const std::string& kind, const std::string& path, int nth) const
    {
        std::ifstream lines(m_count);
        int seen = 0;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            int n = 0;
            std::string was, of;
            if ((words >> n >> was >> of) && was == kind && of == path && ++seen == nth)
                return n;
        }
        return 0;
    }

    static inline SaveCrashMatrixTest* s_running = nullptr;   // whose files OnStop marks
    TempFolder m_scratch{"save_crash_"};
    std::string m_stopped;
    std::vector<std::string> m_seen;
    fs::path m_folder;
    std::string m_path;
    std::string m_count;
    Files m_old;
    Files m_new;
    std::map<Over, Files> m_olds;
    int m_followed = 0;   // refusals whose steps LoadsOrGivesUp followed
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
        const Outcome counted = CommitRun({{"SAVE_CRASH_COUNT", m_count}}, layout);
        ASSERT_TRUE(counted.committed) << at << ": " << counted.error;
        ASSERT_EQ(Loaded(), "new") << at;
        const int renames = Renames();
        ASSERT_GE(renames, 5) << at;
        for (int n = 0; n <= renames; ++n) {
            Restore(layout);
            ASSERT_TRUE(CommitRun({{"SAVE_CRASH_AFTER", std::to_string(n)}}, layout).killed) << at << ", " << n;
            if (layout == Layout::Listed && n % 2 == 1) {
                ASSERT_TRUE(Save(2)) << n;
                const std::string first = Loaded();   // it follows the old save, or the killed one
                m_new["hero.chr.id"] = ListFollowing(m_new.at("hero.chr.id"), m_new.at("hero.chr.id"));
                EXPECT_TRUE(first == "new" || Loaded() == "new") << "the save after a crash at " << n << ": " << first;
            } else {
                const std::string loaded = Loaded();
                EXPECT_TRUE(loaded == "old" || loaded == "new") << at << ", killed after rename " << n << ": " << loaded;
            }
        }
    }
}

constexpr Over kOvers[] = {Over::Nothing, Over::SameParts, Over::Village, Over::SecondLayout};

// Killed before each step that changes the folder (a link, a rename, a removal, the journal's
// own) and after its last, over each kind of save before it; then, from each state of the
// folder so left that none left before, the next completion killed at each of its own steps,
// and from each new state it leaves the next, until no new state is left. A state reached
// again is not explored again: its completions are those of the first time. The states of a
// run's steps are read as it runs through them; a state is reached again by kills, and is what
// was read. From each, the next load plays the old save or the new one, whole, with nothing
// left over, or finds a first save undone.
TEST_F(SaveCrashMatrixTest, ASaveOrItsCompletionKilledAtAnyStepEndsOldOrNew)
{
    int fromCompletions = 0;
    for (const Over over : kOvers) {
        const int at = static_cast<int>(over);
        std::set<std::string> seen;
        std::deque<std::pair<Chain, std::string>> states;   // each new state, and a chain to it
        const auto reached = [&](Chain chain, const std::vector<std::string>& after) {
            for (size_t k = 0; k < after.size(); ++k) {
                if (chain.completions.empty())
                    chain.commit = static_cast<int>(k);
                else
                    chain.completions.back() = static_cast<int>(k);
                if (seen.insert(after[k]).second)
                    states.emplace_back(chain, after[k]);
            }
        };
        Restore(over);
        reached({}, Seen([&] { Commit(); }));
        ASSERT_EQ(Ends(over), "") << at;
        ASSERT_GE(states.size(), 5u) << at;
        for (; !states.empty(); states.pop_front()) {
            const Chain chain = states.front().first;
            // A kill leaves what the run's step was seen to leave: the save's own kills, over a
            // save left unfinished, whose completion the save begins with.
            if (over == Over::SecondLayout && chain.completions.empty()) {
                Restore(over);
                ASSERT_TRUE(InChild(Kill(chain.commit), [&] { return Commit(); }).killed) << chain;
                EXPECT_EQ(State(), states.front().second) << chain;
            }
            ASSERT_TRUE(Reach(over, chain)) << at << ", " << chain;
            ASSERT_EQ(State(), states.front().second) << at << ", " << chain;
            fromCompletions += chain.completions.empty() ? 0 : 1;
            std::string loaded;
            Chain next = chain;
            next.completions.push_back(0);
            reached(next, Seen([&] { loaded = Loaded(); }));
            EXPECT_EQ(Ends(over, loaded), "") << at << ", " << chain;
        }
    }
    // Some killed completion left a state that no killed save leaves.
    EXPECT_GT(fromCompletions, 0);
}

// Any one step failing fails the save, which says so truly, in a line read whole: that no file
// of the save changed only over the old save as it was (a rename undone), else that its journal
// stays (a removal once every part is in place); the next load plays the old save or the new
// one, or finds a first save undone. A part that cannot be linked aside is moved aside; one
// that cannot be moved aside either is told so, and the save undone.
TEST_F(SaveCrashMatrixTest, ASaveWhoseStepFailsSaysWhatItLeft)
{
    struct Case {
        Over over;
        Env links;
    };
    const Env noLink{{"SAVE_CRASH_NO_LINK", "1"}};
    // The names of files kept aside are the run's own.
    const auto named = [](std::string line) {
        static const std::regex kKept("\\.[0-9]+\\.[0-9]+\\.old\\.tmp");
        return std::regex_replace(line, kKept, ".PID.N.old.tmp");
    };
    const std::string journal = IOStreamWrite::JournalPath(m_path);
    for (const auto& [over, links] : {Case{Over::Nothing, {}}, Case{Over::SameParts, {}}, Case{Over::Village, {}},
                                      Case{Over::SecondLayout, {}}, Case{Over::SameParts, noLink}}) {
        const int at = static_cast<int>(over) + (links.empty() ? 0 : 10);
        Restore(over);
        const int steps = Steps([&] { return Commit(); }, links);
        // Over an unfinished save, the steps of its completion come first.
        const int completion = over == Over::SecondLayout ? Step("unlink", journal, 1) : 0;
        for (int n = 1; n <= steps; ++n) {
            Restore(over);
            Env env = links;
            env.insert(env.end(), {{"SAVE_CRASH_STEPS", "1"}, {"SAVE_CRASH_FAIL_AT", std::to_string(n)}});
            const Outcome outcome = InProcess(env, [&] { return Commit(); });
            ASSERT_FALSE(outcome.killed) << at << ", " << n;
            const auto [kind, path] = StepAt(n);
            EXPECT_EQ(outcome.committed, kind == "link" || path == SaveLockPath(m_path)) << at << ", " << n;
            const std::string aside = named(path).ends_with(".PID.N.old.tmp") && kind == "rename"
                                          ? named(path).substr(0, named(path).size() - 14)
                                          : std::string();
            std::string reason = (!aside.empty()     ? "keeping the previous \"" + aside
                                  : kind == "rename" ? "renaming to \"" + path
                                                     : "removing \"" + path) +
                                 "\" failed: Input/output error";
            if (n <= completion)
                reason = "a save left unfinished there cannot be completed (" + reason + ", and \"" + journal +
                         "\" stays)";
            if (!outcome.committed) {
                EXPECT_EQ(named(outcome.error), named(Failed(reason, kind == "unlink" && n > completion)))
                    << at << ", " << n;
            }
            if (outcome.committed) {
                EXPECT_EQ(Loaded(), "new") << at << ", step " << n << " failing";
                continue;
            }
            if (outcome.unfinished) {
                EXPECT_TRUE(fs::exists(IOStreamWrite::JournalPath(m_path))) << at << ", " << n;
            } else if (over != Over::SecondLayout) {
                EXPECT_EQ(SaveFiles(false), m_old) << at << ", step " << n << " failing: " << outcome.error;
            }
            EXPECT_EQ(Ends(over), "") << at << ", step " << n << " failing: " << outcome.error;
        }
    }
    // Nor where a rename cannot refuse to replace: a file that takes the name of a file to keep
    // aside once a set chose it is never renamed over (the set fails, and puts the first back).
    static std::string s_save;
    Restore(Over::SameParts), IOStreamWrite::NameAsProcess(2), s_save = m_path;
    SaveCrashOnStep([](int n) { n == 2 && std::ofstream(s_save + ".tokens.2.3.old.tmp") << "mine"; });
    IOStreamWrite character(m_path), tokens(m_path + ".tokens"), list(m_path + ".id");
    const Env plain{noLink[0], {"SAVE_CRASH_STEPS", "1"}, {"SAVE_CRASH_NO_NOREPLACE", "1"}};
    const auto close = [&] { return IOStreamWrite::CloseTogether({&character, &tokens, &list}) ? "10" : "00"; };
    EXPECT_FALSE(InProcess(plain, close).committed);
    SaveCrashOnStep(nullptr), IOStreamWrite::NameAsProcess(-1);
    EXPECT_EQ(SaveFiles()["hero.chr.tokens.2.3.old.tmp"], "mine");
    EXPECT_EQ(Loaded(true), "old");
}

// A first save whose renames and their put-backs fail leaves its journal undoing it, which
// removes only the new files it wrote, which no list names: the next save undoes it and saves.
TEST_F(SaveCrashMatrixTest, AFirstSaveThatCouldNotBeUndoneIsUndoneByTheNext)
{
    for (int n = 3; n <= 7; ++n) {
        Restore(Over::Nothing);
        const Outcome outcome = InProcess({{"SAVE_CRASH_FAIL_AT", std::to_string(n)}, {"SAVE_CRASH_FAIL_UNLINK", "1"}},
                                          [&] { return Commit(); });
        ASSERT_TRUE(outcome.unfinished) << n << ": " << outcome.error;
        ASSERT_TRUE(Save(2)) << n;
        EXPECT_EQ(Loaded(), "new") << n;
    }
}

// A file the save kept aside, or its journal, replaced by a copy of itself (as a user's restore
// would) while the save is put in place is not shown to be the save's: a kept file so replaced
// stays, and the save says its journal stays, for the next load to complete; a journal so
// replaced is not called the save's.
TEST_F(SaveCrashMatrixTest, AFileReplacedMidSaveIsNotTheSaves)
{
    Restore(Over::SameParts);
    Steps([&] { return Commit(); });
    // The step after which the kept files are replaced: the last rename, that of the list;
    // the journal's: the record of the renames.
    const int lastRename = Step("rename", SaveIdPath(m_path), 1);
    const int recorded = Step("rename", IOStreamWrite::JournalPath(m_path), 2);
    ASSERT_GT(recorded, 0);
    ASSERT_GT(lastRename, recorded);
    const Env kept{{"SAVE_CRASH_STEPS", "1"}, {"SAVE_CRASH_COPY_AFTER", std::to_string(lastRename)},
                   {"SAVE_CRASH_COPY_SUFFIX", ".old.tmp"}};
    Restore(Over::SameParts);
    const Outcome keptCopied = Run(kept, [&] { return Commit(); });
    EXPECT_FALSE(keptCopied.committed);
    EXPECT_TRUE(keptCopied.unfinished) << keptCopied.error;
    EXPECT_EQ(Loaded(), "new");
    const Env journal{{"SAVE_CRASH_STEPS", "1"}, {"SAVE_CRASH_COPY_AFTER", std::to_string(recorded)},
                      {"SAVE_CRASH_COPY_SUFFIX", ".commit"}};
    Restore(Over::SameParts);
    const Outcome journalCopied = Run(journal, [&] { return Commit(); });
    EXPECT_FALSE(journalCopied.committed || journalCopied.unfinished) << journalCopied.error;
    EXPECT_TRUE(fs::exists(IOStreamWrite::JournalPath(m_path)));
    EXPECT_EQ(Loaded(), "new");
}

// A save killed after any step, its folder then copied (every file a new inode, the journal
// first, as `cp -a` may) or, apart, the part the new save drops changed in mode (its change
// time past the journal's): the next load reads the old save or the new one, whole, at once.
// With the earlier character written back over the new one in place, the load reads one of
// them at once, or the steps by hand its refusal names, done to the letter, leave one; where
// none is named, no save is whole there. A temporary file changed leaves the files in place,
// the old save, whose steps by hand are named and lead there, its temporary files removed.
TEST_F(SaveCrashMatrixTest, ARefusedJournalIsGivenUpAsItsRefusalSays)
{
    const std::string journal = IOStreamWrite::JournalPath(m_path);
    const auto changed = [](const fs::path& path) {
        struct stat info {};
        ::lstat(path.c_str(), &info);
        return std::pair(info.st_ctim.tv_sec, info.st_ctim.tv_nsec);
    };
    enum class Change { Copied, Mode, PutBack };
    int followed = 0;
    for (const Over over : {Over::SameParts, Over::Village}) {
        Restore(over);
        const std::string earlier = SaveFiles().at("hero.chr");
        const int steps = Steps([&] { return Commit(); });
        for (int n = 0; n <= steps; ++n)
            for (const Change change : {Change::Copied, Change::Mode, Change::PutBack}) {
                Restore(over);
                const Env kill{{"SAVE_CRASH_STEPS", "1"}, {"SAVE_CRASH_AFTER", std::to_string(n)}};
                ASSERT_TRUE(Run(kill, [&] { return Commit(); }).killed) << n;
                if (change == Change::Copied) {
                    const fs::path copy = m_scratch.Path() / "copy";
                    fs::remove_all(copy);
                    fs::create_directory(copy);
                    if (fs::exists(journal))
                        fs::copy_file(journal, copy / "hero.chr.commit");
                    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_folder))
                        if (!fs::exists(copy / fs::relative(entry.path(), m_folder)))
                            fs::copy(entry.path(), copy / fs::relative(entry.path(), m_folder));
                    fs::remove_all(m_folder);
                    fs::rename(copy, m_folder);
                }
                // The dropped part (the character, where none is dropped) changed after the journal.
                const fs::path part = m_path + (over == Over::Village ? ".village" : "");
                while (change == Change::Mode && fs::exists(part) && fs::exists(journal) &&
                       changed(part) <= changed(journal))
                    fs::permissions(part, fs::perms::owner_exec, fs::perm_options::replace),
                        fs::permissions(part, fs::perms::owner_read | fs::perms::owner_write,
                                        fs::perm_options::replace);
                if (change == Change::PutBack)
                    std::ofstream(m_path, std::ios::binary | std::ios::trunc) << earlier;
                std::string loaded = Loaded();
                if (change != Change::PutBack) {
                    EXPECT_TRUE(loaded == "old" || loaded == "new") << int(change) << " after step " << n << ": " << loaded;
                    continue;
                }
                // The character in place is refused as not the file the save recorded, the
                // cause; never as a temporary gone, which it took the place of.
                EXPECT_EQ(std::string::npos, loaded.find(" is gone)")) << "put back after step " << n << ": " << loaded;
                followed += loaded.find("; to finish it by hand, ") != std::string::npos ? 1 : 0;
                EXPECT_EQ(LoadsOrGivesUp(), "") << "put back after step " << n;
            }
    }
    // The steps by hand were followed where the earlier character was put back.
    EXPECT_GT(followed, 4);
    // A temporary changed: the files in place are the old save, and the steps say so. The
    // temporary, whose bytes no list holds, is moved out of the save's names, not removed.
    Restore(Layout::Listed);
    ASSERT_TRUE(CommitRun({{"SAVE_CRASH_AFTER", "2"}}, Layout::Listed).killed);
    for (const auto& [name, bytes] : SaveFiles())
        if (name.starts_with("hero.chr.tokens.") && name.ends_with(".tmp"))
            std::ofstream(m_folder / name) << "mine";
    const Files before = SaveFiles();
    const std::string refused = Loaded();
    EXPECT_NE(std::string::npos, refused.find("); to finish it by hand, keeping the save \"" + m_path + ".id\" lists, "
                                              "rename \"" + m_path))
        << refused;
    EXPECT_NE(std::string::npos, refused.find(".tmp\" to \"" + m_path + ".tokens.")) << refused;
    EXPECT_NE(std::string::npos, refused.find(".tmp.moved\", then remove")) << refused;
    EXPECT_NE(std::string::npos, refused.find("then remove \"" + journal + "\", if no run is saving there")) << refused;
    EXPECT_EQ(before, SaveFiles());
    EXPECT_EQ("old", Follow(refused));
    EXPECT_EQ(1, std::count_if(before.begin(), before.end(), [&](const auto& file) {
                  return file.second == "mine" && SaveFiles().at(file.first + ".moved") == "mine";
              }));
}

// A backup of the folder taken while a save ran: listed at step A of the save, each file
// copied in name order, as it stood at A up to a split and at a later step B after it (B one of
// A+1, A+2, A+4, A+8 and the end); or one that skipped the temporary files of a save killed
// after any step; or, of a resave killed after its 4th rename, one whose journal is damaged
// (another file's bytes, cut short, a name changed, a CRC-32 changed). Each loads the old save
// or the new one at once, or its refusal's steps, done to the letter, leave one in place byte
// for byte and lose no save that was whole; a refusal names no step only where none is.
TEST_F(SaveCrashMatrixTest, ABackupTakenMidSaveLoadsOrIsGivenUpLosingNoWholeSave)
{
    const auto lay = [&](const Files& files) {
        fs::remove_all(m_folder);
        fs::create_directory(m_folder);
        for (const auto& [name, bytes] : files) {
            fs::create_directories((m_folder / name).parent_path());
            std::ofstream(m_folder / name, std::ios::binary) << bytes;
        }
    };
    int backups = 0;
    m_followed = 0;
    for (const Over over : {Over::Village, Over::SameParts}) {
        Restore(over);
        const int steps = Steps([&] { return Commit(); });
        std::vector<Files> at;
        for (int n = 0; n <= steps; ++n) {
            Restore(over);
            ASSERT_TRUE(Run(Kill(n), [&] { return Commit(); }).killed) << n;
            at.push_back(SaveFiles());
        }
        std::set<Files> seen;
        const auto check = [&](const Files& backup, const std::string& how) {
            if (!seen.insert(backup).second)
                return;
            ++backups;
            lay(backup);
            EXPECT_EQ(LoadsOrGivesUp(), "") << static_cast<int>(over) << ", " << how;
        };
        for (int a = 0; a <= steps; ++a) {
            // Over a save of the same parts, only those listed before the save's first step.
            for (const int b : {a + 1, a + 2, a + 4, a + 8, steps}) {
                if (b <= a || b > steps || (over == Over::SameParts && a > 0))
                    continue;
                for (size_t split = 0; split <= at[a].size(); ++split) {
                    Files backup;
                    size_t i = 0;
                    for (const auto& [name, bytes] : at[a]) {
                        const Files& from = i++ < split ? at[a] : at[b];
                        if (from.contains(name))
                            backup[name] = from.at(name);
                    }
                    check(backup, "listed at " + std::to_string(a) + ", copied at " + std::to_string(b) +
                                      " from name " + std::to_string(split));
                }
            }
            Files kept;
            for (const auto& [name, bytes] : at[a])
                if (!name.ends_with(".tmp"))
                    kept[name] = bytes;
            check(kept, "its temporaries skipped, killed after " + std::to_string(a));
        }
    }
    // A resave killed after its 4th rename, its journal then damaged.
    Restore(Over::SameParts);
    ASSERT_TRUE(CommitRun({{"SAVE_CRASH_AFTER", "4"}}, Layout::Listed).killed);
    const Files killed = SaveFiles();
    const std::string journal = killed.at("hero.chr.commit");
    const uint32_t crc = Crc32(m_new.at("hero.chr.tokens").data(), m_new.at("hero.chr.tokens").size());
    std::vector<std::string> damaged{killed.at("hero.chr.id"), journal, journal};
    damaged[2].replace(damaged[2].find(".tokens"), 7, ".tokenz");
    for (size_t cut = 0; cut < journal.size(); cut += 9)
        damaged.push_back(journal.substr(0, cut));
    for (size_t at = 0; at + 4 <= journal.size(); ++at)
        if (journal.compare(at, 4, std::string{static_cast<char>(crc), static_cast<char>(crc >> 8),
                                               static_cast<char>(crc >> 16), static_cast<char>(crc >> 24)}) == 0)
            damaged[1][at] = static_cast<char>(~journal[at]);
    const LogCapture quiet;   // a journal that does not read is logged
    for (size_t i = 0; i < damaged.size(); ++i) {
        Files backup = killed;
        backup["hero.chr.commit"] = damaged[i];
        lay(backup);
        ++backups;
        EXPECT_EQ(LoadsOrGivesUp(), "") << "journal damaged so: " << i;
    }
    EXPECT_GT(backups, 100);
    EXPECT_GT(m_followed, 10);
}

// A resave killed after its 4th step by a process whose id repeats (as every run in a
// container has the same), its journal then lost, and the steps of the refusal done: they
// leave the new save and no other file among the save's names (the rest moved out of them,
// bytes whole). Then three saves, each by a new process of the same id, serials from 0: each
// is saved, the next load plays it, and the folder grows by no file.
TEST_F(SaveCrashMatrixTest, ASaveByAProcessWhoseIdRepeatsIsSavedOverWhatAWayOutLeft)
{
    Restore(Over::SameParts);
    IOStreamWrite::NameAsProcess(2);
    ASSERT_TRUE(Run(Kill(4), [&] { return Commit(); }).killed);
    ASSERT_TRUE(fs::remove(IOStreamWrite::JournalPath(m_path)));
    const Files before = SaveFiles();
    const std::string refused = Loaded();
    ASSERT_EQ("new", Follow(refused)) << refused;
    const Files after = SaveFiles();
    size_t moved = 0;
    for (const auto& [name, bytes] : after) {
        if (name.ends_with(".moved")) {
            ++moved;
            EXPECT_EQ(before.at(name.substr(0, name.size() - 6)), bytes) << name;
        } else {
            EXPECT_TRUE(m_new.contains(name)) << name << " stays among the save's names: " << refused;
        }
    }
    EXPECT_GT(moved, 0u) << refused;
    for (uint32_t round = 3; round < 6; ++round) {
        IOStreamWrite::NameAsProcess(2);
        HostSaveParts save(m_path);
        Fill(save, round, false);
        EXPECT_TRUE(save.Commit()) << round << ": " << save.Failure();
        IOStreamWrite character;
        character.StreamUInt32("money", round);
        const Files files = SaveFiles();
        EXPECT_EQ(files.size(), after.size()) << round;
        EXPECT_EQ(files.at("hero.chr"), std::string(character.GetBytes().begin(), character.GetBytes().end())) << round;
        EXPECT_EQ(Load().substr(0, 2), "10") << round << ": " << Load();
    }
    // Files of a save's temporary and kept names that a crash left, under every name the next
    // process of that id would take first: the save takes others, and they stay as they were.
    for (const std::string part : {"", ".tokens", ".quests/quests.sav", ".quests/0001.que", ".id"})
        for (int serial = 0; serial < 12; ++serial)
            for (const std::string tail : {".tmp", ".old.tmp"})
                std::ofstream(m_path + part + ".2." + std::to_string(serial) + tail) << "left";
    const Files left = SaveFiles();
    IOStreamWrite::NameAsProcess(2);
    HostSaveParts save(m_path);
    Fill(save, 7, false);
    EXPECT_TRUE(save.Commit()) << save.Failure();
    for (const auto& [name, bytes] : left) {
        if (bytes == "left") {
            EXPECT_EQ(SaveFiles().at(name), "left") << name;
        }
    }
    IOStreamWrite::NameAsProcess(-1);
}

// A resave (of the same parts, or a village's over a bundled one) killed after each of its
// steps, its journal then whole, cut short or gone: --load and --save of the folder have one
// verdict. A --save goes on wherever a --load plays; wherever a --load is refused naming steps,
// or a journal is there, a --save is refused with the same words. Where a save is whole, a
// refusal names the steps that leave it.
TEST_F(SaveCrashMatrixTest, AFolderHasOneVerdictForLoadAndSave)
{
    const std::string journal = IOStreamWrite::JournalPath(m_path);
    int refused = 0, played = 0;
    for (const bool village : {false, true}) {
        Restore(Over::SameParts);
        const int steps = Steps([&] { return Commit(2, village); });
        ASSERT_GT(steps, 10);
        const Files plain = m_new;
        m_new = SaveFiles();
        for (int n = 0; n <= steps; ++n)
            for (const std::string kept : {"whole", "cut", "gone"}) {
                Restore(Over::SameParts);
                Run(Kill(n), [&] { return Commit(2, village); });
                if (kept == "cut" && fs::exists(journal))
                    fs::resize_file(journal, fs::file_size(journal) / 2);
                if (kept == "gone")
                    fs::remove(journal);
                const std::string whole = Whole();
                HostSaves saves;
                const std::string load = saves.Open(m_path, "");
                saves.Release();
                const std::string save = saves.Open("", m_path);
                saves.Release();
                const std::string at = (village ? "village, " : "") + kept + " after step " + std::to_string(n);
                if (load.empty()) {
                    ++played;
                    EXPECT_EQ(save, "") << at;
                    // With its journal gone, the save that plays is the newer whole one.
                    if (kept == "gone" && whole.find("new") != std::string::npos) {
                        EXPECT_EQ(Loaded(true), "new") << at;
                    }
                    continue;
                }
                ++refused;
                if (load.find("by hand, ") != std::string::npos || fs::exists(journal)) {
                    EXPECT_EQ(save, "--save" + load.substr(6)) << at;
                }
                if (!whole.empty()) {
                    EXPECT_NE(std::string::npos, load.find("by hand, ")) << at << " (" << whole << " whole): " << load;
                }
            }
        m_new = plain;
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(played, 0);
}

// Renames failing from the nth on (and every other n, removals too) fail the save, which says
// so truly: that no file of the save changed only over the old save as it was (its temporary
// files aside), else that its journal stays; the next load plays the old save or the new one.
TEST_F(SaveCrashMatrixTest, ASaveWhoseRenamesFailSaysWhatItLeft)
{
    Restore(Layout::Listed);
    fs::remove(m_count);
    ASSERT_TRUE(CommitRun({{"SAVE_CRASH_COUNT", m_count}}, Layout::Listed).committed);
    const int renames = Renames();
    int unfinished = 0;
    for (int n = 1; n <= renames; ++n) {
        Restore(Layout::Listed);
        Env env{{"SAVE_CRASH_FAIL_FROM", std::to_string(n)}};
        if (n % 2 == 1)
            env.emplace_back("SAVE_CRASH_FAIL_UNLINK", "1");
        const Outcome outcome = CommitRun(env, Layout::Listed);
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
    ASSERT_TRUE(CommitRun({{"SAVE_CRASH_COUNT", m_count}}, Layout::Listed).committed);
    const int renames = Renames();
    // Killed after its last rename: the old save's progress, which the new one has not, stays.
    Restore(Layout::Listed);
    ASSERT_TRUE(CommitRun({{"SAVE_CRASH_AFTER", std::to_string(renames)}}, Layout::Listed).killed);
    const std::string village = m_path + ".village";
    ::setenv("SAVE_CRASH_FAIL_UNLINK_OF", village.c_str(), 1);
    const std::string refused = Loaded();
    ::unsetenv("SAVE_CRASH_FAIL_UNLINK_OF");
    EXPECT_NE(std::string::npos, refused.find("removing \"" + village + "\" failed: Operation not permitted"))
        << refused;
    EXPECT_TRUE(fs::exists(IOStreamWrite::JournalPath(m_path)) && fs::exists(village));
    // So it is completed when the earlier list kept aside is gone too, as a save of an earlier
    // build left it: that build removed the files kept aside before the parts they list.
    for (const auto& [name, bytes] : SaveFiles())
        if (name.starts_with("hero.chr.id.") && name.ends_with(".old.tmp"))
            fs::remove(m_folder / name);
    EXPECT_EQ(Loaded(), "new");
}

// A journal another put beside the save while the run held it (one that reads, as a save
// killed once it wrote its journal leaves) fails the save, which does not say it left the save
// unfinished: that journal is not its own, and stays as it was put.
TEST_F(SaveCrashMatrixTest, AJournalPlantedMidRunIsNotCalledTheSaves)
{
    Restore(Layout::Listed);
    ASSERT_TRUE(CommitRun({{"SAVE_CRASH_AFTER", "1"}}, Layout::Listed).killed);
    const std::string planted = SaveFiles()["hero.chr.commit"];
    ASSERT_FALSE(planted.empty());
    Restore(Layout::Listed);
    HostSaves saves;
    ASSERT_EQ("", saves.Open("", m_path));
    std::ofstream(IOStreamWrite::JournalPath(m_path)) << planted;
    HostSaveParts save(m_path);
    Fill(save, 2, false);
    EXPECT_FALSE(save.Commit(saves.Saved()));
    EXPECT_FALSE(save.LeftUnfinished()) << save.GetError();
    saves.Release();
    EXPECT_EQ(planted, SaveFiles()["hero.chr.commit"]);
}

// A folder's sync failing at any one of a save's syncs fails the save, which keeps its journal
// for the next load to complete once its last step is not known to be durable; the line says
// which folder and what is left. Where the file system syncs no folder at all, the save goes on.
// So does a completion: one whose sync fails before it removes its journal keeps the journal.
TEST_F(SaveCrashMatrixTest, ASaveWhoseFolderSyncFailsKeepsItsJournal)
{
    const auto failed = [&](const Outcome& outcome) {
        for (const fs::path& folder : {m_folder, m_folder / "hero.chr.quests"})
            if (outcome.error == Failed("syncing the folder \"" + folder.string() + "\" failed: Input/output error",
                                        outcome.unfinished))
                return true;
        return false;
    };
    int n = 1;
    for (bool committed = false; !committed; ++n) {
        ASSERT_LT(n, 64);
        Restore(Over::SameParts);
        const Outcome outcome =
            InProcess({{"SAVE_CRASH_FAIL_FOLDER_SYNC", std::to_string(n)}}, [&] { return Commit(); });
        committed = outcome.committed;
        EXPECT_TRUE(committed || failed(outcome)) << n << ": " << outcome.error;
        EXPECT_EQ(fs::exists(IOStreamWrite::JournalPath(m_path)), outcome.unfinished) << n;
        EXPECT_EQ(Ends(Over::SameParts), "") << n;
    }
    EXPECT_GT(n, 4);
    Restore(Over::SameParts);
    const Outcome every = InProcess({{"SAVE_CRASH_FAIL_FOLDER_SYNC", "0"}}, [&] { return Commit(); });
    EXPECT_TRUE(every.unfinished && failed(every)) << every.error;
    EXPECT_EQ(Loaded(), "old");
    Restore(Over::SameParts);
    EXPECT_TRUE(InProcess({{"SAVE_CRASH_FAIL_FOLDER_SYNC", "0"}, {"SAVE_CRASH_FOLDER_SYNC_ERROR", "EINVAL"}},
                          [&] { return Commit(); })
                    .committed);
    EXPECT_EQ(Loaded(), "new");
    // A save killed once its journal records its renames, then a load whose completion has its
    // nth folder sync fail: until the journal goes, the load is refused, the journal stays, and
    // the next load completes the save; once the journal is gone, the failure is only warned of.
    Steps([&] { return Commit(); });
    const int recorded = Step("rename", IOStreamWrite::JournalPath(m_path), 2);
    int refused = 0;
    for (bool loads = false; !loads;) {
        ASSERT_LT(refused, 64);
        Restore(Over::SameParts);
        ASSERT_TRUE(Run(Kill(recorded), [&] { return Commit(); }).killed);
        ::setenv("SAVE_CRASH_FAIL_FOLDER_SYNC", std::to_string(refused + 1).c_str(), 1);
        SaveCrashReset();
        const LogCapture log;
        const std::string said = Load();
        ::unsetenv("SAVE_CRASH_FAIL_FOLDER_SYNC");
        loads = said[0] == '1';
        const bool warned = std::ranges::any_of(log.Texts(), [](const std::string& line) {
            return line.find("syncing the folder") != std::string::npos;
        });
        EXPECT_EQ(fs::exists(IOStreamWrite::JournalPath(m_path)), !loads) << refused + 1 << ": " << said;
        if (loads) {
            EXPECT_TRUE(warned) << "the completion went on past the failed sync " << refused + 1;
        } else {
            ++refused;
            EXPECT_NE(std::string::npos, said.find("syncing the folder")) << said;
        }
        EXPECT_EQ(Loaded(), "new") << "the folder sync " << refused << " failing";
    }
    EXPECT_GT(refused, 0);
}

// Where the file system makes no unnamed file, the probe of a save's folders makes a named
// one and removes it, passing over the names a killed run of the same process id left: the
// save is not refused, and its folder is as it was. A part larger than
// a load reads is refused: the save fails, and the save before it stays.
TEST_F(SaveCrashMatrixTest, TheChecksOfASaveAreOfTheFileSystemAndTheLoadItServes)
{
    Restore(Layout::Listed);
    for (const fs::path& folder : {m_folder, m_folder / "hero.chr.quests"})
        for (int n = 0; n < 8; ++n)
            std::ofstream(folder / (".gamehost-probe-" + std::to_string(::getpid()) + "-" + std::to_string(n)));
    m_old = SaveFiles();
    const Outcome probed = InProcess({{"SAVE_CRASH_NO_TMPFILE", "1"}}, [&] {
        HostSaves saves;
        std::string refusal = saves.Open("", m_path);
        if (refusal.empty())
            refusal = saves.Probe(nullptr);
        return (refusal.empty() ? "10" : "00") + refusal;
    });
    EXPECT_TRUE(probed.committed) << probed.error;
    EXPECT_EQ(SaveFiles(), m_old);
    const LogCapture quiet;
    HostSaveParts large(m_path);
    Fill(large, 2, false);
    large.Text(".village", std::string(kMaxReadFileBytes + 1, 'v'));
    EXPECT_FALSE(large.Commit());
    EXPECT_EQ(large.Failure(), Failed(m_path + ".village would hold " + std::to_string(kMaxReadFileBytes + 1) +
                                          " bytes, more than " + std::to_string(kMaxReadFileBytes) +
                                          " (no load reads a larger part)",
                                      false));
    EXPECT_EQ(SaveFiles(), m_old);
}

}  // namespace
}  // namespace GAME
