#include "host/HostSave.h"
#include "host/HostSaveList.h"
#include "host/HostSaveLock.h"
#include "host/HostSaveOpen.h"
#include "host/HostSaveWayOut.h"

#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "Engine/Crc32.h"
#include "Engine/Engine.h"
#include "Engine/FileSystem.h"
#include "Engine/IOStreamReadWrite.h"
#include "Engine/JournalPlan.h"
#include "Engine/SetFolders.h"
#include "Engine/TextUtil.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestRepository.h"
#include "host/HostQuest.h"

namespace GAME {

namespace {

namespace fs = std::filesystem;

// The most the parts of a save a run loads hold in all: it reads them into memory.
constexpr uint64_t kMaxSaveBytes = uint64_t{256} << 20;

}  // namespace

std::vector<std::string> ListFolder(int folder, const std::function<bool(const std::string&)>& keep, size_t most,
                                    bool& cut)
{
    std::vector<std::string> names;
    cut = false;
    if (folder < 0)
        return names;
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        cut = true;
        return names;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            // A read that fails part-way leaves names unseen.
            cut = errno != 0;
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || !keep(name))
            continue;
        if (names.size() == most) {
            cut = true;
            break;
        }
        names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool There(int folder, const std::string& name)
{
    struct stat info;
    return folder >= 0 && ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

namespace {

// What stands at a part's place that is no file, said after its path: empty for a file or
// nothing. A link is told with `aside`, what a save keeps there.
std::string NotAFile(const FilePlace& place, const std::string& aside = "a save keeps its parts as files of its own")
{
    const std::string kind = KindAt(place);
    if (kind.empty())
        return {};
    if (kind == "a link")
        return " is a link (" + aside + ")";
    if (kind == "a folder")
        return " is a folder, not a file";
    return " is not a regular file (" + kind + ")";
}

// Reads the regular file at `place` (never through a link) into `bytes`: empty when read,
// else why not, said after its path.
std::string ReadPlace(const FilePlace& place, std::string& bytes)
{
    bytes.clear();
    if (std::string kind = NotAFile(place); !kind.empty())
        return kind.substr(1);
    bool absent = false;
    const std::string why = ReadAt(place, bytes, kMaxReadFileBytes, absent);
    return absent ? "does not exist" : why;
}

// A fault of a part that is not the one the list names: `text`, its kind told in `fault`.
std::string Unlisted(HostSave::PartFault* fault, std::string text)
{
    if (fault)
        *fault = HostSave::PartFault::Unlisted;
    return text;
}

// The serial of the next name a probe of a folder takes (CheckWrites).
std::atomic<unsigned> s_probe{0};

// The name of a folder's probe of `serial`.
std::string ProbeName(unsigned serial)
{
    return ".gamehost-probe-" + std::to_string(::getpid()) + "-" + std::to_string(serial);
}

// The places of a save whose names another save's may take: every place but its quest
// state's files.
std::vector<std::string_view> NamedPlaces()
{
    std::vector<std::string_view> places;
    for (const SavePlace& place : kSavePlaces)
        if (!place.suffix.empty())
            places.push_back(place.suffix);
    return places;
}

}  // namespace

HostSave::HostSave(std::string path, bool load, bool save)
    : m_path(std::move(path)), m_load(load), m_save(save), m_folders(std::make_unique<SetFolders>(m_path)),
      m_plan(std::make_unique<JournalPlan>())
{
}

HostSave::~HostSave()
{
    if (m_lock >= 0)
        ::close(m_lock);
}

const std::string* HostSave::Bytes(const std::string& suffix) const
{
    const auto found = m_bytes.find(suffix);
    return found == m_bytes.end() ? nullptr : &found->second;
}

bool HostSave::Names(const std::string& path) const
{
    SetFolders other(path);
    struct stat mine, theirs;
    FilePlace a, b;
    std::string why;
    return m_folders->GetError().empty() && other.GetError().empty() && ::fstat(m_folders->Base(), &mine) == 0 &&
           ::fstat(other.Base(), &theirs) == 0 && mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino &&
           m_folders->Find("", a, why) && other.Find("", b, why) && a.name == b.name;
}

std::string HostSave::Refuse(bool load, const std::string& why) const
{
    return (load ? "--load " : "--save ") + m_path + ": " + why;
}

std::vector<std::string> HostSave::TakeNotes() { return std::exchange(m_notes, {}); }

// Both ways: FILE is no place of another save X beside it (X and a suffix of a place), and
// no place of FILE is another save's FILE (it has places of its own there). Looked at in the
// save's folder, through its handle.
std::string HostSave::CheckNames() const
{
    FilePlace file;
    std::string why;
    if (!m_folders->Find("", file, why))
        return why;
    const int folder = file.folder;
    const std::string& leaf = file.name;
    for (const std::string_view suffix : NamedPlaces()) {
        if (leaf.size() <= suffix.size() || !leaf.ends_with(suffix))
            continue;
        const std::string stem = leaf.substr(0, leaf.size() - suffix.size());
        const std::string shown = m_path.substr(0, m_path.size() - suffix.size());
        bool part = There(folder, stem);
        for (const std::string_view other : NamedPlaces())
            part = part || (other != suffix && There(folder, stem + std::string(other)));
        if (part)
            return "it is a part of the save " + shown + " beside it: save to another file";
        FilePrint print;
        if (suffix == SaveSuffix::kLock && LookAt(file, print, 0) == 1 && print.size == 0)
            return "it is the lock of a save of " + shown + " (an empty file that a run saving " + shown +
                   " makes and locks): save to another file";
    }
    // FILE in the quest state's folder of a save beside it.
    const std::string quests(SaveSuffix::kQuests);
    const std::string folderPath = fs::path(m_path).parent_path().string();
    if (const std::string name = fs::path(folderPath).filename().string();
        name.size() > quests.size() && name.ends_with(quests)) {
        const int parent = ::openat(folder, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool saved = There(parent, name.substr(0, name.size() - quests.size()));
        if (parent >= 0)
            ::close(parent);
        if (saved)
            return "it is in the quest state of the save " + folderPath.substr(0, folderPath.size() - quests.size()) +
                   " beside it: save to another file";
    }
    // Each place of FILE, and each file of its quest state, that another save's places stand
    // beside is that save's.
    std::vector<std::pair<int, std::string>> places;
    for (const std::string_view suffix : NamedPlaces())
        places.emplace_back(folder, leaf + std::string(suffix));
    FilePlace questPlace;
    bool cut = false;
    if (m_folders->Find(quests + "/x", questPlace, why)) {
        for (const std::string& name : ListFolder(questPlace.folder, IsQuestPart, kMaxListed, cut))
            places.emplace_back(questPlace.folder, name);
        if (cut)
            return QuestFolderCut();
    }
    for (const auto& [in, place] : places)
        for (const std::string_view other : NamedPlaces())
            if (There(in, place + std::string(other))) {
                const std::string shown =
                    in == folder ? m_path + place.substr(leaf.size()) : m_path + quests + "/" + place;
                return shown + " is the file of another save (" + shown + std::string(other) +
                       " is there): save to another file";
            }
    return {};
}

// The longest name a save takes, with its completion, its steps by hand and its probe, weighed
// against the most its folder takes (fpathconf): a part's or the list's name kept aside
// (FreshTail's longest tail), then moved out of the save's names (NAME.moved.N), each of the
// largest serial. Its quest state's folder is taken to be of the same file system: its names
// are a quest part's (32 hex digits, ".que") so, and the probe's.
std::string HostSave::CheckRoom() const
{
    FilePlace file;
    std::string why;
    if (!m_folders->Find("", file, why) || file.folder < 0)
        return why;
    const long most = ::fpathconf(file.folder, _PC_NAME_MAX);
    if (most < 0)
        return {};
    const std::string moved =
        IOStreamWrite::LongestTail() + std::string(kMovedTail) + "." + std::to_string(kNameSerials - 1);
    std::string tail;
    for (const SavePlace& place : kSavePlaces) {
        const bool beside = place.kind == SavePlaceKind::Part || place.kind == SavePlaceKind::List;
        if (const std::string name = std::string(place.suffix) + (beside ? moved : ""); name.size() > tail.size())
            tail = name;
    }
    const size_t own = std::max(ProbeName(kNameSerials - 1).size(), 36 + moved.size());
    const size_t room = static_cast<size_t>(most);
    if (file.name.size() + tail.size() <= room && own <= room)
        return {};
    const bool some = own <= room && tail.size() < room;
    return "the name is too long for its folder (" + std::to_string(file.name.size()) +
           " bytes; a save takes names up to " + std::to_string(tail.size()) + " bytes longer beside it, as \"NAME" +
           tail + "\", and the folder takes names of at most " + std::to_string(most) + ")" +
           (some ? ": name the save in at most " + std::to_string(room - tail.size()) + " bytes"
                 : ": no save's names fit there");
}

// Each place of the save holds what a save keeps there, or nothing: its parts, their list
// and its journal are files, its quest state a folder of files; never a link.
std::string HostSave::CheckPlaces()
{
    std::string why;
    for (const SavePlace& place : kSavePlaces) {
        if (place.kind == SavePlaceKind::Lock)
            continue;
        FilePlace at;
        if (!m_folders->Find(std::string(place.suffix), at, why))
            return why;
        // The journal's temporary, which a plan removes, is told by the plan.
        if (place.suffix == SaveSuffix::kJournalTemporary)
            continue;
        if (place.suffix == SaveSuffix::kJournal) {
            if (std::string kind = NotAFile(at, "a save keeps its journal as a file of its own"); !kind.empty())
                return PrintedPath(m_path + std::string(place.suffix)) + kind + ": no save's journal is; move it away";
            continue;
        }
        if (place.kind == SavePlaceKind::List) {
            // A link is told with what a save keeps there; anything else, with what it is.
            const std::string kind = NotAFile(at, "a save lists its parts there, in a file of its own");
            if (!kind.empty())
                return m_path + std::string(place.suffix) + kind +
                       (kind.starts_with(" is a link") ? "" : " (a save lists its parts there)");
            continue;
        }
        if (place.kind != SavePlaceKind::QuestFolder) {
            if (std::string kind = NotAFile(at); !kind.empty())
                return m_path + std::string(place.suffix) + kind;
            continue;
        }
        const std::string kind = KindAt(at);
        if (kind == "a link")
            return m_path + std::string(place.suffix) + " is a link (a save keeps its quest state in a folder of its own)";
        if (!kind.empty() && kind != "a folder")
            return m_path + std::string(place.suffix) + " is not a folder (" + kind + ")";
        if (kind.empty() && There(at.folder, at.name))
            return m_path + std::string(place.suffix) + " is a file, not a folder (a save keeps its quest state there)";
        FilePlace inside;
        if (!m_folders->Find(std::string(place.suffix) + "/x", inside, why))
            return why;
        bool cut = false;
        for (const std::string& name : ListFolder(inside.folder, IsQuestPart, kMaxListed, cut))
            if (std::string kind = NotAFile({inside.folder, name, {}}); !kind.empty())
                return m_path + std::string(place.suffix) + "/" + name + kind;
        if (cut)
            return QuestFolderCut();
    }
    return {};
}

// Why the save's folder does not open, said truly: a file in its place (FILE/ names a
// folder), no such folder, or the system's reason.
std::string HostSave::FolderRefusal() const
{
    const std::string folder = fs::path(m_path).parent_path().string();
    struct stat info;
    if (::stat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        return Refuse(m_load, folder + " is a file, not a folder" +
                                  (m_path.ends_with('/') ? " (a save is a file: name it without the last /)" : ""));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = fd < 0 ? errno : ENOENT;
    if (fd >= 0)
        ::close(fd);
    if (error == ENOENT || error == ENOTDIR)
        return m_load ? Refuse(true, "no save there (" + m_path + " does not exist)")
                      : Refuse(false, "no such folder " + folder);
    return Refuse(m_load, "the folder " + folder + " cannot be opened (" + std::strerror(error) + ")");
}

// Under the lock: the journal left there is read and its completion planned, and the lock is
// taken alone where it is to be completed. Empty when so, else the refusal.
std::string HostSave::PlanJournal()
{
    std::string why = m_plan->Read(*m_folders, m_path, IsOwnFile);
    if (!why.empty() && why.starts_with(PrintedPath(m_path + std::string(SaveSuffix::kJournalTemporary))))
        return Refuse(m_load, why);
    // A journal whose new save is not newer than the save in place (a backup restored over a
    // folder that saved since) is not completed, whether or not its files would allow it.
    if (const std::vector<JournalFile> recorded = m_plan->Recorded(); !recorded.empty())
        if (std::string stale = StaleJournal(*m_folders, m_path, recorded); !stale.empty())
            why = std::move(stale);
    if (!why.empty())
        return Refuse(m_load, "a save left unfinished there cannot be completed (" + why + "); " + WayOutText());
    if (why = CheckRemovals(); !why.empty())
        return Refuse(m_load, "a save left unfinished there cannot be completed (" + why + "); " + WayOutText());
    // A save is completed only under its lock: a load that could not open it reads only.
    if (m_plan->Unfinished() && m_lock < 0)
        return Refuse(m_load, SaveLockPath(m_path) + " cannot be opened: a save left unfinished there is completed " +
                                  "only by a run that holds it");
    // Completing it takes the lock alone: a journal that came while the lock was taken is
    // no run's now (a run writes one only while it holds the lock alone).
    if (m_plan->Unfinished() && m_lockMode == LOCK_SH) {
        if (TakeLock(m_lock, LOCK_EX) != 0)
            return Refuse(m_load, "another run is loading " + m_path + " now (it holds " + SaveLockPath(m_path) +
                                      " until it ends)");
        m_lockMode = LOCK_EX;
    }
    return {};
}

std::string HostSave::Open()
{
    // The names first, then the lock: a run refused by another's holds none, and has done
    // nothing.
    if (!m_folders->GetError().empty())
        return FolderRefusal();
    std::string why = CheckNames();
    if (why.empty() && m_save)
        why = CheckRoom();
    if (!why.empty())
        return Refuse(m_load, why);
    FilePlace journal, temporary;
    m_folders->Find(std::string(SaveSuffix::kJournal), journal, why);
    m_folders->Find(std::string(SaveSuffix::kJournalTemporary), temporary, why);
    const bool left = There(journal.folder, journal.name) || There(temporary.folder, temporary.name);
    if (std::string refusal = Lock(m_save || left ? LOCK_EX : LOCK_SH); !refusal.empty())
        return Refuse(m_load, refusal);
    if (why = CheckPlaces(); !why.empty())
        return Refuse(m_load, why);
    // Whether the save is unfinished, decided here once: the journal is read and its
    // completion planned under the lock, and done only once the run goes on.
    if (why = PlanJournal(); !why.empty())
        return why;
    // One verdict, whichever the run asks: the checks of a load decide it, of the save as it
    // will stand, its parts read once. A save is refused wherever a load is refused naming the
    // steps to a whole save, or a journal that cannot leave one, in the same words; it goes on
    // where a load plays, where there is no save, and where no save is whole (it replaces what
    // is there).
    PartFault fault = PartFault::Other;
    bool named = false;
    why = Verdict(fault, named);
    if (!m_load) {
        m_bytes.clear();
        // A refused load refuses the save with its words where they name steps by hand, or
        // where a journal there would leave a save that is not whole (a first save undone
        // leaves none, and the save goes on).
        const bool journalLeavesBroken = m_plan->Unfinished() && fault != PartFault::NoSave;
        if (!named && !journalLeavesBroken)
            return {};
    }
    return why.empty() ? std::string() : Refuse(m_load, why);
}

std::string HostSave::Verdict(PartFault& fault, bool& named)
{
    // The parts are read once, as the save will stand: the checks below and the game read
    // these bytes, whatever becomes of the files meanwhile.
    std::string why = Take();
    if (!why.empty())
        return why;
    m_taken = true;
    why = CheckParts(fault);
    m_taken = false;
    // A part the completion would remove or leave wrong is told with the journal, which the
    // user would otherwise not see beside the part, and with what the user may do instead.
    if (m_plan->Unfinished()) {
        if (why.empty() || fault == PartFault::NoSave)
            return why;
        return "the save left unfinished there (" + IOStreamWrite::JournalPath(m_path) +
               ") would not be whole once completed (" + why + "); " + WayOutText();
    }
    // With no journal, the save is the newest whole one there, as the saves record it (WayOut
    // says the rule). Where it is not the save in place (a backup taken while a save ran copies
    // such a folder, as does a journal lost), the steps that put it in place are told; where
    // the save in place is not whole, the steps to one that is, or where each listed one's
    // parts lie, as where a part is not the one its list names, or a file there is no part it
    // names (CheckList's fault). Where the save's files are not all known, the refusal says so
    // and names no step.
    const SaveWayOut out = WayOut(*m_folders, m_path, {});
    const bool placed =
        std::any_of(out.steps.begin(), out.steps.end(), [](const Step& step) { return step.fate == Fate::Placed; });
    const bool unlisted = fault == PartFault::Unlisted;
    if (why.empty() && !Bytes(std::string(SaveSuffix::kId)) && (placed || out.besideReads)) {
        // A save without its list, beside which a list of parts that reads lies, was not
        // written before saves listed their parts: a save, or its steps by hand, stopped
        // between the old list put aside and the new one put in place.
        named = out.named;
        return SaveIdPath(m_path) + " does not exist, though a list of the save's parts lies beside its place: a " +
               "save, or the steps a refusal named, stopped before putting it there; " + out.text;
    }
    // A save recorded as newer than the one in place lies whole beside it: a save stopped
    // before, or while, putting its parts in place (its journal lost), or steps by hand did.
    if ((why.empty() && placed) || (unlisted && out.newer && out.named)) {
        named = true;
        return "a newer save lies whole beside the one in place: a save, or the steps a refusal named, stopped " +
               std::string("before putting it in place; ") + out.text;
    }
    // Another save beside the whole one in place that no record ranks below it: whole, where
    // both follow one save, or not whole, where a way out stopped before moving its list out of
    // the save's names (every save records a greater generation than each list there). The
    // save in place is kept, the other moved out of its names.
    if (why.empty() && out.rival && out.named) {
        named = true;
        return (out.tied ? "another save lies whole beside the one in place, and neither records that it is newer "
                           "(both follow one save, or neither records what it follows)"
                         : "a list of another save's parts lies beside the one in place, of a save no older, and "
                           "that save is not whole") +
               std::string(": the save in place is kept; ") + out.text;
    }
    if (why.empty())
        return {};
    // The way out is told where it moves a part, where its files are not all known, or where
    // it names no step and a list beside its place, or the list of the fault, says where the
    // parts lie.
    const bool whereabouts = !out.named && (out.beside || (out.listed && unlisted));
    if (out.unknown || out.renames || whereabouts) {
        named = out.named;
        return why + "; " + out.text;
    }
    return why;
}

std::string HostSave::WayOutText() const { return WayOut(*m_folders, m_path, m_plan->Recorded()).text; }

int HostSave::Source(const std::string& suffix, FilePlace& from) const
{
    if (m_taken)
        return m_bytes.count(suffix) ? 1 : 0;
    std::string why;
    int named = m_plan->Outcome(suffix, from);
    if (named == 0)
        return 0;
    if (named < 0 && !m_folders->Find(suffix, from, why))
        return 0;
    FilePrint print;
    return LookAt(from, print, 0);
}

std::string HostSave::Read(const std::string& suffix, std::string& bytes) const
{
    if (m_taken) {
        const std::string* taken = Bytes(suffix);
        bytes = taken ? *taken : std::string();
        return taken ? std::string() : "does not exist";
    }
    FilePlace from;
    if (Source(suffix, from) == 0) {
        bytes.clear();
        return "does not exist";
    }
    return ReadPlace(from, bytes);
}

std::string HostSave::Parts(std::vector<std::string>& parts) const
{
    parts.clear();
    if (m_taken) {
        for (const auto& [suffix, bytes] : m_bytes)
            if (IsSavePart(suffix))
                parts.push_back(suffix);
        return {};
    }
    std::vector<std::string> candidates;
    for (const SavePlace& place : kSavePlaces)
        if (place.kind == SavePlaceKind::Part)
            candidates.emplace_back(place.suffix);
    const std::string quests(SaveSuffix::kQuests);
    FilePlace inside;
    std::string why;
    bool cut = false;
    if (m_folders->Find(quests + "/x", inside, why))
        for (const std::string& name : ListFolder(inside.folder, IsQuestPart, kMaxListed, cut))
            candidates.push_back(quests + "/" + name);
    if (cut)
        return QuestFolderCut();
    for (const std::string& file : m_plan->Files())
        candidates.push_back(file);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (const std::string& suffix : candidates) {
        FilePlace from;
        if (IsSavePart(suffix) && Source(suffix, from) != 0)
            parts.push_back(suffix);
    }
    return {};
}

std::string HostSave::QuestFolderCut() const
{
    return HostQuest::StateFolder(m_path) + " holds more than " + std::to_string(kMaxListed) +
           " files of a quest's state, or does not read to its end (no save's quest state holds so many)";
}

std::string HostSave::ReadList(std::vector<IdEntry>& entries) const
{
    const std::string idPath = SaveIdPath(m_path);
    std::string bytes;
    if (const std::string why = Read(std::string(SaveSuffix::kId), bytes); !why.empty())
        return idPath + " " + why + " (a save lists its parts there)";
    return ParseSaveId(bytes, idPath, entries);
}

// What a part whose bytes are not the ones the list names is: a part another save beside it
// lists (by its size and CRC-32 in that save's own list), or else one changed after the save.
std::string HostSave::WhatPartIs(const std::string& bytes) const
{
    constexpr size_t kMaxIdBytes = 1 << 20;
    FilePlace file;
    std::string why;
    m_folders->Find("", file, why);
    const uint32_t crc = Crc32(bytes.data(), bytes.size());
    const std::string folder = fs::path(m_path).has_parent_path() ? fs::path(m_path).parent_path().string() + "/" : "";
    bool cut = false;
    const auto isList = [&](const std::string& name) {
        return name.ends_with(SaveSuffix::kId) && name.size() > SaveSuffix::kId.size() && name != file.name + ".id";
    };
    for (const std::string& name : ListFolder(file.folder, isList, kMaxListed, cut)) {
        std::string list;
        FilePrint print;
        if (LookAt({file.folder, name, {}}, print, 0) != 1 || print.size > kMaxIdBytes ||
            !ReadPlace({file.folder, name, {}}, list).empty())
            continue;
        const std::string other = folder + name.substr(0, name.size() - 3);
        std::vector<IdEntry> entries;
        if (!ParseSaveId(list, SaveIdPath(other), entries).empty())
            continue;
        for (const IdEntry& entry : entries)
            if (entry.size == bytes.size() && entry.crc == crc)
                return "it is a part of another save: " + SaveIdPath(other) + " lists it as " + other +
                       EscapedExcerpt(entry.suffix);
    }
    if (cut)
        return "no list of another save read names it, nor were all read: the folder holds more than " +
               std::to_string(kMaxListed) + " of them, or does not read to its end";
    return "it changed after the save";
}

// The save as it will stand holds the parts its list names, each with the size and CRC-32
// listed, and no other. A save without a list was written before saves had one: it is read
// as it is.
std::string HostSave::CheckList(PartFault* fault) const
{
    FilePlace from;
    if (Source(std::string(SaveSuffix::kId), from) == 0) {
        // A journal that records a list standing there as its save began leaves one once
        // completed: where it would not, the list was put aside since (steps by hand stopped
        // part-way), and the save is no save from before lists.
        const std::vector<JournalFile> recorded = m_plan->Recorded();
        if (m_plan->Unfinished() && std::any_of(recorded.begin(), recorded.end(), [](const JournalFile& e) {
                return e.had && e.file == SaveSuffix::kId;
            }))
            return Unlisted(fault, SaveIdPath(m_path) + " would not be there, though " +
                                       IOStreamWrite::JournalPath(m_path) + " records it there as its save began");
        return {};
    }
    const std::string idPath = SaveIdPath(m_path);
    std::vector<IdEntry> entries;
    if (std::string why = ReadList(entries); !why.empty())
        return why;
    std::vector<std::string> there;
    if (std::string why = Parts(there); !why.empty())
        return why;
    for (const std::string& suffix : there)
        if (std::none_of(entries.begin(), entries.end(), [&](const IdEntry& e) { return e.suffix == suffix; }))
            return Unlisted(fault, m_path + suffix + " is no part of this save (" + idPath + " does not list it)");
    return CheckListed(entries, there, fault);
}

// Each part the list names is among the parts `there`, with the size and CRC-32 listed.
std::string HostSave::CheckListed(const std::vector<IdEntry>& entries, const std::vector<std::string>& there,
                                  PartFault* fault) const
{
    const std::string idPath = SaveIdPath(m_path);
    for (const IdEntry& entry : entries) {
        if (std::find(there.begin(), there.end(), entry.suffix) == there.end())
            return Unlisted(fault, m_path + EscapedExcerpt(entry.suffix) + " does not exist (" + idPath +
                                       " lists it as a part of the save)");
        std::string bytes;
        if (const std::string why = Read(entry.suffix, bytes); !why.empty())
            return m_path + entry.suffix + " " + why;
        if (bytes.size() != entry.size || Crc32(bytes.data(), bytes.size()) != entry.crc)
            return Unlisted(fault, m_path + entry.suffix + " differs from the part " + idPath + " lists (" +
                                       WhatPartIs(bytes) + ")");
    }
    return {};
}

// The save a run loads, as it will stand: its character and tokens read whole as streams, its
// quest state is a folder with its main file, each of its files a stream, and the parts are
// the ones its list names.
std::string HostSave::CheckParts(PartFault& fault) const
{
    FilePlace from;
    std::string why;
    if (Source("", from) == 0) {
        fault = PartFault::NoSave;
        if (m_folders->Find("", from, why) && There(from.folder, from.name))
            return "no save there (" + m_path + " is the own file of a first save that failed, which completing " +
                   "that save removes)";
        return "no save there (" + m_path + " does not exist)";
    }
    // A part that does not read is told as it is; where the list names another part, or a
    // file there that it does not list, the fault is the list's (Unlisted), and the refusal
    // adds the way out: the file may be the user's, beside the parts lying elsewhere.
    const auto unread = [&](std::string why) {
        if (PartFault listed = PartFault::Other; !CheckList(&listed).empty() && listed == PartFault::Unlisted)
            fault = listed;
        return why;
    };
    for (const std::string& part : {std::string(), std::string(SaveSuffix::kTokens)}) {
        std::string bytes;
        if (const std::string why = Read(part, bytes); !why.empty())
            return unread(m_path + part + " " + why);
        if (const std::string why = NotAStream(bytes); !why.empty())
            return unread(m_path + part + " does not read (" + why + ")");
    }
    const std::string quests = HostQuest::StateFolder(m_path);
    const std::string main = "/" + std::string(HostQuest::kMainFile);
    std::vector<std::string> parts;
    if (std::string why = Parts(parts); !why.empty())
        return why;
    FilePlace folder;
    if (!m_folders->Find(std::string(SaveSuffix::kQuests), folder, why) || !There(folder.folder, folder.name))
        return unread(quests + " does not exist (a save has its quest state there)");
    if (std::find(parts.begin(), parts.end(), std::string(SaveSuffix::kQuests) + main) == parts.end())
        return unread(quests + " holds no " + HostQuest::kMainFile);
    for (const std::string& part : parts) {
        if (!part.starts_with(std::string(SaveSuffix::kQuests) + "/"))
            continue;
        std::string bytes;
        if (std::string why = Read(part, bytes); !why.empty())
            return unread(m_path + part + " " + why);
        if (const std::string why = NotAStream(bytes); !why.empty())
            return unread("the quest state in " + quests + " does not read (" + part.substr(part.find('/') + 1) + ": " +
                          why + ")");
    }
    return CheckList(&fault);
}

// Reads the parts of the save a run loads, and their list, as the save will stand, into
// memory once: what its checks and the game read.
std::string HostSave::Take()
{
    std::vector<std::string> parts;
    if (std::string why = Parts(parts); !why.empty())
        return why;
    parts.emplace_back(SaveSuffix::kId);
    uint64_t total = 0;
    for (const std::string& part : parts) {
        std::string bytes;
        if (const std::string why = Read(part, bytes); why == "does not exist")
            continue;
        else if (!why.empty())
            return m_path + part + " " + why;
        total += bytes.size();
        if (total > kMaxSaveBytes)
            return "the save holds more than " + std::to_string(kMaxSaveBytes) + " bytes (no save is that large)";
        m_bytes[part] = std::move(bytes);
    }
    return {};
}

// A journal may remove only a part that a list of the save names: the list there now (the
// earlier save's, before its new list is put in place), the one the plan puts there, or the
// earlier list the journal keeps aside once the new one was put in place; or a new file its
// save wrote, which the journal bound by its inode (a save undone). A journal whose new list
// is in place, the file its save wrote, is shown to be that save's: its removals stand (a
// save of an earlier build removed the earlier list it kept aside before the parts it names).
// A journal planted beside a user's file, bound to its size and CRC, removes nothing.
std::string HostSave::CheckRemovals() const
{
    if (!m_plan->Unfinished() || m_plan->Written(std::string(SaveSuffix::kId)))
        return {};
    std::vector<std::vector<IdEntry>> lists(2);
    FilePlace place;
    std::string why, bytes;
    if (m_folders->Find(std::string(SaveSuffix::kId), place, why) && ReadPlace(place, bytes).empty())
        ParseSaveId(bytes, SaveIdPath(m_path), lists[0]);
    if (Read(std::string(SaveSuffix::kId), bytes).empty())
        ParseSaveId(bytes, SaveIdPath(m_path), lists[1]);
    if (FilePlace kept; m_plan->Kept(std::string(SaveSuffix::kId), kept) && ReadPlace(kept, bytes).empty())
        ParseSaveId(bytes, SaveIdPath(m_path), lists.emplace_back());
    for (const std::string& file : m_plan->Files()) {
        FilePlace from;
        FilePrint print;
        if (m_plan->Outcome(file, from) != 0 || m_plan->Written(file) || !m_folders->Find(file, place, why) ||
            LookAt(place, print, 0) == 0)
            continue;
        const auto listed = [&](const std::vector<IdEntry>& list) {
            return std::any_of(list.begin(), list.end(), [&](const IdEntry& e) { return e.suffix == file; });
        };
        if (std::none_of(lists.begin(), lists.end(), listed))
            return PrintedPath(IOStreamWrite::JournalPath(m_path)) + " would remove " + PrintedPath(m_path + file) +
                   ", which " + PrintedPath(SaveIdPath(m_path)) + " does not list";
    }
    return {};
}

std::string HostSave::CheckWrites(const std::string& questFile, bool village)
{
    // The folders take new files: one is made there through their handles, and removed. It
    // is made unnamed where the file system can (nothing of it stays should the run be
    // killed), else named and removed at once.
    const std::string quests(SaveSuffix::kQuests);
    for (const std::string& suffix : {std::string("x"), quests + "/x"}) {
        FilePlace place;
        std::string why;
        if (!m_folders->Find(suffix == "x" ? "" : suffix, place, why) || place.folder < 0)
            continue;
        int fd = ::openat(place.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        const bool named = fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL);
        // A name a file there bears (left by a run of the same process id, killed then) is
        // passed over: no later run is refused by what an earlier one left.
        const std::string probe =
            named ? FreeName(place.folder, [] { return ProbeName(NextSerial(s_probe)); }) : std::string();
        if (!probe.empty())
            fd = ::openat(place.folder, probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            const std::string folder = suffix == "x" ? fs::path(m_path).parent_path().string() : m_path + quests;
            return Refuse(false, "the folder " + (folder.empty() ? std::string(".") : folder) + " cannot be written (" +
                                     std::strerror(errno) + ")");
        }
        ::close(fd);
        if (named)
            ::unlinkat(place.folder, probe.c_str(), 0);
    }
    return LeftBeside(questFile, village);
}

std::string HostSave::LeftBeside(const std::string& questFile, bool village) const
{
    // The parts this run's save writes: the character, its tokens, the quest's state and the
    // quest state's main file, and a village's progress.
    std::vector<std::string> written{"", TokensPath(""), HostQuest::StateFolder("") + "/" + HostQuest::kMainFile};
    if (village)
        written.emplace_back(SaveSuffix::kVillage);
    if (!questFile.empty()) {
        const LogCapture quiet;
        std::string why;
        if (const std::unique_ptr<Quest> quest = QuestRepository::ReadQuestFile(questFile, 0, why))
            written.push_back(QuestRepository::GetQuestStatePath(HostQuest::StateFolder(""), *quest));
    }
    // The parts the earlier save lists go with it, each only as it listed it; any other part
    // there would stay beside the new save, which --load would refuse as no part of it.
    std::vector<IdEntry> listed;
    std::string unlisted = SaveIdPath(m_path) + " does not list it";
    FilePlace from;
    if (Source(std::string(SaveSuffix::kId), from) == 0)
        unlisted = "there is no " + SaveIdPath(m_path) + ": the save there was written before saves listed their parts";
    else if (const std::string why = ReadList(listed); !why.empty())
        unlisted = why;
    std::vector<std::string> parts;
    if (std::string why = Parts(parts); !why.empty())
        return Refuse(!m_save, why);
    for (const std::string& part : parts) {
        if (std::find(written.begin(), written.end(), part) != written.end())
            continue;
        const auto entry = std::find_if(listed.begin(), listed.end(), [&](const IdEntry& e) { return e.suffix == part; });
        std::string bytes;
        if (entry != listed.end() && Read(part, bytes).empty() && bytes.size() == entry->size &&
            Crc32(bytes.data(), bytes.size()) == entry->crc)
            continue;
        return Refuse(!m_save, PrintedPath(m_path + part) + " is there, and this save would neither replace nor remove it (" +
                                  (entry != listed.end() ? "it differs from the part " + SaveIdPath(m_path) + " lists"
                                                         : unlisted) +
                                  "): move it away" + (m_save ? ", or save to another file" : ""));
    }
    return {};
}

std::string HostSave::Apply()
{
    if (!m_plan->Unfinished())
        return {};
    if (std::string why = m_plan->Apply(); !why.empty())
        return Refuse(m_load, "a save left unfinished there cannot be completed (" + why + ", and " +
                                  PrintedPath(IOStreamWrite::JournalPath(m_path)) + " stays)");
    // A run that only reads the save lets other readers in again: one lock, made shared.
    if (!m_save && m_lockMode == LOCK_EX && TakeLock(m_lock, LOCK_SH) == 0)
        m_lockMode = LOCK_SH;
    return {};
}

std::string HostSave::Leftovers(const std::vector<IdEntry>& written, std::vector<std::string>& removed) const
{
    std::vector<IdEntry> listed;
    FilePlace from;
    if (Source(std::string(SaveSuffix::kId), from) == 0 || !ReadList(listed).empty())
        return {};
    for (const IdEntry& entry : listed) {
        const std::string path = m_path + entry.suffix;
        std::string bytes;
        if (!IsSavePart(entry.suffix) || !Read(entry.suffix, bytes).empty() ||
            std::any_of(written.begin(), written.end(), [&](const IdEntry& e) { return e.suffix == entry.suffix; }) ||
            std::find(removed.begin(), removed.end(), path) != removed.end())
            continue;
        if (bytes.size() != entry.size || Crc32(bytes.data(), bytes.size()) != entry.crc)
            return PrintedPath(path) + " changed during the run (it is not the part " + SaveIdPath(m_path) +
                   " lists, which this save would remove): move it away and save again";
        removed.push_back(path);
    }
    return {};
}

uint32_t HostSave::Generation() const
{
    std::string bytes;
    std::vector<IdEntry> entries;
    uint32_t generation = kUnrecorded;
    if (Read(std::string(SaveSuffix::kId), bytes).empty() &&
        !ParseSaveId(bytes, SaveIdPath(m_path), entries, &generation).empty())
        generation = kUnrecorded;
    return std::max(generation, NewestGeneration(*m_folders, m_path));
}

HostSaves::HostSaves() = default;

HostSaves::~HostSaves() { Close(); }

std::string HostSaves::Open(const std::string& loadPath, const std::string& savePath)
{
    Release();
    if (!loadPath.empty())
        m_load = std::make_unique<HostSave>(loadPath, true, false);
    if (!savePath.empty()) {
        if (m_load && m_load->Names(savePath))
            m_load->AlsoSaves();
        else
            m_save = std::make_unique<HostSave>(savePath, false, true);
    }
    for (HostSave* save : {m_load.get(), m_save.get()})
        if (save)
            if (std::string refusal = save->Open(); !refusal.empty()) {
                Release();
                return refusal;
            }
    return {};
}

std::string HostSaves::Probe(const HostSaveWrites* writes)
{
    HostSave* save = Saved();
    if (save)
        if (std::string refusal = save->CheckWrites(writes ? writes->questFile : std::string(), writes && writes->village);
            !refusal.empty())
            return refusal;
    // A save the run only loads gets the verdict a save of the run would: a file that save
    // would leave beside it refuses the load too.
    return m_load && m_load.get() != save && writes ? m_load->LeftBeside(writes->questFile, writes->village)
                                                    : std::string();
}

std::string HostSaves::Apply()
{
    for (HostSave* save : {m_load.get(), m_save.get()})
        if (save)
            if (std::string refusal = save->Apply(); !refusal.empty())
                return refusal;
    return {};
}

void HostSaves::Release()
{
    for (HostSave* save : {m_load.get(), m_save.get()})
        if (save)
            save->Release();
    Close();
}

void HostSaves::Close()
{
    m_load.reset();
    m_save.reset();
}

std::vector<std::string> HostSaves::TakeNotes()
{
    std::vector<std::string> notes;
    for (HostSave* save : {m_load.get(), m_save.get()})
        if (save)
            for (std::string& note : save->TakeNotes())
                notes.push_back(std::move(note));
    return notes;
}

std::string SaveLockPath(const std::string& path) { return path + std::string(SaveSuffix::kLock); }

}  // namespace GAME
