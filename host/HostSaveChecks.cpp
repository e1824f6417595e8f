#include "host/HostSave.h"
#include "host/HostSaveList.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/FileSystem.h"
#include "Engine/IOStreamReadWrite.h"
#include "Engine/TextUtil.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestRepository.h"
#include "host/HostQuest.h"

namespace GAME {

namespace {

namespace fs = std::filesystem;

// Why a part of a save does not read: empty when it opens and is a well-formed property
// stream.
std::string Malformed(const std::string& path)
{
    std::string text;
    if (std::string why = ReadWholeFile(path, text, IOStreamFormat::kMaxSize); !why.empty())
        return why;
    return NotAStream(text);
}

// Why files cannot be written into a folder: empty when a file made there could be
// removed again.
std::string Unwritable(const fs::path& folder)
{
    std::string probe = (folder / ".gamehost-probe-XXXXXX").string();
    errno = 0;
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return std::string("cannot be written (") + std::strerror(errno) + ")";
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

// Before a run saves to `path`: a journal left there can be completed, and the quest state
// goes into a folder of the save's own, which its journal may name (no link to another).
// Empty when so, else the reason.
std::string CheckSaveFiles(const std::string& path)
{
    if (std::string why = CheckSaveJournal(path); !why.empty())
        return why;
    std::error_code error;
    const std::string quests = HostQuest::StateFolder(path);
    if (fs::is_symlink(fs::symlink_status(quests, error)))
        return quests + " is a link (a save keeps its quest state in a folder of its own)";
    return {};
}

// The locks this process holds on saves' FILE.lock, each until it ends (the system then
// releases it): by the file locked, so that a save loaded and saved by one run is one lock.
struct HeldSave {
    dev_t device;
    ino_t inode;
    int fd;
    int mode;   // LOCK_SH: the run reads the save; LOCK_EX: it writes it
};
std::vector<HeldSave> gHeldSaves;

// Locks the save `path` (its FILE.lock) as `mode` for the rest of the process, without
// waiting: LOCK_EX to write it (or complete one left unfinished), LOCK_SH to read it, which
// other runs may too. With `orShared`, a lock held shared by other runs alone is taken
// shared instead of LOCK_EX. FILE.lock is made when it is not there and `create` is set;
// it is never removed. Empty when the lock is held, or when there is no FILE.lock to lock
// (not made, or the folder takes no file: no run saves there); else why not ("another run
// is saving FILE now (...)").
std::string LockSave(const std::string& path, int mode, bool create, bool orShared = false)
{
    const std::string lockPath = SaveLockPath(path);
    int fd = create ? ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666) : -1;
    if (fd < 0) {
        struct stat there;
        if (::lstat(lockPath.c_str(), &there) != 0 && errno == ENOENT)
            return {};
        if (std::string why = OpenRegularFile(lockPath, fd); !why.empty())
            return lockPath + " " + why + " (a run that saves " + path + " locks it)";
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return {};
    }
    auto held = std::find_if(gHeldSaves.begin(), gHeldSaves.end(),
                             [&](const HeldSave& h) { return h.device == info.st_dev && h.inode == info.st_ino; });
    if (held != gHeldSaves.end()) {
        ::close(fd);
        fd = held->fd;
        if (held->mode == mode)
            return {};
    }
    int taken = ::flock(fd, mode | LOCK_NB) == 0 ? mode : 0;
    // A file system that keeps no locks holds none: the save is written as before.
    if (!taken && errno != EWOULDBLOCK)
        taken = mode;
    // Who holds it: runs that read the save hold it shared.
    const bool reading = !taken && mode == LOCK_EX && ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    if (reading && orShared)
        taken = LOCK_SH;
    if (taken) {
        if (held != gHeldSaves.end())
            held->mode = taken;
        else
            gHeldSaves.push_back({info.st_dev, info.st_ino, fd, taken});
        return {};
    }
    if (held != gHeldSaves.end())
        gHeldSaves.erase(held);
    ::close(fd);
    return std::string("another run is ") + (reading ? "loading " : "saving ") + path + " now (it holds " +
           lockPath + " until it ends)";
}

std::string CheckLoad(const std::string& path)
{
    const std::string refusal = "--load " + path + ": ";
    // A run that saves FILE holds it until it ends: a save left unfinished is completed under
    // the lock no other run holds, and then the save is read under one other loads may share.
    std::error_code error;
    const std::string journal = IOStreamWrite::JournalPath(path);
    const bool unfinished = fs::exists(fs::symlink_status(journal, error));
    if (const std::string why =
            LockSave(path, unfinished ? LOCK_EX : LOCK_SH, unfinished || fs::exists(path, error), true);
        !why.empty())
        return refusal + why;
    if (const std::string why = FinishSave(path); !why.empty())
        return refusal + why;
    if (const std::string why = LockSave(path, LOCK_SH, false); !why.empty())
        return refusal + why;
    if (!fs::exists(path, error))
        return refusal + "no save there (" + path +
               (error == std::errc::too_many_symbolic_link_levels ? " is a loop of links)"
                : error                                            ? " cannot be read: " + error.message() + ")"
                                                                   : " does not exist)");
    for (const std::string& part : {path, TokensPath(path)}) {
        // Read once: its bound is below the stream's, so what reads is a stream's size.
        static_assert(kMaxReadFileBytes <= IOStreamFormat::kMaxSize);
        std::string text;
        if (const std::string why = ReadWholeFile(part, text); !why.empty())
            return refusal + part + " " + why;
        if (const std::string why = NotAStream(text); !why.empty())
            return refusal + part + " does not read (" + why + ")";
    }
    // The quest state beside the character: without it the quest would play on from a
    // fresh start, or from nothing at all. Its main file and each quest's file read whole.
    const std::string folder = HostQuest::StateFolder(path);
    if (fs::exists(folder, error) && !fs::is_directory(folder, error))
        return refusal + folder + " is a file, not a folder (a save has its quest state in a folder there)";
    if (!fs::is_directory(folder, error))
        return refusal + folder + " does not exist (a save has its quest state there)";
    const std::string main = folder + "/" + HostQuest::kMainFile;
    if (!fs::exists(fs::symlink_status(main, error)))
        return refusal + folder + " holds no " + HostQuest::kMainFile;
    // What stands there in its place (a folder, a pipe) is said as what it is.
    std::string text;
    if (const std::string why = ReadWholeFile(main, text, IOStreamFormat::kMaxSize); !why.empty())
        return refusal + main + " " + why;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const fs::path& file = entry.path();
        if (file.filename() != HostQuest::kMainFile && file.extension() != ".que")
            continue;
        if (const std::string why = Malformed(file.string()); !why.empty())
            return refusal + "the quest state in " + folder + " does not read (" + file.filename().string() + ": " +
                   why + ")";
    }
    if (error)
        return refusal + "the quest state in " + folder + " does not read (" + error.message() + ")";
    if (const std::string why = CheckSaveId(path); !why.empty())
        return refusal + why;
    return {};
}

std::string CheckSave(const std::string& path)
{
    const std::string refusal = "--save " + path + ": ";
    const fs::path save(path);
    const fs::path folder = save.has_parent_path() ? save.parent_path() : fs::path(".");
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return refusal + "no such folder " + folder.string();
    if (!save.has_filename() || fs::is_directory(save, error))
        return refusal + "is a folder, not a file";
    for (const std::string& part : {TokensPath(path), SaveIdPath(path), IOStreamWrite::JournalPath(path)})
        if (fs::is_directory(part, error))
            return refusal + part + " is a folder, not a file";
    // The quest state goes into a folder of its own beside the character: its main file
    // and each quest's file.
    const std::string quests = HostQuest::StateFolder(path);
    if (fs::exists(quests, error)) {
        if (!fs::is_directory(quests, error))
            return refusal + quests + " is a file, not a folder";
        for (const fs::directory_entry& entry : fs::directory_iterator(quests, error))
            if (IsQuestPart(entry.path().filename().string()) && entry.is_directory(error))
                return refusal + entry.path().string() + " is a folder, not a file";
    }
    return {};
}

}  // namespace

