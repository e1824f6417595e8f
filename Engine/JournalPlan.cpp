// A journal left by a process that ended midway, read and its completion planned: each
// entry's step by what stands at its places, or the refusal and the steps by hand.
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

namespace {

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

}  // namespace GAME
