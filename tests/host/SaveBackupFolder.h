// Backups of a save's folder, made of the folder's bytes as a save left them at its steps,
// and a backup played as a user would: --load, then, when refused, the steps by hand its
// refusal names, done to the letter.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace GAME {

class HostSaveParts;

// The kinds of save the backup tests write, each with the state of its own quest: a plain
// one as the bundled run saves, and a village's, which also writes its village file.
enum class SaveKind { Plain, Village };
// Saves `kind` at `path` through the host's save, `value` in each part and `tokens` in its
// tokens; false where the save failed (a save killed part-way).
bool CommitTestSave(const std::string& path, SaveKind kind, uint32_t value, uint32_t tokens);
// The parts CommitTestSave writes, written into `save`.
void FillTestSave(HostSaveParts& save, SaveKind kind, uint32_t value, uint32_t tokens);

// A folder's regular files by their path there, with their bytes (the lock a run takes left
// out: no save holds it).
using Files = std::map<std::string, std::string>;
Files FolderFiles(const std::filesystem::path& folder);

// What a copier makes that lists the folder as `listed` holds it, then copies each file in
// name order: those before `split` as `listed` holds them, the rest as `later` holds them (a
// file `later` has not, not at all).
Files Copied(const Files& listed, const Files& later, size_t split);
// The same of a copier that lists each folder as it reaches it (cp -r): the top of the folder
// as `listed` holds it, each folder in it (a save's quest state) one item, listed and copied
// as `listed` holds it before `split`, else as `later` holds it. `items`: how many there are.
Files CopiedByFolder(const Files& listed, const Files& later, size_t split, size_t* items = nullptr);
// `files` without their temporary ones (rsync --exclude '*.tmp').
Files WithoutTemporaries(Files files);

// A journal at `journal` in `files` rewritten: as the second layout wrote it (without the
// inodes of its new files), or damaged as a Damage says. False when there is none to rewrite.
bool AsSecondLayout(Files& files, const std::string& journal);
enum class Damage { Garbage, CutThird, CutHalf, CutLast, UnknownState, UnknownFile, TokensCrc };
constexpr Damage kDamages[] = {Damage::Garbage,      Damage::CutThird,    Damage::CutHalf,  Damage::CutLast,
                               Damage::UnknownState, Damage::UnknownFile, Damage::TokensCrc};
const char* DamageName(Damage damage);
bool Damaged(Files& files, const std::string& journal, Damage damage);

// What playing a backup came to: loaded at once, old or new byte for byte; refused naming
// steps that, done, leave one of them so; refused naming none, where neither save is whole
// and no file changed; or anything else.
enum class Verdict { AtOnce, Followed, NoneNamed, Failed };
struct Played {
    Verdict verdict = Verdict::Failed;
    std::string said;     // the refusal, or "" where it loaded at once
    std::string landed;   // "old" or "new": the save the folder ends with
    std::string fault;    // what failed, for a verdict Failed
};
// The names of a user's files laid beside a save (PlayBackup's `crowd`) begin so; the folder's
// files read (FolderFiles) leave them out.
inline const std::string kCrowd = "notes-";

// Lays `backup` as the folder `folder` of the save `path`, beside `crowd` empty files of the
// user's (made once: they stay from one play to the next), loads it (its start check, then the
// completion of a save left unfinished), and where refused follows the steps by hand its
// refusal names, then loads again. No step may remove bytes no file left holds (the journal's
// aside), nor a file of the user's; once they are done, the refusal's "after them" names only
// files there, and each holding a part of the other save. With `stopped`, the steps are also
// stopped after each but the last, on the backup laid again: the next run then loads the save
// they keep, or names steps that, done, leave it, removing no bytes no file left holds.
Played PlayBackup(const std::filesystem::path& folder, const std::string& path, const Files& backup,
                  const Files& oldSave, const Files& newSave, size_t crowd = 0, bool stopped = false);

// Plays `backup` of a first save whose save would leave `newSave`: it loads that save at once,
// or `save` saves there at once, or the load is refused naming steps. Done, or stopped after
// any of them and the next run's steps done, no bytes no file holds are lost, and the folder
// loads `newSave`, or `save` saves there; the save then loads.
Played PlayFirstBackup(const std::filesystem::path& folder, const std::string& path, const Files& backup,
                       const Files& newSave, const std::function<bool()>& save);

}  // namespace GAME
