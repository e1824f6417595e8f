// Backups of a save's folder, and a backup played, as SaveBackupFolder.h says.
#include "SaveBackupFolder.h"

#include <algorithm>
#include <functional>
#include <cstdint>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/IOStreamReadWrite.h"
#include "Engine/JournalEntry.h"
#include "Engine/JournalPlan.h"
#include "StepsByHand.h"
#include "host/HostSave.h"
#include "host/HostSaveOpen.h"

namespace GAME {

bool CommitTestSave(const std::string& path, SaveKind kind, uint32_t value, uint32_t tokens)
{
    HostSaveParts save(path);
    FillTestSave(save, kind, value, tokens);
    return save.Commit();
}

void FillTestSave(HostSaveParts& save, SaveKind kind, uint32_t value, uint32_t tokens)
{
    save.Stream("").StreamUInt32("money", value);
    save.Stream(".tokens").StreamUInt32("tokens", tokens);
    // Each holds the state of its own quest, as the bundled run and the village do, written
    // before the quest state's main file, as theirs is.
    save.Stream(kind == SaveKind::Village ? ".quests/f91e.que" : ".quests/7c32.que").StreamUInt32("step", value);
    save.Stream(".quests/quests.sav").StreamUInt32("quests", value);
    if (kind == SaveKind::Village)
        save.Text(".village", "frame " + std::to_string(value) + "\n");
}

namespace fs = std::filesystem;

Files FolderFiles(const fs::path& folder)
{
    Files files;
    if (!fs::exists(folder))
        return files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(kCrowd))
            continue;
        const std::string name = fs::relative(entry.path(), folder).string();
        if (!entry.is_regular_file() || name.ends_with(".lock"))
            continue;
        std::ostringstream bytes;
        bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        files[name] = bytes.str();
    }
    return files;
}

Files Copied(const Files& listed, const Files& later, size_t split)
{
    Files copy;
    size_t i = 0;
    for (const auto& [name, bytes] : listed) {
        if (i++ < split)
            copy[name] = bytes;
        else if (const auto now = later.find(name); now != later.end())
            copy[name] = now->second;
    }
    return copy;
}

Files CopiedByFolder(const Files& listed, const Files& later, size_t split, size_t* items)
{
    std::set<std::string> top;
    for (const auto& [name, bytes] : listed)
        top.insert(name.substr(0, name.find('/')) + (name.find('/') == std::string::npos ? "" : "/"));
    Files copy;
    size_t i = 0;
    for (const std::string& item : top) {
        const Files& from = i++ < split ? listed : later;
        for (auto file = from.lower_bound(item); file != from.end() && file->first.starts_with(item); ++file)
            if (item.ends_with('/') || file->first == item)
                copy.insert(*file);
    }
    if (items)
        *items = top.size();
    return copy;
}

Files WithoutTemporaries(Files files)
{
    std::erase_if(files, [](const auto& file) { return file.first.ends_with(".tmp"); });
    return files;
}

namespace {

// The journal `bytes` read, changed by `change`, and written again (in the layout it is
// left with); false when it does not read.
template <typename Change>
bool Rewritten(std::string& bytes, Change change)
{
    uint32_t layout = 0, state = 0;
    std::vector<IOStreamJournal::SetFile> entries;
    {
        IOStreamRead in(bytes.data(), bytes.size());
        IOStreamJournal::StreamJournal(in, layout, state, entries);
        if (in.Failed())
            return false;
    }
    change(layout, state, entries);
    IOStreamWrite out;
    IOStreamJournal::StreamJournal(out, layout, state, entries);
    const auto written = out.GetBytes();
    bytes.assign(reinterpret_cast<const char*>(written.data()), written.size());
    return out.Close();
}

}  // namespace

bool AsSecondLayout(Files& files, const std::string& journal)
{
    const auto at = files.find(journal);
    return at != files.end() && Rewritten(at->second, [](uint32_t& layout, uint32_t&, auto&) { layout = 2; });
}

const char* DamageName(Damage damage)
{
    switch (damage) {
    case Damage::Garbage: return "replaced by bytes that do not read";
    case Damage::CutThird: return "cut to a third";
    case Damage::CutHalf: return "cut to a half";
    case Damage::CutLast: return "cut short of its last byte";
    case Damage::UnknownState: return "holding an unknown state";
    case Damage::UnknownFile: return "naming a file no save has";
    case Damage::TokensCrc: return "with the CRC-32 of the new tokens changed";
    }
    return "";
}

