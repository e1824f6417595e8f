// The journal of a set closed together through one: its layout, and one entry's plan. Shared
// by the code that plans a journal's completion (JournalPlan.cpp) and the
// code that writes a journal and completes it (IOStreamCommit.cpp); of the rest, only a test
// that reads journals as they do includes it.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Engine/JournalPlan.h"
#include "Engine/SetFolders.h"
#include "Engine/TextUtil.h"

namespace GAME {

class IOStream;

// An entry of a journal; named outside the files' own names, since IOStreamWrite::SetJournal
// holds them.
namespace IOStreamJournal {
struct SetFile {
    std::string file;
    std::string temporary;
    std::string kept;
    FilePrint now;
    uint32_t had = 0;
    FilePrint was;
    uint64_t inode = 0;   // the new bytes' file, once written (0: not yet)
};
// What stands at a place as a plan saw it: nothing (0) or a regular file (1), its print and mark.
struct Seen {
    int kind = 0;
    FilePrint print;
    FileMark mark;
    bool operator==(const Seen&) const = default;
};
// What stands at `place` now, as Seen records it (its bytes read up to `most`).
Seen SeenNow(const FilePlace& place, uint64_t most);

// What finishing one entry of a journal does, decided before any file is touched, and what
// stood at its places then; or why it cannot be (`refusal`: the name of the file that is not
// the one the journal recorded).
struct EntryStep {
    FilePlace file, temporary, kept;
    Seen fileSeen, temporarySeen, keptSeen;
    uint64_t most = 0;   // the most bytes of its files a look reads
    bool temporaryToFile = false, keptToFile = false, removeFile = false, removeTemporary = false, removeKept = false;
    bool keepFirst = false;     // the file there is kept aside before its new bytes are renamed over it
    bool fileWritten = false;   // the file there is the new bytes' own file, bound by its inode
    std::string refusal;
    bool missing = false;       // the refused place is a temporary that is gone
};

// The journal of a set closed together through one, in the keyed stream: a block of the
// unsigned "layout" (kJournalLayout), the unsigned "state" (JournalState), the unsigned
// "files", then for each file the string "file" (its path after the stem), the string
// "temporary" (the tail after its path its new bytes wait at; empty: the file is removed),
// the string "kept" (the tail after its path its previous file is kept aside at; empty: none
// is kept), the unsigned "size" and "crc" of the new bytes (0 for a file removed), the
// unsigned "had" (1: a file stood there when the save began), the "wasSize" and "wasCrc"
// of that file, and the "inode" and "inodeHigh" (its low and high 32 bits) of the file the
// new bytes were written to (0 before they were: a file of the same bytes that a user put
// there is not the set's). The earlier layouts are read too: the first has no "layout" and
// its entries only their three names; the second has no "inode" and "inodeHigh".
enum JournalState : uint32_t { kJournalWriting = 0, kJournalCommitted = 1, kJournalUndoing = 2 };
constexpr uint32_t kJournalLayout = 3;
constexpr uint32_t kMaxJournalFiles = 16384;
constexpr size_t kMaxJournalBytes = size_t{16} << 20;

// A path in a message, as every message prints one (QuotedPath).
inline std::string Quoted(const std::string& path) { return QuotedPath(path); }

// "WHAT "PATH" failed: " and errno's text.
inline std::string SystemError(const std::string& what, const std::string& path)
{
    return what + " " + Quoted(path) + " failed: " + std::strerror(errno);
}

// Streams a journal in `layout` (read: the layout it is of) and `state`, and its entries.
void StreamJournal(IOStream& stream, uint32_t& layout, uint32_t& state, std::vector<SetFile>& entries);
}  // namespace IOStreamJournal

// The two files that include this header name these as their own (in the library's unity
// build they are one translation unit, with other files' helpers of the same names).
namespace {
using IOStreamJournal::EntryStep;
using IOStreamJournal::kJournalCommitted;
using IOStreamJournal::kJournalLayout;
using IOStreamJournal::kJournalUndoing;
using IOStreamJournal::kJournalWriting;
using IOStreamJournal::kMaxJournalBytes;
using IOStreamJournal::kMaxJournalFiles;
using IOStreamJournal::Quoted;
using IOStreamJournal::Seen;
using IOStreamJournal::SeenNow;
using IOStreamJournal::SetFile;
using IOStreamJournal::StreamJournal;
using IOStreamJournal::SystemError;
}  // namespace

// The plan: the folders it was read in, the journal's place and what stood there, and each
// entry's step by its file's name after the stem.
struct JournalPlan::Steps {
    SetFolders* folders = nullptr;
    FilePlace journal;
    IOStreamJournal::Seen journalSeen, temporarySeen;
    bool there = false;              // a journal is there
    bool dropTemporary = false;      // and its own temporary, which goes
    bool inPlace = false;            // Apply put every new file in place
    std::vector<std::pair<std::string, IOStreamJournal::EntryStep>> entries;
    uint32_t layout = 0;              // the journal read, when it reads
    std::vector<IOStreamJournal::SetFile> recorded;
};

}  // namespace GAME
