// The explorer's walks (SaveExplorer.h): from a state laid, runs that load or save the save,
// each refusal's steps done as its printed line reads, until a run goes on; and the same walk
// stopped after each step of each refusal it met, the next run taking up from there.
#include "SaveExplorer.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "Engine/Crc32.h"
#include "Engine/Engine.h"
#include "Engine/IOStreamReadWrite.h"
#include "Engine/JournalEntry.h"
#include "Engine/JournalPlan.h"
#include "Engine/SetFolders.h"
#include "SaveExplorerImpl.h"
#include "host/HostSave.h"
#include "host/HostSaveOpen.h"
#include "host/HostSaveWayOut.h"

namespace GAME {

namespace fs = std::filesystem;

namespace {

// Whether `name` is one the steps by hand move a file out of the save's names to.
bool Moved(const std::string& name)
{
    static const std::regex kMoved(R"(\.moved(\.[0-9]+)?$)");
    return std::regex_search(name, kMoved);
}

// Whether `name` is the place of `part`, or a temporary or kept file of it.
bool OfPart(const std::string& name, const std::string& part)
{
    return name == part || (name.starts_with(part) && JournalPlan::TemporaryOf(name) == part.size());
}

// Whether every part of `save` is held, byte for byte, at its place or a temporary or kept
// file of it; for a save without a list, no other quest's state beside them, which it would read.
bool Whole(const Files& save, const Files& files)
{
    return !save.empty() && std::all_of(save.begin(), save.end(), [&](const auto& part) {
        return std::any_of(files.begin(), files.end(), [&](const auto& file) {
            return file.second == part.second && OfPart(file.first, part.first);
        });
    }) && (save.contains("hero.chr.id") || std::none_of(files.begin(), files.end(), [&](const auto& file) {
        return file.first.starts_with("hero.chr.quests/") && file.first.ends_with(".que") && !save.contains(file.first);
    }));
}

// Whether every part of `save` is held, byte for byte, by some file, whatever its name.
bool Held(const Files& save, const Files& files)
{
    return !save.empty() && std::all_of(save.begin(), save.end(), [&](const auto& part) {
        return std::any_of(files.begin(), files.end(), [&](const auto& file) { return file.second == part.second; });
    });
}

// Whether `journal` reads as one whose save took effect (state 1) putting `save`'s list in place.
bool Records(const std::string& journal, const Files& save)
{
    uint32_t layout = 0, state = 0;
    std::vector<IOStreamJournal::SetFile> entries;
    IOStreamRead in(journal.data(), journal.size());
    IOStreamJournal::StreamJournal(in, layout, state, entries);
    const std::string& list = save.at("hero.chr.id");
    const FilePrint print{static_cast<uint32_t>(list.size()), Crc32(list.data(), list.size())};
    return !in.Failed() && state == kJournalCommitted && std::any_of(entries.begin(), entries.end(), [&](const auto& e) {
               return e.file == ".id" && !e.temporary.empty() && e.now == print;
           });
}

// The way out planned of the files as they stand, against what their journal records where it
// reads and `journal` asks for it (as a refusal of a journal the program could plan plans it).
SaveWayOut PlanOf(const std::string& path, const Files& files, bool journal)
{
    std::vector<JournalFile> recorded;
    if (journal && files.contains(kJournal)) {
        uint32_t layout = 0, state = 0;
        std::vector<IOStreamJournal::SetFile> entries;
        IOStreamRead in(files.at(kJournal).data(), files.at(kJournal).size());
        IOStreamJournal::StreamJournal(in, layout, state, entries);
        // The first layout recorded no file's size or CRC-32.
        for (size_t i = 0; !in.Failed() && layout >= 2 && i < entries.size(); ++i)
            recorded.push_back({entries[i].file, !entries[i].temporary.empty(), entries[i].had != 0, entries[i].now,
                                entries[i].was});
    }
    SetFolders folders(path);
    return WayOut(folders, path, recorded);
}

// How the steps `read` differ from the plan's; "" where they are its, one for one.
std::string Unlike(const SaveWayOut& plan, const ReadLine& read)
{
    if (plan.steps.size() != read.steps.size())
        return "the plan has " + std::to_string(plan.steps.size()) + " steps, the line " +
               std::to_string(read.steps.size());
    for (size_t i = 0; i < plan.steps.size(); ++i)
        if (plan.steps[i].from != read.steps[i].from || plan.steps[i].to != read.steps[i].to ||
            (plan.steps[i].fate != Fate::Removed) != read.steps[i].rename)
            return "step " + std::to_string(i + 1) + " reads as another than planned: " + PrintedStep(plan.steps[i]);
    return {};
}

// A third save, made over whatever a walk ends with, of bytes neither save holds.
void FillThird(HostSaveParts& save) { FillTestSave(save, SaveKind::Plain, 3, 3); }

// Whether the files `in` hold the save `save`, its list aside: a save's list records what it
// follows, which the same parts saved over another save record otherwise.
bool SameParts(const Files& in, const Files& save)
{
    return in.contains("hero.chr.id") &&
           std::equal(in.begin(), in.end(), save.begin(), save.end(), [](const auto& a, const auto& b) {
               return a.first == b.first && (a.first == "hero.chr.id" || a.second == b.second);
           });
}

}  // namespace

const Files& SaveExplorer::Impl::Third()
{
    if (third.empty()) {
        const fs::path at = root / "third";
        fs::create_directories(at);
        HostSaveParts save((at / "hero.chr").string());
        FillThird(save);
        save.Commit();
        third = FolderFiles(at);
    }
    return third;
}

extern "C" void SaveCrashOnStep(void (*hook)(int));

namespace {
size_t s_steps = 0;   // the steps of a completion the crash shim counted
}

// The third save, run as gamehost runs one (RunSave).
std::string ThirdSave(const std::string& path) { return RunSave(path, FillThird); }

// Whether two refusals name the same steps.
bool SameSteps(const std::vector<ReadStep>& a, const std::vector<ReadStep>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ReadStep& x, const ReadStep& y) {
        return x.rename == y.rename && x.from == y.from && x.to == y.to;
    });
}

