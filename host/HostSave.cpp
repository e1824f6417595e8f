#include "host/HostSave.h"
#include "host/HostSaveList.h"
#include "host/HostSaveOpen.h"
#include "host/HostText.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Engine/Crc32.h"
#include "Engine/Engine.h"
#include "Engine/FileSystem.h"
#include "Engine/IOStreamReadWrite.h"
#include "Engine/Localization.h"
#include "Engine/ObjectManager.h"
#include "Engine/TriggerToken.h"
#include "Game/characters/ExperienceLevelControl.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/skills/SkillManager.h"
#include "host/HostFight.h"
#include "host/HostItems.h"
#include "host/HostOutfit.h"
#include "host/HostQuest.h"
#include "host/HostSession.h"
#include "host/HostSkills.h"
#include "host/HostVillage.h"

namespace GAME {

namespace {

std::string Text(const UniqueId& id)
{
    char text[48];
    std::snprintf(text, sizeof text, "%x:%x:%x:%x", id.GetPart(0), id.GetPart(1), id.GetPart(2), id.GetPart(3));
    return text;
}

// Prints what the player holds: what the save carries.
void PrintPlayer(Player& player)
{
    std::printf("gamehost: loaded \"%s\": level %u, experience %u, money %u\n",
                HostPrintedName(player.GetPlayerName()).c_str(),
                player.GetLevelControl().GetLevel(),
                player.GetLevelControl().GetExperience(), player.GetCurrentMoney());
    for (int difficulty = 0; difficulty < Player::kDifficultyCount; ++difficulty) {
        std::string places;
        for (const UniqueId& id : player.GetTeleportUIDs(difficulty))
            places += " teleport " + Text(id);
        for (const UniqueId& id : player.GetMarkerUIDs(difficulty))
            places += " marker " + Text(id);
        for (const UniqueId& id : player.GetRespawnUIDs(difficulty))
            places += " respawn " + Text(id);
        if (!places.empty())
            std::printf("gamehost: loaded difficulty %d:%s; current respawn %s\n", difficulty, places.c_str(),
                        Text(player.GetRespawnPoint(difficulty)).c_str());
    }
    for (const TriggerToken& token : player.GetTriggerTokens())
        std::printf("gamehost: loaded token %s\n", token.GetName().c_str());
    std::printf("gamehost: loaded %s, greatest difficulty completed %d, skill masteries allowed %u\n",
                HostCount(gGameEngine->GetTutorialUnlockList().size(), "tutorial page").c_str(), player.GetGreatestDifficultyCompleted(),
                player.GetSkillManager().GetSkillMasteriesAllowed());
}

// Streams the character and its tokens, as the save's start check read them, into the
// player; false at the first field that does not read, which refuses the run.
bool ReadHostPlayer(Player& player, const HostSave& save)
{
    const std::string& path = save.GetPath();
    static const std::string kNone;
    const std::string* characterBytes = save.Bytes("");
    const std::string* tokensBytes = save.Bytes(std::string(SaveSuffix::kTokens));
    const std::string& characterRead = characterBytes ? *characterBytes : kNone;
    const std::string& tokensRead = tokensBytes ? *tokensBytes : kNone;
    IOStreamRead character(characterRead.data(), characterRead.size());
    IOStreamRead tokens(tokensRead.data(), tokensRead.size());
    // What the read logs is said only of a save that reads: a refusal says why in one line.
    std::vector<LogLine> logged;
    bool read = false;
    {
        const LogCapture capture;
        read = player.StreamProperties(character) && player.StreamPropertiesQuestTokens(tokens);
        logged = capture.Lines();
    }
    if (read) {
        for (const LogLine& line : logged)
            gEngine->Log(line.level, "%s", line.text.c_str());
        if (!save.Bytes(std::string(SaveSuffix::kId)))
            std::printf("gamehost: %s has no %s, the list of its parts: they were not checked against each other\n",
                        path.c_str(), SaveIdPath(path).c_str());
        return true;
    }
    const bool characterFailed = character.Failed();
    HostRefuse("--load " + path, (characterFailed ? path : TokensPath(path)) + " does not read (" +
                                     (characterFailed ? character : tokens).GetError() + ")");
    return false;
}

}  // namespace

std::string TokensPath(const std::string& path) { return path + std::string(SaveSuffix::kTokens); }

struct HostSaveParts::Part {
    std::string suffix;
    std::unique_ptr<IOStreamWrite> writer;
};

HostSaveParts::HostSaveParts(std::string path) : m_path(std::move(path)) {}

HostSaveParts::~HostSaveParts()
{
    // Parts never committed write nothing.
    for (const std::unique_ptr<Part>& part : m_parts)
        part->writer->Refuse("the save was not committed");
}

IOStreamWrite& HostSaveParts::Stream(const std::string& suffix)
{
    m_parts.push_back(std::make_unique<Part>(Part{suffix, std::make_unique<IOStreamWrite>(m_path + suffix)}));
    return *m_parts.back()->writer;
}

void HostSaveParts::Text(const std::string& suffix, std::string_view text)
{
    m_parts.push_back(std::make_unique<Part>(Part{suffix, std::make_unique<IOStreamWrite>(m_path + suffix, text)}));
}

bool HostSaveParts::Commit(HostSave* opened)
{
    std::vector<IdEntry> entries;
    std::vector<IOStreamWrite*> writers;
    for (const std::unique_ptr<Part>& part : m_parts) {
        const std::span<const unsigned char> bytes = part->writer->GetBytes();
        entries.push_back({part->suffix, static_cast<uint32_t>(bytes.size()), Crc32(bytes.data(), bytes.size())});
        writers.push_back(part->writer.get());
    }
    IOStreamWrite idFile(SaveIdPath(m_path));
    writers.push_back(&idFile);
    std::vector<std::unique_ptr<Part>> parts = std::move(m_parts);
    m_parts.clear();
    // The save the run opened at its start, its folders and its lock; outside a run, one
    // opened now (and its lock file gone again after). A save left unfinished there is
    // completed first as planned: the run goes on.
    HostSave* save = opened;
    std::unique_ptr<HostSave> alone;
    std::string refusal;
    if (!save) {
        alone = std::make_unique<HostSave>(m_path, false, true);
        save = alone.get();
        refusal = save->Open();
    }
    if (refusal.empty())
        refusal = save->Apply();
    // The reason alone: the failed save's line names the save itself.
    for (const std::string& input : {"--save " + save->GetPath() + ": ", "--load " + save->GetPath() + ": "})
        if (refusal.starts_with(input))
            refusal.erase(0, input.size());
    // Under the lock, the names again: a save begun since beside this one may have taken one
    // of its places, or made FILE one of its own.
    if (refusal.empty())
        refusal = save->CheckNames();
    // What the earlier save there listed and this one has not goes with it (a village's
    // progress beside a bundled save), each only while it is the part listed; nothing else
    // there is touched.
    std::vector<std::string> removed;
    if (refusal.empty())
        refusal = save->Leftovers(entries, removed);
    // The list records what the save follows: one past the greatest generation a list there
    // records (the save it replaces, once a save left unfinished is completed, and any beside).
    std::string id = IdOf(entries);
    uint32_t generation = NextGeneration(refusal.empty() ? save->Generation() : kUnrecorded);
    StreamId(idFile, id, entries, &generation);
    // A part is at most what a load reads of one.
    for (const IdEntry& entry : entries)
        if (refusal.empty() && entry.size > kMaxReadFileBytes)
            refusal = m_path + entry.suffix + " would hold " + std::to_string(entry.size) + " bytes, more than " +
                      std::to_string(kMaxReadFileBytes) + " (no load reads a larger part)";
    if (!refusal.empty())
        for (IOStreamWrite* writer : writers)
            writer->Refuse(refusal);
    const bool written = IOStreamWrite::CloseTogether(writers, save->Folders(), m_path, removed, IsOwnFile);
    // A save that could not be put back keeps its journal for the next run to complete.
    m_unfinished = !written && refusal.empty() && idFile.LeftJournal();
    if (alone)
        alone->Release();
    if (written)
        return true;
    for (const IOStreamWrite* writer : writers)
        if (writer->Failed() && (m_error.empty() || !writer->GetError().starts_with("not written, since ")))
            m_error = writer->GetError();
    if (const std::string since = "not written, since "; m_error.starts_with(since))
        m_error.erase(0, since.size());
    return false;
}

std::string HostSaveParts::Failure() const
{
    const std::string left = m_unfinished ? "the save is left unfinished: " + IOStreamWrite::JournalPath(m_path) +
                                                " stays, and the next --save or --load of " + m_path +
                                                " completes it (as this save or the one before)"
                                          : std::string("no file of the save changed");
    return "saving to " + m_path + " failed: " + m_error + "; " + left;
}

bool SaveHostRun(uint32_t playerId, HostSave& opened, bool quests, std::string_view progress)
{
    auto* player = ObjectManager::Get().GetObject<Player>(playerId);
    if (!player)
        return false;
    const std::string& path = opened.GetPath();
    HostSaveParts save(path);
    player->StreamProperties(save.Stream(""));
    player->StreamPropertiesQuestTokens(save.Stream(TokensPath(path).substr(path.size())));
    if (quests)
        HostQuest::AddState(save);
    if (!progress.empty())
        save.Text(std::string(SaveSuffix::kVillage), progress);
    if (!save.Commit(&opened)) {
        std::printf("gamehost: %s\n", save.Failure().c_str());
        return false;
    }
    std::printf("gamehost: saved \"%s\" to %s, %s%s and %s\n", HostPrintedName(player->GetPlayerName()).c_str(), path.c_str(),
                TokensPath(path).c_str(), progress.empty() ? "" : (", " + HostVillage::ProgressPath(path)).c_str(),
                SaveIdPath(path).c_str());
    if (quests)
        std::printf("gamehost: quest state written to %s\n", HostQuest::StateFolder(path).c_str());
    return true;
}

bool LoadHostPlayer(Player& player, const HostSave& save)
{
    // The save carries the levels of the skills the fight gave the player and of the tree
    // it took.
    HostSkills::TakeTree(player);
    if (!ReadHostPlayer(player, save))
        return false;
    PrintPlayer(player);
    HostOutfit::PrintSlots("loaded player", player);
    HostSkills::PrintWindow(player);
    HostItems::PrintBags("loaded", player);
    return true;
}

uint32_t ResumeHostPlayer(const HostSave& save, const std::string& record)
{
    auto* player = ObjectManager::Get().CreateObjectFromFile<Player>(record);
    if (!player)
        return 0;
    player->SetIsControllingCharacter(true);
    HostFight::AddPlayerSkills(*player);
    if (ReadHostPlayer(*player, save)) {
        std::printf("gamehost: resumed \"%s\": level %u, experience %u, money %u\n",
                    HostPrintedName(player->GetPlayerName()).c_str(), player->GetLevelControl().GetLevel(),
                    player->GetLevelControl().GetExperience(), player->GetCurrentMoney());
        return player->GetObjectId();
    }
    ObjectManager::Get().DestroyObjectEx(player, "HostSave", __LINE__);
    ObjectManager::Get().FlushDestroyedObjects();
    return 0;
}

}  // namespace GAME
