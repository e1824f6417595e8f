// An explorer of the states a save's folder can be in, and of what a user does there: a save
// killed at any step, or a backup of its folder copied while it ran, its journal whole or
// broken, beside files of the user's; then runs that load or save it, and where one is refused,
// its steps by hand done to the letter by a reader of the printed line alone, stopped part-way
// or not, and the next run again; after a way out, a save over what it left, killed at each of
// its steps in a process of its own, and the way out after that. Every other run is a call in
// this process that names its files as a new process of one id would, as in a container, its
// names' serials from 0. At every state it checks that one whole save stays (the newer wherever
// it was made whole: of two saves, the one it wrote last), that a --load and a --save there give
// one verdict, that no step removes bytes no file the steps keep holds, that no file of the
// user's is lost or changed, that every step can be done as printed, and that once a run goes on
// after steps were done, no temporary, kept file or journal stays among the save's names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "StepsByHand.h"

namespace GAME {

// A save's folder by each file's path there, with its bytes.
using Files = std::map<std::string, std::string>;

// The save before, and the one made over it: a first save; a plain save (the bundled run's
// parts) over a plain one; a plain save over a village's (whose progress it drops); the
// reverse; and a plain save over one written before saves listed their parts (and without a
// quest's state: a quest file beside it is no part of it).
enum class Series { First, PlainOverPlain, PlainOverVillage, VillageOverPlain, PlainOverUnlisted };
inline constexpr Series kSeries[] = {Series::First, Series::PlainOverPlain, Series::PlainOverVillage,
                                     Series::VillageOverPlain, Series::PlainOverUnlisted};
// A backup restored without overwriting a file (cp -an) over the folder as it stands later:
// after its save was put in place and another saved over it, or after its save was dropped
// and another saved over the one before (both then follow that one).
enum class Restore { None, OverSaveAfter, OverSaveBeside };
// How the state's journal is left: as the save left it, cut to half, cut short of its last
// byte, one byte changed, gone, or replaced by another save's.
enum class JournalAs { Whole, CutHalf, CutLast, ByteChanged, Gone, Another };
inline constexpr JournalAs kJournals[] = {JournalAs::Whole, JournalAs::CutHalf, JournalAs::CutLast,
                                          JournalAs::ByteChanged, JournalAs::Gone, JournalAs::Another};
// The user's files beside the save: none; files of other names; files named like the save's
// parts, temporaries and moved files, with long names and names that are not UTF-8; or a sync
// tool's conflict copies, holding the bytes of the save's parts.
enum class Users { None, Crowd, NamedLikeParts, ConflictCopies };
inline constexpr Users kUsers[] = {Users::None, Users::Crowd, Users::NamedLikeParts, Users::ConflictCopies};
// The order a backup copies the files it listed in: by name, reversed, shuffled, or the
// folder's own files before its quest state, listed only as it is reached (cp -r).
enum class Order { Names, Reversed, Shuffled, FolderFirst };

// A state before any run: a save of `series` killed after `kill` steps, or a backup of it
// listed after `listed` steps and copied, after `split` files of `order`, as it stood after
// `copied` steps, or the folder after `kill` steps restored as `restore` says over a later
// save; then its journal left as `journal` says, the user's files laid, all in the folder
// numbered `folder` (kFolderNames), the save's name `nameBytes` long (0: hero.chr), its runs
// naming their files as the process `pid`.
struct Base {
    Series series = Series::First;
    bool backup = false;
    int kill = 0;
    int listed = 0, copied = 0;
    size_t split = 0;
    Order order = Order::Names;
    bool temporaries = true;
    JournalAs journal = JournalAs::Whole;
    Users users = Users::None;
    size_t folder = 0;
    uint32_t seed = 0;   // the draws of its shuffle, its changed byte and its runs
    Restore restore = Restore::None;
    size_t nameBytes = 0;
    long pid = 2;
    std::string Describe() const;
};

// What the exploration counted.
struct Counts {
    size_t states = 0;      // the states a run or a step left, checked
    size_t bases = 0;       // the states laid before any run
    size_t runs = 0;        // the loads and saves run
    size_t refusals = 0;
    size_t followed = 0;    // refusals whose steps were done
    size_t steps = 0;       // steps done
    size_t stops = 0;       // refusals whose steps were stopped part-way
    size_t kills = 0;       // completions killed part-way
    size_t userFiles = 0;   // files of the user's laid beside a save
    size_t printed = 0;     // refusals read as the gamehost program printed them
    size_t verdicts = 0;    // states where a --load and a --save were both asked
    size_t processes = 0;   // runs in a process of their own
    size_t after = 0;       // saves over what a way out left, killed at one of their steps
};

// A refusal's line read: its steps (`named` when it names any), and every path it quotes,
// its escapes undone; `fault` says why it does not read by the rule, where it does not.
struct ReadLine {
    bool named = false;
    std::vector<ReadStep> steps;
    std::vector<std::string> quoted;
    std::string fault;
};
// Reads a printed refusal by the rule of docs/formats.md ("Steps by hand, as printed").
ReadLine ReadRefusal(const std::string& printed);

class SaveExplorer {
public:
    // Explores in `scratch`; `gamehost`, when given, prints up to `printBudget` refusals as a run
    // would: each whose paths hold a byte that is not printable ASCII, and one in 50 others.
    SaveExplorer(const std::filesystem::path& scratch, std::string gamehost, size_t printBudget);
    ~SaveExplorer();
    SaveExplorer(const SaveExplorer&) = delete;
    SaveExplorer& operator=(const SaveExplorer&) = delete;

    // Every base state of the whole exploration, in a fixed order, each of its own seed.
    std::vector<Base> Bases();
    // Explores `base`: runs until one loads or saves, doing each refusal's steps; then again,
    // stopped after each step of each refusal met, or killed after each step of a completion;
    // where steps were done, a save over what they left, killed after each of its steps, and
    // the way out after that. What breaks is added to Faults(). Returns a digest of every state
    // it checked: one seed names the same walk in any process.
    uint32_t Explore(const Base& base);

    // Each walk from now on prints what it finds: each state's files, each run's line.
    void Tell();
    // Makes a save after a way out over at most `folders` folders its steps left, from now on.
    void AfterAtMost(size_t folders) { m_afterAtMost = folders; }

    const Counts& Counted() const { return m_counts; }
    const std::vector<std::string>& Faults() const { return m_faults; }

    struct Impl;   // the explorer's own state (SaveExplorerImpl.h)

private:
    // A save over `left`, the files a way out's steps left (the save `kept` once a load
    // completed it, the user's files `users`), whole and killed after each of its steps.
    void After(const Base& base, const Files& left, const Files& kept, const std::map<std::string, std::string>& users);

    std::unique_ptr<Impl> m_impl;
    size_t m_afterAtMost = SIZE_MAX;
    Counts m_counts;
    std::vector<std::string> m_faults;
};

}  // namespace GAME
