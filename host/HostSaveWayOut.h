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
};

// The way out, of the files of the save `path` in `folders` as they stand, never of a plan's
// outcome: every save whole there by the lists of parts there (in place, kept aside, in a
// temporary) and the sizes and CRC-32s they record; the steps that leave the newer whole one,
// newer as `recorded` (what the journal records, empty where it does not read) says, else by
// where its list lies (in a temporary, newer than in place; in place, newer than kept aside);
// and where each other save's parts lie. A file at a part's place that the save kept does not
// list is moved away, or kept aside under a new name where it is another save's part; a step
// removes or renames over a file only where its bytes are the kept save's own, or no part of
// any list there nor of the journal. Where no save is whole, no step: where each one's parts lie.
SaveWayOut WayOut(SetFolders& folders, const std::string& path, const std::vector<JournalFile>& recorded);

}  // namespace GAME
