// The states the explorer starts from (SaveExplorer.h): each series watched once, step by step,
// with the crash shim counting its steps; a kill point reached again by a real save stopped
// there; a backup made of the states watched; a journal left broken; the user's files laid.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "Engine/Engine.h"
#include "Engine/IOStreamReadWrite.h"
#include "Engine/TextUtil.h"
#include "SaveBackupFolder.h"
#include "SaveExplorerImpl.h"
#include "host/HostSave.h"
#include "host/HostSaveOpen.h"

extern "C" void SaveCrashReset(void);
extern "C" void SaveCrashOnStep(void (*hook)(int));
extern "C" void SaveCrashOnStop(void (*hook)(void));

namespace GAME {

namespace fs = std::filesystem;

namespace {

const char* SeriesName(Series series)
{
    switch (series) {
    case Series::First: return "a first save";
    case Series::PlainOverPlain: return "a plain save over a plain one";
    case Series::PlainOverVillage: return "a plain save over a village's";
    case Series::VillageOverPlain: return "a village's save over a plain one";
    case Series::PlainOverUnlisted: return "a plain save over one from before lists";
    }
    return "";
}

const char* JournalName(JournalAs journal)
{
    switch (journal) {
    case JournalAs::Whole: return "whole";
    case JournalAs::CutHalf: return "cut to half";
    case JournalAs::CutLast: return "cut short of its last byte";
    case JournalAs::ByteChanged: return "one byte changed";
    case JournalAs::Gone: return "gone";
    case JournalAs::Another: return "another save's";
    }
    return "";
}

const char* OrderName(Order order)
{
    switch (order) {
    case Order::Names: return "in name order";
    case Order::Reversed: return "in reversed name order";
    case Order::Shuffled: return "shuffled";
    case Order::FolderFirst: return "the folder before its quest state";
    }
    return "";
}

const char* UsersName(Users users)
{
    switch (users) {
    case Users::None: return "alone";
    case Users::Crowd: return "beside files of the user's of other names";
    case Users::NamedLikeParts: return "beside files of the user's named like its parts";
    case Users::ConflictCopies: return "beside a sync tool's conflict copies of its parts";
    }
    return "";
}

// The state `split` files of `order` into `listed` copied from it, the rest from `later`.
Files CopiedInOrder(const Files& listed, const Files& later, size_t split, Order order, uint32_t seed)
{
    if (order == Order::Names)
        return Copied(listed, later, split);
    if (order == Order::FolderFirst)
        return CopiedByFolder(listed, later, split);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : listed)
        names.push_back(name);
    if (order == Order::Reversed)
        std::reverse(names.begin(), names.end());
    else
        std::shuffle(names.begin(), names.end(), std::mt19937(seed));
    Files copy;
    for (size_t i = 0; i < names.size(); ++i) {
        const Files& from = i < split ? listed : later;
        if (const auto at = from.find(names[i]); at != from.end())
            copy.insert(*at);
    }
    return copy;
}

}  // namespace

std::string Base::Describe() const
{
    std::ostringstream text;
    text << SeriesName(series);
    if (restore != Restore::None)
        text << ", a backup after step " << kill << " restored without overwriting over "
             << (restore == Restore::OverSaveAfter ? "a save made over its save" : "a save made beside its save");
    else if (backup)
        text << ", a backup listed after step " << listed << " and copied " << OrderName(order) << ", "
             << split << " files as listed, the rest as after step " << copied
             << (temporaries ? "" : ", without temporaries");
    else
        text << ", killed after step " << kill;
    text << ", its journal " << JournalName(journal) << ", " << UsersName(users) << ", in the folder "
         << QuotedPath(kFolderNames[folder]) << (folder == kRelativeFolder ? ", named relative" : "");
    if (nameBytes != 0)
        text << ", named in " << nameBytes << " bytes by runs of process id " << pid;
    text << " (seed " << seed << ")";
    return text.str();
}

SaveExplorer::Impl::Impl(const fs::path& scratch, std::string gamehost, size_t printBudget)
    : gamehost(std::move(gamehost)), printBudget(printBudget)
{
    root = fs::canonical(scratch);
    // A process killed loses nothing the system holds: no file need reach the disk.
    ::setenv("SAVE_CRASH_NO_SYNC", "1", 1);
    // A folder named relative is named from the scratch folder.
    cwd = fs::current_path();
    fs::current_path(root);
}

