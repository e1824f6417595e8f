// One save a run names (--load FILE, --save FILE, or both of one file, however spelled),
// opened once at the start and kept for the run: its folder's handle, its lock, the bytes of
// the save it loads, and the completion of a journal left there, planned and decided once.
// Every check the run makes of the save, and the game's read of it, is answered from the save
// as it will stand once that plan is done, read once; the plan is done only once the run is
// known to go on. Until then the run makes nothing but the lock file (in place of one of
// more names, too), and the probe file of CheckWrites, which has no name or goes at once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class JournalPlan;
class SetFolders;
struct FilePlace;
struct IdEntry;

class HostSave {
public:
    // What a check of the parts found, beside its words: no character there (NoSave), a part
    // that is not the one the list names, is missing from where it names it, or lies there
    // unnamed (Unlisted), or another fault (Other). What the refusal adds is chosen by the
    // kind, never by the words.
    enum class PartFault { Other, NoSave, Unlisted };
    // The save at `path`, for a run that reads it (`load`), writes it (`save`), or both.
    HostSave(std::string path, bool load, bool save);
    ~HostSave();   // lets the lock go, leaving the lock file
    HostSave(const HostSave&) = delete;
    HostSave& operator=(const HostSave&) = delete;

    // The first start check, which writes nothing but the lock file: the save's names are no
    // other save's, its lock is held, each of its places holds what a save keeps there, a
    // journal left there can be completed and removes no file a list of the save does not
    // name, and the folder's one verdict (Verdict): the save as it will stand reads whole (its
    // parts read then, once), or the refusal a load gets. A save is refused with a load's
    // words where they name steps, or a journal that cannot leave a whole save. Empty when
    // the run goes on, else the refusal ("--load PATH: REASON" or "--save PATH: REASON").
    std::string Open();
    // Both ways: FILE is no place of another save beside it, and no place of FILE is another
    // save's FILE. Open checks it, and the commit again under the lock: another save may have
    // come since. Empty when so, else why not.
    std::string CheckNames() const;
    // Every name a save there takes fits in its folder: its parts', with the longest tail of a
    // temporary or kept file and of NAME.moved.N, of this process's id and the largest serial.
    // Empty when so, else why not, with the length the name may have.
    std::string CheckRoom() const;
    // The check a save makes once its run's quest is known (`questFile`, `village`: it writes
    // a village's progress): the folders take new files, and no part stays beside the new save
    // that it would neither replace nor remove. Empty when so, else the refusal.
    std::string CheckWrites(const std::string& questFile, bool village);
    // The last question of the folder's one verdict, asked once the run's quest is known, of
    // --load and --save alike: no part lies there that a save of this run would neither
    // replace nor remove (a part its list names differently, or of a save from before lists
    // that this run does not write). Empty when so, else the refusal.
    std::string LeftBeside(const std::string& questFile, bool village) const;
    // Completes a save left unfinished as planned, once the run goes on; a run that only
    // reads the save then holds its lock shared. Empty when done, else the refusal.
    std::string Apply();
    // A refused run lets go of the lock, removing the lock file it made while it holds it
    // alone, unless it made it in place of one of more names.
    void Release();
    // Before a commit that writes the parts `written`: the parts the save's list names that the
    // new save has not, which go with it (`removed`, their paths). Empty, or why the save is
    // not written: one of them is no longer the part the list names.
    std::string Leftovers(const std::vector<IdEntry>& written, std::vector<std::string>& removed) const;
    // The greatest generation the lists there record, the save's and any beside it (kUnrecorded
    // where none records one): a save written now follows it, newer than each.
    uint32_t Generation() const;

