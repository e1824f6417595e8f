// IOStreamWrite's files: a writer's bytes put in place through a temporary file, sets of
// writers closed together (in order, or through a journal), and a journal left by a process
// that ended midway completed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <tuple>

#include "Engine/Engine.h"
#include "Engine/FileSystem.h"
#include "Engine/IOStreamReadWrite.h"
#include "Engine/JournalPlan.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/SetFolders.h"
#include "Engine/TextUtil.h"

namespace GAME {

// An entry of a journal (its layout is below); named outside this file's own names, since
// IOStreamWrite::SetJournal holds them.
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
Seen SeenNow(const FilePlace& place, uint64_t most)
{
    Seen now;
    now.kind = LookAt(place, now.print, most, &now.mark);
    return now;
}
// Whether what stands at `place` now is still the file `seen` there: the same bytes in the
// same inode. Its change time may have moved: a link to it that the completion or another
// run made (a save of a copy made by hard links shares the inode) moves it, not its bytes.
bool StillSeen(const FilePlace& place, uint64_t most, const Seen& seen)
{
    Seen now = SeenNow(place, most);
    now.mark.changed = seen.mark.changed;
    return now == seen;
}

// What finishing one entry of a journal does, decided before any file is touched, and what
// stood at its places then; or why it cannot be (`refusal`: the name of the file that is not
// the one the journal recorded; `changed`: it is, but changed after the journal was written).
struct EntryStep {
    FilePlace file, temporary, kept;
    Seen fileSeen, temporarySeen, keptSeen;
    uint64_t most = 0;   // the most bytes of its files a look reads
    bool temporaryToFile = false, keptToFile = false, removeFile = false, removeTemporary = false, removeKept = false;
    bool keepFirst = false;     // the file there is kept aside before its new bytes are renamed over it
    bool fileWritten = false;   // the file there is the new bytes' own file, bound by its inode
    std::string refusal;
    bool changed = false;
    bool missing = false;       // the refused place is a temporary that is gone
};
}  // namespace IOStreamJournal

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string SystemError(const std::string& what, const std::string& path)
{
    return what + " " + Quoted(path) + " failed: " + std::strerror(errno);
}

// Keeps the file `name` of `folder` aside at `kept`: by a hard link, which leaves it in its
// place meanwhile, or, on a file system without links, by a rename (`moved`), which leaves it
// missing until its new bytes are renamed in. True when kept; else false, errno saying why
// (ENOENT: no file there).
bool KeepAside(int folder, const std::string& name, const std::string& kept, bool& moved)
{
    moved = false;
    if (::linkat(folder, name.c_str(), folder, kept.c_str(), 0) == 0)
        return true;
    moved = errno != ENOENT && ::renameat(folder, name.c_str(), folder, kept.c_str()) == 0;
    return moved;
}

// A tail for a name beside a file (".PID.SERIAL" then `suffix`) that no other writer of this
// or another process takes.
std::string FreshTail(const char* suffix)
{
    static std::atomic<unsigned> s_serial{0};
    return "." + std::to_string(::getpid()) + "." + std::to_string(s_serial++) + suffix;
}

// Whether `tail` is one FreshTail(`suffix`) makes.
bool IsFreshTail(const std::string& tail, std::string_view suffix)
{
    if (!tail.ends_with(suffix))
        return false;
    const std::string_view numbers = std::string_view(tail).substr(0, tail.size() - suffix.size());
    int dots = 0;
    bool digit = false;
    for (const char c : numbers) {
        if (c == '.') {
            if (dots > 0 && !digit)
                return false;
            ++dots, digit = false;
        } else if (c >= '0' && c <= '9' && dots > 0) {
            digit = true;
        } else {
            return false;
        }
    }
    return numbers.starts_with('.') && dots == 2 && digit;
}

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

using IOStreamJournal::SetFile;

void StreamJournal(IOStream& stream, uint32_t& layout, uint32_t& state, std::vector<SetFile>& entries)
{
    stream.BeginBlock();
    if (stream.IsReading() && !stream.Failed() && stream.IsNextKey("state")) {
        layout = 1;
    } else {
        stream.StreamUInt32("layout", layout);
        if (layout != 2 && layout != kJournalLayout)
            stream.Refuse("holds the unknown layout " + std::to_string(layout));
    }
    stream.StreamUInt32("state", state);
    uint32_t count = static_cast<uint32_t>(entries.size());
    stream.StreamUInt32("files", count);
    if (!stream.CheckCount("files", count, kMaxJournalFiles, "file"))
        return;
    entries.resize(count);
    for (SetFile& entry : entries) {
        stream.StreamString("file", entry.file);
        stream.StreamString("temporary", entry.temporary);
        stream.StreamString("kept", entry.kept);
        // The first layout kept aside only a file that stood there.
        if (layout == 1)
            entry.had = !entry.kept.empty();
        if (layout >= 2) {
            stream.StreamUInt32("size", entry.now.size);
            stream.StreamUInt32("crc", entry.now.crc);
            stream.StreamUInt32("had", entry.had);
            stream.StreamUInt32("wasSize", entry.was.size);
            stream.StreamUInt32("wasCrc", entry.was.crc);
        }
        if (layout >= kJournalLayout) {
            uint32_t low = static_cast<uint32_t>(entry.inode), high = static_cast<uint32_t>(entry.inode >> 32);
            stream.StreamUInt32("inode", low);
            stream.StreamUInt32("inodeHigh", high);
            entry.inode = uint64_t{high} << 32 | low;
        }
        if (stream.Failed())
            return;
    }
    if (!stream.Failed())
        stream.EndBlock();
}

