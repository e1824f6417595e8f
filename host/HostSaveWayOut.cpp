// The way out of a refused save left unfinished (HostSaveWayOut.h): the saves whole among the
// files there, and the steps by hand that leave one of them.
#include "host/HostSaveWayOut.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

#include "Engine/FileSystem.h"
#include "Engine/JournalPlan.h"
#include "Engine/SetFolders.h"
#include "Engine/TextUtil.h"
#include "host/HostSaveList.h"
#include "host/HostSaveLock.h"

namespace GAME {

namespace {

// Where a file of a part lies: kept aside, in its place, or in a temporary. It tells which
// file of a part's bytes serves, never which save is newer: the saves' lists record that.
enum Where { kKept = 0, kInPlace = 1, kTemporary = 2 };

// A file of a part, or of the list, as it stands: its place or a temporary or kept file of it.
struct Found {
    std::string suffix;   // the part's name after PATH
    FilePlace place;      // its path there: the save's path as given, then its name, byte for byte
    int where = kInPlace;
    int kind = 0;         // LookAt's: 1 a regular file
    FilePrint print;
};

// A list found there, and the files holding what it lists.
struct SaveFound {
    const Found* list = nullptr;
    std::vector<IdEntry> entries;
    std::string unread;                 // why it does not read; empty when it does
    std::vector<const Found*> holds;    // each entry's file that serves, or null
    // Every file holding the list's bytes as a list, then each entry's bytes as its part.
    std::vector<const Found*> lists;
    std::vector<std::vector<const Found*>> holders;
    bool whole = false;
    uint32_t generation = kUnrecorded;   // what its list records of the save it follows
};

constexpr size_t kMaxNamed = 64;
constexpr size_t kMaxListBytes = size_t{1} << 20;
// The most lists of parts read: a folder holds one in place, and a few beside it.
constexpr size_t kMaxLists = 16;

bool IsListed(const std::string& suffix) { return IsSavePart(suffix) || suffix == SaveSuffix::kId; }

// What `name` is among the names of a save beginning `stem` (in the quest state's folder,
// `quest`: a quest part's): its part's or list's place (kInPlace), or a temporary or kept file
// of one, with that part's name after `stem` in `suffix`; -1 when it is none of them.
int NameOf(const std::string& name, const std::string& stem, bool quest, std::string& suffix)
{
    const auto listed = [&](const std::string& tail) { return quest ? IsQuestPart(tail) : IsListed(tail); };
    if (!name.starts_with(stem))
        return -1;
    if (listed(name.substr(stem.size()))) {
        suffix = name.substr(stem.size());
        return kInPlace;
    }
    bool kept = false;
    const size_t of = JournalPlan::TemporaryOf(name, &kept);
    if (of == std::string::npos || of < stem.size() || !listed(name.substr(stem.size(), of - stem.size())))
        return -1;
    suffix = name.substr(stem.size(), of - stem.size());
    return kept ? kKept : kTemporary;
}

// Every file of a part or of the list there: in its place, or a temporary or kept file of one.
// Each folder is read whole, its names of the save alone held, at most kMaxListed of each:
// `cut` when there were more, or a folder did not read to its end.
std::vector<Found> Gather(SetFolders& folders, const std::string& path, bool& cut)
{
    std::vector<Found> found;
    cut = false;
    FilePlace base, inside;
    std::string why;
    if (!folders.Find("", base, why) || base.folder < 0)
        return found;
    const auto add = [&](int folder, const std::string& name, const std::string& suffix, int where,
                         const std::string& tail) {
        Found file{suffix, {folder, name, path + tail}, where, 0, {}};
        file.kind = LookAt(file.place, file.print, kMaxReadFileBytes);
        found.push_back(std::move(file));
    };
    const std::string& leaf = base.name;
    std::string suffix;
    const auto ofSave = [&](const std::string& name) { return NameOf(name, leaf, false, suffix) >= 0; };
    for (const std::string& name : ListFolder(base.folder, ofSave, kMaxListed, cut)) {
        const int where = NameOf(name, leaf, false, suffix);
        add(base.folder, name, suffix, where, name.substr(leaf.size()));
    }
    const std::string quests = std::string(SaveSuffix::kQuests) + "/";
    bool questsCut = false;
    const auto ofQuests = [&](const std::string& name) { return NameOf(name, "", true, suffix) >= 0; };
    if (folders.Find(quests + "x", inside, why) && inside.folder >= 0)
        for (const std::string& name : ListFolder(inside.folder, ofQuests, kMaxListed, questsCut)) {
            const int where = NameOf(name, "", true, suffix);
            add(inside.folder, name, quests + suffix, where, quests + name);
        }
    cut = cut || questsCut;
    return found;
}

// Which file of a part's bytes serves: the one in place, else a temporary, else a kept one.
int Rank(const Found& file) { return file.where == kInPlace ? 2 : file.where == kTemporary ? 1 : 0; }

// The journal's record of the list it puts in place, or null.
const JournalFile* RenewedList(const std::vector<JournalFile>& recorded)
{
    const auto renewed = std::find_if(recorded.begin(), recorded.end(), [](const JournalFile& file) {
        return file.renewed && file.file == SaveSuffix::kId;
    });
    return renewed == recorded.end() ? nullptr : &*renewed;
}

// Whether `list` holds the bytes `print`.
bool ListHolds(const Found& list, const FilePrint& print) { return list.kind == 1 && list.print == print; }
// Whether `list` is the one the journal's record `renewed` (or none) puts in place.
bool Renews(const JournalFile* renewed, const Found& list) { return renewed && ListHolds(list, renewed->now); }

// Each list there, and the files that hold what it lists: the one in place first, then the
// one the journal records as new, then by name; one list of the same bytes as another is the
// same save.
std::vector<SaveFound> ReadLists(const std::vector<Found>& found, const std::vector<JournalFile>& recorded)
{
    const JournalFile* renewed = RenewedList(recorded);
    std::vector<const Found*> lists;
    for (const Found& file : found)
        if (file.suffix == SaveSuffix::kId)
            lists.push_back(&file);
    const auto order = [&](const Found* list) {
        return std::tuple(list->where != kInPlace, !Renews(renewed, *list), list->place.name);
    };
    std::sort(lists.begin(), lists.end(), [&](const Found* a, const Found* b) { return order(a) < order(b); });
    // The files of each part by its name, and at most kMaxLists lists read, in that order.
    std::multimap<std::string, const Found*> bySuffix;
    for (const Found& file : found)
        bySuffix.emplace(file.suffix, &file);
    // The regular files of `suffix` holding `print`, the one that serves first.
    const auto holding = [&](const std::string& suffix, const FilePrint& print) {
        std::vector<const Found*> files;
        for (auto [at, end] = bySuffix.equal_range(suffix); at != end; ++at)
            if (at->second->kind == 1 && at->second->print == print)
                files.push_back(at->second);
        std::stable_sort(files.begin(), files.end(), [](const Found* a, const Found* b) { return Rank(*a) > Rank(*b); });
        return files;
    };
    std::vector<SaveFound> saves;
    if (lists.size() > kMaxLists)
        lists.resize(kMaxLists);
    for (const Found* list : lists) {
        if (std::any_of(saves.begin(), saves.end(), [&](const SaveFound& s) {
                return s.unread.empty() && list->kind == 1 && s.list->print == list->print;
            }))
            continue;
        SaveFound& save = saves.emplace_back();
        save.list = list;
        std::string bytes;
        bool absent = false;
        if (list->kind != 1)
            save.unread = PrintedPath(list->place.path) + " is no regular file";
        else if (std::string why = ReadAt(list->place, bytes, kMaxListBytes, absent); !why.empty() || absent)
            save.unread = PrintedPath(list->place.path) + (absent ? " is gone" : " " + why);
        else if (why = ParseSaveId(bytes, PrintedPath(list->place.path), save.entries, &save.generation); !why.empty())
            save.unread = why;
        std::set<std::string> named;
        for (const IdEntry& entry : save.entries)
            if (save.unread.empty() && (!IsSavePart(entry.suffix) || !named.insert(entry.suffix).second))
                save.unread = PrintedPath(list->place.path) + " lists \"" + EscapedExcerpt(entry.suffix) + "\" twice, or as no part";
        if (!save.unread.empty()) {
            save.entries.clear();
            continue;
        }
        // Each part's file: in its place where that holds it, else a temporary, else a kept one.
        save.lists = holding(std::string(SaveSuffix::kId), list->print);
        save.whole = true;
        for (const IdEntry& entry : save.entries) {
            save.holders.push_back(holding(entry.suffix, {entry.size, entry.crc}));
            save.holds.push_back(save.holders.back().empty() ? nullptr : save.holders.back().front());
            save.whole = save.whole && save.holds.back();
        }
    }
    return saves;
}

// The save in place: the one whose list, read, lies at the list's place; null where none does.
const SaveFound* InPlaceSave(const std::vector<SaveFound>& saves)
{
    for (const SaveFound& save : saves)
        if (save.unread.empty() && save.list->where == kInPlace)
            return &save;
    return nullptr;
}

// Why the journal's new save is stale, said after the journal's path; empty where it is not.
// It is where the list in place reads, is neither the list the journal puts there nor the one
// it replaces, and records a generation no older than that of the new list, read where it lies.
std::string Stale(const std::vector<SaveFound>& saves, const std::vector<JournalFile>& recorded)
{
    const JournalFile* renewed = RenewedList(recorded);
    const SaveFound* inPlace = InPlaceSave(saves);
    if (!renewed || !inPlace || Renews(renewed, *inPlace->list) ||
        (renewed->had && ListHolds(*inPlace->list, renewed->was)))
        return {};
    for (const SaveFound& save : saves)
        if (save.unread.empty() && Renews(renewed, *save.list) && save.generation <= inPlace->generation)
            return "is stale: the save it puts in place (" + PrintedPath(save.list->place.path) +
                   " lists it, of generation " + std::to_string(save.generation) +
                   ") is not newer than the save in place (of generation " + std::to_string(inPlace->generation) + ")";
    return {};
}

// Which whole save the steps keep, by what the saves record: `tied` where no record ranks it
// above every other whole save, `newer` where a record ranks it above the save in place.
struct Newest {
    const SaveFound* save = nullptr;
    bool tied = false, newer = false;
};

// The newer-save rule: a save is newer only where its record says so. The journal's new save,
// where it is whole and not stale, is newer than any other; else the whole save whose list
// records the greatest generation, where one alone does. Where several do, nothing ranks them:
// the save in place is kept where it is whole, else the first of them by its list's name.
Newest NewestOf(const std::vector<SaveFound>& saves, const std::vector<JournalFile>& recorded)
{
    Newest newest;
    const JournalFile* renewed = RenewedList(recorded);
    const SaveFound* inPlace = InPlaceSave(saves);
    std::vector<const SaveFound*> whole;
    for (const SaveFound& save : saves)
        if (save.whole)
            whole.push_back(&save);
    const auto byJournal = std::find_if(whole.begin(), whole.end(), [&](const SaveFound* s) { return Renews(renewed, *s->list); });
    if (byJournal != whole.end() && Stale(saves, recorded).empty()) {
        newest.save = *byJournal;
        newest.newer = newest.save != inPlace;
        return newest;
    }
    for (const SaveFound* save : whole) {
        if (!newest.save || save->generation > newest.save->generation)
            newest = {save, false, false};
        else if (save->generation == newest.save->generation)
            newest.tied = true;
    }
    if (newest.tied && inPlace && inPlace->whole)
        newest.save = inPlace;
    newest.newer = newest.save && inPlace && newest.save != inPlace && newest.save->generation > inPlace->generation;
    return newest;
}

// `names` joined for a user: at most kMaxNamed named, the rest counted.
std::string Joined(const std::vector<std::string>& names, const char* more)
{
    std::string text;
    for (size_t i = 0; i < names.size() && i < kMaxNamed; ++i)
        text += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > kMaxNamed)
        text += " and " + CountedWord(names.size() - kMaxNamed, more) + " more";
    return text;
}

// The plan that leaves one save whole in place (`kept`) and no other file among the save's
// names; with no save kept, the plan that leaves the save's names free, every file of them
// moved out of them. It decides each file's fate and the exact path it goes to; nothing here
// prints.
class Steps {
public:
    Steps(const std::string& path, const std::vector<Found>& found, const SaveFound* kept)
        : m_path(path), m_found(found), m_kept(kept)
    {
    }

