// The way out of a refused save left unfinished (HostSaveWayOut.h): the saves whole among the
// files there, and the steps by hand that leave one of them.
#include "host/HostSaveWayOut.h"

#include <algorithm>
#include <map>
#include <set>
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
    std::vector<const Found*> holds;    // each entry's file, or null
    bool whole = false;
};

constexpr size_t kMaxNamed = 64;
constexpr size_t kMaxListBytes = size_t{1} << 20;
// The most lists of parts read: a folder holds one in place, and a few beside it.
constexpr size_t kMaxLists = 16;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool IsListed(const std::string& suffix) { return IsSavePart(suffix) || suffix == SaveSuffix::kId; }

// Every file of a part or of the list there: in its place, or a temporary or kept file of one.
std::vector<Found> Gather(SetFolders& folders, const std::string& path)
{
    std::vector<Found> found;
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
    bool cut = false;
    for (const std::string& name : ListFolder(base.folder, kMaxListed, cut)) {
        if (!name.starts_with(leaf))
            continue;
        const std::string tail = name.substr(leaf.size());
        bool kept = false;
        const size_t of = JournalPlan::TemporaryOf(name, &kept);
        if (IsListed(tail))
            add(base.folder, name, tail, kInPlace, tail);
        else if (of != std::string::npos && of >= leaf.size() && IsListed(name.substr(leaf.size(), of - leaf.size())))
            add(base.folder, name, name.substr(leaf.size(), of - leaf.size()), kept ? kKept : kTemporary, tail);
    }
    const std::string quests = std::string(SaveSuffix::kQuests) + "/";
    if (folders.Find(quests + "x", inside, why) && inside.folder >= 0)
        for (const std::string& name : ListFolder(inside.folder, kMaxListed, cut)) {
            bool kept = false;
            const size_t of = JournalPlan::TemporaryOf(name, &kept);
            if (IsQuestPart(name))
                add(inside.folder, name, quests + name, kInPlace, quests + name);
            else if (of != std::string::npos && IsQuestPart(name.substr(0, of)))
                add(inside.folder, name, quests + name.substr(0, of), kept ? kKept : kTemporary, quests + name);
        }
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
        save.whole = true;
        for (const IdEntry& entry : save.entries) {
            const Found* best = nullptr;
            for (auto [at, end] = bySuffix.equal_range(entry.suffix); at != end; ++at)
                if (at->second->kind == 1 && at->second->print == FilePrint{entry.size, entry.crc} &&
                    (!best || Rank(*at->second) > Rank(*best)))
                    best = at->second;
            save.holds.push_back(best);
            save.whole = save.whole && best;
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
// what the journal records.
class Steps {
public:
    Steps(const std::string& path, const std::vector<Found>& found, const std::vector<SaveFound>& saves,
          const std::vector<JournalFile>& recorded, const SaveFound& kept)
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
        for (size_t i = 0; i <= m_kept.entries.size(); ++i) {
            const bool list = i == m_kept.entries.size();
            const std::string suffix = list ? std::string(SaveSuffix::kId) : m_kept.entries[i].suffix;
            const Found* holds = list ? m_kept.list : m_kept.holds[i];
            m_placed.insert(holds);
            const Found* there = InPlace(suffix);
            if (holds == there)
                continue;
            if (there)
                Clear(*there, true);
            m_steps.push_back("rename " + Quoted(holds->place.path) + " to " + Quoted(m_path + EscapedExcerpt(suffix)));
        }
        // A part in place that it does not list leaves its place.
        for (const Found& file : m_found)
            if (file.where == kInPlace && !m_placed.count(&file) && !Lists(file.suffix))
                Clear(file, false);
        // A temporary or kept file goes where its bytes are the kept save's, or no save's.
        for (const Found& file : m_found)
            if (file.where != kInPlace && !m_placed.count(&file) && !m_aside.count(&file) && file.kind == 1 &&
                (Holds(file) || !PartOfAny(file)))
                m_steps.push_back("remove " + Quoted(file.place.path));
        for (const char* journal : {".commit.tmp", ".commit"}) {
            FilePlace place;
            std::string why;
            if (folders.Find(journal, place, why) && There(place.folder, place.name))
                m_steps.push_back("remove " + Quoted(place.path));
        }
        return m_steps;
    }

    // Where a file lies once the steps are done.
    std::string After(const Found& file, const std::string& suffix, const IdEntry* entry) const
    {
        const auto aside = m_aside.find(&file);
        if (aside != m_aside.end())
            return aside->second;
        const bool same = entry ? Holds(suffix, {entry->size, entry->crc}) : Holds(suffix, file.print);
        return Quoted(same ? m_path + EscapedExcerpt(suffix) : file.place.path);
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
        return suffix == SaveSuffix::kId || std::any_of(m_kept.entries.begin(), m_kept.entries.end(),
                                                        [&](const IdEntry& e) { return e.suffix == suffix; });
    }
    // Whether the kept save holds `print` as its part `suffix`.
    bool Holds(const std::string& suffix, const FilePrint& print) const
    {
        if (suffix == SaveSuffix::kId)
            return m_kept.list->print == print;
        return std::any_of(m_kept.entries.begin(), m_kept.entries.end(), [&](const IdEntry& e) {
            return e.suffix == suffix && FilePrint{e.size, e.crc} == print;
        });
    }
    bool Holds(const Found& file) const { return Holds(file.suffix, file.print); }
    // Whether a list there, or the journal, records the file's bytes as a part of a save.
    bool PartOfAny(const Found& file) const { return m_parts.count({file.suffix, file.print.size, file.print.crc}) > 0; }
    // Takes a file out of a part's place: renamed over (`replaced`) where its bytes are no
    // part of any save, kept aside under a name of its own where they are another save's,
    // else moved away.
    void Clear(const Found& file, bool replaced)
    {
        if (file.kind == 1 && replaced && (Holds(file) || !PartOfAny(file)))
            return;
        if (file.kind != 1 || !PartOfAny(file)) {
            m_steps.push_back("move " + Quoted(file.place.path) + " away");
            return;
        }
        for (unsigned serial = 0;; ++serial) {
            const std::string tail = ".0." + std::to_string(serial) + ".old.tmp";
            if (There(file.place.folder, file.place.name + tail) || m_names.count(file.place.path + tail))
                continue;
            m_names.insert(file.place.path + tail);
            m_aside[&file] = Quoted(file.place.path + tail);
            m_steps.push_back("rename " + Quoted(file.place.path) + " to " + m_aside[&file]);
            return;
        }
    }

    const std::string& m_path;
    const std::vector<Found>& m_found;
    const SaveFound& m_kept;
    std::set<std::tuple<std::string, uint32_t, uint32_t>> m_parts;   // every part's name and print listed
    std::vector<std::string> m_steps;
    std::set<const Found*> m_placed;
    std::map<const Found*, std::string> m_aside;
    std::set<std::string> m_names;
};

// Where the parts of the save a list names lie (once the steps, when given, are done).
std::string Whereabouts(const std::string& path, const SaveFound& save, const Steps* steps)
{
    if (!save.unread.empty())
        return save.unread;
    std::vector<std::string> at, lacking;
    at.push_back(steps ? steps->After(*save.list, std::string(SaveSuffix::kId), nullptr) : Quoted(save.list->place.path));
    for (size_t i = 0; i < save.entries.size(); ++i) {
        const IdEntry& entry = save.entries[i];
        if (!save.holds[i])
            lacking.push_back(Quoted(path + EscapedExcerpt(entry.suffix)));
        else
            at.push_back(steps ? steps->After(*save.holds[i], entry.suffix, &entry) : Quoted(save.holds[i]->place.path));
    }
    return "the save " + Quoted(save.list->place.path) + " lists " +
           (lacking.empty() ? "is whole" : "lacks " + Joined(lacking, "part")) + ": it lies in " + Joined(at, "file");
}

}  // namespace

