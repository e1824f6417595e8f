#include "host/HostText.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "Engine/Localization.h"
#include "Engine/Object.h"
#include "Engine/TextUtil.h"
#include "Game/characters/Character.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/PlayerManagerSettings.h"
#include "Game/core/PlayerNetInfo.h"
#include "Game/core/foundation/GameTextLine.h"
#include "Game/items/Item.h"
#include "Game/skills/Skill.h"
#include "Game/world/FixedItem.h"

namespace GAME {

std::string HostTagText(const std::string& tag)
{
    return HostPlainText(LocalizationManager::Instance().TagText(tag.c_str()));
}

std::string HostTagName(const std::string& tag)
{
    return HostPrintedName(LocalizationManager::Instance().TagText(tag.c_str()));
}

std::string HostPlainText(std::string_view text) { return WithoutColourCodes(text); }

std::string HostPlainText(std::u16string_view text) { return HostPlainText(LocalizationManager::ToChar(text)); }

// One bound for a name's length: what a host prints of a name is what a server keeps of it.
static_assert(kHostMaxNameCharacters == kMaxPlayerNameLength);

// What is left of a name bound holds no control character: the escape touches its
// backslashes and double quotes alone.
std::string HostPrintedName(std::string_view name)
{
    const std::string bound = BoundName(name, kHostMaxNameCharacters);
    return EscapedExcerpt(bound, bound.size());
}

// Bound as 16-bit text: a lone surrogate goes before it could be narrowed to U+FFFD.
std::string HostPrintedName(std::u16string_view name)
{
    const std::string bound = LocalizationManager::ToChar(BoundName(name, kHostMaxNameCharacters));
    return EscapedExcerpt(bound, bound.size());
}

HostNameInText::HostNameInText(std::string written) : written(std::move(written)), printed(HostPrintedName(this->written)) {}

std::string HostPrintedNamesIn(std::string_view text, std::vector<HostNameInText> names)
{
    // The names are found in the text as the game wrote it, before its codes go: a name is
    // printed from what it holds, never from what the codes around it leave of it. The
    // longest first: a name that starts another is not taken for it.
    std::erase_if(names, [](const HostNameInText& name) { return name.written.empty(); });
    std::stable_sort(names.begin(), names.end(),
                     [](const auto& a, const auto& b) { return a.written.size() > b.written.size(); });
    std::string out;
    size_t plainFrom = 0;   // where the text between the names started
    for (size_t at = 0; at < text.size();) {
        const auto name = std::find_if(names.begin(), names.end(),
                                       [&](const HostNameInText& n) { return text.substr(at).starts_with(n.written); });
        if (name == names.end()) {
            ++at;
            continue;
        }
        out += HostPlainText(text.substr(plainFrom, at - plainFrom)) + name->printed;
        at += name->written.size();
        plainFrom = at;
    }
    return out + HostPlainText(text.substr(plainFrom));
}

std::string HostLineText(const GameTextLine& line)
{
    const char* key = GetGameTextClassKey(line.textClass);
    const bool name = key && std::string_view(key).find("Name") != std::string_view::npos;
    return name ? HostPrintedName(line.text) : HostPlainText(line.text);
}

std::string HostKindName(const Object* object)
{
    if (!object)
        return "nothing";
    std::u16string name;
    if (const auto* player = DynamicCast<Player>(object))
        name = player->GetRolloverDescription();
    else if (const auto* character = DynamicCast<Character>(object))
        name = character->GetGameDescription(false);
    else if (const auto* item = DynamicCast<Item>(object))
        name = item->GetGameDescription();
    else if (const auto* fixedItem = DynamicCast<FixedItem>(object))
        name = fixedItem->GetGameDescription(false);
    else if (const auto* skill = DynamicCast<Skill>(object))
        name = skill->CreateUISkillName();
    const std::string plain = HostPrintedName(name);
    return plain.empty() ? object->GetObjectName() : plain;
}

namespace {

// The names given to characters, by object id (ids are never handed out twice in a game).
struct CharacterNames {
    struct Given {
        std::string kind;    // the game's name when it was given
        std::string label;   // what the host prints
    };
    std::mutex lock;
    std::unordered_map<uint32_t, Given> byId;
    std::unordered_map<std::string, unsigned> byKind;   // how many of each name were named
    std::unordered_set<std::string> labels;
    std::unordered_map<std::string, uint32_t> playerLabels;   // each player's label, to its id
    std::map<uint32_t, std::u16string> players;   // each player named, by id, to its name last named

