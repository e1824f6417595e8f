// What a user does by hand to end a journal that is not completed: where each save's parts
// lie, and the steps that leave one whole save of them.
#include <algorithm>

#include "Engine/FileSystem.h"
#include "Engine/JournalEntry.h"
#include "Engine/SetFolders.h"
#include "Engine/TextUtil.h"

namespace GAME {

namespace {

// A file of an entry as a user finishing its journal by hand finds it: its path as shown,
// and whether it stands there and holds the new bytes or the file that stood there before, as
// the journal recorded them (the first layout recorded neither: any file is taken for both).
struct HandFile {
    HandFile(const FilePlace& file, const std::string* tail, const std::string& stem, uint32_t layout,
             const SetFile& e)
        : shown(Quoted(stem + EscapedExcerpt(e.file + (tail ? *tail : std::string()))))
    {
        // An entry that names no temporary or kept file has none.
        if (tail && tail->empty())
            return;
        FilePlace place = file;
        place.name += tail ? *tail : std::string();
        FilePrint print;
        const int kind = LookAt(place, print, std::max(e.now.size, e.was.size), &mark);
        there = kind != 0;
        size = print.size;
        isNew = kind == 1 && !e.temporary.empty() && (layout == 1 || print == e.now);
        isOld = kind == 1 && e.had && (layout == 1 || print == e.was);
    }
    std::string shown;
    bool there = false, isNew = false, isOld = false;
    uint32_t size = 0;
    FileMark mark;
};

// An entry's three files as a user finds them.
struct HandEntry {
    const SetFile& e;
    HandFile file, temporary, kept;
};

// The entries whose files the folders give, each looked at once.
std::vector<HandEntry> LookByHand(SetFolders& folders, const std::string& stem, uint32_t layout,
                                  const std::vector<SetFile>& entries)
{
    std::vector<HandEntry> looked;
    for (const SetFile& e : entries) {
        FilePlace place;
        std::string why;
        if (folders.Find(e.file, place, why))
            looked.push_back({e, HandFile(place, nullptr, stem, layout, e), HandFile(place, &e.temporary, stem, layout, e),
                              HandFile(place, &e.kept, stem, layout, e)});
    }
    return looked;
}

// The steps that leave an entry's new part in place and nothing of the save before it beside
// it; false when a file they would replace or remove is not one its save recorded, or the new
// bytes are nowhere.
bool ForwardByHand(const HandEntry& at, std::vector<std::string>& steps, HandOutcome& ends)
{
    const HandFile &file = at.file, &temporary = at.temporary, &kept = at.kept;
    ends = {at.e.file, {}, !at.e.temporary.empty()};
    if (at.e.temporary.empty()) {
        if (file.there && !file.isOld)
            return false;
        if (file.there)
            steps.push_back("remove " + file.shown);
    } else if (temporary.isNew) {
        ends.tail = at.e.temporary;
        // The rename replaces the file there: only the save's own, or a link of the kept file.
        const bool keptLink = kept.there && file.mark.inode == kept.mark.inode && file.mark.device == kept.mark.device;
        if (file.there && !(file.isNew || file.isOld || keptLink))
            return false;
        steps.push_back("rename " + temporary.shown + " to " + file.shown);
    } else if (!file.isNew || temporary.there) {
        return false;
    }
    if (kept.there && !kept.isOld)
        return false;
    if (kept.there)
        steps.push_back("remove " + kept.shown);
    return true;
}

// The steps that leave an entry as the save before it had it, from a journal `writing` (a
// temporary may be cut short) or another; false where they cannot, as ForwardByHand.
bool BackByHand(uint32_t layout, bool writing, const HandEntry& at, std::vector<std::string>& steps,
                HandOutcome& ends)
{
    const HandFile &file = at.file, &temporary = at.temporary, &kept = at.kept;
    ends = {at.e.file, {}, at.e.had != 0};
    if (kept.there && !kept.isOld)
        return false;
    if (at.e.had && file.isOld) {
        if (kept.there)
            steps.push_back("remove " + kept.shown);
    } else if (at.e.had && kept.there) {
        if (file.there && !file.isNew)
            return false;
        ends.tail = at.e.kept;
        steps.push_back("rename " + kept.shown + " to " + file.shown);
    } else if (at.e.had || (file.there && !file.isNew)) {
        return false;
    } else if (file.there) {
        steps.push_back("remove " + file.shown + (layout == 1 ? " if its save wrote it (none stood there before)" : ""));
    }
    if (temporary.there && !(temporary.isNew || (writing && temporary.size <= at.e.now.size)))
        return false;
    if (temporary.there)
        steps.push_back("remove " + temporary.shown);
    return true;
}

// Every entry's steps towards the new save (`forward`) or the one before it: false, and no
// steps, where one entry's cannot be named.
bool StepsByHand(bool forward, uint32_t layout, bool writing, const std::vector<HandEntry>& looked,
                 std::vector<std::string>& steps, std::vector<HandOutcome>* outcome = nullptr)
{
    steps.clear();
    for (const HandEntry& at : looked) {
        HandOutcome ends;
        if (!(forward ? ForwardByHand(at, steps, ends) : BackByHand(layout, writing, at, steps, ends))) {
            steps.clear();
            if (outcome)
                outcome->clear();
            return false;
        }
        if (outcome)
            outcome->push_back(std::move(ends));
    }
    return true;
}

// Where each save's parts lie: the files holding the new save's and the earlier save's, the
// files there that hold neither, and the parts of each that no file holds.
struct Whereabouts {
    std::vector<std::string> newAt, oldAt, neither, newLacking, oldLacking;
};

Whereabouts Locate(const std::vector<HandEntry>& looked)
{
    Whereabouts where;
    for (const HandEntry& at : looked) {
        const HandFile* newPart = at.temporary.isNew ? &at.temporary : at.file.isNew ? &at.file : nullptr;
        const HandFile* oldPart = at.file.isOld ? &at.file : at.kept.isOld ? &at.kept : nullptr;
        if (newPart)
            where.newAt.push_back(newPart->shown);
        else if (!at.e.temporary.empty())
            where.newLacking.push_back("the new " + at.file.shown);
        if (oldPart)
            where.oldAt.push_back(oldPart->shown);
        else if (at.e.had)
            where.oldLacking.push_back("the earlier " + at.file.shown);
        for (const HandFile* file : {&at.file, &at.temporary, &at.kept})
            if (file->there && !(file->isNew || file->isOld))
                where.neither.push_back(file->shown);
    }
    return where;
}

constexpr size_t kMaxNamed = 64;

// `names` joined for a user: at most `most` named, the rest counted.
std::string Listed(const std::vector<std::string>& names, size_t most, const char* more)
{
    std::string text;
    for (size_t i = 0; i < names.size() && i < most; ++i)
        text += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > most)
        text += " and " + CountedWord(names.size() - most, more) + " more";
    return text;
}

// The files there that hold neither save's bytes, said so.
std::string HoldNeither(const std::vector<std::string>& neither)
{
    return Listed(neither, kMaxNamed, "file") + (neither.size() == 1 ? " holds" : " hold") + " neither save's bytes";
}

// Why the steps towards one save (`forward`: the new one) are not named: a part of it that no
// file holds, or a file there that holds neither save's bytes.
std::string WhyNot(const Whereabouts& where, bool forward)
{
    const std::vector<std::string>& lacking = forward ? where.newLacking : where.oldLacking;
    return lacking.empty() ? HoldNeither(where.neither) : "no file holds " + Listed(lacking, kMaxNamed, "part");
}

// Which files hold which save's parts, for a user to choose from.
std::string Describe(const Whereabouts& where)
{
    const auto parts = [](const std::vector<std::string>& at, const char* save) {
        return at.empty() ? "no file holds a part of the " + std::string(save) + " save"
                          : "the " + std::string(save) + " save's parts are " + Listed(at, kMaxNamed, "file");
    };
    std::vector<std::string> lacking = where.newLacking;
    lacking.insert(lacking.end(), where.oldLacking.begin(), where.oldLacking.end());
    return parts(where.newAt, "new") + "; " + parts(where.oldAt, "earlier") +
           (where.neither.empty() ? "" : "; " + HoldNeither(where.neither)) +
           (lacking.empty() ? "" : "; no file holds " + Listed(lacking, kMaxNamed, "part"));
}

}  // namespace

