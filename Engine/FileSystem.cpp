#include "Engine/FileSystem.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <tuple>
#include <system_error>

#include "Engine/Engine.h"
#include "Engine/TextUtil.h"

namespace GAME {

namespace {

std::string CannotBeRead(int error)
{
    return std::string("cannot be read (") + std::strerror(error) + ")";
}

std::string LargerThan(uint64_t limit)
{
    return "is larger than " + std::to_string(limit) + " bytes";
}

// Why a file of this kind and size is no regular file to read whole: empty when it is one.
std::string KindRefusal(const struct stat& info, uint64_t limit)
{
    if (S_ISDIR(info.st_mode))
        return "is a folder, not a file";
    if (!S_ISREG(info.st_mode)) {
        const char* kind = S_ISFIFO(info.st_mode)   ? "a FIFO"
                           : S_ISCHR(info.st_mode)  ? "a character device"
                           : S_ISBLK(info.st_mode)  ? "a block device"
                           : S_ISSOCK(info.st_mode) ? "a socket"
                                                    : "of another kind";
        return std::string("is not a regular file (") + kind + ")";
    }
    if (static_cast<uint64_t>(info.st_size) > limit)
        return LargerThan(limit);
    return {};
}

// How long the reads of a stream may wait, from its open (ReadWholeStream).
struct StreamWaits {
    int silenceMs;   // for its first byte
    int readMs;      // for its end
};

// Reads `fd` to its end into `out`, one byte past `limit` at most, which tells a file that
// is too large whatever its size says (a device has none). A stream (`waits` given) is read
// as its bytes come, and given up when its writer sends nothing or its end does not come in
// time.
std::string ReadToEnd(int fd, std::string& out, size_t limit, const StreamWaits* waits)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point opened = Clock::now();
    char chunk[1 << 16];
    for (;;) {
        if (waits) {
            const int allowed = out.empty() ? std::min(waits->silenceMs, waits->readMs) : waits->readMs;
            const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - opened).count();
            pollfd wanted{fd, POLLIN, 0};
            const int ready = ::poll(&wanted, 1, static_cast<int>(std::max<decltype(passed)>(allowed - passed, 0)));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                return CannotBeRead(errno);
            if (ready == 0 && out.empty() && waits->silenceMs <= waits->readMs)
                return "sent nothing for " + std::to_string(waits->silenceMs) +
                       " ms (a pipe or a terminal nobody writes to)";
            if (ready == 0) {
                const size_t lines = static_cast<size_t>(std::count(out.begin(), out.end(), '\n')) +
                                     (out.empty() || out.back() == '\n' ? 0 : 1);
                return "sent " + CountedWord(out.size(), "byte") + " (" + CountedWord(lines, "line") +
                       ") but did not end within " + std::to_string(waits->readMs) +
                       " ms (a pipe or a terminal its writer keeps open)";
            }
        }
        const size_t room = std::min(sizeof chunk, limit + 1 - out.size());
        const ssize_t n = ::read(fd, chunk, room);
        if (n > 0) {
            out.append(chunk, static_cast<size_t>(n));
            if (out.size() > limit)
                return LargerThan(limit);
        } else if (n == 0) {
            return {};
        } else if (errno != EINTR && !(errno == EAGAIN && waits)) {
            return CannotBeRead(errno);
        }
    }
}

// OpenRegularFile, giving what the open file's fstat said too.
std::string OpenChecked(const std::string& path, int& fd, uint64_t limit, struct stat& info)
{
    fd = -1;
    // Looked at before it is opened: opening a pipe or a device may wait, or do more.
    if (::stat(path.c_str(), &info) != 0)
        return CannotBeRead(errno);
    if (std::string why = KindRefusal(info, limit); !why.empty())
        return why;
    // Not blocking at the open, and looked at again: the path may name another file by now.
    const int opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (opened < 0)
        return CannotBeRead(errno);
    std::string why = ::fstat(opened, &info) != 0 ? CannotBeRead(errno) : KindRefusal(info, limit);
    if (!why.empty()) {
        ::close(opened);
        return why;
    }
    fd = opened;
    return {};
}

}  // namespace

std::string OpenRegularFile(const std::string& path, int& fd, uint64_t limit)
{
    struct stat info;
    return OpenChecked(path, fd, limit, info);
}

std::string ReadOpenFile(int fd, std::string& out, size_t limit)
{
    return ReadToEnd(fd, out, limit, nullptr);
}

std::string ReadWholeFile(const std::string& path, std::string& out, size_t limit)
{
    out.clear();
    int fd = -1;
    struct stat info;
    std::string why = OpenChecked(path, fd, limit, info);
    if (why.empty()) {
        out.reserve(static_cast<size_t>(info.st_size));
        why = ReadToEnd(fd, out, limit, nullptr);
        ::close(fd);
    }
    if (!why.empty()) {
        out.clear();
        out.shrink_to_fit();
    }
    return why;
}

