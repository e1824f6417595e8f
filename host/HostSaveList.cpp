#include "host/HostSaveList.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Crc32.h"
#include "Engine/Engine.h"
#include "Engine/FileSystem.h"
#include "Engine/IOStreamReadWrite.h"
#include "Engine/TextUtil.h"
#include "host/HostQuest.h"
#include "host/HostSave.h"

namespace GAME {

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
    for (const SavePlace& place : kSavePlaces)
        if (place.kind == SavePlaceKind::Part && place.suffix == suffix)
            return true;
    const std::string name = suffix.substr(std::min(suffix.size(), kQuests.size()));
    return suffix.starts_with(kQuests) && name.find('/') == std::string::npos && name.find('\0') == std::string::npos &&
           IsQuestPart(name);
}

// Whether a save's journal may name `suffix` after PATH: a part of a save, or its list of
// parts; and remove it (`removed`): a part some saves have not (a village's progress, the
// quest state). Asked of names alone: the folders a journal works in are the save's own
// handles, which reach a quest's file only in its own quest folder, never through a link.
bool IsOwnFile(const std::string& /*path*/, const std::string& suffix, bool removed)
{
    if (suffix.empty() || suffix == SaveSuffix::kTokens || suffix == SaveSuffix::kId)
        return !removed;
    return IsSavePart(suffix);
}

void StreamId(IOStream& stream, std::string& id, std::vector<IdEntry>& entries, uint32_t* generation)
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
    if (!generation)
        return;
    if (stream.IsReading() && !stream.Failed() && !stream.IsNextKey("generation"))
        *generation = kUnrecorded;
    else
        stream.StreamUInt32("generation", *generation);
}

uint32_t NextGeneration(uint32_t replaced) { return replaced == UINT32_MAX ? replaced : replaced + 1; }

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

std::string ParseSaveId(const std::string& bytes, const std::string& idPath, std::vector<IdEntry>& entries,
                        uint32_t* generation)
{
    if (std::string why = NotAStream(bytes); !why.empty())
        return idPath + " does not read (" + why + ")";
    const LogCapture quiet;
    IOStreamRead stream(bytes.data(), bytes.size());
    std::string id;
    uint32_t read = kUnrecorded;
    StreamId(stream, id, entries, &read);
    if (generation)
        *generation = read;
    if (stream.Failed())
        return idPath + " does not read (" + stream.GetError() + ")";
    if (id != IdOf(entries))
        return idPath + " does not read (its id is not the one of the parts it lists)";
    return {};
}

std::string ReadSaveId(const std::string& path, std::vector<IdEntry>& entries)
{
    const std::string idPath = SaveIdPath(path);
    std::string bytes;
    if (const std::string why = ReadWholeFile(idPath, bytes, IOStreamFormat::kMaxSize); !why.empty())
        return idPath + " " + why + " (a save lists its parts there)";
    return ParseSaveId(bytes, idPath, entries);
}

std::string SaveIdPath(const std::string& path) { return path + std::string(SaveSuffix::kId); }

}  // namespace GAME