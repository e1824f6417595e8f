// The explorer's own state, shared by the file that lays its states (SaveExplorerStates.cpp)
// and the one that walks them (SaveExplorer.cpp).
#pragma once

#include <cstdint>
#include <iterator>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SaveBackupFolder.h"
#include "SaveExplorer.h"

namespace GAME {

// A save run as gamehost runs one, at `path`, of the parts `fill` writes: it opens the save,
// checks it takes files, completes what it found and saves. "" when saved, else "refused: "
// (at its start) or "failed: " and why.
std::string RunSave(const std::string& path, const std::function<void(HostSaveParts&)>& fill);

// The folders a save is explored in: their names are part of every path a step prints. The
// last is named to each run relative to the folder the explorer runs in.
inline const char* const kFolderNames[] = {"run",          "my \"best\" saves", "back\\slash saves",  "caf\xe9 saves",
                                           "tab\tsaves",   "line\nfeed saves",   "c1 \xc2\x85 saves", "relative saves"};
inline constexpr size_t kRelativeFolder = std::size(kFolderNames) - 1;
// The id every run's names are given as, as in a container where each run has the same; and
// one of the most digits a process id has, which the bases of long names take too.
inline constexpr long kRunPid = 2;
inline constexpr long kLongPid = 4194303;
inline constexpr uint32_t kExplorerSeed = 135;
inline const std::string kJournal = "hero.chr.commit";
inline constexpr size_t kPrintEvery = 50;

struct SaveExplorer::Impl {
    Impl(const std::filesystem::path& scratch, std::string gamehost, size_t printBudget);
    ~Impl();

    // A series watched once: the save before, the one made, and the folder before its first
    // step and once each is done (where a kill there leaves it).
    struct Watched {
        Files old, made;
        std::vector<Files> states;
        bool saved = false;
    };
    using Kind = SaveKind;

    // The save's folder and path in the folder numbered `folder`, its name of `nameBytes` bytes
    // (0: hero.chr), its runs' names given as the process `pid`'s.
    void Use(size_t folder, size_t nameBytes = 0, long pid = kRunPid);
    // A new run: its names' serials from 0, as the process `pid`'s (a call in this process).
    void NewProcess() const;
    // The explorer names each file of the save as if the save were hero.chr (Real: the name in
    // the folder; Model: the name the explorer knows it by).
    std::string Real(const std::string& name) const;
    std::string Model(const std::string& name) const;
    // The folder's regular files by the names the explorer knows, the lock a run takes left out.
    Files Read() const;
    // Lays `files` in the folder, alone where `alone`.
    void LayFiles(const Files& files, bool alone = true);
    // The path a step prints of the file `name` of the folder.
    std::string Given(const std::string& name) const { return given + "/" + Real(name); }
    // A save run as gamehost runs one: "" saved, else "refused: " (at its start) or "failed: "
    // and why.
    std::string Commit(Kind kind, uint32_t value, uint32_t tokens) const;
    std::string Old(Series series) const;
    std::string New(Series series) const;
    // `run` with the crash shim armed by `env` for the save's path.
    void Armed(const std::vector<std::pair<std::string, std::string>>& env, const std::function<void()>& run) const;
    void Watch(Series series);
    const Watched& Of(Series series);
    // The journal in `files` left as `base` says; false when there is none to leave so.
    bool Vary(Files& files, const Base& base);
    std::optional<Files> Backup(const Base& base);
    static std::vector<std::pair<std::string, std::string>> UserFiles(Users users, const Files& old, const Files& made);
    std::vector<Base> Bases();
    // Lays `base` in its folder; false when it cannot be made.
    bool Lay(const Base& base, size_t& userFiles);
    // The third save a run that saves makes over what it finds, as it lies alone.
    const Files& Third();
    // The line a run refused so prints (`option` "--load" or "--save").
    std::string Printed(const std::string& option, const std::string& refusal);

    std::filesystem::path root, folder, cwd;
    std::string given;   // the folder as the save's path names it
    std::string path;
    std::string stem = "hero.chr";   // the save's name in the folder
    long pid = kRunPid;
    std::string layFault;   // what broke as the state was laid
    std::string gamehost;
    size_t printBudget = 0, sincePrinted = 0, printedCount = 0;
    std::map<Series, Watched> watchedOf;
    Series watching = Series::First;
    Files old, made;                          // the saves of the state laid
    Files third;
    bool tell = false;   // each walk prints its states
    std::set<Files> afterSeen;   // the files a save after a way out was made over
    std::map<std::string, std::string> users; // each file of the user's, by where it is now: its bytes
};

}  // namespace GAME
