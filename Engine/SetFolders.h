// The folders of a set of files closed together (a save and its parts), each opened once and
// its files named relative to that handle: a folder renamed, or replaced by a link to
// another, while the set is written changes nothing outside the folders that were opened.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

// Where a file of a set lies: the handle of its folder (owned by the SetFolders that gave
// it) and its name there; `path` names it in messages.
struct FilePlace {
    int folder = -1;
    std::string name;
    std::string path;
};

// What a file holds: its size and the CRC-32 of its bytes.
struct FilePrint {
    uint32_t size = 0;
    uint32_t crc = 0;
    bool operator==(const FilePrint&) const = default;
};

// What tells one file from another of the same bytes: where it lies (its device and inode)
// and when it last changed (its change time, in nanoseconds), which writing, renaming or
// linking it moves on and nobody can set back.
struct FileMark {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t changed = 0;
    bool operator==(const FileMark&) const = default;
};

class SetFolders {
public:
    // Opens the folder of `stem` (the part of a path before its last '/', "." without one).
    // A link the user named on the way is followed: the folder is the one it names now.
    explicit SetFolders(const std::string& stem);
    ~SetFolders();
    SetFolders(const SetFolders&) = delete;
    SetFolders& operator=(const SetFolders&) = delete;

    // Empty when the folder is open, else why not.
    const std::string& GetError() const { return m_error; }
    // The place of `stem` + `suffix`: each folder the suffix steps into is opened relative to
    // the one before, without following a link, once (and made when `make`, remembered in
    // Made()); a folder that is not there gives the folder -1 (nothing lies there). False
    // (why) when a folder on the way cannot be opened or is a link, or a step is empty, "."
    // or "..".
    bool Find(const std::string& suffix, FilePlace& place, std::string& why, bool make = false);
    // The folders Find made, deepest last.
    const std::vector<std::string>& Made() const { return m_made; }
    // Removes the folders Find made, when empty, deepest first.
    void RemoveMade();
    // Makes the renames in every folder opened durable: empty when each folder is synced (or
    // its file system syncs no folder: EINVAL, EBADF), else why not, the first failure. Every
    // folder is tried all the same.
    std::string SyncAll() const;
    // Whether each folder Find opened under the stem's folder is still the one its name
    // gives there: opened again by name relative to its parent's handle, without following a
    // link, it must be the very folder held (same device and inode). False (why) when one was
    // moved away, replaced, or made a link since.
    bool StillHeld(std::string& why) const;
    int Base() const { return m_base; }

private:
    // The handle of the folder that holds `under` (a path under the stem's folder), and its
    // `name` there: -1 when that folder is not open.
    int Parent(const std::string& under, std::string& name) const;

    int m_base = -1;
    std::string m_stem;
    std::string m_folder;   // the stem's folder, as named
    std::string m_leaf;     // the stem's name in it
    std::string m_error;
    std::vector<std::pair<std::string, int>> m_opened;   // by their path under the folder
    std::vector<std::string> m_made;
};

// What stands at `place`, looked at without following a link: 0 none (or no folder), 1 a regular file
// (its print in `print`, its mark in `mark` when given; one larger than `readUpTo` bytes is
// not read: its size alone, with crc 0), -1 anything else (a folder, a link, a device) or an
// error.
int LookAt(const FilePlace& place, FilePrint& print, uint64_t readUpTo, FileMark* mark = nullptr);
// Reads the regular file at `place`, never through a link, into `bytes`, at most `limit` of
// them, and the mark of the file read into `mark` when given: empty when read; empty and
// `absent` when nothing is there (or no folder); else why not: "is a link", "is not a regular
// file", "cannot be read (REASON)", or ReadOpenFile's.
std::string ReadAt(const FilePlace& place, std::string& bytes, size_t limit, bool& absent, FileMark* mark = nullptr);
// What stands at `place` that is no regular file, in words: "a link", "a folder", "a FIFO",
// "a socket", "a device"; empty when nothing or a regular file does (or it cannot be looked at).
std::string KindAt(const FilePlace& place);
// The print of `size` bytes.
FilePrint PrintOf(const void* bytes, size_t size);

// One bound for every name taken beside a file (a set's temporary and kept files, a way out's
// NAME.moved.N, a folder's probe): its serial is below kNameSerials, and at most kNameSerials
// names are tried. So the longest name each takes is known before it is taken.
inline constexpr unsigned kNameSerials = 10000;
// The next serial of a process-wide `counter`, wrapping below kNameSerials.
unsigned NextSerial(std::atomic<unsigned>& counter);
// A name no file in `folder` bears, the first of at most kNameSerials names `next` gives that
// the folder answers is free: empty when none is, errno saying why. An empty name `next` gives
// is passed over. A name the folder cannot hold (ENAMETOOLONG) is never free: it ends the search,
// as does any answer but "taken".
std::string FreeName(int folder, const std::function<std::string()>& next);

}  // namespace GAME
