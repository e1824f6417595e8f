#include "Engine/SetFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Engine/Crc32.h"
#include "Engine/FileSystem.h"

namespace GAME {

SetFolders::SetFolders(const std::string& stem)
{
    const size_t slash = stem.find_last_of('/');
    m_folder = slash == std::string::npos ? "." : slash == 0 ? "/" : stem.substr(0, slash);
    m_leaf = slash == std::string::npos ? stem : stem.substr(slash + 1);
    m_stem = stem;
    m_base = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_base < 0)
        m_error = "opening the folder \"" + m_folder + "\" failed: " + std::strerror(errno);
}

SetFolders::~SetFolders()
{
    for (const auto& [name, fd] : m_opened)
        ::close(fd);
    if (m_base >= 0)
        ::close(m_base);
}

bool SetFolders::Find(const std::string& suffix, FilePlace& place, std::string& why, bool make)
{
    const std::string relative = m_leaf + suffix;
    place = {m_base, relative, m_stem + suffix};
    if (m_base < 0) {
        why = m_error;
        return false;
    }
    size_t start = 0;
    for (size_t slash; (slash = relative.find('/', start)) != std::string::npos; start = slash + 1) {
        const std::string step = relative.substr(start, slash - start);
        const std::string under = relative.substr(0, slash);
        if (step.empty() || step == "." || step == "..") {
            why = "\"" + place.path + "\" steps through \"" + step + "\", no folder of the set";
            return false;
        }
        auto opened = std::find_if(m_opened.begin(), m_opened.end(), [&](const auto& o) { return o.first == under; });
        if (opened == m_opened.end()) {
            if (make && ::mkdirat(place.folder, step.c_str(), 0777) == 0)
                m_made.push_back(under);
            const int fd = ::openat(place.folder, step.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) {
                // No folder there: nothing of the set lies under it.
                place.folder = -1;
                place.name = relative.substr(relative.find_last_of('/') + 1);
                return true;
            }
            if (fd < 0) {
                // A link refused with O_NOFOLLOW and O_DIRECTORY together is told "Not a
                // directory": what stands there is said as what it is.
                const int error = errno;
                const std::string kind = KindAt({place.folder, step, {}});
                why = "opening the folder \"" + m_folder + "/" + under + "\" failed: " +
                      (kind == "a link" ? std::string("it is a link (the set keeps its files in a folder of its own)")
                       : !kind.empty()  ? "it is " + kind + ", not a folder"
                                        : std::string(std::strerror(error)));
                return false;
            }
            opened = m_opened.insert(m_opened.end(), {under, fd});
        }
        place.folder = opened->second;
    }
    place.name = relative.substr(start);
    if (place.name.empty() || place.name == "." || place.name == "..") {
        why = "\"" + place.path + "\" names no file";
        return false;
    }
    return true;
}

int SetFolders::Parent(const std::string& under, std::string& name) const
{
    const size_t slash = under.find_last_of('/');
    name = under.substr(slash == std::string::npos ? 0 : slash + 1);
    if (slash == std::string::npos)
        return m_base;
    const std::string parent = under.substr(0, slash);
    const auto opened =
        std::find_if(m_opened.begin(), m_opened.end(), [&](const auto& o) { return o.first == parent; });
    return opened == m_opened.end() ? -1 : opened->second;
}

void SetFolders::RemoveMade()
{
    for (auto made = m_made.rbegin(); made != m_made.rend(); ++made) {
        std::string name;
        if (const int folder = Parent(*made, name); folder >= 0)
            ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    }
    m_made.clear();
}

std::string SetFolders::SyncAll() const
{
    std::string why;
    const auto sync = [&](int fd, const std::string& shown) {
        // A file system that cannot sync a folder at all says so (EINVAL, EBADF): nothing is
        // lost by going on there.
        if (fd >= 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EBADF && why.empty())
            why = "syncing the folder \"" + shown + "\" failed: " + std::strerror(errno);
    };
    sync(m_base, m_folder);
    for (const auto& [name, fd] : m_opened)
        sync(fd, m_folder + "/" + name);
    return why;
}

