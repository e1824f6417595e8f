// The way out of a save left unfinished whose completion is refused: what a user does by hand.
#pragma once

#include <string>
#include <vector>

namespace GAME {

class SetFolders;
struct JournalFile;

// What the refusal prints after its reason, and whether it names steps.
struct SaveWayOut {
    std::string text;
    bool named = false;
    bool renames = false;   // a step renames a file, or moves one away: a part is not in its place
    bool beside = false;    // a list lies beside its place, in a temporary or kept aside
    bool listed = false;    // a list there reads
    bool unknown = false;   // the files of the save's names are not all known: no step is named
};

// The way out, of the files of the save `path` in `folders` as they stand, never of a plan's
// outcome: every save whole there by the lists of parts there (in place, kept aside, in a
// temporary) and the sizes and CRC-32s they record; the steps that leave the newer whole one,
// newer as `recorded` (what the journal records, empty where it does not read) says, else by
// where its list lies (in a temporary, newer than in place; in place, newer than kept aside);
// and every file holding each other save's parts once they are done. A step removes a file
// only where the kept save holds its bytes in place. A file in the way that another list or
// the journal records is kept aside (NAME.0.N.old.tmp); any other is renamed out of the
// save's names (NAME.moved). Where no save is whole, no step, unless the journal records a
// first save of which nothing lies there: then the steps that leave the name free. Only the
// save's own names are read, however many files the folder holds; where they are more than
// kMaxListed, no step is named.
SaveWayOut WayOut(SetFolders& folders, const std::string& path, const std::vector<JournalFile>& recorded);

}  // namespace GAME
