// JournalPlan: a journal's completion, planned before it is done.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/IOStreamReadWrite.h"

namespace GAME {

struct FilePlace;
class SetFolders;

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
    // When Read refused a journal that reads and names only the set's files: what a user does
    // by hand, done to the letter on a folder no process uses, to leave one whole save of the
    // files there (the new one once the journal records its renames, else the one before):
    // "to finish it by hand, " then the renames and removals, ending with the journal's, with
    // `named` true. Where the files do not show which are its save's, none is named to remove:
    // it says which files hold which save, with `named` false. Empty for any other refusal.
    std::string ByHand(bool* named = nullptr) const;
    // When Read planned a completion whose outcome a caller refuses: what a user does by hand
    // to leave the other save instead (the earlier one where the plan puts the new one in
    // place, else the new one), as ByHand words it; or which files hold which save.
    std::string Instead(bool* named = nullptr);
    // After Instead named steps: what the file `suffix` holds once they are done, as Outcome
    // says of the plan.
    int InsteadOutcome(const std::string& suffix, FilePlace& from) const;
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
