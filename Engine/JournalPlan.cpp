// A journal left by a process that ended midway, read and its completion planned: each
// entry's step by what stands at its places, or the refusal.
#include <algorithm>
#include <cstring>

#include "Engine/FileSystem.h"
#include "Engine/IOStreamReadWrite.h"
#include "Engine/JournalEntry.h"
#include "Engine/JournalPlan.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/SetFolders.h"
#include "Engine/TextUtil.h"

namespace GAME {

namespace IOStreamJournal {
Seen SeenNow(const FilePlace& place, uint64_t most)
{
    Seen now;
    now.kind = LookAt(place, now.print, most, &now.mark);
    return now;
}
}  // namespace IOStreamJournal

size_t JournalPlan::TemporaryOf(std::string_view name, bool* kept)
{
    if (!name.ends_with(".tmp"))
        return std::string_view::npos;
    name.remove_suffix(4);
    const bool old = name.ends_with(".old");
    if (old)
        name.remove_suffix(4);
    // Two numbers, each after a dot: the process's and the serial.
    for (int number = 0; number < 2; ++number) {
        const size_t dot = name.rfind('.');
        if (dot == std::string_view::npos || dot + 1 == name.size() ||
            name.find_first_not_of("0123456789", dot + 1) != std::string_view::npos)
            return std::string_view::npos;
        name = name.substr(0, dot);
    }
    if (kept)
        *kept = old;
    return name.size();
}

namespace {

// Whether `tail` is one FreshTail(`suffix`) makes (".tmp" or ".old.tmp").
bool IsFreshTail(const std::string& tail, std::string_view suffix)
{
    bool kept = false;
    return JournalPlan::TemporaryOf(tail, &kept) == 0 && kept == (suffix == ".old.tmp");
}

// A name a journal records, in a message: its set's path whole and escaped as every path is
// (QuotedPath), the tail the journal records cut to an excerpt (it may be any length).
std::string Recorded(const std::string& stem, const std::string& tail)
{
    return "\"" + EscapedExcerpt(stem, stem.size()) + EscapedExcerpt(tail) + "\"";
}

// Why a journal's entry is none its set wrote, naming the name it refuses: its file steps up
// out of a folder or is no file of the set (`own`), its temporary or kept file is not named
// as the set names its own (tails FreshTail makes), or its sizes and flags are none a set
// records. Empty when it is one of the set's.
std::string ForeignEntry(const std::string& stem, const SetFile& entry, IOStreamWrite::OwnFile own)
{
    const std::string file = Recorded(stem, entry.file);
    if (("/" + entry.file + "/").find("/../") != std::string::npos || entry.file.find('\0') != std::string::npos ||
        !own(stem, entry.file, false))
        return "names " + file + ", which is no file of the set";
    if (!entry.temporary.empty() && !IsFreshTail(entry.temporary, ".tmp"))
        return "names " + Recorded(stem, entry.file + entry.temporary) +
               " as the new bytes' temporary, a name the set never gives one";
    if (!entry.kept.empty() && !IsFreshTail(entry.kept, ".old.tmp"))
        return "names " + Recorded(stem, entry.file + entry.kept) +
               " as the previous file kept aside, a name the set never gives one";
    if (entry.had > 1 || entry.now.size > IOStreamFormat::kMaxSize || entry.was.size > IOStreamFormat::kMaxSize ||
        (!entry.kept.empty() && entry.had != 1) || (entry.temporary.empty() && !entry.kept.empty()))
        return "records " + file + " with sizes or flags no entry of the set has";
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
        const std::string name = Recorded(stem, entry.file);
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
        return "names " + Recorded(stem, *twice) + " twice";
    return {};
}

// What stands at an entry's places, and what each is as the journal recorded it. A new file
// is the set's only in the inode its bytes were written to (`bound`); a journal of the second
// layout recorded none, so it binds a new file by its bytes alone, which serves only to
// complete it forwards, as a journal of this layout is whose files were copied (`byBytes`).
struct EntryLook {
    EntryLook(uint32_t layout, bool byBytes, const SetFile& entry, EntryStep& step) : e(entry), s(step)
    {
        s.most = std::max(e.now.size, e.was.size);
        fileKind = Look(s.file, s.fileSeen);
        temporaryKind = e.temporary.empty() ? 0 : Look(s.temporary, s.temporarySeen);
        keptKind = e.kept.empty() ? 0 : Look(s.kept, s.keptSeen);
        const auto bound = [&](const Seen& seen) { return e.inode != 0 && seen.mark.inode == e.inode; };
        const auto written = [&](const Seen& seen) { return layout < kJournalLayout || byBytes || bound(seen); };
        // The new bytes are the set's only in the file they were written to: a copy of them a
        // user put there is not.
        fileIsNew = fileKind == 1 && s.fileSeen.print == e.now && !e.temporary.empty() && written(s.fileSeen);
        fileWas = fileKind == 0 || (fileKind == 1 && e.had && s.fileSeen.print == e.was);
        temporaryIsNew = temporaryKind == 1 && s.temporarySeen.print == e.now && written(s.temporarySeen);
        s.fileWritten = fileIsNew && layout >= kJournalLayout && bound(s.fileSeen);
    }
    int Look(const FilePlace& place, Seen& seen) const
    {
        seen = SeenNow(place, s.most);
        return seen.kind;
    }
    EntryStep& Refuse(const FilePlace& place) const
    {
        s.refusal = place.path;
        return s;
    }