std::string CheckHostSaves(const std::string& loadPath, const std::string& savePath)
{
    if (!loadPath.empty())
        if (std::string refusal = CheckLoad(loadPath); !refusal.empty())
            return refusal;
    if (!savePath.empty())
        if (std::string refusal = CheckSaveFiles(savePath); !refusal.empty())
            return "--save " + savePath + ": " + refusal;
    if (!savePath.empty())
        return CheckSave(savePath);
    return {};
}

namespace {
// What this run's save writes, as the level said before the start checks (ExpectHostSaveParts).
struct ExpectedParts {
    bool given = false;
    std::string questFile;
    bool village = false;
} gExpectedParts;
}  // namespace

void ExpectHostSaveParts(const std::string& questFile, bool village)
{
    gExpectedParts = {true, questFile, village};
}

std::string ProbeHostSave(const std::string& savePath)
{
    if (savePath.empty())
        return {};
    const fs::path save(savePath);
    const fs::path folder = save.has_parent_path() ? save.parent_path() : fs::path(".");
    const std::string quests = HostQuest::StateFolder(savePath);
    if (const std::string why = LockSave(savePath, LOCK_EX, true); !why.empty())
        return "--save " + savePath + ": " + why;
    // Under the lock, and last but for the probe: completing a save left unfinished writes.
    if (gExpectedParts.given)
        if (const std::string why = CheckHostSaveLeftovers(savePath, gExpectedParts.questFile, gExpectedParts.village);
            !why.empty())
            return "--save " + savePath + ": " + why;
    std::error_code error;
    for (const fs::path& place : {folder, fs::path(quests)})
        if (place == folder || fs::is_directory(place, error))
            if (const std::string why = Unwritable(place); !why.empty())
                return "--save " + savePath + ": the folder " + place.string() + " " + why;
    return {};
}

