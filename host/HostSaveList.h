// The list of a save's parts (PATH.id) and its journal, inside gamehost: what a save's
// parts are, how PATH.id lists them, and when a journal a save left may be completed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class IOStream;

// The places of a save at PATH, after PATH, each spelled here once: the character (PATH
// itself), its tokens and a village's progress (the parts beside it), the list of its parts,
// the folder of its quest state (whose files are parts too), its lock, its journal (the name
// IOStreamWrite::JournalPath gives) and the journal's temporary.
namespace SaveSuffix {
inline constexpr std::string_view kTokens = ".tokens";
inline constexpr std::string_view kId = ".id";
inline constexpr std::string_view kQuests = ".quests";
inline constexpr std::string_view kVillage = ".village";
inline constexpr std::string_view kLock = ".lock";
inline constexpr std::string_view kJournal = ".commit";
inline constexpr std::string_view kJournalTemporary = ".commit.tmp";
}  // namespace SaveSuffix
enum class SavePlaceKind { Part, List, QuestFolder, Lock, Journal };
struct SavePlace {
    std::string_view suffix;
    SavePlaceKind kind;
};
inline constexpr SavePlace kSavePlaces[] = {
    {"", SavePlaceKind::Part},
    {SaveSuffix::kTokens, SavePlaceKind::Part},
    {SaveSuffix::kId, SavePlaceKind::List},
    {SaveSuffix::kQuests, SavePlaceKind::QuestFolder},
    {SaveSuffix::kVillage, SavePlaceKind::Part},
    {SaveSuffix::kLock, SavePlaceKind::Lock},
    {SaveSuffix::kJournal, SavePlaceKind::Journal},
    {SaveSuffix::kJournalTemporary, SavePlaceKind::Journal},
};

// PATH.id: { string "save" (the id: the CRC-32 of the list below, each part's name then its
// size and CRC as 4 bytes least significant first, in 8 hex digits), u32
// "parts", then each part's string "part" (its name after PATH), u32 "size", u32 "crc" },
// then u32 "generation": one past the generation of the save it replaced. A list written
// before saves recorded it ends with the block, and reads as generation kUnrecorded. A reader
// that stops at the block reads a list of either kind.
struct IdEntry {
    std::string suffix;
    uint32_t size = 0;
    uint32_t crc = 0;
};
constexpr uint32_t kMaxParts = 4096;
// The generation of a list that records none, and of no list: older than any save's that does.
constexpr uint32_t kUnrecorded = 0;

// Streams PATH.id's fields, either way; its generation too where `generation` is given.
void StreamId(IOStream& stream, std::string& id, std::vector<IdEntry>& entries, uint32_t* generation = nullptr);
// The generation of a save that replaces one of `replaced`: one past it, and at most the
// largest a u32 holds.
uint32_t NextGeneration(uint32_t replaced);
// The id of a list of parts (see IdEntry).
std::string IdOf(const std::vector<IdEntry>& entries);
// Reads the parts the list `bytes` (the file `idPath`) names into `entries`: empty when it
// reads whole and its id is the one of what it lists, else why not ("IDPATH REASON").
// Its generation goes to `generation` where given.
std::string ParseSaveId(const std::string& bytes, const std::string& idPath, std::vector<IdEntry>& entries,
                        uint32_t* generation = nullptr);
// The same for the list PATH.id of the save `path`, read from its file.
std::string ReadSaveId(const std::string& path, std::vector<IdEntry>& entries);

// Why a file's bytes, read whole, are no well-formed property stream: empty when they are.
std::string NotAStream(const std::string& text);
// Whether a file of a save's quest state folder is one a save writes.
bool IsQuestPart(const std::string& name);
// Whether a name after PATH is one a part of a save has.
bool IsSavePart(const std::string& suffix);
// Whether a save's journal may name `suffix` after PATH (`path`), and remove it (`removed`).
bool IsOwnFile(const std::string& path, const std::string& suffix, bool removed);
}  // namespace GAME
