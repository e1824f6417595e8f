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
#include "Engine/JournalEntry.h"
#include "Engine/JournalPlan.h"
#include "Engine/SetFolders.h"
#include "Engine/TextUtil.h"

namespace GAME {

namespace {

// Whether a file (of any kind, a link not followed) bears `name` in `folder`.
bool Taken(int folder, const std::string& name)
{
    struct stat info;
    return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// Renames `from` to `to` in `folder` only while no file bears `to`: never over one.
bool RenameFresh(int folder, const std::string& from, const std::string& to)
{
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot rename so is asked once whether the name is free.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (Taken(folder, to)) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0;
}

// Keeps the file `name` of `folder` aside at `kept`, a name no file bears: by a hard link,
// which leaves it in its place meanwhile, or, on a file system without links, by a rename
// (`moved`), which leaves it missing until its new bytes are renamed in. Neither takes the
// place of a file that bears `kept`. True when kept; else false, errno saying why (ENOENT:
// no file there; EEXIST: a file bears `kept`).
bool KeepAside(int folder, const std::string& name, const std::string& kept, bool& moved)
{
    moved = false;
    if (::linkat(folder, name.c_str(), folder, kept.c_str(), 0) == 0)
        return true;
    moved = errno != ENOENT && errno != EEXIST && RenameFresh(folder, name, kept);
    return moved;
}

// The process id and the next serial of the names FreshTail gives: this process's, from 0,
// unless a test names them as another process's (IOStreamWrite::NameAsProcess).
std::atomic<long> s_namingPid{-1};
std::atomic<unsigned> s_serial{0};

// The process id the names FreshTail gives bear.
std::string NamingPid()
{
    const long named = s_namingPid.load();
    return std::to_string(named < 0 ? static_cast<long>(::getpid()) : named);
}

// A tail for a name beside the file `name` of `folder` (".PID.SERIAL" then `suffix`) that no
// file there bears as it is taken, whatever an earlier process of the same id left there:
// the serials a name is borne by are passed over (FreeName). Each serial is given once in a
// process until they wrap, so no other set of this one takes the same. Empty when no name is
// free, and `why` says so of the file's `path`.
std::string FreshTail(int folder, const std::string& name, const char* suffix, const std::string& path,
                      std::string& why)
{
    const std::string pid = NamingPid();
    const std::string taken = FreeName(
        folder, [&] { return name + "." + pid + "." + std::to_string(NextSerial(s_serial)) + suffix; });
    if (taken.empty())
        why = "no name beside " + Quoted(path) + " is free for " +
              (std::strcmp(suffix, ".tmp") == 0 ? "its new bytes" : "the file kept aside") + " (" +
              std::strerror(errno) + ")";
    return taken.empty() ? taken : taken.substr(name.size());
}

}  // namespace

namespace IOStreamJournal {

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
}  // namespace IOStreamJournal

namespace {

// Whether what stands at `place` now is still the file `seen` there: the same bytes in the
// same inode. Its change time may have moved: a link to it that the completion or another
// run made (a save of a copy made by hard links shares the inode) moves it, not its bytes.
bool StillSeen(const FilePlace& place, uint64_t most, const Seen& seen)
{
    Seen now = SeenNow(place, most);
    now.mark.changed = seen.mark.changed;
    return now == seen;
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

}  // namespace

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
        if (!StillSeen(*place, kMaxJournalBytes, *seen))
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
        tails.resize(files.size());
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
    std::vector<std::string> tails;      // each one's temporary name after its own, once its folder is found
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
        if (!set.Ok())
            continue;
        set.tails[i] = FreshTail(place.folder, place.name, ".tmp", file.m_path, why);
        if (i + 1 < set.files.size() && why.empty())
            set.backups[i] = place.name + FreshTail(place.folder, place.name, ".old.tmp", file.m_path, why);
        if (!why.empty())
            file.Fail(why), set.Fail(&file, why);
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
    // Finds a new file's place (making its folders), takes the names of its temporary and of
    // its previous file kept aside (`tail`, `backup`: names no file there bears), and records
    // its prints.
    void Bind(IOStreamWrite& file, const std::string& suffix, std::string& tail, std::string& backup)
    {
        FilePlace place;
        std::string why;
        if (!folders.Find(suffix, place, why, true))
            return set.Fail(&file, why);
        file.m_folder = place.folder, file.m_name = place.name;
        if (tail = FreshTail(place.folder, place.name, ".tmp", file.m_path, why); tail.empty())
            return file.Fail(why), set.Fail(&file, why);
        SetFile entry{suffix, tail, {}, PrintOf(file.m_bytes.data(), file.m_size), 0, {}, 0};
        if (const int kind = LookAt(place, entry.was, IOStreamFormat::kMaxSize); kind < 0)
            return set.Fail(&file, Quoted(file.m_path) + (IsFolder(place) ? " is a folder" : " is not a regular file"));
        else if (kind > 0 && entry.was.size > IOStreamFormat::kMaxSize)
            return set.Fail(&file, Quoted(file.m_path) + " is larger than any file of the set");
        else if (kind > 0 && (entry.kept = FreshTail(place.folder, place.name, ".old.tmp", file.m_path, why)).empty())
            return file.Fail(why), set.Fail(&file, why);
        else if (kind > 0)
            entry.had = 1, backup = place.name + entry.kept;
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

void IOStreamWrite::NameAsProcess(long pid)
{
    s_namingPid = pid < 0 ? -1 : pid;
    s_serial = 0;
}

std::string IOStreamWrite::LongestTail()
{
    return "." + NamingPid() + "." + std::to_string(kNameSerials - 1) + ".old.tmp";
}

std::string IOStreamWrite::CheckJournal(const std::string& stem, OwnFile own)
{
    SetFolders folders(stem);
    JournalPlan plan;
    return plan.Read(folders, stem, own);
}

std::string IOStreamWrite::FinishTogether(const std::string& stem, OwnFile own)
{
    SetFolders folders(stem);
    return FinishIn(folders, stem, own);
}

}  // namespace GAME
