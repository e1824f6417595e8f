#include "host/HostSaveList.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "Engine/Crc32.h"
#include "Engine/Engine.h"
#include "Engine/FileSystem.h"
#include "Engine/IOStreamReadWrite.h"
#include "Engine/TextUtil.h"
#include "host/HostQuest.h"
#include "host/HostSave.h"

namespace GAME {

namespace {

namespace fs = std::filesystem;

// The names after PATH of the parts of a save beside it: the character, its tokens and a
// village's progress.
constexpr std::string_view kSideParts[] = {"", ".tokens", ".village"};

}  // namespace

// Why a file's bytes, read whole, are no well-formed property stream: empty when they are.
std::string NotAStream(const std::string& text)
{
    return IOStreamRead::CheckForm({reinterpret_cast<const unsigned char*>(text.data()), text.size()});
}

// Whether a file of a save's quest state folder is one a save writes: the main file or a
// quest's state.
bool IsQuestPart(const std::string& name)
{
    return name == HostQuest::kMainFile || (name.size() > 4 && name.ends_with(".que"));
}

// Whether a name after PATH is one a part of a save has: one beside it, or a file of the
// quest state.
bool IsSavePart(const std::string& suffix)
{
    static const std::string kQuests = HostQuest::StateFolder("") + "/";
    if (std::find(std::begin(kSideParts), std::end(kSideParts), suffix) != std::end(kSideParts))
        return true;
    const std::string name = suffix.substr(std::min(suffix.size(), kQuests.size()));
    return suffix.starts_with(kQuests) && name.find('/') == std::string::npos && name.find('\0') == std::string::npos &&
           IsQuestPart(name);
}

// Whether a save's journal may name `suffix` after PATH (`path`): a part of a save, or its
// list of parts, and a quest's file only in its own quest folder (no link to another); and
// remove it (`removed`): a part some saves have not (a village's progress, the quest state).
bool IsOwnFile(const std::string& path, const std::string& suffix, bool removed)
{
    if (suffix.empty() || suffix == ".tokens" || suffix == ".id")
        return !removed;
    if (!IsSavePart(suffix))
        return false;
    std::error_code error;
    const std::string quests = HostQuest::StateFolder(path);
    return !suffix.starts_with(quests.substr(path.size()) + "/") || !fs::is_symlink(fs::symlink_status(quests, error));
}

// The names after PATH of the parts of a save that lie beside it now: the character, its
// tokens, a village's progress and the files of its quest state.
std::vector<std::string> PartsThere(const std::string& path)
{
    std::vector<std::string> parts;
    std::error_code error;
    for (const std::string_view suffix : kSideParts)
        if (fs::exists(path + std::string(suffix), error))
            parts.emplace_back(suffix);
    const std::string quests = HostQuest::StateFolder(path);
    for (const fs::directory_entry& entry : fs::directory_iterator(quests, error))
        if (IsQuestPart(entry.path().filename().string()))
            parts.push_back(quests.substr(path.size()) + "/" + entry.path().filename().string());
    return parts;
}


void StreamId(IOStream& stream, std::string& id, std::vector<IdEntry>& entries)
{
    stream.BeginBlock();
    stream.StreamString("save", id);
    uint32_t count = static_cast<uint32_t>(entries.size());
    stream.StreamUInt32("parts", count);
    if (!stream.CheckCount("parts", count, kMaxParts, "part"))
        return;
    entries.resize(count);
    for (IdEntry& entry : entries) {
        stream.StreamString("part", entry.suffix);
        stream.StreamUInt32("size", entry.size);
        stream.StreamUInt32("crc", entry.crc);
        if (stream.Failed())
            return;
    }
    stream.EndBlock();
}

std::string IdOf(const std::vector<IdEntry>& entries)
{
    uint32_t crc = 0;
    for (const IdEntry& entry : entries) {
        crc = Crc32(entry.suffix.data(), entry.suffix.size(), crc);
        // The size and the CRC as 4 bytes each, least significant first.
        unsigned char numbers[8];
        for (int i = 0; i < 4; ++i) {
            numbers[i] = static_cast<unsigned char>(entry.size >> (8 * i));
            numbers[4 + i] = static_cast<unsigned char>(entry.crc >> (8 * i));
        }
        crc = Crc32(numbers, sizeof numbers, crc);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%08x", crc);
    return text;
}

// Whether the save `path` has PATH.id (a save written before saves listed their parts has
// none).
bool HasSaveId(const std::string& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(SaveIdPath(path), error));
}

// Reads the parts PATH.id lists into `entries`: empty when it reads whole and its id is
// the one of what it lists, else why not ("IDPATH REASON").
std::string ReadSaveId(const std::string& path, std::vector<IdEntry>& entries)
{
    const std::string idPath = SaveIdPath(path);
    std::string bytes;
    if (const std::string why = ReadWholeFile(idPath, bytes, IOStreamFormat::kMaxSize); !why.empty())
        return idPath + " " + why + " (a save lists its parts there)";
    std::string id;
    if (std::string why = NotAStream(bytes); !why.empty())
        return idPath + " does not read (" + why + ")";
    const LogCapture quiet;
    IOStreamRead stream(bytes.data(), bytes.size());
    StreamId(stream, id, entries);
    if (stream.Failed())
        return idPath + " does not read (" + stream.GetError() + ")";
    if (id != IdOf(entries))
        return idPath + " does not read (its id is not the one of the parts it lists)";
    return {};
}

// What a part whose bytes are not the ones PATH.id lists is: a part another save beside it
// lists (by its size and CRC-32 in that save's own list), or else one changed after the
// save. The folder's first kMaxLooked entries are looked at, and lists of a list's size.
std::string WhatPartIs(const std::string& path, const std::string& bytes)
{
    constexpr size_t kMaxLooked = 4096;
    constexpr uintmax_t kMaxIdBytes = 1 << 20;
    const fs::path save(path);
    const fs::path folder = save.has_parent_path() ? save.parent_path() : fs::path(".");
    const uint32_t crc = Crc32(bytes.data(), bytes.size());
    std::error_code error;
    size_t looked = 0;
    for (fs::directory_iterator it(folder, error), end; !error && it != end && ++looked <= kMaxLooked;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.ends_with(".id") || name.size() <= 3 || it->path() == fs::path(SaveIdPath(path)) ||
            !it->is_regular_file(error) || it->file_size(error) > kMaxIdBytes)
            continue;
        const std::string stem = name.substr(0, name.size() - 3);
        const std::string other = save.has_parent_path() ? (folder / stem).string() : stem;
        std::vector<IdEntry> entries;
        if (!ReadSaveId(other, entries).empty())
            continue;
        for (const IdEntry& entry : entries)
            if (entry.size == bytes.size() && entry.crc == crc)
                return "it is a part of another save: " + SaveIdPath(other) + " lists it as " + other +
                       EscapedExcerpt(entry.suffix);
    }
    return "it changed after the save";
}

