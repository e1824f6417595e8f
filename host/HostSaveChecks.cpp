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
#include <utility>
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
// releases it) or its run is refused: by the file locked, so that a save loaded and saved by
// one run is one lock.
struct HeldSave {
    dev_t device;
    ino_t inode;
    int fd;
    int mode;           // LOCK_SH: the run reads the save; LOCK_EX: it writes it
    int folder;         // the save's folder, open: the lock is named in it
    std::string name;   // FILE.lock's name there
    bool made;          // made by this run: a refused run removes it
};
std::vector<HeldSave> gHeldSaves;
// What the run says once accepted: a save read without its lock.
std::vector<std::string> gSaveNotes;

// The folder of `path` ("." when it names none).
fs::path FolderOf(const std::string& path)
{
    const fs::path save(path);
    return save.has_parent_path() ? save.parent_path() : fs::path(".");
}

// The other files beside a save X, after X: the name of FILE is X and one of these when it
// is a part of the save X.
constexpr std::string_view kBesideParts[] = {".lock", ".tokens", ".id", ".commit", ".village"};

// Why `path` is a part of another save X beside it (X.lock, X.tokens, X.id, X.commit,
// X.village, a file in X.quests/): X or another of its files is there, or X.lock, empty, is
// there. Empty when it is none.
std::string PartOfAnotherSave(const std::string& path)
{
    std::error_code error;
    const auto there = [&](const std::string& name) { return fs::exists(fs::symlink_status(name, error)); };
    const std::string name = fs::path(path).filename().string();
    for (const std::string_view suffix : kBesideParts) {
        if (name.size() <= suffix.size() || !name.ends_with(suffix))
            continue;
        const std::string stem = path.substr(0, path.size() - suffix.size());
        bool part = there(stem) || (suffix == ".lock" && fs::is_regular_file(path, error) && fs::is_empty(path, error));
        for (const std::string_view other : kBesideParts)
            part = part || (other != suffix && there(stem + std::string(other)));
        if (part)
            return "it is a part of the save " + stem + " beside it: save to another file";
    }
    const fs::path folder = FolderOf(path);
    const std::string folderName = folder.filename().string();
    if (const std::string quests = HostQuest::StateFolder(""); folderName.size() > quests.size() &&
                                                                folderName.ends_with(quests)) {
        const std::string stem = folder.string().substr(0, folder.string().size() - quests.size());
        if (there(stem))
            return "it is in the quest state of the save " + stem + " beside it: save to another file";
    }
    return {};
}

// Opens FILE.lock (`name`) in the save's folder, never through a link: made when it is not
// there and `create` is set (`made`), else for reading or, when the run may not read it,
// writing (a lock needs neither). Empty with `fd` -1 when there is none; else why not.
std::string OpenLock(int folder, const std::string& name, bool create, int& fd, bool& made)
{
    fd = create ? ::openat(folder, name.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666) : -1;
    made = fd >= 0;
    if (made || (create && errno != EEXIST))
        return {};
    for (const int access : {O_RDONLY, O_WRONLY}) {
        fd = ::openat(folder, name.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0 || errno != EACCES)
            break;
    }
    if (fd < 0)
        return errno == ENOENT ? std::string() : errno == ELOOP ? "is a link" : std::string("cannot be opened (") + std::strerror(errno) + ")";
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        return {};
    ::close(fd);
    fd = -1;
    return S_ISDIR(info.st_mode) ? "is a folder, not a file" : "is not a regular file";
}