SaveExplorer::Impl::~Impl()
{
    ::unsetenv("SAVE_CRASH_NO_SYNC");
    std::error_code ignored;
    fs::current_path(cwd, ignored);
    IOStreamWrite::NameAsProcess(-1);
}

void SaveExplorer::Impl::Use(size_t folder, size_t nameBytes, long pid)
{
    this->folder = root / kFolderNames[folder];
    this->pid = pid;
    stem = nameBytes == 0 ? "hero.chr" : std::string(nameBytes - 4, 'h') + ".chr";
    given = folder == kRelativeFolder ? std::string(kFolderNames[folder]) : this->folder.string();
    path = Given("hero.chr");
}

void SaveExplorer::Impl::NewProcess() const { IOStreamWrite::NameAsProcess(pid); }

std::string SaveExplorer::Impl::Real(const std::string& name) const
{
    return name.starts_with("hero.chr") ? stem + name.substr(8) : name;
}

std::string SaveExplorer::Impl::Model(const std::string& name) const
{
    return name.starts_with(stem) ? "hero.chr" + name.substr(stem.size()) : name;
}

Files SaveExplorer::Impl::Read() const
{
    Files files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = Model(entry.path().string().substr(folder.string().size() + 1));
        if (!entry.is_regular_file() || entry.is_symlink() || name == "hero.chr.lock")
            continue;
        std::ostringstream bytes;
        bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        files[name] = bytes.str();
    }
    return files;
}

void SaveExplorer::Impl::LayFiles(const Files& files, bool alone)
{
    if (alone)
        fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, bytes] : files) {
        fs::create_directories((folder / Real(name)).parent_path());
        std::ofstream(folder / Real(name), std::ios::binary) << bytes;
    }
}

std::string RunSave(const std::string& path, const std::function<void(HostSaveParts&)>& fill)
{
    HostSaves saves;
    std::string refusal = saves.Open("", path);
    if (refusal.empty())
        refusal = saves.Probe(nullptr);
    if (refusal.empty())
        refusal = saves.Apply();
    if (!refusal.empty()) {
        saves.Release();
        return "refused: " + refusal;
    }
    HostSaveParts save(path);
    fill(save);
    if (!save.Commit(saves.Saved())) {
        saves.Release();
        return "failed: " + save.Failure();
    }
    saves.Close();
    return {};
}

std::string SaveExplorer::Impl::Commit(Kind kind, uint32_t value, uint32_t tokens) const
{
    NewProcess();
    return RunSave(path, [&](HostSaveParts& save) { FillTestSave(save, kind, value, tokens); });
}

std::string SaveExplorer::Impl::Old(Series series) const
{
    const bool shared = series == Series::PlainOverVillage || series == Series::VillageOverPlain;
    if (series == Series::First)
        return {};
    const std::string saved = Commit(series == Series::PlainOverVillage ? Kind::Village : Kind::Plain, 1, shared ? 0 : 1);
    // A save from before lists: no list, and no quest's state of its own.
    std::error_code ignored;
    if (series == Series::PlainOverUnlisted && saved.empty())
        for (const char* part : {".id", ".quests/7c32.que"})
            fs::remove(folder / (stem + part), ignored);
    return saved;
}

std::string SaveExplorer::Impl::New(Series series) const
{
    const bool shared = series == Series::PlainOverVillage || series == Series::VillageOverPlain;
    return Commit(series == Series::VillageOverPlain ? Kind::Village : Kind::Plain, 2, shared ? 0 : 2);
}

void SaveExplorer::Impl::Armed(const std::vector<std::pair<std::string, std::string>>& env,
                               const std::function<void()>& run) const
{
    const LogCapture quiet;   // what the shim makes fail is logged
    // The shim counts the steps on a path it reads whole: a folder named relative included.
    ::setenv("SAVE_CRASH_PATH", (folder / stem).c_str(), 1);
    for (const auto& [name, value] : env)
        ::setenv(name.c_str(), value.c_str(), 1);
    SaveCrashReset();
    run();
    for (const auto& [name, value] : env)
        ::unsetenv(name.c_str());
    ::unsetenv("SAVE_CRASH_PATH");
    SaveCrashReset();
}

