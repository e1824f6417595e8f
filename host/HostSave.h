// The character save of gamehost: the player written at its run's save point as the run
// left it (--save FILE: the character, FILE.tokens, the quest state in FILE.quests/, a
// village's progress in FILE.village, and their list FILE.id), and a saved character read
// into the player the run then plays, and printed (--load FILE).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class HostSave;
class IOStreamWrite;
class Player;

// A save being written (--save PATH): its parts are gathered in memory, then put in place
// as one, through a journal at PATH.commit (IOStreamWrite::CloseTogether with the stem
// PATH). It works in the save the run opened at its start (HostSave, host/HostSaveOpen.h),
// under its lock: its folder's handle, and PATH.quests/ opened relative to it, never
// through a link; a folder renamed or replaced since changes nothing. A save left
// unfinished there, planned at the start, is completed first; then the save's names are
// checked again both ways, another save having perhaps come beside it since the start. A process ended at any moment
// leaves the save before or this one, which the next save or load completes, and no
// temporary file after it. PATH.id goes with the parts: it lists each part of this save
// (its name after PATH, its size and its CRC-32), so that --load refuses a part changed
// since or of another save, and records the save's generation, one past the one it replaces. The parts the earlier save's own PATH.id lists that this one has
// not (a quest's state, a village's progress) are removed with it, each only while it is the
// part listed; no other file there is. The journal binds each new file to the file its
// bytes were written to (its inode, with their size and CRC-32), and a file that stood
// there to its size and CRC-32: completing it renames, replaces or removes no other file.
// A copy of the new bytes that a user put in place, in a file of another inode, is not
// taken for them, and no undo removes it. A
// journal left there that names any file a save has not, or a file that is not the one it
// recorded, or would remove a file no list of the save names, refuses the run at its
// start, and no file changes.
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
    // the next save or load completes the save, as this one or the one before. `opened` is
    // the save the run opened at its start, which must name PATH; without it (outside a run)
    // Commit opens the save itself, and releases it after.
    bool Commit(HostSave* opened = nullptr);
    const std::string& GetError() const { return m_error; }
    bool LeftUnfinished() const { return m_unfinished; }
    // The line of a failed Commit: "saving to PATH failed: REASON; " then what it left, no
    // file of the save changed, or the save left unfinished for the next run to complete.
    std::string Failure() const;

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
// the one it saves, or when the lock cannot be held (or, for a run that writes, made). Made
// by the first run that locks it (a run that saves, or loads a save there), and removed again
// when that run is refused and holds it alone; no save removes it or lists it as a part. A
// link there is refused.
std::string SaveLockPath(const std::string& path);

// Saves the player and its tokens, the quest state (`quests`: every quest's, in PATH.quests/)
// and a village's progress (`progress` not empty: PATH.village) as one save (HostSaveParts)
// into `save`, the save the run opened, and prints what was saved; false (printed) when it
// could not be written whole, and then no file of the save changed, or (said so) the save is
// left for the next run to complete.
bool SaveHostRun(uint32_t playerId, HostSave& save, bool quests, std::string_view progress = {});
// Reads the character of `save`, the save the run loads, from the bytes its start check read,
// into `player`, the bundled run's player before its first update, and prints what it holds:
// the run then plays it. The player holds the fight's skills (the save gives them their
// levels) and its own controller (which keeps the bags and the outfit the save carries); it
// takes the skill tree here. False when the save could not be read, which refuses the run
// (HostRefuse) with the reason.
bool LoadHostPlayer(Player& player, const HostSave& save);
// Reads the character a level's run saved (the fight's skills, no tree taken) into a fresh
// player made from `record`, which stays for the run: its id, or 0 when the save could not
// be read, which refuses the run with the reason (the player is then discarded).
uint32_t ResumeHostPlayer(const HostSave& save, const std::string& record);
// The second file, beside the character's.
std::string TokensPath(const std::string& path);

// What a run's save writes beside the character: the state of `questFile`'s quest, and a
// village's progress when `village`.
struct HostSaveWrites {
    std::string questFile;
    bool village = false;
};

}  // namespace GAME