    const SetFile& e;
    EntryStep& s;
    int fileKind = 0, temporaryKind = 0, keptKind = 0;
    bool fileIsNew = false, fileWas = false, temporaryIsNew = false;
};

// Before the renames were recorded: a temporary no longer than the new bytes goes.
void PlanWriting(const EntryLook& at)
{
    if (at.temporaryKind != 0 && !(at.temporaryKind == 1 && at.s.temporarySeen.print.size <= at.e.now.size))
        at.Refuse(at.s.temporary);
    at.s.removeTemporary = at.temporaryKind == 1;
}

// Once they were: a file the set no longer saves goes, while it is the one that stood there.
void PlanDropped(const EntryLook& at)
{
    if (!at.fileWas)
        at.Refuse(at.s.file);
    at.s.removeFile = at.fileKind == 1;
}

// Once they were: the new bytes are renamed in, unless they are there already.
void PlanRenamed(const EntryLook& at)
{
    EntryStep& s = at.s;
    if (at.temporaryKind != 0 && (!at.temporaryIsNew || !at.fileWas)) {
        at.Refuse(at.temporaryIsNew ? s.file : s.temporary);
        return;
    }
    if (at.temporaryKind == 0 && !at.fileIsNew) {
        // The bytes that stood there, written into the new bytes' own file, or in another file
        // than the one kept aside (a hard link of it until the new bytes were renamed in),
        // were put there since, over the new file: the file there is refused, not the
        // temporary it took the place of.
        const bool putBack =
            at.fileKind == 1 &&
            ((at.e.inode != 0 && s.fileSeen.mark.inode == at.e.inode) ||
             (at.keptKind == 1 &&
              (s.keptSeen.mark.device != s.fileSeen.mark.device || s.keptSeen.mark.inode != s.fileSeen.mark.inode)));
        s.missing = at.fileWas && !putBack;
        at.Refuse(s.missing ? s.temporary : s.file);
        return;
    }
    s.temporaryToFile = at.temporaryKind == 1;
    // The file replaced is kept aside first, as the save does: a removal still to come is
    // checked against the list it may be.
    s.keepFirst = s.temporaryToFile && !at.e.kept.empty() && at.keptKind == 0 && at.fileKind == 1;
}

// Undoing: what was kept aside goes back; a new file where there was none goes.
void PlanUndoing(const EntryLook& at)
{
    EntryStep& s = at.s;
    if (at.temporaryKind != 0 && !at.temporaryIsNew) {
        at.Refuse(s.temporary);
        return;
    }
    s.removeTemporary = at.temporaryKind == 1;
    // A kept file that is a hard link of the file there is that file, never replaced: the
    // link alone goes (a rename of one link over another does nothing).
    const bool keptIsFile = at.keptKind == 1 && at.fileKind == 1 && s.keptSeen.mark.device == s.fileSeen.mark.device &&
                            s.keptSeen.mark.inode == s.fileSeen.mark.inode;
    s.keptToFile = at.keptKind == 1 && !keptIsFile;
    if (at.keptKind == 1 ? !(at.fileWas || at.fileIsNew)
                         : at.e.had ? !at.fileWas : !(at.fileKind == 0 || at.fileIsNew))
        at.Refuse(s.file);
    s.removeFile = !at.e.had && at.temporaryKind == 0 && at.fileIsNew;
}

// What stands at each of the entry's places, and the step that completes it in `state`: a
// journal touches a file only when its size and CRC are the ones it recorded for it (the new
// bytes for a temporary or a new file, the file that stood there for a kept or removed one),
// and before the record of the renames a temporary cut short; a new file only as EntryLook
// binds it. No time is read: a copy or a link moves the change times of files whose bytes it
// keeps.
EntryStep PlanEntry(uint32_t layout, uint32_t state, bool byBytes, const SetFile& e, EntryStep step)
{
    const EntryLook at(layout, byBytes, e, step);
    if (at.keptKind != 0 && !(at.keptKind == 1 && step.keptSeen.print == e.was))
        return at.Refuse(step.kept);
    step.removeKept = at.keptKind == 1;
    if (state == kJournalWriting)
        PlanWriting(at);
    else if (state == kJournalCommitted && e.temporary.empty())
        PlanDropped(at);
    else if (state == kJournalCommitted)
        PlanRenamed(at);
    else if (!e.temporary.empty())
        PlanUndoing(at);
    return step;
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

using Planned = std::vector<std::pair<std::string, EntryStep>>;

// Plans each entry in `planned` (left empty when one is refused), a new file bound as
// EntryLook says: empty when every entry is planned, else why the first is refused.
std::string PlanEntriesBy(SetFolders& folders, uint32_t layout, uint32_t state, bool byBytes,
                          const std::vector<SetFile>& entries, Planned& planned)
{
    planned.clear();
    for (const SetFile& entry : entries) {
        EntryStep step;
        std::string why;
        if (!folders.Find(entry.file, step.file, why))
            return "cannot be completed: " + why;
        step.temporary = step.kept = step.file;
        step.temporary.name += entry.temporary, step.temporary.path += entry.temporary;
        step.kept.name += entry.kept, step.kept.path += entry.kept;
        step = PlanEntry(layout, state, byBytes, entry, std::move(step));
        if (!step.refusal.empty())
            planned.clear();
        if (step.missing)
            return "does not match the files there (the new bytes' temporary " + Quoted(step.refusal) +
                   " is gone): it is not completed";
        if (!step.refusal.empty())
            return "does not match the files there (" + Quoted(step.refusal) +
                   " is not the file its save recorded): it is not completed";
        planned.emplace_back(entry.file, std::move(step));
    }
    return {};
}

// Plans each entry of a journal that reads in `planned`: empty when each is, else why not.
std::string PlanEntries(SetFolders& folders, uint32_t layout, uint32_t state, const std::vector<SetFile>& entries,
                        Planned& planned)
{
    // A journal of this layout whose renames were recorded, refused as it binds its new files
    // (a copy of the folder: new inodes), is completed forwards by its files' bytes, as one of
    // the second layout is.
    // Refused so too, the reason is the bytes' (a temporary that is gone, say), not the new
    // inodes a copy has everywhere.
    std::string why = PlanEntriesBy(folders, layout, state, false, entries, planned);
    if (!why.empty() && layout == kJournalLayout && state == kJournalCommitted && why.starts_with("does not match"))
        why = PlanEntriesBy(folders, layout, state, true, entries, planned);
    return why;
}

}  // namespace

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
    if (!why.empty()) {
        why = Quoted(journal.path) + " " + why;
        *m_steps = Steps{};
        return why;
    }
    journalSeen.kind = 1, journalSeen.print = PrintOf(bytes.data(), bytes.size());
    m_steps->layout = layout;
    m_steps->recorded = entries;
    why = EarlierLayout(layout, state);
    if (why.empty())
        why = PlanEntries(folders, layout, state, entries, m_steps->entries);
    if (why.empty())
        return {};
    // Refused: nothing is planned; what the journal records stays, for the way out of it.
    why = Quoted(journal.path) + " " + why;
    std::vector<SetFile> recorded = std::move(m_steps->recorded);
    *m_steps = Steps{};
    m_steps->layout = layout;
    m_steps->recorded = std::move(recorded);
    return why;
}

std::vector<JournalFile> JournalPlan::Recorded() const
{
    std::vector<JournalFile> files;
    // The first layout recorded no file's size or CRC-32.
    if (m_steps->layout < 2)
        return files;
    for (const SetFile& entry : m_steps->recorded)
        files.push_back({entry.file, !entry.temporary.empty(), entry.had != 0, entry.now, entry.was});
    return files;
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

}  // namespace GAME