std::string ReadWholeStream(const std::string& path, std::string& out, size_t limit, int silenceMs, int readMs)
{
    out.clear();
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return CannotBeRead(errno);
    // Any kind but a folder: a pipe, a terminal, a device or a file.
    const auto refusal = [limit](const struct stat& kind) {
        return S_ISDIR(kind.st_mode) || S_ISREG(kind.st_mode) ? KindRefusal(kind, limit) : std::string();
    };
    if (std::string why = refusal(info); !why.empty())
        return why;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return CannotBeRead(errno);
    std::string why = ::fstat(fd, &info) != 0 ? CannotBeRead(errno) : refusal(info);
    const StreamWaits waits{std::max(silenceMs, 0), std::max(readMs, 0)};
    if (why.empty())
        why = ReadToEnd(fd, out, limit, &waits);
    ::close(fd);
    if (!why.empty()) {
        out.clear();
        out.shrink_to_fit();
    }
    return why;
}

std::string FindUnreadableFile(const std::string& folder, uint64_t limit, bool& cut, size_t most)
{
    cut = false;
    // Each folder is read once, from the path it really stands at (links resolved), and what
    // it holds kept by its device and inode: a folder linked into itself is met again and
    // again, each time counted, without reading it again or a path that grows past the forty
    // links the system resolves in one, so that the scan goes on to its bound.
    using Key = std::pair<dev_t, ino_t>;
    struct Folder {
        size_t entries = 0;
        std::vector<std::pair<Key, std::string>> subfolders;   // in name order
    };
    std::map<Key, Folder> read;
    // Each folder met, by its name and the folder met it stands in, to tell a file's path.
    struct Met {
        size_t parent;   // in `met`; npos for `folder` itself
        std::string name;
    };
    std::vector<Met> met{{std::string::npos, {}}};
    const auto shown = [&met](size_t at, const std::string& name) {
        std::string path = name;
        for (; met[at].parent != std::string::npos; at = met[at].parent)
            path = met[at].name + "/" + path;
        return path;
    };
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return {};
    // The folders met and not yet looked at, breadth first: each with the path to read it
    // from when it was not read yet.
    std::deque<std::tuple<Key, size_t, std::string>> waiting{{Key{info.st_dev, info.st_ino}, 0, folder}};
    size_t files = 0;
    for (; !waiting.empty(); waiting.pop_front()) {
        const auto [key, at, path] = waiting.front();   // a copy: the queue grows below
        const auto [known, fresh] = read.try_emplace(key);
        Folder& here = known->second;
        if (fresh && path.empty()) {   // met again before it was read: no path to read it by
            read.erase(known);
            continue;
        }
        if (!fresh) {
            if (files + here.entries > most) {
                cut = true;
                return {};
            }
            files += here.entries;
            for (const auto& [child, name] : here.subfolders) {
                met.push_back({at, name});
                waiting.emplace_back(child, met.size() - 1, std::string());
            }
            continue;
        }
        std::vector<std::string> names;
        std::error_code error;
        for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
            names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            if (++files > most) {
                cut = true;
                return {};
            }
            ++here.entries;
            struct stat entry;
            // A link to nothing is no file to read.
            if (::stat((path + "/" + name).c_str(), &entry) != 0)
                continue;
            if (!S_ISDIR(entry.st_mode)) {
                if (std::string why = KindRefusal(entry, limit); !why.empty())
                    return shown(at, name) + " " + why;
                continue;
            }
            const Key child{entry.st_dev, entry.st_ino};
            here.subfolders.emplace_back(child, name);
            met.push_back({at, name});
            std::error_code unresolved;
            std::string real;
            if (!read.count(child))
                real = std::filesystem::canonical(path + "/" + name, unresolved).string();
            waiting.emplace_back(child, met.size() - 1, unresolved ? std::string() : real);
        }
    }
    return {};
}

FileSystem& FileSystem::Get()
{
    static FileSystem instance;
    return instance;
}

FileSystem& Engine::GetFileSystem()
{
    return FileSystem::Get();
}

void FileSystem::SetRootDirectory(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_root = path;
}

std::string FileSystem::GetRootDirectory() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_root;
}

void FileSystem::GetMatchingFiles(const std::string& pattern, std::vector<std::string>& out) const
{
    std::string normalised = pattern;
    std::replace(normalised.begin(), normalised.end(), '\\', '/');
    const size_t slash = normalised.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : normalised.substr(0, slash + 1);
    const std::string glob = slash == std::string::npos ? normalised : normalised.substr(slash + 1);
    if (glob.empty())
        return;

    const std::filesystem::path root = GetRootDirectory();
    const std::filesystem::path directory = root / (folder.empty() ? std::string(".") : folder);
    std::error_code error;
    std::filesystem::directory_iterator it(directory, error);
    if (error)
        return;
    std::vector<std::string> names;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            break;
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        const std::string name = it->path().filename().string();
        if (fnmatch(glob.c_str(), name.c_str(), FNM_PERIOD) == 0)
            names.push_back(name);
    }
    // The folder lists in no fixed order; every run lists in one.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        out.push_back(folder + name);
}

}  // namespace GAME