const char* const kBeside = " is there, and this save would neither replace nor remove it (";
// What the explorer's runs tell their probe they write: no quest's state a quest file names (the
// explorer's saves name theirs hero.chr.quests/7c32.que), no village's progress.
const HostSaveWrites kWrites{};

// One walk of a base: the state as it stands, and what it checks at each.
class ExplorerWalk {
public:
    ExplorerWalk(SaveExplorer::Impl& x, Counts& counts, const Base& base, const std::string& after = "")
        : x(x), counts(counts), base(base), story(base.Describe() + after)
    {
    }

    // Walks from the state laid: the runs, each refusal's steps done, those of the refusal
    // numbered `stopAt` (counting those that name steps) only the first `stopAfter`. The steps
    // each refusal named, in order; `fault` says what broke, if anything did.
    std::vector<size_t> Run(int stopAt, size_t stopAfter)
    {
        files = x.Read();
        Saw();
        std::vector<size_t> met;
        int force = 0;   // the next run: 1 a save, -1 a load, 0 as drawn
        for (int run = 0; run < 16 && fault.empty(); ++run) {
            ++counts.runs;
            left = files;
            Verdict();
            if (!fault.empty())
                break;
            x.NewProcess();
            const bool save = force > 0 || (force == 0 && std::mt19937(base.seed + static_cast<uint32_t>(run))() % 3 == 0);
            force = 0;
            const std::string option = save ? "--save" : "--load";
            story += "\n  " + option + ": ";
            std::string refusal;
            {
                const LogCapture quiet;
                HostSaves saves;
                refusal = saves.Open(save ? "" : x.path, save ? x.path : "");
                // A run is checked at its start for the files a save would leave beside it.
                if (refusal.empty() && !(refusal = saves.Probe(&kWrites)).empty())
                    saves.Release();
                if (refusal.empty() && !save && static_cast<int>(met.size()) == stopAt) {
                    // A load whose completion is killed after its `stopAfter`th step.
                    x.Armed({{"SAVE_CRASH_STEPS", "1"}, {"SAVE_CRASH_STOP", "1"},
                             {"SAVE_CRASH_AFTER", std::to_string(stopAfter)}},
                            [&] { saves.Apply(); });
                    saves.Release();
                    ++counts.kills;
                    met.push_back(0);
                    story += "killed after step " + std::to_string(stopAfter) + " of its completion";
                    files = x.Read();
                    Saw();
                    continue;
                }
                if (refusal.empty()) {
                    // The steps of its completion counted: a walk is killed after each.
                    std::string applied;
                    s_steps = 0;
                    SaveCrashOnStep([](int n) { s_steps = static_cast<size_t>(n); });
                    x.Armed({{"SAVE_CRASH_STEPS", "1"}}, [&] { applied = saves.Apply(); });
                    SaveCrashOnStep(nullptr);
                    if (!save)
                        met.push_back(s_steps);
                    Accepted(saves, save, applied);
                    loaded = !save && fault.empty();
                    end = files;
                    return met;
                }
            }
            ++counts.refusals;
            const Files before = x.Read();
            if (before != files)
                return Fail(met, "the refused run changed the files");
            const std::string printed = x.Printed(option, refusal);
            story += printed;
            // The program is refused as the call was, naming the same steps.
            if (!printed.starts_with("gamehost: " + option + " ") || !SameSteps(ReadSteps(printed), ReadSteps(refusal)))
                return Fail(met, "the program's line names other steps than the call's: gamehost: " + refusal);
            const ReadLine read = ReadRefusal(printed);
            if (!read.fault.empty())
                return Fail(met, "the line does not read by the rule: " + read.fault);
            if (!read.named) {
                if (refusal.find(": no save there (") != std::string::npos && x.old.empty() && !newMade) {
                    // A first save that never took effect: the name is free, and a save saves there.
                    force = 1;
                    continue;
                }
                if (const size_t there = refusal.find(kBeside); there != std::string::npos) {
                    // A file a save would leave beside it, where no step is named (Verdict): moved
                    // away as told (the line's first path, printed as every path is), and the run
                    // made again.
                    std::string file;
                    size_t at = refusal.find('"'), end = 0;
                    while (at < there && !(ReadQuoted(refusal, end = at, file) && end == there))
                        at = refusal.find('"', at + 1);
                    if (at >= there)
                        return Fail(met, "the file a save would leave beside it is not named as the rule prints one");
                    MoveAway(file);
                    force = save ? 1 : -1;
                    continue;
                }
                NoneNamed(read);
                // A first save's own journal says what is its: the steps free its name.
                if (x.old.empty() && files.contains(kJournal) && base.journal == JournalAs::Whole)
                    Fail(met, "a first save whole nowhere is refused for good: no step leaves its name free");
                return met;
            }
            // The steps printed are the plan's, one for one: planned against what the journal
            // records, or without it (a journal the program could not plan records nothing).
            if (const std::string unlike = Unlike(PlanOf(x.path, files, true), read);
                !unlike.empty() && !Unlike(PlanOf(x.path, files, false), read).empty())
                return Fail(met, unlike);
            ++counts.followed;
            followed = true;
            met.push_back(read.steps.size());
            const bool stop = static_cast<int>(met.size()) - 1 == stopAt;
            const size_t limit = stop ? std::min(stopAfter, read.steps.size()) : read.steps.size();
            for (size_t i = 0; i < limit && fault.empty(); ++i)
                Do(read.steps, i);
            // A way out leaves one save: its steps done, no journal, temporary or kept file is
            // left among the save's names; where it leaves the name free, no file of them.
            if (limit == read.steps.size())
                Leftover("its steps done", printed.find(": to leave the name free by hand, ") != std::string::npos);
            if (limit < read.steps.size())
                ++counts.stops, story += "\n  (stopped after " + std::to_string(limit) + " steps)";
        }
        if (fault.empty())
            Fail(met, "still refused after 16 runs");
        return met;
    }