namespace {
SaveExplorer::Impl* s_watching = nullptr;   // whose series OnStep reads
bool s_stopped = false;                      // the files of the save laid stopped where armed
}

void SaveExplorer::Impl::Watch(Series series)
{
    Use(0);
    LayFiles({});
    Old(series);
    Watched& watched = watchedOf[series];
    watched.old = Read();
    s_watching = this;
    SaveCrashOnStep([](int) { s_watching->watchedOf[s_watching->watching].states.push_back(s_watching->Read()); });
    watching = series;
    bool saved = false;
    Armed({{"SAVE_CRASH_STEPS", "1"}}, [&] { saved = New(series).empty(); });
    SaveCrashOnStep(nullptr);
    watched.made = Read();
    watched.saved = saved && !watched.states.empty() && watched.states.back() == watched.made;
}

const SaveExplorer::Impl::Watched& SaveExplorer::Impl::Of(Series series)
{
    if (!watchedOf.contains(series))
        Watch(series);
    return watchedOf.at(series);
}

bool SaveExplorer::Impl::Vary(Files& files, const Base& base)
{
    const auto journal = files.find(kJournal);
    if (journal == files.end())
        return base.journal == JournalAs::Whole;
    std::string& bytes = journal->second;
    std::mt19937 draw(base.seed);
    switch (base.journal) {
    case JournalAs::Whole: return true;
    case JournalAs::CutHalf: return Damaged(files, kJournal, Damage::CutHalf);
    case JournalAs::CutLast: return Damaged(files, kJournal, Damage::CutLast);
    case JournalAs::ByteChanged: bytes[draw() % bytes.size()] ^= static_cast<char>(1 + draw() % 255); return true;
    case JournalAs::Gone: files.erase(journal); return true;
    case JournalAs::Another: {
        // The journal of the next series as it stood at the nearest step to this one.
        const Series other = kSeries[(static_cast<size_t>(base.series) + 1) % std::size(kSeries)];
        const std::vector<Files>& states = Of(other).states;
        const int at = base.backup ? base.copied : base.kill;
        for (size_t d = 0; d < states.size(); ++d)
            for (const size_t k : {static_cast<size_t>(at) + d, static_cast<size_t>(at) - d})
                if (k < states.size() && states[k].contains(kJournal) && states[k].at(kJournal) != bytes) {
                    bytes = states[k].at(kJournal);
                    return true;
                }
        return false;
    }
    }
    return false;
}

std::optional<Files> SaveExplorer::Impl::Backup(const Base& base)
{
    const Watched& watched = Of(base.series);
    Files files = CopiedInOrder(watched.states[static_cast<size_t>(base.listed)],
                                watched.states[static_cast<size_t>(base.copied)], base.split, base.order, base.seed);
    if (!base.temporaries)
        files = WithoutTemporaries(std::move(files));
    if (!Vary(files, base))
        return std::nullopt;
    return files;
}

std::vector<std::pair<std::string, std::string>> SaveExplorer::Impl::UserFiles(Users users, const Files& old,
                                                                               const Files& made)
{
    std::vector<std::pair<std::string, std::string>> files;
    if (users == Users::None)
        return files;
    if (users == Users::ConflictCopies) {
        // A sync tool's copies of a part of each save, beside it under the names it gives them:
        // in the quest state's folder, of the save's names, and beside the character.
        for (const Files* save : {&old, &made})
            for (const auto& [name, bytes] : *save)
                if (name.starts_with("hero.chr.quests/") && name.ends_with(".que"))
                    files.emplace_back(name.substr(0, name.size() - 4) + " (conflicted copy " +
                                           (save == &old ? "1" : "2") + ").que", bytes);
        if (made.contains("hero.chr.tokens"))
            files.emplace_back("hero.chr.tokens (conflicted copy)", made.at("hero.chr.tokens"));
        files.emplace_back("hero.chr.bak", "a file of the user's\n");
        return files;
    }
    for (int i = 0; i < 24; ++i)
        files.emplace_back(kCrowd + std::to_string(i) + ".txt", "");
    files.emplace_back(kCrowd + std::string(90, 'n') + ".txt", "");
    files.emplace_back("hero.chr.bak", "");
    if (users == Users::NamedLikeParts)
        for (const char* name : {
                 "hero.chr.quests/7c32a67927a3aabc9736fbd21be7874f (conflicted copy 2026-12-14).que",
                 "hero.chr.quests/my-notes-about-the-quest-of-the-old-mill-and-the-boatman-who-sails.que",
                 "hero.chr.quests/caf\xe9.que",
                 "hero.chr.quests/caf\xe9.que.moved",
                 "hero.chr.quests/say \"hi\"\\ \t.que",
                 "hero.chr.quests/quests.sav.moved",
                 "hero.chr.tokens.moved",
                 "hero.chr.moved",
                 "hero.chr.id.moved",
                 "hero.chr.tokens.4242.7.tmp",
                 "hero.chr.tokens.4242.7.tmp.moved",
                 "hero.chr.village.4242.8.old.tmp",
                 "hero.chr.quests/quests.sav.4242.9.tmp",
             })
            files.emplace_back(name, "");
    // Each holds bytes of its own, which no save holds.
    for (auto& [name, bytes] : files)
        bytes = "a file of the user's: " + name + "\n";
    return files;
}