    std::string Label(uint32_t id, const std::string& kind)
    {
        std::lock_guard<std::mutex> hold(lock);
        Given& given = byId[id];
        if (!given.label.empty() && given.kind == kind)
            return given.label;
        // The first of a name keeps it; a game name that already ends in a number ("Wisp 2")
        // never takes the label of another.
        std::string label;
        do {
            const unsigned count = ++byKind[kind];
            label = count == 1 ? kind : kind + " " + std::to_string(count);
        } while (!labels.insert(label).second);
        given = {kind, label};
        return label;
    }

    // A player's label (HostPlayerName), from what every host knows of it alike: its name and
    // the host number its id carries. A client's player, host N's, takes N after its name
    // ("Guest 1"), unless its name already ends in it (a village's "Guest 2" of host 2); the
    // server's player keeps its name, unless that ends in a number of its own ("Hero 7 0").
    // So the last number of a label, where it has one, is its host's: no host names a player
    // before it knows the others, and no name changes when they come.
    std::string PlayerLabel(const std::string& name, uint32_t id, const std::u16string& written)
    {
        const std::string host = std::to_string(PlayerHostId(id));
        const size_t space = name.rfind(' ');
        const std::string last = space == std::string::npos ? std::string() : name.substr(space + 1);
        const bool endsInNumber = !last.empty() && last.find_first_not_of("0123456789") == std::string::npos;
        const bool plain = endsInNumber ? last == host : host == "0";
        std::string label = plain ? name : name + " " + host;
        // Two players of one host and one name (the host's own, never a peer's) are told
        // apart by their ids.
        std::lock_guard<std::mutex> hold(lock);
        players[id] = written;
        if (const auto [given, fresh] = playerLabels.try_emplace(label, id); !fresh && given->second != id)
            label = name + " " + std::to_string(id);
        return label;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> hold(lock);
        byId.clear();
        byKind.clear();
        labels.clear();
        playerLabels.clear();
        players.clear();
    }
};

CharacterNames& Names()
{
    static CharacterNames names;
    return names;
}

}  // namespace

std::string HostName(const Object* object)
{
    std::string kind = HostKindName(object);
    if (!object || !DynamicCast<Character>(object))
        return kind;
    if (const auto* player = DynamicCast<Player>(object))
        return Names().PlayerLabel(kind, player->GetObjectId(), player->GetPlayerName());
    return Names().Label(object->GetObjectId(), kind);
}

std::string HostPlayerName(const Player& player)
{
    return HostPlayerName(player.GetObjectId(), player.GetPlayerName());
}

std::string HostPlayerName(uint32_t playerId, const std::u16string& name)
{
    return Names().PlayerLabel(HostPrintedName(ShownPlayerName(name)), playerId, name);
}

std::map<uint32_t, std::u16string> HostNamedPlayers()
{
    CharacterNames& names = Names();
    std::lock_guard<std::mutex> hold(names.lock);
    return names.players;
}

void HostNamesNewGame() { Names().Clear(); }

std::string HostSkillName(const std::string& record)
{
    std::string plain = gGameEngine ? HostPrintedName(gGameEngine->GetSkillDisplayName(record)) : std::string();
    return plain.empty() ? record : plain;
}

std::string HostCount(size_t count, std::string_view word)
{
    return CountedWord(count, word);
}

}  // namespace GAME
