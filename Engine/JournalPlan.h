// JournalPlan: a journal's completion, planned before it is done.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/IOStreamReadWrite.h"
#include "Engine/SetFolders.h"

namespace GAME {

struct FilePlace;
class SetFolders;

// A file a journal records: its name after the stem, the print of its new bytes where it
// has new bytes (`renewed`), and the print of the file that stood there where one did (`had`).
struct JournalFile {
    std::string file;
    bool renewed = false, had = false;
    FilePrint now, was;
};

// The completion of a journal that a set closed through one left (CloseTogether with a stem),
// read and planned without touching a file, and done only when asked: a caller can check the
// set as it will stand before anything changes. The rules are FinishTogether's.
class JournalPlan {
public:
    JournalPlan();
    ~JournalPlan();
    JournalPlan(const JournalPlan&) = delete;
    JournalPlan& operator=(const JournalPlan&) = delete;

    // Reads the journal of `stem` in `folders` (which must outlive the plan) and plans its
    // completion: empty when it can be completed or none is there, else the refusal
    // (CheckJournal's words), and nothing is planned. The journal's own temporary there is
    // planned to go when it begins as a journal does; anything else there is refused.
    std::string Read(SetFolders& folders, const std::string& stem, IOStreamWrite::OwnFile own);
    // Whether a journal, or its temporary, is there to complete.
    bool Unfinished() const;
    // What the file `suffix` after the stem holds once the plan is done: -1 the journal does
    // not name it (it stays as it is), 0 no file, 1 the bytes that lie at `from` now (its own
    // place, its new bytes' temporary, or its previous file kept aside).
    int Outcome(const std::string& suffix, FilePlace& from) const;
    // Where the file that stood at `suffix` (after the stem) is kept aside now, as the plan
    // saw it: true, with its place in `at`, when the journal keeps one there.
    bool Kept(const std::string& suffix, FilePlace& at) const;
    // Whether the file at `suffix` (after the stem) is the new bytes' own file, which the
    // journal bound by its inode: the save's own, whatever a list of the set names.
    bool Written(const std::string& suffix) const;
    // What the journal read records of each file, kept whether or not its completion could be
    // planned: empty where it does not read (nor is of a layout that records prints).
    std::vector<JournalFile> Recorded() const;
    // Whether `name` is a set's temporary or kept file: the name of its file, then a tail the
    // set gives (".PID.N.tmp" for new bytes, ".PID.N.old.tmp", with `kept`, for a file kept
    // aside). The length of its file's name when so, else std::string_view::npos.
    static size_t TemporaryOf(std::string_view name, bool* kept = nullptr);
    // Whether the journal read is the file `inode`.
    bool Of(uint64_t inode) const;
    // After Apply: whether every new file it renames in was put in place (a failure came later).
    bool InPlace() const;
    // The files the journal names, after the stem.
    std::vector<std::string> Files() const;
    // Does the plan, in one order: each new file renamed in (the file it replaces kept aside
    // first, when the journal names a place for it), each file no longer saved removed, then
    // each file kept aside (in the journal's order: a set's list last), then the journal. Each
    // entry's steps only while its files stand as Read saw them (size and CRC-32, inode; not
    // the change time, which a link another run makes moves), and removes the journal only
    // while it is the one read, once the folders are synced.
    // Empty when done (no journal left, Unfinished() false). Else why not, that reason alone:
    // a file changed since, or a rename, removal or folder's sync failed; the steps before it
    // stay done, the journal stays, and a later Read plans what is left.
    std::string Apply();

private:
    struct Steps;
    std::unique_ptr<Steps> m_steps;
};

}  // namespace GAME
