// What the bundled fight prints of the world once a frame, beside its strikes and casts
// (host/HostFight.cpp): the switched skills with the mana under them, the buffs taken and
// lost, the chain's lightning links, the projectiles in flight, who holds the attack slots
// round the player, and the monster's body after its death.
#include "host/HostFight.h"
#include "host/HostText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/DeathHandler.h"
#include "Game/characters/DeathHandlers.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/ai/SlotManager.h"
#include "Game/core/foundation/StringUtil.h"
#include "Game/skills/ProjectileBase.h"
#include "Game/skills/Skill.h"
#include "Game/skills/Skill_BuffSelfKinds.h"
#include "Game/skills/SkillManager.h"
#include "Game/world/Lightning.h"

namespace GAME {

namespace {

// How often the mana under a switched skill and the life of the fighters' buffs are printed.
constexpr int kWatchEvery = 4;

struct IsLightning : FilterFunction<Entity> {
    bool operator()(const Entity* entity) const override { return entity->IsA<Lightning>(); }
};

}  // namespace

void HostFight::WatchSkills(int frame)
{
    ObjectManager& objects = ObjectManager::Get();
    auto* player = objects.GetObject<Player>(m_playerId);
    // The switched skills (the ward from its frame, the rally and the shield once used):
    // each switch, the mana while on, and what the shield's pool has left after a blow.
    for (uint32_t id : {m_wardId, m_rallyId, m_shieldId}) {
        const auto* skill = objects.GetObject<Skill>(id);
        if (!skill || !player || (id != m_wardId && !m_switchOn.count(id)))
            continue;
        const bool on = skill->GetActiveState().active;
        if (on != m_switchOn[id])
            std::printf("fight: frame %d: the player's %s is %s (mana %.1f)\n", frame, HostName(skill).c_str(),
                        on ? "on" : "off", player->GetCurrentMana());
        else if (on && frame % kWatchEvery == 0)
            std::printf("fight: frame %d: the %s holds (mana %.1f)\n", frame, HostName(skill).c_str(),
                        player->GetCurrentMana());
        m_switchOn[id] = on;
        const auto* shield = DynamicCast<const Skill_BuffSelfShield>(skill);
        if (!shield || shield->GetShieldLeft() == m_shieldPool)
            continue;
        std::printf("fight: frame %d: the player's %s pool %.1f -> %.1f\n", frame, HostName(skill).c_str(), m_shieldPool,
                    shield->GetShieldLeft());
        m_shieldPool = shield->GetShieldLeft();
    }
    // The buffs of the player and the monster, with their life.
    std::map<std::pair<std::string, std::string>, int> held;
    for (uint32_t id : {m_playerId, m_monsterId}) {
        auto* character = objects.GetObject<Character>(id);
        if (!character)
            continue;
        std::vector<SkillManager::_SkillBuffReplica> buffs;
        character->GetSkillManager().GetSkillBuffReplica(buffs);
        for (const auto& buff : buffs)
            held[{HostFighterName(*character), HostSkillName(buff.buff.skillName)}] = buff.durationMs;
    }
    for (const auto& [key, left] : held) {
        const auto& [who, name] = key;
        if (!m_heldBuffs.count(key))
            std::printf("fight: frame %d: %s takes the buff %s for %d ms\n", frame, who.c_str(), name.c_str(), left);
        else if (frame % kWatchEvery == 0)
            std::printf("fight: frame %d: %s's buff %s has %d ms left\n", frame, who.c_str(), name.c_str(), left);
    }
    for (const auto& [key, left] : m_heldBuffs)
        if (!held.count(key))
            std::printf("fight: frame %d: %s's buff %s is removed\n", frame, key.first.c_str(), key.second.c_str());
    m_heldBuffs = std::move(held);
    // The chain's links: each bolt from where it leaves to where it strikes, and its end.
    std::vector<Entity*> found;
    World::Get().GetEntities(found, IsLightning(), EntityList_All);
    for (auto& [id, seen] : m_links)
        seen = false;
    for (Entity* entity : found) {
        const auto* bolt = static_cast<const Lightning*>(entity);
        auto [entry, added] = m_links.try_emplace(bolt->GetObjectId(), true);
        entry->second = true;
        if (!added)
            continue;
        // A lightning whose record draws no bolt never sets its line: it is told by where it stands.
        if (bolt->GetPolylines().empty()) {
            const Vec3 at = bolt->GetCoords().GetRegionCoords().origin;
            std::printf("fight: frame %d: lightning link %u at (%.2f, %.2f, %.2f), drawing no bolt\n", frame,
                        bolt->GetObjectId(), at.x, at.y, at.z);
            continue;
        }
        const Vec3 from = bolt->GetLineSource().GetRegionPosition();
        const Vec3 to = bolt->GetLineTarget().GetRegionPosition();
        std::printf("fight: frame %d: lightning link %u from (%.2f, %.2f, %.2f) to (%.2f, %.2f, %.2f)\n", frame,
                    bolt->GetObjectId(), from.x, from.y, from.z, to.x, to.y, to.z);
    }
    for (auto it = m_links.begin(); it != m_links.end();) {
        if (it->second) {
            ++it;
            continue;
        }
        std::printf("fight: frame %d: lightning link %u is gone\n", frame, it->first);
        it = m_links.erase(it);
    }
}

namespace {

struct IsProjectile : FilterFunction<Entity> {
    bool operator()(const Entity* entity) const override { return entity->IsA<ProjectileBase>(); }
};

// A projectile by the skill that fired it ("Fireball"), a fragment it split into as such
// ("fragment of Fireball"); its record's name when no skill stands behind it (a boulder).
std::string ProjectileName(const ProjectileBase& projectile)
{
    const auto* skill = ObjectManager::Get().GetObject<Skill>(projectile.GetInfo().skillId);
    if (!skill)
        return GetFileName(projectile.GetObjectName(), true);
    const LoadTable* record = ObjectManager::Get().LoadTableFile(skill->GetObjectName());
    const char* fragments = record ? record->GetString("projectileFragmentsName", "") : "";
    return (*fragments && PathEqualsNoCase(fragments, projectile.GetObjectName().c_str()) ? "fragment of " : "") +
           HostName(skill);
}

std::string NameOf(uint32_t id)
{
    const auto* character = ObjectManager::Get().GetObject<Character>(id);
    return character ? HostFighterName(*character) : std::string("something gone");
}

}  // namespace

void HostFight::WatchProjectiles(int frame)
{
    std::vector<Entity*> found;
    World::Get().GetEntities(found, IsProjectile(), EntityList_All);
    for (auto& [id, watched] : m_projectiles)
        watched.seen = false;
    for (Entity* entity : found) {
        auto* projectile = static_cast<ProjectileBase*>(entity);
        const uint32_t id = projectile->GetObjectId();
        const Vec3 at = projectile->GetCoords().GetRegionCoords().origin;
        const std::string record = ProjectileName(*projectile);
        auto [entry, added] = m_projectiles.try_emplace(id);
        Watched& watched = entry->second;
        watched.seen = true;
        if (added) {
            const Vec3 heading = projectile->GetLinearVelocity();
            if (heading.Length() > 0.0f)
                std::printf("fight: frame %d: projectile %u (%s) flies from (%.2f, %.2f, %.2f) at %.2f units/s, heading "
                            "(%.2f, %.2f, %.2f)\n",
                            frame, id, record.c_str(), at.x, at.y, at.z, heading.Length(), heading.x, heading.y,
                            heading.z);
            else   // a boulder waiting to be thrown
                std::printf("fight: frame %d: projectile %u (%s) lies still at (%.2f, %.2f, %.2f)\n", frame, id,
                            record.c_str(), at.x, at.y, at.z);
        } else if ((at - watched.at).Length() > 0.0f) {
            std::printf("fight: frame %d: projectile %u (%s) at (%.2f, %.2f, %.2f)\n", frame, id, record.c_str(), at.x,
                        at.y, at.z);
        }
        watched.at = at;
        // The targets its modifiers know: at first sight those it was told to leave out
        // (a fragment never reports the creature it burst from), later those it reported.
        std::vector<uint32_t> reported;
        for (const auto& modifier : projectile->GetModifiers())
            reported.insert(reported.end(), modifier->knownTargets.begin(), modifier->knownTargets.end());
        if (added) {
            for (uint32_t left : reported)
                std::printf("fight: frame %d: projectile %u leaves out %s (%u)\n", frame, id, NameOf(left).c_str(),
                            left);
            watched.reported = reported.size();
        }
        for (size_t i = watched.reported; i < reported.size(); ++i)
            std::printf("fight: frame %d: projectile %u reports %s (%u) as its target\n", frame, id,
                        NameOf(reported[i]).c_str(), reported[i]);
        watched.reported = std::max(watched.reported, reported.size());
    }
    for (auto it = m_projectiles.begin(); it != m_projectiles.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        std::printf("fight: frame %d: projectile %u is gone\n", frame, it->first);
        it = m_projectiles.erase(it);
    }
}
void HostFight::WatchSlots(int frame)
{
    auto* player = ObjectManager::Get().GetObject<Player>(m_playerId);
    if (!player)
        return;
    const SlotManager& slots = player->GetAttackSlots();
    std::string held;
    for (int i = 0; i < slots.GetNumSlots(); ++i) {
        const auto* holder = ObjectManager::Get().GetObject<Character>(slots.GetSlotHolder(i));
        if (!holder)
            continue;
        held += std::string(held.empty() ? "" : ", ") + HostFighterName(*holder) + " in slot " + std::to_string(i);
    }
    if (held == m_slotsShown)
        return;
    m_slotsShown = held;
    std::printf("fight: frame %d: attack slots round the player: %s\n", frame, held.empty() ? "none held" : held.c_str());
}

void HostFight::WatchDeath(int frame)
{
    if (m_destroyedSeen || !m_monsterId)
        return;
    auto* monster = ObjectManager::Get().GetObject<Monster>(m_monsterId);
    if (!monster) {
        // Only a body whose death was seen counts as destroyed by it; removal and
        // destruction may fall in the same frame.
        m_destroyedSeen = true;
        if (!m_deathAnimationSeen)
            return;
        if (!m_removedSeen)
            std::printf("fight: frame %d: the monster's body is removed from the world\n", frame);
        m_removedSeen = true;
        std::printf("fight: frame %d: the monster's body is destroyed\n", frame);
        return;
    }
    const DeathManager* manager = monster->GetDeathManager();
    if (!manager || !manager->IsStarted())
        return;
    if (!m_deathAnimationSeen) {
        m_deathAnimationSeen = true;
        const AnimChannel* body = monster->GetAnimationChannel(0);
        std::printf("fight: frame %d: the monster's death starts (%zu death handlers): animation %s\n", frame,
                    manager->GetHandlerCount(), body && !body->animation.empty() ? body->animation.c_str() : "none");
    }
    if (!m_dissolveSeen && monster->GetMeshInstance().IsDissolving()) {
        m_dissolveSeen = true;
        std::printf("fight: frame %d: the monster starts to dissolve over %.1f s\n", frame,
                    monster->GetMeshInstance().GetDissolveSeconds());
    }
    // The dissolve's light, shown at each whole radius it shrinks through.
    for (size_t i = 0; i < manager->GetHandlerCount(); ++i) {
        const auto* dissolve = dynamic_cast<const DissolveActorDeathHandler*>(manager->GetHandler(i));
        if (!dissolve || !dissolve->GetDissolveLightId())
            continue;
        const auto* light = ObjectManager::Get().GetObject<Light>(dissolve->GetDissolveLightId());
        if (!light)
            continue;
        const int whole = static_cast<int>(std::ceil(light->GetRadius()));
        if (whole != m_lightRadiusShown) {
            m_lightRadiusShown = whole;
            std::printf("fight: frame %d: the dissolve light's radius is %.2f\n", frame, light->GetRadius());
        }
    }
    if (!m_dissolvedSeen && monster->GetMeshInstance().IsDissolving() && monster->GetMeshInstance().IsDissolved()) {
        m_dissolvedSeen = true;
        std::printf("fight: frame %d: the monster has dissolved\n", frame);
    }
    if (!m_removedSeen && !monster->IsInWorld()) {
        m_removedSeen = true;
        std::printf("fight: frame %d: the monster's body is removed from the world\n", frame);
    }
}

}  // namespace GAME