// Why a journal's entry is none its set wrote, naming the name it refuses: its file steps up
// out of a folder or is no file of the set (`own`), its temporary or kept file is not named
// as the set names its own (tails FreshTail makes), or its sizes and flags are none a set
// records. Empty when it is one of the set's.
std::string ForeignEntry(const std::string& stem, const SetFile& entry, IOStreamWrite::OwnFile own)
{
    const std::string file = stem + EscapedExcerpt(entry.file);
    if (("/" + entry.file + "/").find("/../") != std::string::npos || entry.file.find('\0') != std::string::npos ||
        !own(stem, entry.file, false))
        return "names " + Quoted(file) + ", which is no file of the set";
    if (!entry.temporary.empty() && !IsFreshTail(entry.temporary, ".tmp"))
        return "names " + Quoted(file + EscapedExcerpt(entry.temporary)) +
               " as the new bytes' temporary, a name the set never gives one";
    if (!entry.kept.empty() && !IsFreshTail(entry.kept, ".old.tmp"))
        return "names " + Quoted(file + EscapedExcerpt(entry.kept)) +
               " as the previous file kept aside, a name the set never gives one";
    if (entry.had > 1 || entry.now.size > IOStreamFormat::kMaxSize || entry.was.size > IOStreamFormat::kMaxSize ||
        (!entry.kept.empty() && entry.had != 1) || (entry.temporary.empty() && !entry.kept.empty()))
        return "records " + Quoted(file) + " with sizes or flags no entry of the set has";
    return {};
}

// The bytes of the journal at `place`, read without following a link: empty when read,
// else why not; empty and `absent` when there is none.
std::string ReadJournalBytes(const FilePlace& place, std::string& bytes, bool& absent, FileMark* mark = nullptr)
{
    const std::string why = ReadAt(place, bytes, kMaxJournalBytes, absent, mark);
    return why == "is a link" ? why + " (a journal is read only where its save lies)" : why;
}

// Reads the journal at `place`, its bytes into `bytes` and the mark of the file read: empty when it reads, is of a
// layout a journal has, holds a state a journal has and names only the set's files (`own`),
// each once, else why not; empty and `absent` when there is none.
std::string ReadJournal(const FilePlace& place, const std::string& stem, IOStreamWrite::OwnFile own,
                        uint32_t& layout, uint32_t& state, std::vector<SetFile>& entries, bool& absent,
                        std::string& bytes, FileMark& mark)
{
    std::string why = ReadJournalBytes(place, bytes, absent, &mark);
    if (!why.empty() || absent)
        return why;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (why = IOStreamRead::CheckForm({data, bytes.size()}); why.empty()) {
        IOStreamRead stream(data, bytes.size());
        StreamJournal(stream, layout, state, entries);
        why = stream.GetError();
    }
    if (!why.empty())
        return "does not read (" + why + ")";
    if (state > kJournalUndoing)
        return "holds the unknown state " + std::to_string(state) + " (a journal's is 0, 1 or 2)";
    std::vector<std::string> named;
    for (const SetFile& entry : entries) {
        const std::string name = Quoted(stem + EscapedExcerpt(entry.file));
        if (std::string why = ForeignEntry(stem, entry, own); !why.empty())
            return why;
        if (entry.temporary.empty() && !own(stem, entry.file, true))
            return "would remove " + name + ", a file the set never removes";
        for (const std::string* tail : {&entry.file, &entry.temporary, &entry.kept})
            if (tail == &entry.file || !tail->empty())
                named.push_back(entry.file + (tail == &entry.file ? "" : *tail));
    }
    std::sort(named.begin(), named.end());
    if (const auto twice = std::adjacent_find(named.begin(), named.end()); twice != named.end())
        return "names " + Quoted(stem + EscapedExcerpt(*twice)) + " twice";
    return {};
}

using IOStreamJournal::EntryStep;
using IOStreamJournal::Seen;
using IOStreamJournal::SeenNow;
using IOStreamJournal::StillSeen;

// What stands at each of the entry's places, and the step that completes it in `state`: a
// journal touches a file only when its size and CRC are the ones it recorded for it (the new
// bytes for a temporary or a new file, the file that stood there for a kept or removed one),
// and before the record of the renames a temporary cut short. A new file is the set's only
// in the inode its bytes were written to; a journal of the second layout recorded none, so it
// binds a new file by its bytes alone, which serves only to complete it forwards. A file is
// removed only when it changed no later than the journal (`journalChanged`) was written: the
// set's own changed before, and one changed since is not shown to be the set's.
EntryStep PlanEntry(uint32_t layout, uint32_t state, int64_t journalChanged, const SetFile& e, EntryStep step)
{
    step.most = std::max(e.now.size, e.was.size);
    const auto look = [&](const FilePlace& place, Seen& seen) {
        seen = SeenNow(place, step.most);
        return seen.kind;
    };
    const int fileKind = look(step.file, step.fileSeen);
    const int temporaryKind = e.temporary.empty() ? 0 : look(step.temporary, step.temporarySeen);
    const int keptKind = e.kept.empty() ? 0 : look(step.kept, step.keptSeen);
    const FilePrint& file = step.fileSeen.print;
    const FilePrint& temporary = step.temporarySeen.print;
    const FilePrint& kept = step.keptSeen.print;
    const auto written = [&](const Seen& seen) {
        return layout < kJournalLayout || (e.inode != 0 && seen.mark.inode == e.inode);
    };
    // The new bytes are the set's only in the file they were written to: a copy of them a
    // user put there is not.
    const bool fileIsNew = fileKind == 1 && file == e.now && !e.temporary.empty() && written(step.fileSeen);
    const bool fileWas = fileKind == 0 || (fileKind == 1 && e.had && file == e.was);
    const auto refuse = [&](const FilePlace& place) {
        step.refusal = place.path;
        return step;
    };
    step.fileWritten = fileIsNew && layout >= kJournalLayout;
    if (keptKind != 0 && !(keptKind == 1 && kept == e.was))
        return refuse(step.kept);
    step.removeKept = keptKind == 1;
    const bool temporaryIsNew = temporaryKind == 1 && temporary == e.now && written(step.temporarySeen);
    if (state == kJournalWriting) {
        if (temporaryKind != 0 && !(temporaryKind == 1 && temporary.size <= e.now.size))
            return refuse(step.temporary);
        step.removeTemporary = temporaryKind == 1;
    } else if (state == kJournalCommitted && e.temporary.empty()) {
        if (!fileWas)
            return refuse(step.file);
        step.removeFile = fileKind == 1;
    } else if (state == kJournalCommitted) {
        if (temporaryKind != 0 && (!temporaryIsNew || !fileWas))
            return refuse(temporaryIsNew ? step.file : step.temporary);
        if (temporaryKind == 0 && !fileIsNew) {
            step.missing = fileWas;
            return refuse(fileWas ? step.temporary : step.file);
        }
        step.temporaryToFile = temporaryKind == 1;
        // The file replaced is kept aside first, as the save does: a removal still to come is
        // checked against the list it may be.
        step.keepFirst = step.temporaryToFile && !e.kept.empty() && keptKind == 0 && fileKind == 1;
    } else if (!e.temporary.empty()) {
        // Undoing: what was kept aside goes back; a new file where there was none goes.
        if (temporaryKind != 0 && !temporaryIsNew)
            return refuse(step.temporary);
        step.removeTemporary = temporaryKind == 1;
        // A kept file that is a hard link of the file there is that file, never replaced: the
        // link alone goes (a rename of one link over another does nothing).
        const bool keptIsFile = keptKind == 1 && fileKind == 1 && step.keptSeen.mark.device == step.fileSeen.mark.device &&
                                step.keptSeen.mark.inode == step.fileSeen.mark.inode;
        step.keptToFile = keptKind == 1 && !keptIsFile;
        if (keptKind == 1 ? !(fileWas || fileIsNew) : e.had ? !fileWas : !(fileKind == 0 || fileIsNew))
            return refuse(step.file);
        step.removeFile = !e.had && temporaryKind == 0 && fileIsNew;
    }
    if (step.removeFile && step.fileSeen.mark.changed > journalChanged) {
        step.changed = true;
        return refuse(step.file);
    }
    return step;
}