    std::string fault;
    bool loaded = false;     // a load went on, its completion done
    bool followed = false;   // a refusal's steps were done
    Files left, end;         // the files as the last run found them, and left them
    uint32_t digest = 0;     // of every state checked, in order

private:
    // A --load and a --save asked of the state as it stands, each a new run, held to one
    // verdict: a --save goes on wherever a --load plays, and is refused naming the same steps
    // wherever either names steps.
    void Verdict()
    {
        std::string asked[2];
        for (const bool save : {false, true}) {
            const LogCapture quiet;
            x.NewProcess();
            HostSaves saves;
            asked[save] = saves.Open(save ? "" : x.path, save ? x.path : "");
            if (asked[save].empty())
                asked[save] = saves.Probe(&kWrites);
            saves.Release();
        }
        ++counts.verdicts;
        if (x.Read() != files) {
            Fail({}, "a run asked, not gone on, changed the files");
            return;
        }
        const std::vector<ReadStep> load = ReadSteps(asked[0]), save = ReadSteps(asked[1]);
        if ((asked[0].empty() && !asked[1].empty()) || !SameSteps(load, save) || (!load.empty() && asked[1].empty()))
            Fail({}, "a --load and a --save of the folder part: the --load " +
                         (asked[0].empty() ? std::string("plays") : "is refused: " + asked[0]) + "; the --save " +
                         (asked[1].empty() ? std::string("goes on") : "is refused: " + asked[1]));
    }