std::vector<Base> SaveExplorer::Impl::Bases()
{
    std::vector<Base> bases;
    std::mt19937 draw(kExplorerSeed);
    const auto add = [&](Base base) {
        base.seed = static_cast<uint32_t>(draw());
        base.folder = base.seed % std::size(kFolderNames);
        bases.push_back(base);
    };
    for (const Series series : kSeries) {
        const Watched& watched = Of(series);
        const int end = static_cast<int>(watched.states.size()) - 1;
        for (int kill = 0; kill <= end; ++kill)
            for (const JournalAs journal : kJournals)
                for (const Users users : kUsers)
                    if (journal == JournalAs::Whole ||
                        watched.states[static_cast<size_t>(kill)].contains(kJournal))
                        add({series, false, kill, 0, 0, 0, Order::Names, true, journal, users});
        // Backups, each distinct one once, its journal and the user's files drawn.
        std::set<Files> made;
        for (int listed = 0; listed < end; ++listed)
            for (const int copied : std::set<int>{listed + 1, listed + 2, listed + 4, listed + 8, end}) {
                if (copied > end)
                    continue;
                for (const Order order : {Order::Names, Order::Reversed, Order::Shuffled, Order::FolderFirst}) {
                    size_t items = watched.states[static_cast<size_t>(listed)].size();
                    if (order == Order::FolderFirst)
                        CopiedByFolder(watched.states[static_cast<size_t>(listed)],
                                       watched.states[static_cast<size_t>(copied)], 0, &items);
                    for (size_t split = 0; split <= items; ++split)
                        for (const bool temporaries : {true, false}) {
                            Base base{series, true, 0, listed, copied, split, order, temporaries};
                            base.seed = static_cast<uint32_t>(draw());
                            base.journal = kJournals[base.seed % std::size(kJournals)];
                            base.users = kUsers[(base.seed / 7) % std::size(kUsers)];
                            const std::optional<Files> files = Backup(base);
                            if (!files || !made.insert(*files).second)
                                continue;
                            base.folder = (base.seed / 11) % std::size(kFolderNames);
                            bases.push_back(base);
                        }
                }
            }
        // The folder after each step restored without overwriting over a later save, with its
        // journal and without, the user's files drawn.
        for (int kill = 0; kill <= end; ++kill)
            for (const Restore restore : {Restore::OverSaveAfter, Restore::OverSaveBeside})
                for (const JournalAs journal : {JournalAs::Whole, JournalAs::Gone})
                    if (journal == JournalAs::Whole || watched.states[static_cast<size_t>(kill)].contains(kJournal)) {
                        Base base{series, false, kill, 0, 0, 0, Order::Names, true, journal};
                        base.restore = restore;
                        base.seed = static_cast<uint32_t>(draw());
                        base.users = kUsers[(base.seed / 7) % std::size(kUsers)];
                        base.folder = (base.seed / 11) % std::size(kFolderNames);
                        bases.push_back(base);
                    }
    }
    // Each name of 200 to 255 bytes, run as a process of one digit and of seven, a series and its
    // kill drawn.
    for (size_t bytes = 200; bytes <= 255; ++bytes)
        for (const long pid : {kRunPid, kLongPid}) {
            Base base;
            base.seed = static_cast<uint32_t>(draw());
            base.series = kSeries[base.seed % std::size(kSeries)];
            base.kill = static_cast<int>((base.seed / 5) % Of(base.series).states.size());
            base.folder = (base.seed / 11) % std::size(kFolderNames);
            base.nameBytes = bytes;
            base.pid = pid;
            bases.push_back(base);
        }
    return bases;
}

