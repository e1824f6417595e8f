// The lock of a save (FILE.lock), taken once at the run's start and let go of by a refused
// run.
#include "host/HostSaveLock.h"
#include "host/HostSave.h"
#include "host/HostSaveList.h"
#include "host/HostSaveOpen.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "Engine/SetFolders.h"

namespace GAME {

int TakeLock(int fd, int mode)
{
    while (::flock(fd, mode | LOCK_NB) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

namespace {

constexpr int64_t kSecond = 1000000000;

// A time, in nanoseconds.
int64_t Nanoseconds(const timespec& time) { return int64_t{time.tv_sec} * kSecond + time.tv_nsec; }

// The time of `clock`, in nanoseconds.
int64_t Now(clockid_t clock)
{
    timespec now{};
    ::clock_gettime(clock, &now);
    return Nanoseconds(now);
}

// Whether `name` in `folder` still names the file open as `fd`.
bool StillNamed(int folder, const std::string& name, int fd)
{
    struct stat named, open;
    return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// How many names the open file `fd` has (0 when it cannot be told).
nlink_t LinkCount(int fd)
{
    struct stat info;
    return ::fstat(fd, &info) == 0 ? info.st_nlink : 0;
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

// Gives the name `lock` of a lock file of more than one name (a copy of the folder made by
// hard links shares it), open as `fd`, a file of the save's own, opened as OpenLock opens it
// (`made`, `opened`, `error`), while no run holds it.
void ReplaceSharedLock(const FilePlace& lock, int& fd, bool& made, std::string& opened, int& error)
{
    // Holding it alone keeps two runs from replacing it at once, and a run that opened it
    // before is refused, its name no longer naming it.
    if (TakeLock(fd, LOCK_EX) != 0 || !StillNamed(lock.folder, lock.name, fd) ||
        ::unlinkat(lock.folder, lock.name.c_str(), 0) != 0)
        return;
    ::close(fd);
    opened = OpenLock(lock.folder, lock.name, true, fd, made);
    error = errno;
    made = false;   // the folder had a lock file: a refused run leaves this one
}

// The refusal of a run (locking `mode`) that found the lock `lockPath` of the save `path`, open
// as `fd`, held, by who holds it: runs that read the save hold it shared; one that saves it,
// or completes a save left unfinished there, alone; one that holds a file of more names may
// be using a save of another of them.
std::string HeldRefusal(int fd, int mode, const std::string& lockPath, const std::string& path)
{
    const bool reading = mode == LOCK_EX && TakeLock(fd, LOCK_SH) == 0;
    if (const nlink_t names = LinkCount(fd); names > 1)
        return "another run holds " + lockPath + ", a file of " + std::to_string(names) +
               " names (a copy made by hard links shares it): that run may be using a save of another of them; " +
               "remove " + lockPath + " if no run is using " + path;
    return reading ? "another run is loading " + path + " now (it holds " + lockPath + " until it ends)"
                   : "another run is saving " + path + ", or completing a save left unfinished there, now (it holds " +
                         lockPath + " alone)";
}

}  // namespace

std::string HostSave::Lock(int mode)
{
    // A run that gives its own name of a shared lock file a file of its own holds the shared
    // one only for that moment: a run that finds it held looks again, from its opening, until
    // a second has gone by (however long each look takes on a loaded machine). By then each
    // run on a copy holds a file of its own, and one still held is a save's lock.
    const int64_t deadline = Now(CLOCK_MONOTONIC) + kSecond;
    for (;;) {
        bool passing = false;
        std::string refusal = LockOnce(mode, passing);
        if (!passing || Now(CLOCK_MONOTONIC) >= deadline)
            return refusal;
        ::close(m_lock);
        m_lock = -1;
        const timespec moment{0, 1000000};
        ::nanosleep(&moment, nullptr);
    }
}

std::string HostSave::LockOnce(int mode, bool& passing)
{
    FilePlace lock;
    std::string why;
    if (!m_folders->Find(std::string(SaveSuffix::kLock), lock, why))
        return why;
    const std::string lockPath = SaveLockPath(m_path);
    // A load makes the lock only where there is a save to guard.
    const bool create =
        m_save || There(lock.folder, lock.name.substr(0, lock.name.size() - SaveSuffix::kLock.size())) || mode == LOCK_EX;
    std::string opened = OpenLock(lock.folder, lock.name, create, m_lock, m_lockMade);
    int made = errno;
    const nlink_t namesOpened = m_lock >= 0 ? LinkCount(m_lock) : 0;
    // A lock file of more than one name is not this save's alone.
    if (create && !m_lockMade && namesOpened > 1)
        ReplaceSharedLock(lock, m_lock, m_lockMade, opened, made);
    if (m_lock < 0) {
        // A run that writes the save (or completes it) never goes on unguarded.
        if (opened.empty() && create && (m_save || mode == LOCK_EX)) {
            const std::string folder = std::filesystem::path(m_path).parent_path().string();
            return "the folder " + (folder.empty() ? std::string(".") : folder) + " cannot be written (" +
                   std::strerror(made) + ")";
        }
        if (opened.empty())
            return {};
        if (!m_save && opened.starts_with("cannot be opened")) {
            m_notes.push_back(lockPath + " " + opened + ": " + m_path + " is read without its lock");
            return {};
        }
        return lockPath + " " + opened + " (a run that saves " + m_path + " locks it, as a file of its own)";
    }
    std::string refusal;
    if (const int error = TakeLock(m_lock, mode); error == EWOULDBLOCK) {
        // Held by a run that may be leaving it: the file had other names, or its name here no
        // longer names it, or its names changed within the last second (a run that gave its
        // own name a file of its own holds the shared one until it has removed that name).
        struct stat info;
        const bool namesChanged =
            ::fstat(m_lock, &info) == 0 && Now(CLOCK_REALTIME) - Nanoseconds(info.st_ctim) < kSecond;
        passing = namesOpened > 1 || !StillNamed(lock.folder, lock.name, m_lock) || namesChanged;
        refusal = HeldRefusal(m_lock, mode, lockPath, m_path);
    } else if (error != 0) {
        refusal = lockPath + " cannot be locked (" + std::strerror(error) + "): no run could be kept from saving " +
                  m_path + " at the same time";
    } else if (!StillNamed(lock.folder, lock.name, m_lock)) {
        refusal = lockPath + " was replaced or removed while this run locked it: another run is saving " + m_path +
                  ", or was";
    }
    m_lockMode = refusal.empty() ? mode : 0;
    return refusal;
}

void HostSave::Release()
{
    // The lock file this run made goes only while no other run holds it: one that opened it
    // meanwhile keeps its lock on the file that is named there. Where the file system takes
    // no lock at all, none can hold it.
    FilePlace lock;
    std::string why;
    if (m_lock >= 0 && m_lockMade && m_folders->Find(std::string(SaveSuffix::kLock), lock, why) && TakeLock(m_lock, LOCK_EX) != EWOULDBLOCK &&
        StillNamed(lock.folder, lock.name, m_lock))
        ::unlinkat(lock.folder, lock.name.c_str(), 0);
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
}

}  // namespace GAME