    // Once a way out is done, or a run goes on after its steps, the only files among the save's
    // names are the kept save's, no journal, temporary or kept file; where it left the name
    // free (`free`), none.
    void Leftover(const std::string& when, bool free)
    {
        for (const auto& [name, bytes] : files)
            if (!Moved(name) && !x.users.contains(name) &&
                (name.starts_with(kJournal) || JournalPlan::TemporaryOf(name) != std::string::npos ||
                 (free && name.starts_with("hero.chr"))))
                Fail({}, when + ", \"" + name + "\" lies among the save's names beside " + (free ? "no save" : "the save kept"));
    }

    std::vector<size_t> Fail(std::vector<size_t> met, const std::string& what)
    {
        if (fault.empty())
            fault = story + "\n  BROKEN: " + what;
        return met;
    }

    // Records what the state holds: a whole save, the newer one made whole.
    void Saw()
    {
        ++counts.states;
        // The digest of the state: each file's name and bytes, a journal's but its length (it
        // records the files' inodes, which no seed names).
        for (const auto& [name, bytes] : files) {
            const size_t size = bytes.size();
            digest = Crc32(name.data(), name.size(), digest);
            digest = name.starts_with(kJournal) ? Crc32(&size, sizeof size, digest) : Crc32(bytes.data(), size, digest);
        }
        if (x.tell) {
            std::cout << "the files:\n";
            for (const auto& [name, bytes] : files)
                std::cout << "  " << name << (x.old.contains(name) && x.old.at(name) == bytes     ? " (old)"
                                              : x.made.contains(name) && x.made.at(name) == bytes ? " (new)"
                                                                                                  : "")
                          << "\n";
            std::cout << story << "\n";
        }
        // A save from before lists is whole to no way out, which may move its files out of the
        // save's names: it stays while each of its parts' bytes does.
        const bool oldWhole = x.old.contains("hero.chr.id") ? Whole(x.old, files) : Held(x.old, files),
                   newWhole = Whole(x.made, files);
        if (wasWhole && !oldWhole && !newWhole)
            Fail({}, "no save is whole there any more");
        if (newMade && !newWhole)
            Fail({}, "the newer save, made whole, is whole there no more");
        wasWhole = wasWhole || oldWhole || newWhole;
        // The newer save, the one the walk wrote last, is made once its list is in place, once
        // a journal records it in place, or once, its journal gone, it lies whole: the newest
        // whole save there, the one a folder holds.
        const bool journalGone = !files.contains(kJournal) && !files.contains(kJournal + ".tmp");
        newMade = newMade || (newWhole && ((files.contains("hero.chr.id") && files.at("hero.chr.id") == x.made.at("hero.chr.id")) ||
                                           (files.contains(kJournal) && Records(files.at(kJournal), x.made)) ||
                                           journalGone));
        for (const auto& [name, bytes] : x.users)
            if (!files.contains(name) || files.at(name) != bytes)
                Fail({}, "the user's file \"" + name + "\" is gone or changed");
    }

