// The way out of a refused save left unfinished (HostSaveWayOut.h): the saves whole among the
// files there, and the steps by hand that leave one of them.
#include "host/HostSaveWayOut.h"

#include <algorithm>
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

// Where a file of a part lies: kept aside, in its place, or in a temporary (the order of age).
enum Where { kKept = 0, kInPlace = 1, kTemporary = 2 };

// A file of a part, or of the list, as it stands: its place or a temporary or kept file of it.
struct Found {
    std::string suffix;   // the part's name after PATH
    FilePlace place;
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
};

constexpr size_t kMaxNamed = 64;
constexpr size_t kMaxListBytes = size_t{1} << 20;
// The most lists of parts read: a folder holds one in place, and a few beside it.
constexpr size_t kMaxLists = 16;
// What a file no list holds is renamed to when it is in the way: its name and this, which no
// part, list, temporary, kept file or journal of any save ends with.
constexpr std::string_view kMovedTail = ".moved";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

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
        Found file{suffix, {folder, name, path + EscapedExcerpt(tail)}, where, 0, {}};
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

// Each list there that reads, and the files that hold what it lists: newest first, the one the
// journal records as new before the others, then by where each lies; one list of the same
// bytes as another is the same save.
std::vector<SaveFound> ReadLists(const std::vector<Found>& found, const std::vector<JournalFile>& recorded)
{
    const auto renewed = std::find_if(recorded.begin(), recorded.end(), [](const JournalFile& file) {
        return file.renewed && file.file == SaveSuffix::kId;
    });
    std::vector<const Found*> lists;
    for (const Found& file : found)
        if (file.suffix == SaveSuffix::kId)
            lists.push_back(&file);
    const auto age = [&](const Found* list) {
        return std::tuple(renewed != recorded.end() && list->kind == 1 && list->print == renewed->now ? 0 : 1,
                          -list->where, list->place.name);
    };
    std::sort(lists.begin(), lists.end(), [&](const Found* a, const Found* b) { return age(a) < age(b); });
    // The files of each part by its name, and at most kMaxLists lists read, the newest.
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
            save.unread = Quoted(list->place.path) + " is no regular file";
        else if (std::string why = ReadAt(list->place, bytes, kMaxListBytes, absent); !why.empty() || absent)
            save.unread = Quoted(list->place.path) + (absent ? " is gone" : " " + why);
        else if (why = ParseSaveId(bytes, Quoted(list->place.path), save.entries); !why.empty())
            save.unread = why;
        std::set<std::string> named;
        for (const IdEntry& entry : save.entries)
            if (save.unread.empty() && (!IsSavePart(entry.suffix) || !named.insert(entry.suffix).second))
                save.unread = Quoted(list->place.path) + " lists \"" + EscapedExcerpt(entry.suffix) + "\" twice, or as no part";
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

// The steps that leave one save whole in place (`kept`), built against every list there and
// what the journal records; with no save kept, the steps that leave the save's names free.
class Steps {
public:
    Steps(const std::string& path, const std::vector<Found>& found, const std::vector<SaveFound>& saves,
          const std::vector<JournalFile>& recorded, const SaveFound* kept)
        : m_path(path), m_found(found), m_kept(kept)
    {
        for (const SaveFound& save : saves) {
            if (!save.unread.empty())
                continue;
            m_parts.insert({std::string(SaveSuffix::kId), save.list->print.size, save.list->print.crc});
            for (const IdEntry& e : save.entries)
                m_parts.insert({e.suffix, e.size, e.crc});
        }
        for (const JournalFile& e : recorded) {
            if (e.renewed)
                m_parts.insert({e.file, e.now.size, e.now.crc});
            if (e.had)
                m_parts.insert({e.file, e.was.size, e.was.crc});
        }
    }

    std::vector<std::string> Make(SetFolders& folders)
    {
        // Each part the kept save lists, then the list itself, renamed into its place.
        for (size_t i = 0; m_kept && i <= m_kept->entries.size(); ++i) {
            const bool list = i == m_kept->entries.size();
            const std::string suffix = list ? std::string(SaveSuffix::kId) : m_kept->entries[i].suffix;
            const Found* holds = list ? m_kept->list : m_kept->holds[i];
            m_placed.insert(holds);
            const Found* there = InPlace(suffix);
            if (holds == there)
                continue;
            if (there)
                Clear(*there, true);
            m_steps.push_back("rename " + Quoted(holds->place.path) + " to " + Quoted(m_path + EscapedExcerpt(suffix)));
            m_renames = true;
        }
        // A part in place that it does not list leaves its place.
        for (const Found& file : m_found)
            if (file.where == kInPlace && !m_placed.count(&file) && !Lists(file.suffix))
                Clear(file, false);
        // A temporary or kept file goes where its bytes are the kept save's, which stay in
        // place; one of no list's bytes is moved out of the save's names, and another list's
        // stays where it lies.
        for (const Found& file : m_found)
            if (file.where != kInPlace && !m_placed.count(&file) && !m_aside.count(&file) && file.kind == 1) {
                if (Holds(file) && SameBytes(file))
                    m_steps.push_back("remove " + Quoted(file.place.path));
                else if (Holds(file) || !PartOfAny(file))
                    Aside(file, kMovedTail);
            }
        for (const char* journal : {".commit.tmp", ".commit"}) {
            FilePlace place;
            std::string why;
            if (folders.Find(journal, place, why) && There(place.folder, place.name))
                m_steps.push_back("remove " + Quoted(place.path));
        }
        return m_steps;
    }

    // Whether a step renames a file into a part's place or out of it.
    bool Renames() const { return m_renames; }

    // Where a file holding the part `suffix` of bytes `print` lies once the steps are done: in
    // the part's place where the kept save holds the same bytes there (the steps may take it
    // away), else where it was kept aside, or where it lies.
    std::string After(const Found& file, const std::string& suffix, const FilePrint& print) const
    {
        const auto aside = m_aside.find(&file);
        if (aside != m_aside.end())
            return aside->second;
        return Quoted(Holds(suffix, print) ? m_path + EscapedExcerpt(suffix) : file.place.path);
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
    // Whether `file` holds, byte for byte, what the kept save puts in its part's place: a size
    // and CRC-32 alike do not prove it, and a file is removed only where another keeps its bytes.
    bool SameBytes(const Found& file) const
    {
        const Found* placed = nullptr;
        if (file.suffix == SaveSuffix::kId)
            placed = m_kept->list;
        for (size_t i = 0; !placed && i < m_kept->entries.size(); ++i)
            if (m_kept->entries[i].suffix == file.suffix)
                placed = m_kept->holds[i];
        if (!placed || placed == &file)
            return placed != nullptr;
        std::string mine, theirs;
        bool absent = false;
        return ReadAt(file.place, mine, kMaxReadFileBytes, absent).empty() && !absent &&
               ReadAt(placed->place, theirs, kMaxReadFileBytes, absent).empty() && !absent && mine == theirs;
    }
    // Whether a list there, or the journal, records the file's bytes as a part of a save.
    bool PartOfAny(const Found& file) const { return m_parts.count({file.suffix, file.print.size, file.print.crc}) > 0; }
    // Takes a file out of a part's place: renamed over (`replaced`) only where its bytes are
    // the kept save's, which take its place; kept aside where they are another save's; else
    // moved out of the save's names.
    void Clear(const Found& file, bool replaced)
    {
        m_renames = true;
        if (file.kind == 1 && replaced && Holds(file) && SameBytes(file))
            return;
        Aside(file, file.kind == 1 && PartOfAny(file) ? std::string_view(".old.tmp") : kMovedTail);
    }
    // Renames a file beside itself, to a name of its own that ends with `tail`: a kept file's
    // (".0.N.old.tmp", which a later way out reads as a part's), or one out of the save's names
    // (".moved", ".moved.N"), which no run reads or removes.
    void Aside(const Found& file, std::string_view tail)
    {
        for (unsigned serial = 0;; ++serial) {
            const std::string number = std::to_string(serial);
            const std::string name = tail == kMovedTail ? std::string(tail) + (serial == 0 ? "" : "." + number)
                                                        : ".0." + number + std::string(tail);
            if (There(file.place.folder, file.place.name + name) || m_names.count(file.place.path + name))
                continue;
            m_names.insert(file.place.path + name);
            m_aside[&file] = Quoted(file.place.path + name);
            m_steps.push_back("rename " + Quoted(file.place.path) + " to " + m_aside[&file]);
            return;
        }
    }

    const std::string& m_path;
    const std::vector<Found>& m_found;
    const SaveFound* m_kept;
    std::set<std::tuple<std::string, uint32_t, uint32_t>> m_parts;   // every part's name and print listed
    std::vector<std::string> m_steps;
    std::set<const Found*> m_placed;
    std::map<const Found*, std::string> m_aside;
    std::set<std::string> m_names;
    bool m_renames = false;
};

// Where the parts of the save a list names lie (once the steps, when given, are done): every
// file holding each.
std::string Whereabouts(const std::string& path, const SaveFound& save, const Steps* steps)
{
    if (!save.unread.empty())
        return save.unread;
    std::vector<std::string> at, lacking;
    const auto name = [&](const std::vector<const Found*>& files, const std::string& suffix, const FilePrint& print) {
        for (const Found* file : files)
            if (std::string where = steps ? steps->After(*file, suffix, print) : Quoted(file->place.path);
                std::find(at.begin(), at.end(), where) == at.end())
                at.push_back(std::move(where));
    };
    name({save.list}, std::string(SaveSuffix::kId), save.list->print);
    name(save.lists, std::string(SaveSuffix::kId), save.list->print);
    for (size_t i = 0; i < save.entries.size(); ++i) {
        const IdEntry& entry = save.entries[i];
        if (save.holders[i].empty())
            lacking.push_back(Quoted(path + EscapedExcerpt(entry.suffix)));
        name(save.holders[i], entry.suffix, {entry.size, entry.crc});
    }
    return "the save " + Quoted(save.list->place.path) + " lists " +
           (lacking.empty() ? "is whole" : "lacks " + Joined(lacking, "part")) + ": it lies in " + Joined(at, "file");
}

// Whether the journal records a first save (no file stood at any of its places) none of whose
// new files' bytes lie there, and no list there reads: nothing there is any save's, and the
// steps that leave the save's names free lose nothing.
bool FirstSaveGone(const std::vector<Found>& found, const std::vector<SaveFound>& saves,
                   const std::vector<JournalFile>& recorded)
{
    if (recorded.empty() || std::any_of(recorded.begin(), recorded.end(), [](const JournalFile& e) { return e.had; }) ||
        std::any_of(saves.begin(), saves.end(), [](const SaveFound& save) { return save.unread.empty(); }))
        return false;
    return std::none_of(found.begin(), found.end(), [&](const Found& file) {
        return file.kind == 1 && std::any_of(recorded.begin(), recorded.end(), [&](const JournalFile& e) {
                   return e.renewed && e.file == file.suffix && e.now == file.print;
               });
    });
}

}  // namespace

SaveWayOut WayOut(SetFolders& folders, const std::string& path, const std::vector<JournalFile>& recorded)
{
    bool cut = false;
    const std::vector<Found> found = Gather(folders, path, cut);
    if (cut) {
        SaveWayOut out;
        out.text = "no step by hand is named, since the files of the save's names there are not all known: more than " +
                   std::to_string(kMaxListed) + " files there, or in its quest state, bear them, or a folder does " +
                   "not read to its end";
        out.unknown = true;
        return out;
    }
    const std::vector<SaveFound> saves = ReadLists(found, recorded);
    const auto kept = std::find_if(saves.begin(), saves.end(), [](const SaveFound& save) { return save.whole; });
    const bool beside = std::any_of(found.begin(), found.end(), [](const Found& file) {
        return file.suffix == SaveSuffix::kId && file.where != kInPlace;
    });
    const auto join = [](const std::vector<std::string>& steps) {
        std::string text;
        for (size_t i = 0; i < steps.size(); ++i)
            text += (i == 0 ? "" : i + 1 == steps.size() ? ", then " : ", ") + steps[i];
        return text + ", if no run is saving there";
    };
    std::vector<std::string> others;
    if (kept == saves.end() && FirstSaveGone(found, saves, recorded)) {
        Steps steps(path, found, saves, recorded, nullptr);
        const std::vector<std::string> made = steps.Make(folders);
        return {"no save is whole there, and the journal records a first save none of whose files' new bytes lie "
                "there (it holds no bytes of any save): to leave the name free by hand, " + join(made),
                true, steps.Renames(), beside, false};
    }
    if (kept == saves.end()) {
        for (const SaveFound& save : saves)
            others.push_back(Whereabouts(path, save, nullptr));
        return {"no step by hand is named, since no save is whole there: " +
                    (others.empty() ? "no list of a save's parts is there" : Joined(others, "list")),
                false, false, beside,
                std::any_of(saves.begin(), saves.end(), [](const SaveFound& save) { return save.unread.empty(); })};
    }
    Steps steps(path, found, saves, recorded, &*kept);
    const std::vector<std::string> made = steps.Make(folders);
    for (const SaveFound& save : saves)
        if (&save != &*kept)
            others.push_back(Whereabouts(path, save, &steps));
    if (made.empty())
        return {};
    std::string text = "to finish it by hand, keeping the save " + Quoted(kept->list->place.path) + " lists, " + join(made);
    if (!others.empty())
        text += "; after them, " + Joined(others, "list");
    return {text, true, steps.Renames(), beside, true};
}

}  // namespace GAME