// Does a planned entry's steps, each only while its places hold what the plan saw there:
// empty when done, else why not (a place changed, or a step failed), and what is left of
// the journal is left for the next completion.
std::string ApplyEntry(EntryStep& step)
{
    // A temporary or kept place the entry does not name is its file's own: nothing was seen there.
    const std::tuple<const FilePlace*, const Seen*, bool> places[] = {
        {&step.file, &step.fileSeen, true},
        {&step.temporary, &step.temporarySeen, step.temporary.name != step.file.name},
        {&step.kept, &step.keptSeen, step.kept.name != step.file.name}};
    for (const auto& [place, seen, named] : places) {
        if (named ? !StillSeen(*place, step.most, *seen) : Seen{} != *seen)
            return Quoted(place->path) + " changed after the completion was planned: it stops there";
    }
    if (step.keepFirst) {
        if (bool moved; !KeepAside(step.file.folder, step.file.name, step.kept.name, moved))
            return SystemError("keeping the previous", step.file.path);
        step.keptSeen = SeenNow(step.kept, step.most);
        step.removeKept = true;
    }
    if (step.temporaryToFile && ::renameat(step.temporary.folder, step.temporary.name.c_str(), step.file.folder,
                                           step.file.name.c_str()) != 0)
        return SystemError("renaming to", step.file.path);
    if (step.keptToFile &&
        ::renameat(step.kept.folder, step.kept.name.c_str(), step.file.folder, step.file.name.c_str()) != 0)
        return SystemError("putting back", step.file.path);
    if (step.removeFile && ::unlinkat(step.file.folder, step.file.name.c_str(), 0) != 0)
        return SystemError("removing", step.file.path);
    if (step.removeTemporary && ::unlinkat(step.temporary.folder, step.temporary.name.c_str(), 0) != 0)
        return SystemError("removing", step.temporary.path);
    return {};
}

// Removes an entry's kept file once every entry's steps are done (a kept file renamed back
// is gone already), while it is the file the plan saw there (its change time moved when the
// completion renamed over the link it shared). The previous save's files kept aside go last:
// a completion stopped midway still holds the earlier save's list of its parts, which a
// removal left to do is checked against.
std::string DropKept(const EntryStep& step)
{
    if (!step.removeKept || step.keptToFile)
        return {};
    if (!StillSeen(step.kept, step.most, step.keptSeen))
        return Quoted(step.kept.path) + " changed after the completion was planned: it stops there";
    if (::unlinkat(step.kept.folder, step.kept.name.c_str(), 0) != 0)
        return SystemError("removing", step.kept.path);
    return {};
}

// Whether `bytes` are a journal's first bytes, or all of them: the stream's header as far as
// they go. A journal's writer killed while it wrote leaves such a file, cut anywhere.
bool StartsAsJournal(const std::string& bytes)
{
    unsigned char header[IOStreamFormat::kHeaderSize];
    std::memcpy(header, IOStreamFormat::kMagic, sizeof IOStreamFormat::kMagic);
    NetBytes::StoreU32(header + sizeof IOStreamFormat::kMagic, IOStreamFormat::kVersion);
    return std::memcmp(bytes.data(), header, std::min(bytes.size(), sizeof header)) == 0;
}

