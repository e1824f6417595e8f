// The state of a save's folder as the next run to complete it finds it, in words that name
// no process: two folders in the same state are completed alike.
#pragma once

#include <filesystem>
#include <string>

namespace GAME {

// The state of `folder`, which holds the save `stem` (the save's file name there, such as
// "hero.chr"), one line a name: each folder; each file's bytes (a journal's, or its
// temporary's, read: its layout, state and entries, the file each entry binds named); and
// each set of names that share one file. The process number and serial of a temporary's name
// (".PID.N.tmp", ".PID.N.old.tmp") are made neutral: numbered in the order the journal names
// them, then the journal's temporary names them, then as the names there sort.
std::string SaveFolderState(const std::filesystem::path& folder, const std::string& stem);

// The list of parts `made` (a FILE.id's bytes) as a save over the one whose list is `old`
// writes it: of the generation one past `old`'s (no list, "", counts as none recorded).
std::string ListFollowing(const std::string& made, const std::string& old);

}  // namespace GAME