    // The save a run went on with, its files in place (the user's, temporaries and files
    // moved out left out): "old", "new", "third" or what else.
    std::string Landed(const Files& third) const
    {
        Files in;
        for (const auto& [name, bytes] : files)
            if (!x.users.contains(name) && !name.ends_with(".tmp") && !Moved(name))
                in[name] = bytes;
        if (!third.empty() && SameParts(in, third))
            return "third";
        // With no list of a save anywhere, its parts in place read as a save from before lists.
        const bool unlisted = std::none_of(files.begin(), files.end(), [](const auto& file) {
            return OfPart(file.first, "hero.chr.id");
        });
        const auto is = [&](const Files& save) {
            Files parts = save;
            parts.erase("hero.chr.id");
            for (const std::string& name : movedAway)   // a save from before lists knows no part of its own
                parts.erase(name);
            return !save.empty() && (in == save || (unlisted && in == parts));
        };
        if (is(x.made))
            return "new";
        if (is(x.old))
            return "old";
        std::string names = "neither save:";
        for (const auto& [name, bytes] : in)
            names += " " + name + (x.old.contains(name) && x.old.at(name) == bytes     ? " (old)"
                                   : x.made.contains(name) && x.made.at(name) == bytes ? " (new)"
                                                                                       : " (other)");
        return names;
    }

    // A run that went on, having completed what it found (`refusal`: why it could not): a save
    // then saves a third save.
    void Accepted(HostSaves& saves, bool save, const std::string& refusal)
    {
        if (!refusal.empty()) {
            saves.Release();
            Fail({}, "accepted, then refused: " + refusal);
            return;
        }
        story += "accepted";
        const Files before = files;
        files = x.Read();
        Saw();
        if (followed)
            Leftover("a run gone on after steps", false);
        // A save's own start leaves what it found; its completion, where it did one, one save.
        const std::string landed = Landed({});
        // Where no list of a save lies, the parts in place read as a save from before lists,
        // whichever they are: nothing there tells them apart.
        const bool recorded = std::any_of(before.begin(), before.end(), [](const auto& file) {
            return OfPart(file.first, "hero.chr.id");
        });
        if (landed != "new" && (newMade || landed != "old") && !(save && (x.old.empty() || files == before)) && recorded)
            Fail({}, "the run goes on with " + landed + (newMade ? ", not the newer save made whole" : ""));
        if (!save) {
            saves.Close();
            return;
        }
        HostSaveParts third(x.path);
        FillThird(third);
        if (!third.Commit(saves.Saved())) {
            saves.Release();
            Fail({}, "the save failed: " + third.Failure());
            return;
        }
        saves.Close();
        HostSaves again;
        if (const std::string refused = again.Open(x.path, ""); !refused.empty()) {
            Fail({}, "the save made, a load is refused: " + refused);
            return;
        }
        again.Close();
        files = x.Read();
        for (const auto& [name, bytes] : x.users)
            if (!files.contains(name) || files.at(name) != bytes)
                Fail({}, "the user's file \"" + name + "\" is gone or changed by the save");
        if (Landed(x.Third()) != "third")
            Fail({}, "the save made holds " + Landed(x.Third()));
    }

    // A refusal naming no step: no save is whole there, and it says where each part lies. (A
    // save without a list is whole to no way out: no list says which files are its.)
    void NoneNamed(const ReadLine& read)
    {
        if (Whole(x.made, files) || (x.old.contains("hero.chr.id") && Whole(x.old, files))) {
            Fail({}, std::string("no step is named, though the ") + (Whole(x.made, files) ? "new" : "old") +
                         " save is whole there");
            return;
        }
        const std::set<std::string> quoted(read.quoted.begin(), read.quoted.end());
        for (const Files* save : {&x.old, &x.made}) {
            if (!save->contains("hero.chr.id") || std::none_of(files.begin(), files.end(), [&](const auto& file) {
                    return file.second == save->at("hero.chr.id");
                }))
                continue;
            const bool listInPlace = files.contains("hero.chr.id") && files.at("hero.chr.id") == save->at("hero.chr.id");
            for (const auto& [part, bytes] : *save)
                for (const auto& [name, in] : files)
                    if (in == bytes && OfPart(name, part) && !(listInPlace && name == part) &&
                        !quoted.contains(x.Given(name)))
                        Fail({}, "no step is named, nor that \"" + name + "\" holds the part " + part);
        }
    }