// What a user does to finish by hand a journal of an earlier layout that is not completed:
// the renames and removals its save would make of the files of its entries there now, then
// the journal's removal. At most a few steps are named; the rest are counted.
std::string HandSteps(SetFolders& folders, const std::string& stem, uint32_t state,
                      const std::vector<SetFile>& entries, const FilePlace& journal)
{
    constexpr size_t kMaxNamed = 8;
    std::vector<std::string> steps;
    for (const SetFile& e : entries) {
        FilePlace file;
        std::string why;
        if (!folders.Find(e.file, file, why))
            continue;
        const std::string shown = Quoted(stem + EscapedExcerpt(e.file));
        // The path of the file with `tail` after it when one stands there, else empty.
        const auto there = [&](const std::string& tail) {
            FilePlace place = file;
            place.name += tail;
            FilePrint print;
            return LookAt(place, print, 0) == 1 ? Quoted(stem + EscapedExcerpt(e.file + tail)) : std::string();
        };
        const std::string temporary = e.temporary.empty() ? std::string() : there(e.temporary);
        const std::string kept = e.kept.empty() ? std::string() : there(e.kept);
        const bool fileThere = !there("").empty();
        // A kept file that is a hard link of the file there is that file: the save never
        // replaced it, and the link alone goes.
        FilePlace keptPlace = file;
        keptPlace.name += e.kept;
        FileMark fileMark, keptMark;
        FilePrint print;
        const bool keptIsFile = !kept.empty() && fileThere && LookAt(file, print, 0, &fileMark) == 1 &&
                                LookAt(keptPlace, print, 0, &keptMark) == 1 && fileMark.device == keptMark.device &&
                                fileMark.inode == keptMark.inode;
        if (state == kJournalCommitted) {
            if (e.temporary.empty() && fileThere)
                steps.push_back("remove " + shown);
            if (!temporary.empty())
                steps.push_back("rename " + temporary + " to " + shown);
        } else if (state == kJournalUndoing && keptIsFile) {
            steps.push_back("remove " + kept);
        } else if (state == kJournalUndoing && !kept.empty()) {
            steps.push_back("rename " + kept + " to " + shown);
        } else if (state == kJournalUndoing && !e.temporary.empty() && e.kept.empty() && temporary.empty() &&
                   fileThere) {
            steps.push_back("remove " + shown + " if its save wrote it (none stood there before)");
        }
        if (!temporary.empty() && state != kJournalCommitted)
            steps.push_back("remove " + temporary);
        if (!kept.empty() && state != kJournalUndoing)
            steps.push_back("remove " + kept);
    }
    std::string text;
    for (size_t i = 0; i < steps.size() && i < kMaxNamed; ++i)
        text += steps[i] + ", ";
    if (steps.size() > kMaxNamed)
        text += "and " + CountedWord(steps.size() - kMaxNamed, "step") + " more of the kind, ";
    return text + (text.empty() ? "remove " : "then remove ") + Quoted(journal.path);
}

// The files a journal's save left beside its parts that no save keeps: each new bytes'
// temporary there, and each previous file kept aside while the file it was kept from is there.
std::vector<std::string> LeftFiles(SetFolders& folders, const std::string& stem, const std::vector<SetFile>& entries)
{
    std::vector<std::string> left;
    for (const SetFile& e : entries) {
        FilePlace file;
        std::string why;
        FilePrint print;
        if (!folders.Find(e.file, file, why))
            continue;
        const bool fileThere = LookAt(file, print, 0) == 1;
        for (const std::string* tail : {&e.temporary, &e.kept}) {
            FilePlace place = file;
            place.name += *tail;
            if (!tail->empty() && (tail == &e.temporary || fileThere) && LookAt(place, print, 0) == 1)
                left.push_back(stem + EscapedExcerpt(e.file + *tail));
        }
    }
    return left;
}

// Why a journal of an earlier layout (`layout`) in `state` is not completed; empty when it
// is completed as this build's are. The second layout is completed forwards, and before its
// renames were recorded: either way it puts in place only files of the size and CRC-32 it
// recorded, or removes only what stood there before its save. Its undo would remove new
// files bound by their bytes alone, and the first layout recorded no file's size or CRC-32.
std::string EarlierLayout(uint32_t layout, uint32_t state)
{
    if (layout == 1)
        return "is of the first layout, which records no file's size or CRC-32, so it cannot show any file to be "
               "its save's: it is not completed";
    if (layout == 2 && state == kJournalUndoing)
        return "is of an earlier layout, which does not bind its new files to the files its save wrote, and it puts "
               "back the save before it, removing new files: it is not completed";
    return {};
}

}  // namespace

// The plan: the folders it was read in, the journal's place and what stood there, and each
// entry's step by its file's name after the stem.
struct JournalPlan::Steps {
    SetFolders* folders = nullptr;
    FilePlace journal;
    Seen journalSeen, temporarySeen;
    bool there = false;              // a journal is there
    bool dropTemporary = false;      // and its own temporary, which goes
    bool inPlace = false;            // Apply put every new file in place
    std::vector<std::pair<std::string, EntryStep>> entries;
    std::vector<std::string> leftovers;   // Leftovers()
};

JournalPlan::JournalPlan() : m_steps(std::make_unique<Steps>()) {}
JournalPlan::~JournalPlan() = default;

bool JournalPlan::Unfinished() const { return m_steps->there || m_steps->dropTemporary; }

