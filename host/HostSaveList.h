// The list of a save's parts (PATH.id) and its journal, inside gamehost: what a save's
// parts are, how PATH.id lists them, and when a journal a save left may be completed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class IOStream;

// PATH.id: { string "save" (the id: the CRC-32 of the list below, each part's name then its
// size and CRC as 4 bytes least significant first, in 8 hex digits), u32
// "parts", then each part's string "part" (its name after PATH), u32 "size", u32 "crc" }.
struct IdEntry {
    std::string suffix;
    uint32_t size = 0;
    uint32_t crc = 0;
};
constexpr uint32_t kMaxParts = 4096;

// Streams PATH.id's fields, either way.
void StreamId(IOStream& stream, std::string& id, std::vector<IdEntry>& entries);
// The id of a list of parts (see IdEntry).
std::string IdOf(const std::vector<IdEntry>& entries);
// Whether the save `path` has PATH.id (a save written before saves listed their parts has
// none).
bool HasSaveId(const std::string& path);
// Reads the parts PATH.id lists into `entries`: empty when it reads whole and its id is
// the one of what it lists, else why not ("IDPATH REASON").
std::string ReadSaveId(const std::string& path, std::vector<IdEntry>& entries);
// What a part whose bytes are not the ones PATH.id lists is: a part another save beside it
// lists, or else one changed after the save.
std::string WhatPartIs(const std::string& path, const std::string& bytes);
// Why the parts beside the save `path` are not the ones its PATH.id lists: empty when they
// are, or there is no PATH.id.
std::string CheckSaveId(const std::string& path);

// Why a file's bytes, read whole, are no well-formed property stream: empty when they are.
std::string NotAStream(const std::string& text);
// Whether a file of a save's quest state folder is one a save writes.
bool IsQuestPart(const std::string& name);
// Whether a name after PATH is one a part of a save has.
bool IsSavePart(const std::string& suffix);
// The names after PATH of the parts of a save that lie beside it now.
std::vector<std::string> PartsThere(const std::string& path);

// Whether a save's journal may name `suffix` after PATH (`path`), and remove it (`removed`).
bool IsOwnFile(const std::string& path, const std::string& suffix, bool removed);
// Why the journal a save left at `path` cannot be completed, read without touching a file:
// empty when it can be, or there is none.
std::string CheckSaveJournal(const std::string& path);
// Completes a save that a process ended while it put it in place: empty when there was none
// or it is complete now, else why not.
std::string FinishSave(const std::string& path);

}  // namespace GAME