std::string CheckHostSaveLeftovers(const std::string& savePath, const std::string& questFile, bool village)
{
    if (savePath.empty())
        return {};
    std::error_code error;
    // A save left unfinished there is completed first, as the save would, so that what is
    // looked at is the save in place.
    if (fs::exists(fs::symlink_status(IOStreamWrite::JournalPath(savePath), error))) {
        if (const std::string why = LockSave(savePath, LOCK_EX, true); !why.empty())
            return why;
        if (const std::string why = FinishSave(savePath); !why.empty())
            return why;
    }
    // The parts this run's save writes: the character, its tokens, the quest's state and the
    // quest state's main file, and a village's progress.
    std::vector<std::string> written{"", TokensPath(""), HostQuest::StateFolder("") + "/" + HostQuest::kMainFile};
    if (village)
        written.push_back(".village");
    {
        const LogCapture quiet;
        std::string why;
        if (const std::unique_ptr<Quest> quest = QuestRepository::ReadQuestFile(questFile, 0, why))
            written.push_back(QuestRepository::GetQuestStatePath(HostQuest::StateFolder(""), *quest));
    }
    // The parts the earlier save lists go with it; any other part there would stay beside the
    // new save, which --load would refuse as no part of it.
    std::vector<IdEntry> listed;
    std::string unlisted = SaveIdPath(savePath) + " does not list it";
    if (!HasSaveId(savePath))
        unlisted = "there is no " + SaveIdPath(savePath) + ": the save there was written before saves listed their parts";
    else if (const std::string why = ReadSaveId(savePath, listed); !why.empty())
        unlisted = why;
    for (const std::string& part : PartsThere(savePath))
        if (std::find(written.begin(), written.end(), part) == written.end() &&
            std::none_of(listed.begin(), listed.end(), [&](const IdEntry& e) { return e.suffix == part; }))
            return savePath + part + " is there, and this save would neither replace nor remove it (" +
                   unlisted + "): move it away, or save to another file";
    return {};
}

std::string SaveLockPath(const std::string& path) { return path + ".lock"; }

}  // namespace GAME