std::string JournalPlan::Read(SetFolders& folders, const std::string& stem, IOStreamWrite::OwnFile own)
{
    *m_steps = Steps{};
    m_steps->folders = &folders;
    // No folder: no journal there, and nothing a save could write either.
    std::string why;
    if (!folders.GetError().empty())
        return {};
    FilePlace& journal = m_steps->journal;
    if (!folders.Find(".commit", journal, why))
        return why;
    // The journal's own temporary (a journal being written) goes when it is a regular file
    // that begins as a journal does, whole or cut short by its writer's end; anything else
    // there would keep every later save from writing its journal.
    FilePlace temporary = journal;
    temporary.name += ".tmp", temporary.path += ".tmp";
    std::string bytes;
    bool absent = false;
    Seen& temporarySeen = m_steps->temporarySeen;
    const std::string unread = ReadJournalBytes(temporary, bytes, absent, &temporarySeen.mark);
    if (!absent && (!unread.empty() || !StartsAsJournal(bytes))) {
        const std::string kind = KindAt(temporary);
        return Quoted(temporary.path) + " is there, and it is " + (kind.empty() ? "no journal" : kind) +
               " (a save writes its journal there first): move it away";
    }
    m_steps->dropTemporary = !absent;
    if (!absent)
        temporarySeen.kind = 1, temporarySeen.print = PrintOf(bytes.data(), bytes.size());
    uint32_t layout = kJournalLayout, state = 0;
    std::vector<SetFile> entries;
    Seen& journalSeen = m_steps->journalSeen;
    why = ReadJournal(journal, stem, own, layout, state, entries, absent, bytes, journalSeen.mark);
    if (absent)
        return {};
    m_steps->there = true;
    const auto refuse = [&](const std::string& reason) {
        *m_steps = Steps{};
        return reason;
    };
    if (!why.empty())
        return refuse(Quoted(journal.path) + " " + why);
    if (const std::string earlier = EarlierLayout(layout, state); !earlier.empty())
        return refuse(Quoted(journal.path) + " " + earlier + "; to finish it by hand, " +
                      HandSteps(folders, stem, state, entries, journal));
    journalSeen.kind = 1, journalSeen.print = PrintOf(bytes.data(), bytes.size());
    const std::vector<std::string> leftovers = LeftFiles(folders, stem, entries);
    const auto refuseLeft = [&](const std::string& reason) {
        refuse(reason);
        m_steps->leftovers = leftovers;
        return reason;
    };
    m_steps->leftovers = leftovers;
    for (const SetFile& entry : entries) {
        EntryStep step;
        if (!folders.Find(entry.file, step.file, why))
            return refuseLeft(Quoted(journal.path) + " cannot be completed: " + why);
        step.temporary = step.kept = step.file;
        step.temporary.name += entry.temporary, step.temporary.path += entry.temporary;
        step.kept.name += entry.kept, step.kept.path += entry.kept;
        step = PlanEntry(layout, state, journalSeen.mark.changed, entry, std::move(step));
        if (step.changed)
            return refuseLeft(Quoted(journal.path) + " would remove " + Quoted(step.refusal) +
                          ", which changed after the journal was written, so it is not shown to be its save's: "
                          "it is not completed");
        if (step.missing)
            return refuseLeft(Quoted(journal.path) + " does not match the files there (the new bytes' temporary " +
                          Quoted(step.refusal) + " is gone): it is not completed");
        if (!step.refusal.empty())
            return refuseLeft(Quoted(journal.path) + " does not match the files there (" + Quoted(step.refusal) +
                          " is not the file its save recorded): it is not completed");
        m_steps->entries.emplace_back(entry.file, std::move(step));
    }
    return {};
}

int JournalPlan::Outcome(const std::string& suffix, FilePlace& from) const
{
    for (const auto& [file, step] : m_steps->entries) {
        if (file != suffix)
            continue;
        if (step.removeFile)
            return 0;
        from = step.temporaryToFile ? step.temporary : step.keptToFile ? step.kept : step.file;
        return 1;
    }
    return -1;
}

bool JournalPlan::Written(const std::string& suffix) const
{
    for (const auto& [file, step] : m_steps->entries)
        if (file == suffix)
            return step.fileWritten;
    return false;
}

std::vector<std::string> JournalPlan::Leftovers() const { return m_steps->leftovers; }

bool JournalPlan::Of(uint64_t inode) const { return m_steps->there && m_steps->journalSeen.mark.inode == inode; }

bool JournalPlan::InPlace() const { return m_steps->inPlace; }

bool JournalPlan::Kept(const std::string& suffix, FilePlace& at) const
{
    for (const auto& [file, step] : m_steps->entries)
        if (file == suffix && step.keptSeen.kind == 1) {
            at = step.kept;
            return true;
        }
    return false;
}

std::vector<std::string> JournalPlan::Files() const
{
    std::vector<std::string> files;
    for (const auto& entry : m_steps->entries)
        files.push_back(entry.first);
    return files;
}

std::string JournalPlan::Apply()
{
    Steps& plan = *m_steps;
    if (!Unfinished())
        return {};
    plan.inPlace = false;
    // The new files are renamed in first, then the files no longer saved go, then the kept ones.
    for (auto& [file, step] : plan.entries) {
        plan.inPlace = plan.inPlace || step.temporary.name == step.file.name;
        if (std::string failed = ApplyEntry(step); !failed.empty())
            return failed;
    }
    plan.inPlace = true;
    for (const auto& [file, step] : plan.entries)
        if (std::string failed = DropKept(step); !failed.empty())
            return failed;
    // The journal goes only once every step before it is durable.
    if (std::string failed = plan.folders->SyncAll(); !failed.empty())
        return failed;
    // The journal and its temporary go only while they are the ones read.
    FilePlace temporary = plan.journal;
    temporary.name += ".tmp", temporary.path += ".tmp";
    const std::tuple<const FilePlace*, const Seen*, bool> drops[] = {
        {&plan.journal, &plan.journalSeen, plan.there}, {&temporary, &plan.temporarySeen, plan.dropTemporary}};
    for (const auto& [place, seen, drop] : drops) {
        if (!drop)
            continue;
        if (SeenNow(*place, kMaxJournalBytes) != *seen)
            return Quoted(place->path) + " changed after the completion was planned: it stays";
        if (::unlinkat(place->folder, place->name.c_str(), 0) != 0)
            return SystemError("removing", place->path);
    }
    // A journal whose removal is lost comes back completed: the next completion finds every
    // step done.
    if (std::string failed = plan.folders->SyncAll(); !failed.empty())
        gEngine->Log(LOG_WARNING, "IOStreamWrite (%s): %s", plan.journal.path.c_str(), failed.c_str());
    plan.there = plan.dropTemporary = false;
    plan.entries.clear();
    return {};
}

namespace {

// Completes the journal of `stem` in `folders`: FinishTogether's answer.
std::string FinishIn(SetFolders& folders, const std::string& stem, IOStreamWrite::OwnFile own)
{
    JournalPlan plan;
    if (std::string why = plan.Read(folders, stem, own); !why.empty())
        return why;
    return plan.Apply();
}

}  // namespace

// ---- One writer's file ------------------------------------------------------------------

bool IOStreamWrite::WriteTemporary(const std::string& temporary)
{
    const std::string path = m_path + temporary.substr(m_name.size());
    const int fd = ::openat(m_folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        Fail(SystemError("creating", path));
        return false;
    }
    std::string failure;
    for (size_t done = 0; done < m_size && failure.empty();) {
        const ssize_t n = ::write(fd, m_bytes.data() + done, m_size - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n == 0 || errno != EINTR)
            failure = n == 0 ? "writing " + Quoted(path) + " stopped" : SystemError("writing", path);
    }
    if (failure.empty() && ::fsync(fd) != 0)
        failure = SystemError("syncing", path);
    if (::close(fd) != 0 && failure.empty())
        failure = SystemError("closing", path);
    if (!failure.empty()) {
        ::unlinkat(m_folder, temporary.c_str(), 0);
        Fail(failure);
        return false;
    }
    m_temporary = temporary;
    return true;
}

