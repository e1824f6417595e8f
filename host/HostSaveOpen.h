// One save a run names (--load FILE, --save FILE, or both of one file), opened once at the
// start and kept for the run: its folder's handle, its lock, and the completion of a journal
// left there, planned and decided once. Every check the run makes of the save is answered
// against the save as it will stand once that plan is done, and the plan is done only once
// the run is known to go on: until then nothing of the save's changes but its lock file.
#pragma once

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
    // The save at `path`, for a run that reads it (`load`), writes it (`save`), or both.
    HostSave(std::string path, bool load, bool save);
    ~HostSave();   // lets the lock go; the private copy goes
    HostSave(const HostSave&) = delete;
    HostSave& operator=(const HostSave&) = delete;

    // The first start check, which writes nothing but the lock file: the save's names are no
    // other save's, its lock is held, each of its places holds what a save keeps there, a
    // journal left there can be completed, and the save as it will stand reads whole (a load)
    // or leaves no part its own list requires missing. Empty when so, else the refusal
    // ("--load PATH: REASON" or "--save PATH: REASON").
    std::string Open();
    // The check a save makes once its run's quest is known (`questFile`, `village`: it writes
    // a village's progress): the folders take new files, and no part stays beside the new save
    // that it would neither replace nor remove. Empty when so, else the refusal.
    std::string CheckWrites(const std::string& questFile, bool village);
    // Completes a save left unfinished as planned, once the run goes on; a run that only
    // reads the save then holds its lock shared. Empty when done, else the refusal.
    std::string Apply();
    // A refused run lets go of the lock, removing the lock file it made while it holds it alone.
    void Release();
    // Before a commit that writes the parts `written`: the parts the save's list names that the
    // new save has not, which go with it (`removed`, their paths). Empty, or why the save is
    // not written: one of them is no longer the part the list names.
    std::string Leftovers(const std::vector<IdEntry>& written, std::vector<std::string>& removed) const;
    // Whether the save's journal is there (a commit that could not put the save back left it).
    bool JournalThere() const;

    const std::string& GetPath() const { return m_path; }
    bool Loads() const { return m_load; }
    bool Saves() const { return m_save; }
    void AlsoSaves() { m_save = true; }
    // Whether `path` names this save (its folder and name), however it is spelled.
    bool Names(const std::string& path) const;
    // The save's folders, for the commit that writes it.
    SetFolders& Folders() { return *m_folders; }
    // Where the run reads the save it loads from: a private copy of it as it will stand.
    const std::string& ReadPath() const { return m_readPath; }
    // `text` with the private copy's path told as the save's own.
    std::string Shown(std::string text) const;
    // The game has read the save: the private copy goes.
    void DropCopy();
    // What a note the run prints once it is accepted says (a save read without its lock).
    std::vector<std::string> TakeNotes();

private:
    std::string Refuse(bool load, const std::string& why) const;
    std::string CheckNames() const;
    std::string Lock(int mode);
    std::string CheckPlaces();
    std::string CheckParts() const;
    std::string CheckList() const;
    std::string WhatPartIs(const std::string& bytes) const;
    std::string Stage();
    // The save as it will stand: its parts' names after PATH, and one's bytes.
    std::vector<std::string> Parts() const;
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
    std::string m_stage;             // the private copy's folder
    std::string m_readPath;
    std::vector<std::string> m_notes;
};

// The saves the run opened (CheckHostSaves): the one it loads and the one it saves, one
// object when they are one save; null when there is none.
HostSave* HostLoadedSave();
HostSave* HostSavedSave();

}  // namespace GAME