// Why the parts beside the save `path` are not the ones its PATH.id lists: empty when each
// part there is listed and each listed part is there with the size and CRC-32 listed. A
// save without PATH.id was written before saves listed their parts: it is read as it is,
// as it was then.
std::string CheckSaveId(const std::string& path)
{
    if (!HasSaveId(path))
        return {};
    const std::string idPath = SaveIdPath(path);
    std::vector<IdEntry> entries;
    if (std::string why = ReadSaveId(path, entries); !why.empty())
        return why;
    const std::vector<std::string> there = PartsThere(path);
    for (const std::string& suffix : there)
        if (std::none_of(entries.begin(), entries.end(), [&](const IdEntry& e) { return e.suffix == suffix; }))
            return path + suffix + " is no part of this save (" + idPath + " does not list it)";
    for (const IdEntry& entry : entries) {
        if (std::find(there.begin(), there.end(), entry.suffix) == there.end())
            return path + EscapedExcerpt(entry.suffix) + " does not exist (" + idPath + " lists it as a part of the save)";
        std::string bytes;
        const std::string why = ReadWholeFile(path + entry.suffix, bytes, IOStreamFormat::kMaxSize);
        if (!why.empty())
            return path + entry.suffix + " " + why;
        if (bytes.size() != entry.size || Crc32(bytes.data(), bytes.size()) != entry.crc)
            return path + entry.suffix + " differs from the part " + idPath + " lists (" + WhatPartIs(path, bytes) + ")";
    }
    return {};
}

// Why the journal a save left at `path` cannot be completed, read without touching a file
// (it does not read, or names a file that is none of the save's), with what to do: empty
// when it can be, or there is none.
std::string CheckSaveJournal(const std::string& path)
{
    const LogCapture quiet;
    if (std::string why = IOStreamWrite::CheckJournal(path, IsOwnFile); !why.empty())
        return "a save left unfinished there cannot be completed (" + why + "); remove " +
               IOStreamWrite::JournalPath(path) + " if no run is saving there";
    return {};
}

// Completes a save that a process ended while it put it in place (its journal is there):
// empty when there was none or it is complete now, else why not.
std::string FinishSave(const std::string& path)
{
    if (std::string why = CheckSaveJournal(path); !why.empty())
        return why;
    const LogCapture quiet;
    if (std::string why = IOStreamWrite::FinishTogether(path, IsOwnFile); !why.empty())
        return "a save left unfinished there cannot be completed (" + why + ")";
    return {};
}

std::string SaveIdPath(const std::string& path) { return path + ".id"; }

}  // namespace GAME