bool IOStreamWrite::KeepPrevious(std::string& backup)
{
    // A folder would only fail at its rename; said plainly here.
    struct stat info;
    if (::fstatat(m_folder, m_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode)) {
        Fail(Quoted(m_path) + " is a folder");
        return false;
    }
    // Missing meanwhile only on a file system without links, which a journal covers.
    if (KeepAside(m_folder, m_name, backup, m_movedAside))
        return true;
    const bool none = errno == ENOENT;
    if (!none)
        Fail(SystemError("keeping the previous", m_path));
    backup.clear();
    return none;
}

bool IOStreamWrite::RenameTemporary()
{
    if (::renameat(m_folder, m_temporary.c_str(), m_folder, m_name.c_str()) != 0) {
        Fail(SystemError("renaming to", m_path));
        return false;
    }
    m_temporary.clear();
    return true;
}

bool IOStreamWrite::PutBack(const std::string& backup, bool renamed)
{
    bool back = true;
    if (!backup.empty() && !renamed && !m_movedAside) {
        // A hard link of a target never replaced: the target is as it was.
        ::unlinkat(m_folder, backup.c_str(), 0);
    } else if (!backup.empty()) {
        back = ::renameat(m_folder, backup.c_str(), m_folder, m_name.c_str()) == 0;
    } else if (renamed) {
        back = ::unlinkat(m_folder, m_name.c_str(), 0) == 0;
    }
    if (!back)
        gEngine->Log(LOG_ERROR, "IOStreamWrite (%s): %s", m_path.c_str(),
                     SystemError("putting back the previous", m_path).c_str());
    return back;
}

void IOStreamWrite::RemoveTemporary()
{
    if (!m_temporary.empty())
        ::unlinkat(m_folder, m_temporary.c_str(), 0);
    m_temporary.clear();
}

// ---- Sets of writers --------------------------------------------------------------------

// The steps every set closed together takes: its writers ended, their temporary files
// written, renamed in order with their previous files kept aside, put back on a failure.
struct IOStreamWrite::SetCommit {
    explicit SetCommit(std::span<IOStreamWrite* const> all) : writers(all)
    {
        for (IOStreamWrite* writer : writers) {
            if (!writer->m_closed) {
                writer->End();
                if (!writer->m_path.empty())
                    files.push_back(writer);
            }
            if (writer->Failed())
                Fail(writer, writer->GetError());
        }
        backups.resize(files.size());
        for (size_t i = 0; i < files.size(); ++i)
            tails.push_back(FreshTail(".tmp"));
    }
    bool Ok() const { return failure.empty(); }
    // Keeps the first failure: the writer it is of (none for the set's own), and why.
    void Fail(const IOStreamWrite* writer, const std::string& why)
    {
        if (failure.empty())
            failed = writer, failure = why;
    }
    void WriteTemporaries()
    {
        for (size_t i = 0; i < files.size() && Ok(); ++i)
            if (!files[i]->WriteTemporary(files[i]->m_name + tails[i]))
                Fail(files[i], files[i]->GetError());
    }
    // Renames each temporary file over its target in order, its previous file kept aside
    // first when it has a backup name, up to the first failure.
    void RenameInOrder()
    {
        for (size_t i = 0; Ok() && i < files.size(); ++i) {
            IOStreamWrite& file = *files[i];
            ++reached;
            if ((!backups[i].empty() && !file.KeepPrevious(backups[i])) || !file.RenameTemporary())
                Fail(&file, file.GetError());
            else
                ++renamed;
        }
    }
    // Puts every file reached back as it was; whether all are.
    bool PutBackReached()
    {
        bool back = true;
        for (size_t i = 0; i < reached; ++i)
            back = files[i]->PutBack(backups[i], i < renamed) && back;
        return back;
    }
    void RemoveTemporaries()
    {
        for (IOStreamWrite* file : files)
            file->RemoveTemporary();
    }
    // The answer: on a failure every other writer with a file fails with its reason.
    bool Answer()
    {
        if (Ok())
            return true;
        for (IOStreamWrite* writer : writers)
            if (writer != failed && !writer->m_path.empty())
                writer->Fail("not written, since " + failure);
        return false;
    }

    std::span<IOStreamWrite* const> writers;
    std::vector<IOStreamWrite*> files;   // those with a file to commit, in order
    std::vector<std::string> tails;      // each one's temporary name after its own
    std::vector<std::string> backups;    // each one's kept name in its folder; empty: none kept
    size_t reached = 0;                  // files whose previous was kept aside, or tried to be
    size_t renamed = 0;
    const IOStreamWrite* failed = nullptr;
    std::string failure;
};

bool IOStreamWrite::Close()
{
    return m_closed ? !Failed() : CloseTogether({this});
}

bool IOStreamWrite::CloseTogether(std::initializer_list<IOStreamWrite*> writers)
{
    return CloseTogether(std::span<IOStreamWrite* const>(writers.begin(), writers.size()));
}