bool SetFolders::StillHeld(std::string& why) const
{
    const std::string shown = m_stem.substr(0, m_stem.size() - m_leaf.size());
    for (const auto& [under, fd] : m_opened) {
        std::string name;
        const int parent = Parent(under, name);
        const int again =
            parent < 0 ? -1 : ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat held, named;
        const bool same = again >= 0 && ::fstat(fd, &held) == 0 && ::fstat(again, &named) == 0 &&
                          held.st_dev == named.st_dev && held.st_ino == named.st_ino;
        if (again >= 0)
            ::close(again);
        if (!same) {
            why = "the folder \"" + shown + under + "\" was moved or replaced since the set's folders were opened";
            return false;
        }
    }
    return true;
}

namespace {

FileMark MarkOf(const struct stat& info)
{
    return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
            static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

}  // namespace

FilePrint PrintOf(const void* bytes, size_t size)
{
    return {static_cast<uint32_t>(std::min<size_t>(size, UINT32_MAX)), Crc32(bytes, size)};
}

std::string ReadAt(const FilePlace& place, std::string& bytes, size_t limit, bool& absent, FileMark* mark)
{
    bytes.clear();
    const int fd = place.folder < 0 ? -1
                                    : ::openat(place.folder, place.name.c_str(),
                                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    absent = fd < 0 && (place.folder < 0 || errno == ENOENT);
    if (absent)
        return {};
    if (fd < 0)
        return errno == ELOOP ? "is a link" : "cannot be read (" + std::string(std::strerror(errno)) + ")";
    struct stat info;
    const std::string why = ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ? "is not a regular file"
                                                                             : ReadOpenFile(fd, bytes, limit);
    if (mark && why.empty())
        *mark = MarkOf(info);
    ::close(fd);
    return why;
}

std::string KindAt(const FilePlace& place)
{
    struct stat info;
    if (place.folder < 0 || ::fstatat(place.folder, place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    switch (info.st_mode & S_IFMT) {
    case S_IFREG: return {};
    case S_IFLNK: return "a link";
    case S_IFDIR: return "a folder";
    case S_IFIFO: return "a FIFO";
    case S_IFSOCK: return "a socket";
    default: return "a device";
    }
}

int LookAt(const FilePlace& place, FilePrint& print, uint64_t readUpTo, FileMark* mark)
{
    print = {};
    if (mark)
        *mark = {};
    if (place.folder < 0)
        return 0;
    const int fd = ::openat(place.folder, place.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? 0 : -1;
    struct stat info;
    int kind = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? 1 : -1;
    if (kind == 1)
        print.size = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(info.st_size), UINT32_MAX));
    if (kind == 1 && mark)
        *mark = MarkOf(info);
    // A file past the bound is told by its size alone; what is read goes no further.
    for (uint64_t left = print.size; kind == 1 && print.size <= readUpTo && left > 0;) {
        unsigned char chunk[65536];
        const ssize_t n = ::read(fd, chunk, static_cast<size_t>(std::min<uint64_t>(left, sizeof(chunk))));
        if (n > 0) {
            print.crc = Crc32(chunk, static_cast<size_t>(n), print.crc);
            left -= static_cast<uint64_t>(n);
        } else if (n == 0 || errno != EINTR) {
            kind = -1;
        }
    }
    ::close(fd);
    return kind;
}

unsigned NextSerial(std::atomic<unsigned>& counter) { return counter.fetch_add(1) % kNameSerials; }

std::string FreeName(int folder, const std::function<std::string()>& next)
{
    for (unsigned tries = 0; tries < kNameSerials; ++tries) {
        const std::string name = next();
        struct stat info;
        if (name.empty() || ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        if (errno == ENOENT)
            return name;
        return {};
    }
    errno = EEXIST;
    return {};
}

}  // namespace GAME