    // Moves the file at `path`, which a save refused to leave beside it, to a name of its own.
    void MoveAway(const std::string& path)
    {
        std::string to = path + ".moved";
        std::error_code look;   // a name too long to be there is free of any file
        for (int n = 1; fs::exists(fs::symlink_status(to, look)); ++n)
            to = path + ".moved." + std::to_string(n);
        Do({{true, path, to}}, 0);
        movedAway.insert(x.Model(path.substr(x.given.size() + 1)));
        story += "\n  (moved away to " + to + ")";
    }

    // Does the step `i` of `all` as read, after checking it can be done and loses nothing.
    void Do(const std::vector<ReadStep>& all, size_t i)
    {
        const ReadStep& step = all[i];
        const std::string inside = x.given + "/";
        struct stat info {};
        const std::string what = "step " + std::to_string(i + 1) + " (" + (step.rename ? "rename" : "remove") + ")";
        if (!step.from.starts_with(inside) || (step.rename && !step.to.starts_with(inside))) {
            Fail({}, what + " names a path outside the save's folder: " + step.from + " " + step.to);
            return;
        }
        const std::string from = x.Model(step.from.substr(inside.size())),
                          to = step.rename ? x.Model(step.to.substr(inside.size())) : "";
        if (::lstat(step.from.c_str(), &info) != 0) {
            Fail({}, what + ": its file \"" + from + "\" is not there");
            return;
        }
        if (step.rename && ::lstat(step.to.c_str(), &info) == 0) {
            Fail({}, what + ": its target \"" + to + "\" is there already");
            return;
        }
        const auto user = x.users.find(from);
        if (!step.rename) {
            if (user != x.users.end()) {
                Fail({}, what + " removes the user's file \"" + from + "\"");
                return;
            }
            // Safe only where a file the steps keep holds the same bytes: none of the user's,
            // whose files may go, and none a step removes.
            const bool journal = from == kJournal || from == kJournal + ".tmp";
            const std::string bytes = files.count(from) ? files.at(from) : std::string();
            const bool held = std::any_of(files.begin(), files.end(), [&](const auto& file) {
                return file.first != from && file.second == bytes && !x.users.contains(file.first) &&
                       std::none_of(all.begin(), all.end(), [&](const ReadStep& other) {
                           return !other.rename && other.from == x.Given(file.first);
                       });
            });
            if (!journal && !held) {
                Fail({}, what + " removes \"" + from + "\", whose bytes no file the steps keep holds");
                return;
            }
        }
        if (const std::string why = DoStep(step); !why.empty()) {
            Fail({}, what + " cannot be done: " + why);
            return;
        }
        ++counts.steps;
        if (user != x.users.end()) {
            std::string bytes = std::move(user->second);
            x.users.erase(user);
            x.users[to] = std::move(bytes);
        }
        files = x.Read();
        Saw();
    }

    SaveExplorer::Impl& x;
    Counts& counts;
    const Base& base;
    std::string story;
    Files files;
    bool wasWhole = false, newMade = false;
    std::set<std::string> movedAway;   // the files a refusal told to move away, moved
};

SaveExplorer::SaveExplorer(const fs::path& scratch, std::string gamehost, size_t printBudget)
    : m_impl(std::make_unique<Impl>(scratch, std::move(gamehost), printBudget))
{
}

SaveExplorer::~SaveExplorer() = default;

void SaveExplorer::Tell() { m_impl->tell = true; }

std::vector<Base> SaveExplorer::Bases()
{
    const LogCapture quiet;   // a broken journal read is logged
    return m_impl->Bases();
}

namespace {

// The save of `files` in place: each file but the user's, temporaries, kept and moved files and
// the journal.
Files InPlace(const Files& files, const std::map<std::string, std::string>& users)
{
    Files in;
    for (const auto& [name, bytes] : files)
        if (!users.contains(name) && !name.ends_with(".tmp") && !Moved(name) && name != kJournal)
            in[name] = bytes;
    return in;
}

}  // namespace