bool IOStreamWrite::CloseTogether(std::span<IOStreamWrite* const> writers)
{
    SetCommit set(writers);
    // Each file through its folder's handle; every previous but the last is kept aside (a
    // failed last rename replaces nothing).
    std::vector<std::unique_ptr<SetFolders>> folders;
    for (size_t i = 0; i < set.files.size() && set.Ok(); ++i) {
        IOStreamWrite& file = *set.files[i];
        FilePlace place;
        std::string why;
        if (!folders.emplace_back(std::make_unique<SetFolders>(file.m_path))->Find("", place, why))
            set.Fail(&file, why);
        file.m_folder = place.folder, file.m_name = place.name;
        if (i + 1 < set.files.size())
            set.backups[i] = place.name + FreshTail(".old.tmp");
    }
    set.WriteTemporaries();
    set.RenameInOrder();
    if (!set.Ok())
        set.PutBackReached();
    set.RemoveTemporaries();
    for (size_t i = 0; i < set.renamed && set.Ok(); ++i)
        if (!set.backups[i].empty())
            ::unlinkat(set.files[i]->m_folder, set.backups[i].c_str(), 0);
    // The files are in place; a folder that does not sync may lose them at a crash of the
    // machine, which each writer is told.
    for (size_t i = 0; set.Ok() && set.renamed > 0 && i < folders.size(); ++i)
        if (const std::string why = folders[i]->SyncAll(); !why.empty()) {
            for (IOStreamWrite* file : set.files)
                file->Fail(why + " (the file is in place, but may not outlast a crash of the machine)");
            set.Fail(set.files.front(), why);
        }
    return set.Answer();
}