    void Make(SetFolders& folders)
    {
        // Which file each place of the kept save ends with: its part or list where it lies, or a
        // file in the place that holds the same bytes, byte for byte, which serves as it is.
        const size_t count = m_kept ? m_kept->entries.size() + 1 : 0;
        std::vector<std::string> suffixes(count);
        std::vector<const Found*> from(count), there(count);
        for (size_t i = 0; i < count; ++i) {
            suffixes[i] = i + 1 == count ? std::string(SaveSuffix::kId) : m_kept->entries[i].suffix;
            from[i] = i + 1 == count ? m_kept->list : m_kept->holds[i];
            there[i] = InPlace(suffixes[i]);
            if (there[i] && there[i] != from[i] && there[i]->kind == 1 && Holds(*there[i]) && Same(*there[i], *from[i]))
                from[i] = there[i];
            m_placed.insert(from[i]);
            m_final[suffixes[i]] = from[i];
        }
        // A temporary or kept file goes where its bytes are the kept save's, which stay in
        // place; any other (another save's part or list, or bytes of no save) is moved out of
        // the save's names: no later run reads it as a candidate. These go first: a run reads no
        // such file where the save in place is whole, so every step after them must be one
        // that leaves the save in place unfinished until the last is done. Another save's list
        // goes after every part: until it goes, a list that reads lies beside the save in place,
        // and the next run is refused with the steps left.
        for (const bool lists : {false, true})
            for (const Found& file : m_found)
                if (file.where != kInPlace && !m_placed.count(&file) && file.kind == 1 &&
                    (file.suffix == SaveSuffix::kId) == lists) {
                    if (Holds(file) && SameBytes(file))
                        m_steps.push_back({Fate::Removed, file.place.path, {}});
                    else
                        Aside(file);
                }
        // Each part the kept save lists renamed into its place, what lies there taken out first.
        const auto place = [&](size_t i) {
            if (there[i])
                Clear(*there[i]);
            Add(Fate::Placed, *from[i], m_path + suffixes[i]);
        };
        for (size_t i = 0; i + 1 < count; ++i)
            if (from[i] != there[i])
                place(i);
        // A part in place that it does not list leaves its place; with no save kept, every
        // file of the save's names leaves them.
        for (const Found& file : m_found)
            if (file.where == kInPlace && !m_placed.count(&file) && !Lists(file.suffix))
                Clear(file);
        // The list goes into its place last: until then no list whole in place is there.
        if (count > 0 && from.back() != there.back())
            place(count - 1);
        for (const Found& file : m_found)
            if (std::none_of(m_steps.begin(), m_steps.end(), [&](const Step& s) { return s.from == file.place.path; }))
                m_left.push_back({Fate::Stays, file.place.path, file.place.path});
        for (const char* journal : {".commit.tmp", ".commit"}) {
            FilePlace place;
            std::string why;
            if (folders.Find(journal, place, why) && There(place.folder, place.name))
                m_steps.push_back({Fate::Removed, place.path, {}});
        }
    }

