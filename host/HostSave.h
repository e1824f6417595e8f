// The character save of gamehost: the bundled run's player written at the end as the run
// left it (--save FILE, its tokens in FILE.tokens), and a saved character read into the
// player the run then plays, and printed (--load FILE).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class IOStreamWrite;
class Player;

// A save being written (--save PATH): its parts are gathered in memory, then put in place
// as one, through a journal at PATH.commit (IOStreamWrite::CloseTogether with the stem
// PATH): a process ended at any moment leaves the save before or this one, which the next
// save or load completes, and no temporary file after it. PATH.id goes with the parts: it
// lists each part of this save (its name after PATH, its size and its CRC-32), so that
// --load refuses a part changed since or of another save. The parts the earlier save's own
// PATH.id lists that this one has not (a quest's state, a village's progress) are removed
// with it; no other file there is. A journal left there is completed only when it names
// nothing but files a save has (its parts, PATH.id, the quest files in PATH.quests/, no
// link), removes none a save always has, and each file it would rename, replace or remove
// is the one it recorded (the size and CRC-32 of the bytes its save wrote, or of the file
// that stood there); else the run is refused and no file changes. The save's folder is
// opened once (through a link the user named, if any) and PATH.quests/ relative to it,
// never through a link; the save writes only there.
class HostSaveParts {
public:
    explicit HostSaveParts(std::string path);
    ~HostSaveParts();
    HostSaveParts(const HostSaveParts&) = delete;
    HostSaveParts& operator=(const HostSaveParts&) = delete;

    const std::string& GetPath() const { return m_path; }
    // A part in the property stream's form at PATH + `suffix` (".tokens",
    // ".quests/quests.sav"): written into before Commit.
    IOStreamWrite& Stream(const std::string& suffix);
    // A part of plain text at PATH + `suffix`.
    void Text(const std::string& suffix, std::string_view text);
    // Puts the parts and PATH.id in place; true when all are. Else (GetError says why) no
    // file of the save changed: the save before it stays byte for byte, and a fresh save
    // leaves nothing, not even the quest state's folder it made; unless a part could not be
    // put back either (LeftUnfinished): then PATH.commit stays with the files it names, and
    // the next save or load completes the save, as this one or the one before.
    bool Commit();
    const std::string& GetError() const { return m_error; }
    bool LeftUnfinished() const { return m_unfinished; }

private:
    struct Part;
    std::string m_path;
    std::vector<std::unique_ptr<Part>> m_parts;
    std::string m_error;
    bool m_unfinished = false;
};

// The file beside a save that lists its parts.
std::string SaveIdPath(const std::string& path);
// The file beside a save that a run saving it locks (flock) until it ends, and one loading
// it locks shared: a run is refused when another saves the file it saves or loads, or loads
// the one it saves, or when the lock cannot be held. Made by the first run that locks it (a
// run that saves, or loads a save there), and removed again when that run is refused; no
// save removes it or lists it as a part. A link there is refused.
std::string SaveLockPath(const std::string& path);

// Saves the player and its tokens, the quest state (`quests`: every quest's, in PATH.quests/)
// and a village's progress (`progress` not empty: PATH.village) as one save (HostSaveParts),
// and prints what was saved; false (printed) when it could not be written whole, and then
// no file of the save changed, or (said so) the save is left for the next run to complete.
bool SaveHostRun(uint32_t playerId, const std::string& path, bool quests, std::string_view progress = {});
// Reads the character saved at `path` into `player`, the bundled run's player before its
// first update, and prints what it holds: the run then plays it. The player holds the
// fight's skills (the save gives them their levels) and its own controller (which keeps the
// bags and the outfit the save carries); it takes the skill tree here. False when the save
// could not be read, which refuses the run (HostRefuse) with the reason.
bool LoadHostPlayer(Player& player, const std::string& path);
// Reads the character a level's run saved (the fight's skills, no tree taken) into a fresh
// player made from `record`, which stays for the run: its id, or 0 when the save could not
// be read, which refuses the run with the reason (the player is then discarded).
uint32_t ResumeHostPlayer(const std::string& path, const std::string& record);
// The second file, beside the character's.
std::string TokensPath(const std::string& path);

// The first start check, before anything else that can refuse the run: the run locks the
// saves it reads (--load PATH, shared) and writes (--save PATH, alone), each PATH.lock (made
// when a save there needs guarding: SaveLockPath), never through a link, and neither is a
// part of another save beside it (X.lock, X.tokens, X.id, X.commit, X.village, X.quests/).
// Then the save a run reads is there whole, each part a file that reads in full (the
// character, its tokens, and the quest state in PATH.quests/), each the part PATH.id lists,
// and no file there that it does not list; one a process ended in the middle of is only
// checked for being completable (its journal reads and names only the save's files):
// FinishHostLoad completes it and reads it, the last start check. And every place a run
// saves to takes a file: PATH's folder is there, and no part's place is a folder (nor
// PATH.quests a file, nor a link), and a save left unfinished there can be completed.
// Empty when they are sound (or not asked for), else the refusal, "--load PATH: REASON" or
// "--save PATH: REASON"; a run refused then or later calls ReleaseHostSaves. The game's own
// read of the save still refuses a run whose parts are well formed but hold what this player
// cannot read.
std::string CheckHostSaves(const std::string& loadPath, const std::string& savePath);
// Whether the save a run loads was left unfinished (its journal is there): its parts are
// read once FinishHostLoad has completed it.
bool HostLoadUnfinished(const std::string& loadPath);
// The last start check of a run that loads a save left unfinished, every other one passed
// (the network's answer included): completes it under the lock no other run holds, then
// checks its parts as CheckHostSaves does. Empty when it loads (or was not unfinished).
std::string FinishHostLoad(const std::string& loadPath);
// Before the game starts, once the quest the run plays is known (`questFile`; `village`:
// the run saves a village's progress): the save there (a save left unfinished completed
// first) has no part that this run's save would neither replace nor remove (one its FILE.id
// does not list, or any, with no FILE.id), which would make the new save one --load refuses.
// Empty when it has none (or no --save is given), else why the run is refused.
std::string CheckHostSaveLeftovers(const std::string& savePath, const std::string& questFile, bool village);
// What a run's save writes beside the character: the state of `questFile`'s quest, and a
// village's progress when `village`.
struct HostSaveWrites {
    std::string questFile;
    bool village = false;
};
// The last check of a save before the game starts, the one that writes (HostAccepted makes
// it): the run holds PATH.lock, which no other run may hold (SaveLockPath), PATH's folder and
// PATH.quests/ take new files (one is made there and removed), and, last, no part lies
// beside the save that it would neither replace nor remove (when `writes` is given:
// CheckHostSaveLeftovers, which may complete a save left unfinished). Empty when so (or no
// --save is given), else the refusal "--save PATH: REASON".
std::string ProbeHostSave(const std::string& savePath, const HostSaveWrites* writes);
// A refused run lets go of the saves' locks it holds, and removes each PATH.lock it made:
// the folder is as it was.
void ReleaseHostSaves();
// What the start checks have to say once the run is accepted, one line each (a save read
// without its lock, which the run could not open), said once.
std::vector<std::string> TakeHostSaveNotes();

}  // namespace GAME
