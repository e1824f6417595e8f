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

// The folders a save is explored in: their names are part of every path a step prints. The
// last is named to each run relative to the folder the explorer runs in.
inline const char* const kFolderNames[] = {"run",          "my \"best\" saves", "back\\slash saves",  "caf\xe9 saves",
                                           "tab\tsaves",   "line\nfeed saves",   "c1 \xc2\x85 saves", "relative saves"};
inline constexpr size_t kRelativeFolder = std::size(kFolderNames) - 1;
// The id every run's process has, as in a container where each run has the same.
inline constexpr long kRunPid = 2;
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

    // The save's folder and path in the folder numbered `folder`.
    void Use(size_t folder);
    // A new run's process: its names' serials from 0, its id kRunPid.
    static void NewProcess();
    // Lays `files` alone in the folder.
    void LayFiles(const Files& files);
    // The path a step prints of the file `name` of the folder.
    std::string Given(const std::string& name) const { return given + "/" + name; }
    bool Commit(Kind kind, uint32_t value, uint32_t tokens) const;
    void Old(Series series) const;
    bool New(Series series) const;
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