    const std::vector<Step>& Made() const { return m_steps; }
    const std::vector<Step>& Left() const { return m_left; }
    // Whether a step renames a file into a part's place or out of it.
    bool Renames() const { return m_renames; }
    // Why no step is named: a file has no free name to go to. Empty where each has one.
    const std::string& Stuck() const { return m_stuck; }
    // Where a file a step moves out of the save's names goes; empty where none does.
    std::string Moved(const Found& file) const
    {
        const auto aside = m_aside.find(&file);
        return aside == m_aside.end() ? std::string() : aside->second;
    }

    // Where a file holding the part `suffix` of bytes `print` lies once the steps are done (its
    // exact path): in the part's place where the kept save holds the same bytes there (the
    // steps may take it away), else where it was moved, or where it lies.
    std::string After(const Found& file, const std::string& suffix, const FilePrint& print) const
    {
        const auto aside = m_aside.find(&file);
        if (aside != m_aside.end())
            return aside->second;
        return Holds(suffix, print) ? m_path + suffix : file.place.path;
    }

private:
    const Found* InPlace(const std::string& suffix) const
    {
        for (const Found& file : m_found)
            if (file.where == kInPlace && file.suffix == suffix)
                return &file;
        return nullptr;
    }
    bool Lists(const std::string& suffix) const
    {
        return m_kept && (suffix == SaveSuffix::kId ||
                          std::any_of(m_kept->entries.begin(), m_kept->entries.end(),
                                      [&](const IdEntry& e) { return e.suffix == suffix; }));
    }
    // Whether the kept save holds `print` as its part `suffix`.
    bool Holds(const std::string& suffix, const FilePrint& print) const
    {
        if (!m_kept)
            return false;
        if (suffix == SaveSuffix::kId)
            return m_kept->list->print == print;
        return std::any_of(m_kept->entries.begin(), m_kept->entries.end(), [&](const IdEntry& e) {
            return e.suffix == suffix && FilePrint{e.size, e.crc} == print;
        });
    }
    bool Holds(const Found& file) const { return Holds(file.suffix, file.print); }
    // Whether two files hold the same bytes, compared byte for byte: a size and CRC-32 alike do
    // not prove it.
    static bool Same(const Found& a, const Found& b)
    {
        if (&a == &b)
            return true;
        std::string mine, theirs;
        bool absent = false;
        return ReadAt(a.place, mine, kMaxReadFileBytes, absent).empty() && !absent &&
               ReadAt(b.place, theirs, kMaxReadFileBytes, absent).empty() && !absent && mine == theirs;
    }
    // Whether `file` holds what the kept save leaves in its part's place: a file is removed
    // only where another keeps its bytes.
    bool SameBytes(const Found& file) const
    {
        const auto placed = m_final.find(file.suffix);
        return placed != m_final.end() && Same(file, *placed->second);
    }
    void Add(Fate fate, const Found& file, std::string to)
    {
        m_renames = true;
        m_steps.push_back({fate, file.place.path, std::move(to)});
    }
    // Takes a file out of a part's place, and so out of the save's names.
    void Clear(const Found& file)
    {
        m_renames = true;
        Aside(file);
    }
    // Renames a file beside itself out of the save's names, to a name of its own that no file
    // there bears, nor another step gives (".moved", ".moved.N", FreeName): no run reads or
    // removes it. Where no such name is free, Stuck tells it.
    void Aside(const Found& file)
    {
        unsigned serial = 0;
        const std::string name = FreeName(file.place.folder, [&] {
            const std::string tail = std::string(kMovedTail) + (serial == 0 ? "" : "." + std::to_string(serial));
            ++serial;
            return m_names.count(file.place.path + tail) ? std::string() : file.place.name + tail;
        });
        if (name.empty()) {
            if (m_stuck.empty())
                m_stuck = "no name is free beside " + PrintedPath(file.place.path) + " to move it to (" +
                          std::strerror(errno) + ")";
            return;
        }
        const std::string to = file.place.path + name.substr(file.place.name.size());
        m_names.insert(to);
        m_aside[&file] = to;
        Add(Fate::Moved, file, to);
    }