    const std::string& GetPath() const { return m_path; }
    bool Loads() const { return m_load; }
    bool Saves() const { return m_save; }
    void AlsoSaves() { m_save = true; }
    // Whether `path` names this save (its folder and name), however it is spelled.
    bool Names(const std::string& path) const;
    // The save's folders, for the commit that writes it.
    SetFolders& Folders() { return *m_folders; }
    // The bytes of the part `suffix` (after PATH) of the save the run loads, as Open read
    // them, as the save will stand: null when the save has no such part.
    const std::string* Bytes(const std::string& suffix) const;
    // What a note the run prints once it is accepted says (a save read without its lock).
    std::vector<std::string> TakeNotes();

private:
    std::string Refuse(bool load, const std::string& why) const;
    std::string Lock(int mode);
    // One look at the lock: Lock's answer, and `passing` when the file was held and another
    // run may hold it only to leave it (LockOnce's comment says when).
    std::string LockOnce(int mode, bool& passing);
    std::string CheckPlaces();
    std::string CheckParts(PartFault& fault) const;
    std::string CheckList(PartFault* fault = nullptr) const;
    std::string CheckListed(const std::vector<IdEntry>& entries, const std::vector<std::string>& there,
                            PartFault* fault) const;
    std::string WhatPartIs(const std::string& bytes) const;
    std::string CheckRemovals() const;
    std::string FolderRefusal() const;
    std::string PlanJournal();
    // The way out of a save left unfinished that is refused, of the files as they stand
    // (WayOut), as the refusal prints it.
    std::string WayOutText() const;
    // The folder's one verdict, of the save as it will stand (its parts read into m_bytes):
    // empty where the save there plays, else a load's refusal (its reason alone), the kind of
    // fault in `fault`, and `named` where it names the steps to a whole save.
    std::string Verdict(PartFault& fault, bool& named);
    std::string Take();
    // The save as it will stand: its parts' names after PATH, and one's bytes.
    // Empty when they are all known, else why not (QuestFolderCut).
    std::string Parts(std::vector<std::string>& parts) const;
    // Why the quest state's files are not all known: more than can be read, or a folder that
    // does not read to its end.
    std::string QuestFolderCut() const;
    int Source(const std::string& suffix, FilePlace& from) const;
    std::string Read(const std::string& suffix, std::string& bytes) const;
    std::string ReadList(std::vector<IdEntry>& entries) const;

    std::string m_path;
    bool m_load, m_save;
    std::unique_ptr<SetFolders> m_folders;
    std::unique_ptr<JournalPlan> m_plan;
    int m_lock = -1;                 // FILE.lock, open and locked
    int m_lockMode = 0;
    bool m_lockMade = false;         // made by this run
    std::map<std::string, std::string> m_bytes;   // the parts a load read, by their suffix
    bool m_taken = false;            // the checks read m_bytes, not the folder
    std::vector<std::string> m_notes;
};

struct HostSaveWrites;

// The saves a run opened, held by the run and handed to what reads or writes them: the one
// it loads and the one it saves, one object when they name one file.
class HostSaves {
public:
    HostSaves();
    ~HostSaves();   // Close
    HostSaves(const HostSaves&) = delete;
    HostSaves& operator=(const HostSaves&) = delete;

    // The first start check, before anything that writes or joins: opens the save the run
    // reads (--load PATH) and the one it writes (--save PATH), one object when `savePath`
    // names the file `loadPath` does, and checks them (HostSave::Open). Saves opened before
    // are released first. Empty when they are sound (or not asked for), else the refusal, and
    // the run holds nothing.
    std::string Open(const std::string& loadPath, const std::string& savePath);
    // The last check of the save written before the game starts (HostAccepted makes it): its
    // folders take new files, and, when `writes` is given, no part lies beside the save that it
    // would neither replace nor remove (HostSave::CheckWrites). Empty when so or none is open.
    std::string Probe(const HostSaveWrites* writes);
    // Once the run is known to go on, and the game has read the save it loads: completes a
    // save left unfinished as planned. Empty when done, else the refusal.
    std::string Apply();
    // A refused run lets go of the locks, and removes each PATH.lock it made while it holds
    // it alone: the folder is as it was.
    void Release();
    // A run that goes on lets go of its locks at its end; the lock files stay.
    void Close();
    // What the start checks have to say once the run is accepted, one line each (a save read
    // without its lock, which the run could not open), said once.
    std::vector<std::string> TakeNotes();
    // The save the run loads, and the one it saves; null when there is none.
    const HostSave* Loaded() const { return m_load.get(); }
    HostSave* Saved() { return m_save ? m_save.get() : m_load && m_load->Saves() ? m_load.get() : nullptr; }

private:
    std::unique_ptr<HostSave> m_load, m_save;
};

}  // namespace GAME