void SaveExplorer::After(const Base& base, const Files& left, const Files& kept, const std::map<std::string, std::string>& users)
{
    Impl& x = *m_impl;
    // Once for each set of files left, in whichever folder: its name changes only the paths.
    if (x.afterSeen.size() >= m_afterAtMost || !x.afterSeen.insert(left).second)
        return;
    const LogCapture quiet;   // a broken journal read is logged
    const std::string story = base.Describe() + "; after its way out, a save over what its steps left";
    Files made;   // the save over them, as it saved whole
    const auto lay = [&](const Files& files) {
        x.LayFiles(files);
        x.users = users;
        x.old = kept;
        x.made = made;
    };
    // The save whole, its steps counted: a save over what a way out left saves.
    lay(left);
    x.NewProcess();
    s_steps = 0;
    std::string why;
    SaveCrashOnStep([](int n) { s_steps = static_cast<size_t>(n); });
    x.Armed({{"SAVE_CRASH_STEPS", "1"}}, [&] { why = ThirdSave(x.path); });
    SaveCrashOnStep(nullptr);
    if (!why.empty() || s_steps == 0) {
        m_faults.push_back(story + "\n  BROKEN: the save is " + (why.empty() ? "made in no step the crash shim counts" : why));
        return;
    }
    const size_t steps = s_steps;
    made = InPlace(x.Read(), users);
    // Killed after each of its steps, in a process of its own; its journal as it left it, or
    // gone; then the way out.
    for (size_t k = 0; k < steps; ++k) {
        lay(left);
        const pid_t child = ::fork();
        if (child == 0) {
            x.NewProcess();
            x.Armed({{"SAVE_CRASH_STEPS", "1"}, {"SAVE_CRASH_AFTER", std::to_string(k)}}, [&] { ThirdSave(x.path); });
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ++m_counts.processes;
        if (!WIFSIGNALED(status)) {
            m_faults.push_back(story + "\n  BROKEN: the save was not killed after its step " + std::to_string(k));
            return;
        }
        const Files killed = x.Read();
        for (const bool gone : {false, true}) {
            if (gone && !killed.contains(kJournal))
                continue;
            Files laid = killed;
            if (gone)
                laid.erase(kJournal);
            for (const auto& [name, bytes] : users)
                laid[name] = bytes;
            lay(laid);
            ++m_counts.after;
            ExplorerWalk walked(x, m_counts, base,
                                "; after its way out, a save over what its steps left killed after its step " + std::to_string(k) +
                                    (gone ? ", its journal gone" : ""));
            walked.Run(-1, 0);
            if (!walked.fault.empty()) {
                m_faults.push_back(walked.fault);
                return;
            }
        }
    }
}

uint32_t SaveExplorer::Explore(const Base& base)
{
    ++m_counts.bases;
    uint32_t digest = 0;
    const auto walk = [&](int stopAt, size_t stopAfter, bool first) {
        const LogCapture quiet;   // a broken journal read is logged
        size_t users = 0;
        if (!m_impl->Lay(base, users))
            return std::vector<size_t>{};
        if (!m_impl->layFault.empty()) {
            if (first)
                m_faults.push_back(base.Describe() + "\n  BROKEN: " + m_impl->layFault);
            return std::vector<size_t>{};
        }
        if (first)
            m_counts.userFiles += users;
        ExplorerWalk walked(*m_impl, m_counts, base);
        std::vector<size_t> met = walked.Run(stopAt, stopAfter);
        digest = Crc32(&walked.digest, sizeof walked.digest, digest);
        if (!walked.fault.empty())
            m_faults.push_back(walked.fault);
        else if (first && walked.loaded && walked.followed)
            After(base, walked.left, InPlace(walked.end, m_impl->users), m_impl->users);
        return met;
    };
    const std::vector<size_t> met = walk(-1, 0, true);
    // Stopped after each step of each refusal met but its last, or each completion killed
    // after each of its steps but its last; then the next run.
    size_t faults = m_faults.size();
    for (size_t r = 0; r < met.size() && m_faults.size() == faults; ++r)
        for (size_t k = 1; k < met[r] && m_faults.size() == faults; ++k)
            walk(static_cast<int>(r), k, false);
    m_counts.printed = m_impl->printedCount;
    return digest;
}

}  // namespace GAME