bool Damaged(Files& files, const std::string& journal, Damage damage)
{
    const auto at = files.find(journal);
    if (at == files.end())
        return false;
    std::string& bytes = at->second;
    switch (damage) {
    case Damage::Garbage: bytes = "no journal\n"; return true;
    case Damage::CutThird: bytes.resize(bytes.size() / 3); return true;
    case Damage::CutHalf: bytes.resize(bytes.size() / 2); return true;
    case Damage::CutLast: bytes.pop_back(); return true;
    case Damage::UnknownState: return Rewritten(bytes, [](uint32_t&, uint32_t& state, auto&) { state = 7; });
    case Damage::UnknownFile:
        return Rewritten(bytes, [](uint32_t&, uint32_t&, std::vector<IOStreamJournal::SetFile>& entries) {
            entries.push_back({".other", "", "", {}, 1, {5, 5}, 0});
        });
    case Damage::TokensCrc:
        return Rewritten(bytes, [](uint32_t&, uint32_t&, std::vector<IOStreamJournal::SetFile>& entries) {
            for (IOStreamJournal::SetFile& entry : entries)
                if (entry.file == ".tokens")
                    entry.now.crc ^= 1;
        });
    }
    return false;
}

namespace {

// Every byte string `files` hold.
std::set<std::string> Held(const Files& files)
{
    std::set<std::string> held;
    for (const auto& [name, bytes] : files)
        held.insert(bytes);
    return held;
}

// A file of `before` (but the journal) whose bytes no file of `after` holds: "" where none.
std::string Lost(const Files& before, const Files& after)
{
    const std::set<std::string> kept = Held(after);
    for (const auto& [name, bytes] : before)
        if (!name.starts_with("hero.chr.commit") && !kept.contains(bytes))
            return name;
    return {};
}

// A fault of steps done to step `k` of `count`, with what the next run said.
std::string AtStep(size_t k, size_t count, const std::string& fault, const std::string& again)
{
    return "done to step " + std::to_string(k) + " of " + std::to_string(count) + ": " + fault +
           (again.empty() ? "" : "\n  the next run: " + again);
}

// Whether every part of `save` is held by some file of `held`.
bool Whole(const Files& save, const std::set<std::string>& held)
{
    return std::all_of(save.begin(), save.end(), [&](const auto& part) { return held.contains(part.second); });
}

// Whether `name` is one the steps by hand move a file out of the save's names to.
bool Moved(const std::string& name) { return std::regex_search(name, std::regex(R"(\.moved(\.[0-9]+)?$)")); }

// Whether `files` are `save` byte for byte, a temporary file, or one moved out, aside.
bool Holds(const Files& files, const Files& save)
{
    for (const auto& [name, bytes] : files)
        if (!name.ends_with(".tmp") && !Moved(name) && (!save.contains(name) || save.at(name) != bytes))
            return false;
    return std::all_of(save.begin(), save.end(), [&](const auto& part) { return files.contains(part.first); });
}

// The first part of `save` (its list there) that files of `files` hold and `said` names in
// none of them; "" when it names where each lies. A part at its own place, of a save whose
// list is at its own place, is where that list says.
std::string Unnamed(const Files& files, const Files& save, const std::string& folder, const std::string& said)
{
    if (!Held(files).contains(save.at("hero.chr.id")))
        return {};
    const auto at = [&](const std::string& name) { return files.contains(name) && files.at(name) == save.at(name); };
    for (const auto& [part, bytes] : save) {
        bool held = false, named = at(part) && at("hero.chr.id");
        for (const auto& [name, in] : files)
            if (in == bytes)
                held = true, named = named || said.find("\"" + folder + "/" + name + "\"") != std::string::npos;
        if (held && !named)
            return part;
    }
    return {};
}

// A load of the save at `path`: "" when it loads, else its refusal.
std::string Load(const std::string& path)
{
    const LogCapture quiet;
    HostSaves saves;
    std::string refusal = saves.Open(path, "");
    if (refusal.empty())
        refusal = saves.Apply();
    if (refusal.empty())
        saves.Close();
    else
        saves.Release();
    return refusal;
}

// Lays `files` as the folder's, beside `crowd` files of the user's, made once, before the
// save's: a folder listed in the order files were made reads them first.
void Lay(const fs::path& folder, const Files& files, size_t crowd)
{
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (!entry.path().filename().string().starts_with(kCrowd))
            fs::remove_all(entry.path());
    for (size_t i = 0; crowd > 0 && !fs::exists(folder / (kCrowd + std::to_string(10000 + crowd - 1))) && i < crowd; ++i)
        std::ofstream{folder / (kCrowd + std::to_string(10000 + i))};
    fs::create_directories(folder / "hero.chr.quests");
    for (const auto& [name, bytes] : files) {
        fs::create_directories((folder / name).parent_path());
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
}

// Does the steps by hand `refused` names, to the letter, read by the documented rule
// (StepsByHand.h): the first `most` of them, or all. "" when each could be done, else why not.
std::string Follow(const std::string& refused, size_t most = SIZE_MAX)
{
    std::string why;
    const std::vector<ReadStep> steps = ReadSteps(refused, &why);
    if (!why.empty() || steps.empty())
        return "its steps do not read: " + why;
    for (size_t i = 0; i < steps.size() && i < most; ++i)
        if (std::string failed = DoStep(steps[i]); !failed.empty())
            return "a step cannot be done: " + failed;
    return {};
}

// What the refusal's "after them" says wrongly of the files once its steps are done: a path
// it names where nothing lies, or a file holding a part of `other` (a save whose list is held
// there) it leaves out. "" when it names each file so held, and only files there.
std::string Misplaced(const std::string& said, const fs::path& folder, const Files& after, const Files& other)
{
    const size_t from = said.find("; after them, ");
    if (from == std::string::npos)
        return {};
    // Each list's files, after "it lies in", up to the next list.
    static const std::regex kLies(R"(: it lies in (("[^"]*"(, )?)+))"), kPath("\"([^\"]*)\"");
    const std::string told = said.substr(from);
    for (std::sregex_iterator lies(told.begin(), told.end(), kLies), end; lies != end; ++lies) {
        const std::string files = (*lies)[1].str();
        for (std::sregex_iterator path(files.begin(), files.end(), kPath); path != end; ++path)
            if (!fs::exists((*path)[1].str()))
                return "after its steps, it names " + (*path)[0].str() + ", where nothing lies";
    }
    if (!Held(after).contains(other.at("hero.chr.id")))
        return {};
    for (const auto& [name, bytes] : after)
        for (const auto& [part, in] : other)
            if (in == bytes && (name == part || JournalPlan::TemporaryOf(name) == part.size()) && name.starts_with(part) &&
                told.find("\"" + (folder / name).string() + "\"") == std::string::npos)
                return "after its steps, it leaves out " + name + ", which holds the other save's " + part;
    return {};
}

}  // namespace