namespace IOStreamJournal {

std::string HandSteps(SetFolders& folders, const std::string& stem, uint32_t layout, uint32_t state,
                      const std::vector<SetFile>& entries, const FilePlace& journal, bool planned, bool& named,
                      std::vector<HandOutcome>* outcome)
{
    const std::vector<HandEntry> looked = LookByHand(folders, stem, layout, entries);
    const Whereabouts where = Locate(looked);
    const bool forward = state == kJournalCommitted, writing = state == kJournalWriting;
    const std::string end = "remove " + Quoted(journal.path);
    const auto finish = [&](const std::vector<std::string>& steps) {
        const std::string text = Listed(steps, kMaxNamed, "step");
        return text.empty() ? end : text + ", then " + end;
    };
    std::vector<std::string> steps;
    named = true;
    // The journal's own way, unless it is completed so and what it leaves is refused.
    if (!planned && StepsByHand(forward, layout, writing, looked, steps))
        return "to finish it by hand, " + finish(steps);
    // The other way, where the journal recorded what both saves' files hold.
    if (layout >= 2 && StepsByHand(!forward, layout, writing, looked, steps, outcome))
        return (planned ? std::string() : std::string(forward ? "the new" : "the earlier") + " save is not whole there (" +
                                              WhyNot(where, forward) + "); ") +
               "to finish it by hand, keeping the " + (forward ? "earlier" : "new") + " save, " + finish(steps);
    named = false;
    const std::string cause = planned              ? WhyNot(where, !forward)
                              : where.neither.empty() ? "neither save is whole there"
                                                      : "not every file there is one its save recorded";
    return "no step by hand is named, since " + cause + ": " + Describe(where);
}

}  // namespace IOStreamJournal

}  // namespace GAME