SaveWayOut WayOut(SetFolders& folders, const std::string& path, const std::vector<JournalFile>& recorded)
{
    const std::vector<Found> found = Gather(folders, path);
    const std::vector<SaveFound> saves = ReadLists(found, recorded);
    const auto kept = std::find_if(saves.begin(), saves.end(), [](const SaveFound& save) { return save.whole; });
    const bool beside = std::any_of(found.begin(), found.end(), [](const Found& file) {
        return file.suffix == SaveSuffix::kId && file.where != kInPlace;
    });
    std::vector<std::string> others;
    if (kept == saves.end()) {
        for (const SaveFound& save : saves)
            others.push_back(Whereabouts(path, save, nullptr));
        return {"no step by hand is named, since no save is whole there: " +
                    (others.empty() ? "no list of a save's parts is there" : Joined(others, "list")),
                false, false, beside,
                std::any_of(saves.begin(), saves.end(), [](const SaveFound& save) { return save.unread.empty(); })};
    }
    Steps steps(path, found, saves, recorded, *kept);
    const std::vector<std::string> made = steps.Make(folders);
    for (const SaveFound& save : saves)
        if (&save != &*kept)
            others.push_back(Whereabouts(path, save, &steps));
    if (made.empty())
        return {};
    std::string text = "to finish it by hand, keeping the save " + Quoted(kept->list->place.path) + " lists, ";
    for (size_t i = 0; i < made.size(); ++i)
        text += (i == 0 ? "" : i + 1 == made.size() ? ", then " : ", ") + made[i];
    text += ", if no run is saving there";
    if (!others.empty())
        text += "; after them, " + Joined(others, "list");
    const bool renames =
        std::any_of(made.begin(), made.end(), [](const std::string& step) { return !step.starts_with("remove "); });
    return {text, true, renames, beside, true};
}

}  // namespace GAME