    const std::string& m_path;
    const std::vector<Found>& m_found;
    const SaveFound* m_kept;
    std::vector<Step> m_steps, m_left;
    std::set<const Found*> m_placed;
    std::map<std::string, const Found*> m_final;   // the file each part's place ends with
    std::map<const Found*, std::string> m_aside;   // where a file moved out of the names goes
    std::set<std::string> m_names;
    bool m_renames = false;
    std::string m_stuck;            // why a step has no name to take
};

// Where the parts of the save a list names lie (once the steps, when given, are done): every
// file holding each. A file named as a list that does not read, which the steps move out of
// the save's names, is told as moved there.
std::string Whereabouts(const std::string& path, const SaveFound& save, const Steps* steps)
{
    if (!save.unread.empty()) {
        const std::string moved = steps ? steps->Moved(*save.list) : std::string();
        return moved.empty() ? save.unread
                             : PrintedPath(save.list->place.path) + ", no list of a save's parts that reads, is moved to " +
                                   PrintedPath(moved);
    }
    std::vector<std::string> at, lacking;
    const auto name = [&](const std::vector<const Found*>& files, const std::string& suffix, const FilePrint& print) {
        for (const Found* file : files)
            if (std::string where = PrintedPath(steps ? steps->After(*file, suffix, print) : file->place.path);
                std::find(at.begin(), at.end(), where) == at.end())
                at.push_back(std::move(where));
    };
    name({save.list}, std::string(SaveSuffix::kId), save.list->print);
    name(save.lists, std::string(SaveSuffix::kId), save.list->print);
    for (size_t i = 0; i < save.entries.size(); ++i) {
        const IdEntry& entry = save.entries[i];
        if (save.holders[i].empty())
            lacking.push_back(PrintedPath(path + entry.suffix));
        name(save.holders[i], entry.suffix, {entry.size, entry.crc});
    }
    return "the save " + PrintedPath(save.list->place.path) + " lists " +
           (lacking.empty() ? "is whole" : "lacks " + Joined(lacking, "part")) + ": it lies in " + Joined(at, "file");
}

// Whether the journal records a first save: no file stood at any of its places as it began.
bool FirstSave(const std::vector<JournalFile>& recorded)
{
    return !recorded.empty() && std::none_of(recorded.begin(), recorded.end(), [](const JournalFile& e) { return e.had; });
}

// Whether any file there holds new bytes the journal records.
bool NewBytesThere(const std::vector<Found>& found, const std::vector<JournalFile>& recorded)
{
    return std::any_of(found.begin(), found.end(), [&](const Found& file) {
        return file.kind == 1 && std::any_of(recorded.begin(), recorded.end(), [&](const JournalFile& e) {
                   return e.renewed && e.file == file.suffix && e.now == file.print;
               });
    });
}

// The steps joined as the refusal prints them, each through PrintedStep.
std::string Joined(const std::vector<Step>& steps)
{
    std::string text;
    for (size_t i = 0; i < steps.size(); ++i)
        text += (i == 0 ? "" : i + 1 == steps.size() ? ", then " : ", ") + PrintedStep(steps[i]);
    return text + ", if no run is saving there";
}

}  // namespace