Played PlayBackup(const fs::path& folder, const std::string& path, const Files& backup, const Files& oldSave,
                  const Files& newSave, size_t crowd, bool stopped)
{
    Lay(folder, backup, crowd);
    const std::set<std::string> held = Held(backup);
    const bool oldWhole = Whole(oldSave, held), newWhole = Whole(newSave, held);
    Played played;
    played.said = Load(path);
    const auto landed = [&](const Files& files) {
        played.landed = Holds(files, newSave) ? "new" : Holds(files, oldSave) ? "old" : "";
        if (played.landed.empty()) {
            played.fault = "it loads, and the folder holds neither save:";
            for (const auto& [name, bytes] : files)
                played.fault += " " + name;
        }
        return !played.landed.empty();
    };
    // The user's files beside the save stay, whatever the load and its steps did.
    const auto crowded = [&] {
        size_t left = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            left += entry.path().filename().string().starts_with(kCrowd) ? 1 : 0;
        if (left != crowd)
            played.fault = std::to_string(crowd - left) + " of the user's files beside the save are gone";
        return left == crowd;
    };
    if (played.said.empty()) {
        if (landed(FolderFiles(folder)) && crowded())
            played.verdict = Verdict::AtOnce;
        return played;
    }
    if (played.said.find("by hand, ") == std::string::npos) {
        if (oldWhole || newWhole)
            played.fault = std::string("no step is named, though the ") + (newWhole ? "new" : "old") +
                           " save is whole there";
        else if (FolderFiles(folder) != backup)
            played.fault = "no step is named, and the files changed";
        else if (const std::string name = Unnamed(backup, oldSave, folder, played.said); !name.empty())
            played.fault = "no step is named, nor where the old save's part " + name + " lies";
        else if (const std::string part = Unnamed(backup, newSave, folder, played.said); !part.empty())
            played.fault = "no step is named, nor where the new save's part " + part + " lies";
        else if (crowded())
            played.verdict = Verdict::NoneNamed;
        return played;
    }
    if (played.fault = Follow(played.said); !played.fault.empty())
        return played;
    const Files after = FolderFiles(folder);
    // No step removed bytes no file left holds, but the journal's.
    if (const std::string name = Lost(backup, after); !name.empty()) {
        played.fault = "the steps removed " + name + ", whose bytes no file there holds";
        return played;
    }
    if (const std::string again = Load(path); !again.empty()) {
        played.fault = "the steps done, the load is refused: " + again;
        return played;
    }
    if (!landed(FolderFiles(folder)) || !crowded())
        return played;
    if (played.fault = Misplaced(played.said, folder, after, played.landed == "new" ? oldSave : newSave);
        !played.fault.empty())
        return played;
    // Stopped after each step but the last: the next run loads the save the steps keep, or is
    // refused naming the steps that, done, leave it.
    const size_t count = ReadSteps(played.said).size();
    for (size_t k = 1; stopped && k < count; ++k) {
        Lay(folder, backup, crowd);
        std::string again, fault = Follow(played.said, k);
        const Files part = FolderFiles(folder);
        if (fault.empty() && !(again = Load(path)).empty()) {
            if (again.find("by hand, ") == std::string::npos)
                fault = "the next run names no step: " + again;
            else if (fault = Follow(again); fault.empty() && !(fault = Load(path)).empty())
                fault = "the next run's steps done, the load is refused: " + fault;
        }
        const Files now = FolderFiles(folder);
        const std::string landed = Holds(now, newSave) ? "new" : Holds(now, oldSave) ? "old" : "neither save";
        if (fault.empty() && landed != played.landed)
            fault = "it ends with " + landed + ", not the " + played.landed + " save the steps keep";
        // A run that plays at once leaves no file of the steps' among the save's names.
        for (const auto& [name, bytes] : now)
            if (fault.empty() && again.empty() && JournalPlan::TemporaryOf(name) != std::string::npos)
                fault = "the next run plays, " + name + " among the save's names";
        // A journal the next run completes removes what it recorded (the save before it, kept
        // aside); steps remove no bytes no other file holds.
        if (const std::string name = Lost(part, now); fault.empty() && !again.empty() && !name.empty())
            fault = "the next run's steps removed " + name + ", whose bytes no file there holds";
        if (!fault.empty()) {
            played.fault = AtStep(k, count, fault, again);
            return played;
        }
    }
    played.verdict = Verdict::Followed;
    return played;
}