bool SaveExplorer::Impl::Lay(const Base& base, size_t& userFiles)
{
    const Watched& watched = Of(base.series);
    Use(base.folder, base.nameBytes, base.pid);
    LayFiles({});
    old = watched.old;
    made = watched.made;
    layFault.clear();
    if (base.restore != Restore::None) {
        // The folder later: the backup's save put in place, or dropped, then another saved over
        // it, the save written last; then the backup copied over it, each file that is not there.
        Old(base.series);
        if (base.restore == Restore::OverSaveAfter)
            New(base.series);
        Commit(Kind::Plain, 4, 4);
        old = made;
        made = Read();
        Files backup = watched.states[static_cast<size_t>(base.kill)];
        if (!Vary(backup, base))
            return false;
        std::erase_if(backup, [&](const auto& file) { return made.contains(file.first); });
        LayFiles(backup, false);
    } else if (base.backup) {
        const std::optional<Files> files = Backup(base);
        if (!files)
            return false;
        LayFiles(*files);
    } else {
        // Each save saves, is stopped where the base says, or is refused at its start touching
        // nothing; none fails on its own.
        const std::string first = Old(base.series);
        if (!first.empty())
            old.clear(), made.clear();
        if (first.starts_with("failed") || (!first.empty() && !Read().empty()))
            layFault = "the save before, its first run, " + first + ", its folder left holding " +
                       std::to_string(Read().size()) + " files";
        const Files before = Read();
        s_stopped = false;
        SaveCrashOnStop([] { s_stopped = true; });
        std::string resaved;
        Armed({{"SAVE_CRASH_STEPS", "1"}, {"SAVE_CRASH_STOP", "1"}, {"SAVE_CRASH_AFTER", std::to_string(base.kill)}},
              [&] { resaved = first.empty() ? New(base.series) : "refused"; });
        SaveCrashOnStop(nullptr);
        if (resaved.starts_with("refused"))
            made.clear();
        if ((resaved.starts_with("failed") && !s_stopped) || (resaved.starts_with("refused") && Read() != before))
            layFault = "the save, not stopped, " + resaved;
        Files files = Read();
        if (!Vary(files, base))
            return false;
        std::error_code ignored;   // a name too long to be there is free of any file
        fs::remove(folder / Real(kJournal), ignored);
        if (files.contains(kJournal))
            LayFiles({{kJournal, files.at(kJournal)}}, false);
    }
    users.clear();
    for (const auto& [name, bytes] : UserFiles(base.users, old, made)) {
        LayFiles({{name, bytes}}, false);
        users[name] = bytes;
        ++userFiles;
    }
    return true;
}

std::string SaveExplorer::Impl::Printed(const std::string& option, const std::string& refusal)
{
    // The program prints a refusal as "gamehost: " and its line; where a path holds bytes that
    // are no printable ASCII, or once in kPrintEvery others, the program itself is asked, up to
    // printBudget times (it takes a second under the sanitizers).
    const bool plain = std::all_of(refusal.begin(), refusal.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
    if (gamehost.empty() || printedCount >= printBudget || (plain && ++sincePrinted % kPrintEvery != 0))
        return "gamehost: " + refusal;
    ++printedCount;
    int err[2];
    if (::pipe(err) != 0)
        return "gamehost: " + refusal;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(err[0]);
        const int quiet = ::open("/dev/null", O_RDWR);
        ::dup2(quiet, STDIN_FILENO), ::dup2(quiet, STDOUT_FILENO), ::dup2(err[1], STDERR_FILENO);
        ::execl(gamehost.c_str(), gamehost.c_str(), "--quiet", "--frames", "1", option.c_str(), path.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(err[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t got; (got = ::read(err[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<size_t>(got));
    ::close(err[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The refusal's line: the last that begins so.
    std::string line;
    std::istringstream lines(said);
    for (std::string each; std::getline(lines, each);)
        if (each.starts_with("gamehost: " + option + " "))
            line = each;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 2 || line.empty())
        return "(the program was not refused: status " + std::to_string(status) + ", it said: " + said + ")";
    return line;
}

}  // namespace GAME