std::string StaleJournal(SetFolders& folders, const std::string& path, const std::vector<JournalFile>& recorded)
{
    bool cut = false;
    const std::vector<Found> found = Gather(folders, path, cut);
    const std::string stale = cut ? std::string() : Stale(ReadLists(found, recorded), recorded);
    return stale.empty() ? stale : PrintedPath(path + std::string(SaveSuffix::kJournal)) + " " + stale;
}

uint32_t NewestGeneration(SetFolders& folders, const std::string& path)
{
    bool cut = false;
    uint32_t newest = kUnrecorded;
    for (const SaveFound& save : ReadLists(Gather(folders, path, cut), {}))
        if (save.unread.empty())
            newest = std::max(newest, save.generation);
    return newest;
}

std::string PrintedPath(std::string_view path) { return QuotedPath(path); }

std::string PrintedStep(const Step& step)
{
    return step.fate == Fate::Removed ? "remove " + PrintedPath(step.from)
                                      : "rename " + PrintedPath(step.from) + " to " + PrintedPath(step.to);
}

SaveWayOut WayOut(SetFolders& folders, const std::string& path, const std::vector<JournalFile>& recorded)
{
    SaveWayOut out;
    bool cut = false;
    const std::vector<Found> found = Gather(folders, path, cut);
    if (cut) {
        out.text = "no step by hand is named, since the files of the save's names there are not all known: more than " +
                   std::to_string(kMaxListed) + " files there, or in its quest state, bear them, or a folder does " +
                   "not read to its end";
        out.unknown = true;
        return out;
    }
    const std::vector<SaveFound> saves = ReadLists(found, recorded);
    const Newest newest = NewestOf(saves, recorded);
    const SaveFound* kept = newest.save;
    out.tied = newest.tied;
    out.newer = newest.newer;
    for (const Found& file : found)
        out.beside = out.beside || (file.suffix == SaveSuffix::kId && file.where != kInPlace);
    const SaveFound* inPlace = InPlaceSave(saves);
    for (const SaveFound& save : saves) {
        out.listed = out.listed || save.unread.empty();
        out.besideReads = out.besideReads || (save.unread.empty() && save.list->where != kInPlace);
        out.rival = out.rival || (inPlace && inPlace->whole && &save != inPlace && save.unread.empty() &&
                                  save.generation >= inPlace->generation);
    }
    Steps steps(path, found, kept);
    if (kept || FirstSave(recorded)) {
        steps.Make(folders);
        if (!steps.Stuck().empty()) {
            out.text = "no step by hand is named, since " + steps.Stuck();
            out.unknown = true;
            return out;
        }
        out.steps = steps.Made();
        out.left = steps.Left();
        out.renames = steps.Renames();
        out.named = !out.steps.empty();
    }
    std::vector<std::string> others;
    if (!kept && FirstSave(recorded)) {
        // A first save whole nowhere: the name is left free, the files of the save's names
        // moved out of them. Where some hold its new bytes, the refusal says where they go.
        out.listed = false;
        if (!NewBytesThere(found, recorded)) {
            out.text = "no save is whole there, and the journal records a first save none of whose files' new bytes "
                       "lie there (it holds no bytes of any save): to leave the name free by hand, " + Joined(out.steps);
            return out;
        }
        for (const Step& step : out.steps)
            if (step.fate == Fate::Moved)
                others.push_back(PrintedPath(step.to));
        out.text = "no save is whole there, and the journal records a first save, whole nowhere: to leave the name "
                   "free by hand, moving the files of the save left unfinished out of its names, " + Joined(out.steps) +
                   "; after them, those files lie in " + Joined(others, "file");
        return out;
    }
    if (!kept) {
        for (const SaveFound& save : saves)
            others.push_back(Whereabouts(path, save, nullptr));
        out.text = "no step by hand is named, since no save is whole there: " +
                   (others.empty() ? std::string("no list of a save's parts is there") : Joined(others, "list"));
        return out;
    }
    out.kept = kept->list->place.path;
    for (const SaveFound& save : saves)
        if (&save != kept)
            others.push_back(Whereabouts(path, save, &steps));
    if (out.steps.empty())
        return {};
    out.text = "to finish it by hand, keeping the save " + PrintedPath(kept->list->place.path) + " lists, " +
               Joined(out.steps);
    if (!others.empty())
        out.text += "; after them, " + Joined(others, "list");
    return out;
}

}  // namespace GAME