Played PlayFirstBackup(const fs::path& folder, const std::string& path, const Files& backup, const Files& newSave,
                       const std::function<bool()>& save)
{
    Lay(folder, backup, 0);
    Played played;
    played.said = Load(path);
    // Where no save loads (at once, or once the steps are done), --save saves there, and
    // --load then loads that save.
    const auto free = [&](const std::string& loaded) {
        // Some of its parts without their list, and no journal, are read as a save from
        // before lists: the run says it checks them against nothing.
        const Files now = FolderFiles(folder);
        Files parts;
        for (const auto& [name, bytes] : now)
            if (!now.contains("hero.chr.id") && newSave.contains(name))
                parts[name] = newSave.at(name);
        if (loaded.empty())
            return Holds(now, newSave) || (!parts.empty() && Holds(now, parts))
                       ? std::string()
                       : "it loads, and the folder holds no whole save";
        if (!save())
            return "--save fails where the load is refused: " + loaded;
        const std::string again = Load(path);
        return again.empty() ? std::string() : "saved there, the load is refused: " + again;
    };
    if (played.said.empty() || played.said.find("by hand, ") == std::string::npos) {
        played.fault = free(played.said);
        played.verdict = !played.fault.empty()    ? Verdict::Failed
                         : played.said.empty()    ? Verdict::AtOnce
                                                  : Verdict::NoneNamed;
        return played;
    }
    const size_t count = ReadSteps(played.said).size();
    for (size_t k = 1; k <= count; ++k) {
        Lay(folder, backup, 0);
        std::string again, fault = Follow(played.said, k);
        if (fault.empty() && k < count && !(again = Load(path)).empty() && again.find("by hand, ") != std::string::npos)
            fault = Follow(again);
        if (const std::string name = Lost(backup, FolderFiles(folder)); fault.empty() && !name.empty())
            fault = "the steps removed " + name + ", whose bytes no file there holds";
        if (fault.empty())
            fault = free(Load(path));
        if (!fault.empty()) {
            played.fault = AtStep(k, count, fault, again);
            return played;
        }
    }
    played.verdict = Verdict::Followed;
    return played;
}

}  // namespace GAME
