// The way out of a save left unfinished whose completion is refused: what a user does by hand.
// It is decided first, as a plan (SaveWayOut: every file of the save's names found, its fate,
// and the exact path each step takes it to), then printed in one place, each path through one
// printer (PrintedPath).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class SetFolders;
struct JournalFile;

// What becomes of a file of the save's names found there.
enum class Fate {
    Stays,       // no step touches it
    Placed,      // renamed into a part's place, or the list's, of the save the steps keep
    Moved,       // renamed out of the save's names (NAME.moved, NAME.moved.N)
    Removed,     // removed: the kept save holds its bytes in place, or it is the journal
};

// One file and its fate. `from` and `to` are exact paths, byte for byte: the save's path as
// the run was given it, then the file's name after it. `to` is empty for a removal, and equal
// to `from` for a file that stays.
struct Step {
    Fate fate = Fate::Stays;
    std::string from, to;
};

// The way out, decided, and what the refusal prints after its reason.
struct SaveWayOut {
    std::string text;
    std::vector<Step> steps;   // in the order they are done (and printed); none of them Stays
    std::vector<Step> left;    // the files of the save's names found that no step touches
    std::string kept;          // the path of the list of the save the steps keep, empty where none
    bool named = false;     // the text names steps
    bool renames = false;   // a step renames a file, or moves one away: a part is not in its place
    bool beside = false;    // a list lies beside its place, in a temporary or kept aside
    bool besideReads = false;   // such a list reads
    bool listed = false;    // a list there reads
    bool unknown = false;   // the files of the save's names are not all known: no step is named
    bool tied = false;      // no save's record ranks the kept save above every other whole save
    bool newer = false;     // a record ranks the kept save above the save in place
    bool rival = false;     // a list that reads lies beside the save in place, recording a generation no older
};

// The way out, of the files of the save `path` in `folders` as they stand, never of a plan's
// outcome: every save whole there by the lists of parts there (in place, kept aside, in a
// temporary) and the sizes and CRC-32s they record; the steps that leave the newest whole one,
// newest as the saves record it (`recorded`, what the journal records, empty where it does not
// read, ranks its new save first unless it is stale; NewestOf in the source says the rule);
// and every file holding each other save's parts once they are done. Once they are done, the
// only files among the save's names are the kept save's, in place: a step removes a file only
// where the kept save holds its bytes in place (and the journal), and renames every other out
// of the save's names (NAME.moved), its bytes whole, so that no later run reads it. The
// temporary and kept files go first (another save's list after its parts), the kept list into
// its place last: stopped after any step, the next run is refused, naming the steps left. A file with no free name to go to (FreeName)
// names no step, and the text says why. Where no
// save is whole, no step, unless the journal records a
// first save (no file stood at its places as it began): then the steps that leave the name
// free, every file of the save's names moved out of them. Only the save's own names are read,
// however many files the folder holds; where they are more than kMaxListed, no step is named.
SaveWayOut WayOut(SetFolders& folders, const std::string& path, const std::vector<JournalFile>& recorded);

// The greatest generation any list that reads among the save `path`'s names in `folders`
// records: in place, kept aside or in a temporary. kUnrecorded where none records one.
uint32_t NewestGeneration(SetFolders& folders, const std::string& path);

// Why the journal there, which records `recorded`, is stale, from its path on: its new save,
// read where it lies, records no generation past the save in place, which is neither the save
// it replaces nor its own. Empty where it is not, or its new list is not there to read.
std::string StaleJournal(SetFolders& folders, const std::string& path, const std::vector<JournalFile>& recorded);

// A path as a step prints it: whole, in double quotes, each `\` and `"` written `\\` and `\"`,
// a tab `\t`, and every byte of no printable UTF-8 character (a control, a byte that is not
// UTF-8) `\xHH`. Undoing that gives the path's exact bytes.
std::string PrintedPath(std::string_view path);

// A step as the refusal prints it: `rename "FROM" to "TO"`, or `remove "FROM"`.
std::string PrintedStep(const Step& step);

}  // namespace GAME