// Takes `mode` on the open lock `fd`, without waiting: 0 when taken, else the error
// (EWOULDBLOCK: another run holds it). An interrupted call is made again.
int TakeLock(int fd, int mode)
{
    while (::flock(fd, mode | LOCK_NB) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

// Whether `name` in `folder` still names the file open as `fd`.
bool StillNamed(int folder, const std::string& name, int fd)
{
    struct stat named, open;
    return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// Forgets a lock this process took: removes FILE.lock when this run made it and it is still
// the file there (`remove`), then lets it go.
void DropLock(const HeldSave& lock, bool remove)
{
    if (remove && lock.made && StillNamed(lock.folder, lock.name, lock.fd))
        ::unlinkat(lock.folder, lock.name.c_str(), 0);
    ::close(lock.fd);
    ::close(lock.folder);
}

// Locks the save `path` (its FILE.lock) as `mode` for the rest of the process, without
// waiting: LOCK_EX to write it (or complete one left unfinished), LOCK_SH to read it, which
// other runs may too; a lock held as LOCK_EX stays so. FILE.lock is made when it is not
// there and `create` is set. Empty when the lock is held, or when there is no FILE.lock to
// lock (not made, or the folder takes no file: no run saves there), or a load cannot open
// it (said once the run is accepted); else why not ("another run is saving FILE now (...)").
std::string LockSave(const std::string& path, int mode, bool create)
{
    const std::string lockPath = SaveLockPath(path);
    HeldSave lock{0, 0, -1, mode, ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC),
                  fs::path(lockPath).filename().string(), false};
    if (lock.folder < 0)
        return {};
    const std::string why = OpenLock(lock.folder, lock.name, create, lock.fd, lock.made);
    if (lock.fd < 0) {
        ::close(lock.folder);
        if (why.empty())
            return {};
        if (mode == LOCK_SH && why.starts_with("cannot be opened")) {
            gSaveNotes.push_back(lockPath + " " + why + ": " + path + " is read without its lock");
            return {};
        }
        return lockPath + " " + why + " (a run that saves " + path + " locks it, as a file of its own)";
    }
    struct stat info;
    ::fstat(lock.fd, &info);
    lock.device = info.st_dev, lock.inode = info.st_ino;
    auto held = std::find_if(gHeldSaves.begin(), gHeldSaves.end(),
                             [&](const HeldSave& h) { return h.device == info.st_dev && h.inode == info.st_ino; });
    if (held != gHeldSaves.end()) {
        DropLock(lock, false);
        if (held->mode == mode || held->mode == LOCK_EX)
            return {};
        lock = *held;
        lock.mode = mode;
        gHeldSaves.erase(held);
    }
    std::string refusal;
    if (const int error = TakeLock(lock.fd, mode); error == EWOULDBLOCK) {
        // Who holds it: runs that read the save hold it shared.
        const bool reading = mode == LOCK_EX && TakeLock(lock.fd, LOCK_SH) == 0;
        refusal = std::string("another run is ") + (reading ? "loading " : "saving ") + path + " now (it holds " +
                  lockPath + " until it ends)";
    } else if (error != 0) {
        refusal = lockPath + " cannot be locked (" + std::strerror(error) + "): no run could be kept from saving " +
                  path + " at the same time";
    } else if (!StillNamed(lock.folder, lock.name, lock.fd)) {
        refusal = lockPath + " was replaced or removed while this run locked it: another run is saving " + path +
                  ", or was";
    }
    if (!refusal.empty()) {
        DropLock(lock, true);
        return refusal;
    }
    gHeldSaves.push_back(lock);
    return {};
}

// Whether the save `path` is left unfinished: its journal is there, or the journal's
// temporary, which completing it removes.
bool Unfinished(const std::string& path)
{
    std::error_code error;
    const std::string journal = IOStreamWrite::JournalPath(path);
    return fs::exists(fs::symlink_status(journal, error)) || fs::exists(fs::symlink_status(journal + ".tmp", error));
}

// Before a run loads `path`: it is no part of another save, and this run holds its lock,
// shared, or alone when a save left there unfinished is to be completed. FILE.lock is made
// only when there is a save there to guard.
std::string LockLoad(const std::string& path)
{
    if (std::string why = PartOfAnotherSave(path); !why.empty())
        return why;
    std::error_code error;
    const bool unfinished = Unfinished(path);
    return LockSave(path, unfinished ? LOCK_EX : LOCK_SH, unfinished || fs::exists(path, error));
}

// Why the save `path`, complete, does not load: its parts read whole, as the list beside
// them says. Empty when it does.
std::string CheckLoadParts(const std::string& path)
{
    const std::string refusal = "--load " + path + ": ";
    std::error_code error;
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
    // The locks first: a run refused by another's holds none, and has done nothing.
    if (!loadPath.empty())
        if (std::string why = LockLoad(loadPath); !why.empty())
            return "--load " + loadPath + ": " + why;
    if (!savePath.empty()) {
        if (std::string why = PartOfAnotherSave(savePath); !why.empty())
            return "--save " + savePath + ": " + why;
        if (std::string why = LockSave(savePath, LOCK_EX, true); !why.empty())
            return "--save " + savePath + ": " + why;
    }
    // A save left unfinished is completed once every other start check has passed
    // (FinishHostLoad); its journal is checked now.
    if (!loadPath.empty()) {
        if (std::string why = Unfinished(loadPath) ? CheckSaveJournal(loadPath) : std::string(); !why.empty())
            return "--load " + loadPath + ": " + why;
        if (std::string refusal = Unfinished(loadPath) ? std::string() : CheckLoadParts(loadPath); !refusal.empty())
            return refusal;
    }
    if (!savePath.empty())
        if (std::string refusal = CheckSaveFiles(savePath); !refusal.empty())
            return "--save " + savePath + ": " + refusal;
    if (!savePath.empty())
        return CheckSave(savePath);
    return {};
}

bool HostLoadUnfinished(const std::string& loadPath) { return !loadPath.empty() && Unfinished(loadPath); }

std::string FinishHostLoad(const std::string& loadPath)
{
    if (!HostLoadUnfinished(loadPath))
        return {};
    if (std::string why = LockSave(loadPath, LOCK_EX, true); !why.empty())
        return "--load " + loadPath + ": " + why;
    if (std::string why = FinishSave(loadPath); !why.empty())
        return "--load " + loadPath + ": " + why;
    return CheckLoadParts(loadPath);
}

std::string ProbeHostSave(const std::string& savePath, const HostSaveWrites* writes)
{
    if (savePath.empty())
        return {};
    const fs::path folder = FolderOf(savePath);
    const std::string quests = HostQuest::StateFolder(savePath);
    if (const std::string why = LockSave(savePath, LOCK_EX, true); !why.empty())
        return "--save " + savePath + ": " + why;
    std::error_code error;
    for (const fs::path& place : {folder, fs::path(quests)})
        if (place == folder || fs::is_directory(place, error))
            if (const std::string why = Unwritable(place); !why.empty())
                return "--save " + savePath + ": the folder " + place.string() + " " + why;
    // Under the lock, and last: completing a save left unfinished writes.
    if (writes)
        if (const std::string why = CheckHostSaveLeftovers(savePath, writes->questFile, writes->village); !why.empty())
            return "--save " + savePath + ": " + why;
    return {};
}

void ReleaseHostSaves()
{
    for (const HeldSave& lock : gHeldSaves)
        DropLock(lock, true);
    gHeldSaves.clear();
    gSaveNotes.clear();
}

std::vector<std::string> TakeHostSaveNotes() { return std::exchange(gSaveNotes, {}); }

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