// The steps of a set closed through a journal, all within the folders of its stem opened once.
struct IOStreamWrite::SetJournal {
    // In the folders of `stemPath`, opened here, or in `opened` (the caller's, who decided
    // what a journal left there is: one there now refuses the set).
    SetJournal(SetCommit& commit, const std::string& stemPath, OwnFile ownFile, SetFolders* opened)
        : set(commit), owned(opened ? nullptr : std::make_unique<SetFolders>(stemPath)),
          folders(opened ? *opened : *owned), finishLeft(!opened), stem(stemPath), own(ownFile)
    {
    }
    // Checks that every file is the set's, completes a journal left there, and records what
    // the journal binds each file to: the new bytes, and the file that stands there now.
    void Prepare(std::span<const std::string> removed)
    {
        const auto suffix = [&](const std::string& path, bool remove) {
            return path.starts_with(stem) && own(stem, path.substr(stem.size()), remove) ? path.substr(stem.size())
                                                                                       : std::string("\n");
        };
        for (IOStreamWrite* file : set.files)
            if (suffix(file->m_path, false) == "\n")
                set.Fail(file, Quoted(file->m_path) + " is no file of the set of " + Quoted(stem));
        for (const std::string& file : removed)
            if (suffix(file, true) == "\n")
                set.Fail(nullptr, Quoted(file) + " is no file the set of " + Quoted(stem) + " removes");
        if (set.Ok() && !folders.GetError().empty())
            set.Fail(nullptr, folders.GetError());
        if (set.Ok() && finishLeft) {
            if (std::string why = FinishIn(folders, stem, own); !why.empty())
                set.Fail(nullptr, why);
        } else if (set.Ok()) {
            JournalPlan left;
            std::string why = left.Read(folders, stem, own);
            if (why.empty() && left.Unfinished())
                why = "a journal of \"" + stem + "\" was left there after the save was opened";
            if (!why.empty())
                set.Fail(nullptr, why);
        }
        for (size_t i = 0; i < set.files.size() && set.Ok(); ++i)
            Bind(*set.files[i], set.files[i]->m_path.substr(stem.size()), set.tails[i], set.backups[i]);
        for (const std::string& file : removed)
            if (set.Ok())
                BindRemoved(file.substr(stem.size()));
    }
    // Fails the set when a folder it holds open is no longer the one its name gives.
    void CheckHeld()
    {
        if (std::string why; set.Ok() && !folders.StillHeld(why))
            set.Fail(nullptr, why);
    }
    // Finds a new file's place (making its folders) and records its prints.
    void Bind(IOStreamWrite& file, const std::string& suffix, const std::string& tail, std::string& backup)
    {
        FilePlace place;
        std::string why;
        if (!folders.Find(suffix, place, why, true))
            return set.Fail(&file, why);
        file.m_folder = place.folder, file.m_name = place.name;
        SetFile entry{suffix, tail, {}, PrintOf(file.m_bytes.data(), file.m_size), 0, {}, 0};
        if (const int kind = LookAt(place, entry.was, IOStreamFormat::kMaxSize); kind < 0)
            return set.Fail(&file, Quoted(file.m_path) + (IsFolder(place) ? " is a folder" : " is not a regular file"));
        else if (kind > 0 && entry.was.size > IOStreamFormat::kMaxSize)
            return set.Fail(&file, Quoted(file.m_path) + " is larger than any file of the set");
        else if (kind > 0)
            entry.had = 1, entry.kept = FreshTail(".old.tmp"), backup = place.name + entry.kept;
        entries.push_back(std::move(entry));
    }
    // Records a file to remove when it stands there: its place and print.
    void BindRemoved(const std::string& suffix)
    {
        FilePlace place;
        std::string why;
        SetFile entry{suffix, {}, {}, {}, 1, {}, 0};
        if (!folders.Find(suffix, place, why) || LookAt(place, entry.was, IOStreamFormat::kMaxSize) != 1 ||
            entry.was.size > IOStreamFormat::kMaxSize)
            return;
        entries.push_back(std::move(entry));
    }
    static bool IsFolder(const FilePlace& place)
    {
        struct stat info;
        return ::fstatat(place.folder, place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
    }
    // Puts the journal in place in one rename, synced: empty when it is, else why not (and
    // `written` names it when it was renamed in place but its folder did not sync).
    std::string Write(uint32_t state)
    {
        std::string why;
        FilePlace place;
        if (!folders.Find(".commit", place, why))
            return why;
        IOStreamWrite journal(place.path);
        uint32_t layout = kJournalLayout;
        StreamJournal(journal, layout, state, entries);
        journal.End();
        journal.m_folder = place.folder, journal.m_name = place.name;
        FileMark mark;
        FilePrint print;
        if (!journal.Failed() && journal.WriteTemporary(place.name + ".tmp") &&
            LookAt({place.folder, journal.m_temporary, {}}, print, 0, &mark) == 1 && journal.RenameTemporary()) {
            why = folders.SyncAll();
            written = mark.inode;
        }
        journal.RemoveTemporary();
        placed = placed || !journal.Failed();
        return journal.Failed() ? journal.GetError() : why;
    }
    // Writes the journal in `state`, the set failing when it could not be put in place and
    // synced; whether it is in place.
    bool Record(uint32_t state)
    {
        const uint64_t before = written;
        const std::string why = Write(state);
        if (!why.empty())
            set.Fail(nullptr, why);
        return why.empty() || written != before;
    }
    // Once the journal records the renames, the set is put in place by the completion a later
    // run would make of that journal, in its one order. A failure before every new file is in
    // place undoes the set: the undoing is recorded, then completed the same way. A failure
    // after stops there, and the journal stays for the next finish. Whether the journal is gone,
    // every file in place or back as it was.
    bool Complete()
    {
        // The temporary files are the journal's now: its completion renames or removes them.
        for (IOStreamWrite* file : set.files)
            file->m_temporary.clear();
        JournalPlan plan;
        std::string why = Completed(plan);
        if (why.empty())
            return true;
        set.Fail(nullptr, why);
        if (plan.InPlace() || !plan.Of(written))
            return false;
        if (why = Write(kJournalUndoing); why.empty()) {
            JournalPlan undo;
            why = Completed(undo);
        }
        if (!why.empty())
            gEngine->Log(LOG_ERROR, "IOStreamWrite (%s): not undone: %s", (stem + ".commit").c_str(), why.c_str());
        return why.empty();
    }
    // Reads the journal this set wrote into `plan` and completes it: empty when done, else why not.
    std::string Completed(JournalPlan& plan)
    {
        std::string why = plan.Read(folders, stem, own);
        if (why.empty() && !plan.Of(written))
            why = "the journal of \"" + stem + "\" was replaced while the set was saved";
        if (why.empty())
            why = plan.Apply();
        placed = placed && !why.empty();
        return why;
    }
    // Ends the set: unless it is left for the next finish (`keep`), no temporary file, no
    // journal and, when it failed, no folder it made.
    void End(bool keep)
    {
        if (!keep)
            set.RemoveTemporaries();
        // The journal goes only once the removals of the files it names are durable.
        if (std::string why = folders.SyncAll(); !why.empty() && placed && !keep) {
            set.Fail(nullptr, why);
            keep = true;
        }
        FilePlace journal;
        std::string why;
        if (placed && !keep && folders.Find(".commit", journal, why) &&
            ::unlinkat(journal.folder, journal.name.c_str(), 0) != 0)
            gEngine->Log(LOG_ERROR, "IOStreamWrite (%s): %s", journal.path.c_str(),
                         SystemError("removing", journal.path).c_str());
        // The journal left is told to the writers only while it is the one this set wrote.
        FilePrint print;
        FileMark mark;
        if (placed && keep && folders.Find(".commit", journal, why) && LookAt(journal, print, 0, &mark) == 1 &&
            mark.inode == written)
            for (IOStreamWrite* file : set.files)
                file->m_leftJournal = true;
        if (!keep && !set.Ok())
            folders.RemoveMade();
        if (std::string why = folders.SyncAll(); !why.empty())
            gEngine->Log(LOG_WARNING, "IOStreamWrite (%s): %s", stem.c_str(), why.c_str());
    }

    // Once every temporary file is written: each new file's entry records the file its bytes
    // lie in, which the renames keep.
    void BindWritten()
    {
        for (size_t i = 0; i < set.files.size() && i < entries.size(); ++i) {
            struct stat info;
            if (::fstatat(set.files[i]->m_folder, set.files[i]->m_temporary.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
                entries[i].inode = static_cast<uint64_t>(info.st_ino);
        }
    }

    SetCommit& set;
    std::unique_ptr<SetFolders> owned;
    SetFolders& folders;
    bool finishLeft;          // a journal left there is completed first
    const std::string& stem;
    OwnFile own;
    std::vector<SetFile> entries;
    bool placed = false;      // a journal is in place
    uint64_t written = 0;     // the inode of the journal last put in place
    bool committed = false;   // it records the renames
};

bool IOStreamWrite::CloseTogether(std::span<IOStreamWrite* const> writers, const std::string& stem,
                                  std::span<const std::string> removed, OwnFile own)
{
    return CloseJournaled(writers, stem, removed, own, nullptr);
}

bool IOStreamWrite::CloseTogether(std::span<IOStreamWrite* const> writers, SetFolders& folders,
                                  const std::string& stem, std::span<const std::string> removed, OwnFile own)
{
    return CloseJournaled(writers, stem, removed, own, &folders);
}

bool IOStreamWrite::CloseJournaled(std::span<IOStreamWrite* const> writers, const std::string& stem,
                                   std::span<const std::string> removed, OwnFile own, SetFolders* folders)
{
    SetCommit set(writers);
    SetJournal journal(set, stem, own, folders);
    if (set.Ok())
        journal.Prepare(removed);
    if (set.Ok())
        journal.Record(kJournalWriting);
    set.WriteTemporaries();
    // The moment the set changes: the temporary files' names are durable, then the record of
    // the renames to come.
    // A folder the set holds that its name no longer gives would receive the set elsewhere.
    journal.CheckHeld();
    if (std::string why; set.Ok() && !(why = journal.folders.SyncAll()).empty())
        set.Fail(nullptr, why);
    if (set.Ok()) {
        journal.BindWritten();
        journal.committed = journal.Record(kJournalCommitted);
    }
    // Whether the set is in place, or every file as it was before it: else the journal stays,
    // with the files it names, for the next finish to complete the set (a record of the
    // renames that is in place but not synced is completed by the next finish too).
    const bool done = !journal.committed || (set.Ok() && journal.Complete());
    journal.End(!done);
    return set.Answer();
}

std::string IOStreamWrite::JournalPath(const std::string& stem) { return stem + ".commit"; }

std::string IOStreamWrite::CheckJournal(const std::string& stem, OwnFile own)
{
    SetFolders folders(stem);
    return JournalPlan().Read(folders, stem, own);
}

std::string IOStreamWrite::FinishTogether(const std::string& stem, OwnFile own)
{
    SetFolders folders(stem);
    return FinishIn(folders, stem, own);
}

}  // namespace GAME
