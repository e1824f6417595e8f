// The server's checks of what a client's packet asks, one table of cases a check family:
// each packet goes through the host's real dispatch as host 1 sends it, the check refuses
// it with its line, and the server's state is as the rule says afterwards. The list of
// checks is docs/checks.md; tests/checks/session.txt takes each out in turn.
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/InstanceGroupManager.h"
#include "Engine/LoadTable.h"
#include "Engine/NetDropLog.h"
#include "Game/characters/CharacterBio.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Npc.h"
#include "Game/core/ActivityManager.h"
#include "Game/core/ClientCreations.h"
#include "Game/core/PartyManager.h"
#include "Game/core/PlayerManagerClient.h"
#include "Game/core/PlayerManagerServer.h"
#include "Game/core/PlayerManagerSettings.h"
#include "Game/core/foundation/MathUtil.h"
#include "Game/network/ActorConfigCommands.h"
#include "Game/network/CharacterActionPackets.h"
#include "Game/network/ConfigCmdPackets.h"
#include "Game/network/GameWorldPackets.h"
#include "Game/network/GoldBonusPartyPackets.h"
#include "Game/network/PlayerRosterPackets.h"
#include "Game/network/QuestPackets.h"
#include "Game/skills/Skill.h"
#include "Game/skills/SkillManager.h"
#include "Game/world/FixedItem.h"
#include "Game/world/FixedItemTeleport.h"
#include "Game/world/StrategicMovementBase.h"
#include "Game/world/StrategicMovementRespawnShrine.h"
#include "Game/world/StrategicMovementTeleportShrine.h"
#include "tests/network/HostileServerFixture.h"

namespace GAME {
namespace server_checks_session {

class SessionChecksTest : public HostileServerTest {
protected:
    static WorldCoords At(float x) { return WorldCoords(Here().GetRegion(), Coords::MakeTranslation(Vec3(x, 0, 0))); }
    template <class C>
    static C* Place(const char* record, float x)
    {
        C* made = ObjectManager::Get().CreateObjectFromFile<C>(record);
        EXPECT_TRUE(made && World::Get().AddEntity(made, At(x)));
        return made;
    }
    // Every line the server logged of the packet, sent at once and followed by a frame.
    std::string Logged(NetPacket& packet)
    {
        LogCapture log;
        Send(packet);
        gEngine->UpdateFrame(16);
        std::string lines;
        for (const std::string& line : log.Texts())
            lines += line + "\n";
        return lines;
    }
    std::string Logged(GameConfigCmd&& command)
    {
        std::unique_ptr<NetPacket> packet(command.GetNetPacket());
        return Logged(*packet);
    }
    static bool Has(const std::string& lines, const std::string& line) { return lines.find(line) != std::string::npos; }
    // The client's teleport after its use; whether the server took it.
    bool TeleportTaken()
    {
        StartTeleportPacket teleport;
        teleport.playerId = kClientPlayer;
        teleport.x = 50.0f;
        return !Has(Logged(teleport), "used no portal, shrine or boat the server saw");
    }
    Skill* Learn(const char* record, unsigned level)
    {
        auto* skill = ObjectManager::Get().CreateObjectFromFile<Skill>(record);
        EXPECT_NE(skill, nullptr);
        client->GetSkillManager().AddSkill(skill);
        skill->SetSkillLevel(level);
        return skill;
    }
};

// ---- Actions: what a use, talk or death names, and the teleport a use leads to ---------------

// A use of a way's travel point reaches it from the player's extents and a walk's end only:
// one from afar is refused, and no teleport follows it. A use of any other object, or a
// talk to a townsperson who keeps no boat, leads to no teleport either.
TEST_F(SessionChecksTest, AUseOrTalkLeadsToATeleportOnlyWithinReachOfAWayPointPortalOrBoat)
{
    RecordDatabase& records = RecordDatabase::Get();
    records.RegisterRecord("Records/Test/ChecksMarker.dbr", "Class,StrategicMovementMarker,\n");
    records.RegisterRecord("Records/Test/ChecksWell.dbr", "Class,FixedItemWell,\n");
    records.RegisterRecord("Records/Test/ChecksMeshWell.dbr", "Class,FixedItemWell,\nmesh,Meshes/Test/Well.msh,\n");
    records.RegisterRecord("Records/Test/ChecksSage.dbr", "Class,Npc,\n");
    const float wayReach = client->GetExtents() + kUseWalkTolerance;
    struct Case {
        const char* rule;
        const char* record;
        float x;
        bool refused;    // out of reach
        bool teleports;  // a teleport follows
    };
    const Case cases[] = {
        {"a way point beyond the player's extents and a walk's end", "Records/Test/ChecksMarker.dbr",
         wayReach + 0.25f, true, false},
        {"a way point far off", "Records/Test/ChecksMarker.dbr", 400.0f, true, false},
        {"a well beside the player", "Records/Test/ChecksWell.dbr", 1.0f, false, false},
        // A well with a mesh is approached beyond its standing distance, more than a walk's
        // end from a player at its foot, who reaches it as near.
        {"a well with a mesh at the player's foot", "Records/Test/ChecksMeshWell.dbr", 0.25f, false, false},
        {"a townsperson keeping no boat", "Records/Test/ChecksSage.dbr", 1.0f, false, false},
        {"a way point within reach", "Records/Test/ChecksMarker.dbr", wayReach - 0.05f, false, true},
    };
    for (const Case& c : cases) {
        Entity* target = Place<Entity>(c.record, c.x);
        ASSERT_NE(target, nullptr) << c.rule;
        std::string lines;
        if (DynamicCast<Npc>(target)) {
            EngageNpcPacket engage;
            engage.characterId = kClientPlayer;
            engage.targetId = target->GetObjectId();
            lines = Logged(engage);
        } else {
            UseItemPacket use;
            use.characterId = kClientPlayer;
            use.position = client->GetCoords().GetPosition();
            use.itemId = target->GetObjectId();
            lines = Logged(use);
        }
        EXPECT_EQ(Has(lines, " is out of reach of " + std::to_string(target->GetObjectId())), c.refused) << c.rule;
        EXPECT_EQ(TeleportTaken(), c.teleports) << c.rule;
        World::Get().RemoveEntity(target);
    }
}

// A client's teleport after a boat or a boat master goes only where the server has that
// use lead (whole numbers truncated from it taken): a boat to its landing, a boat master to
// the destination the server's copy of the client's player keeps for it, whatever the
// server's own player keeps. Elsewhere it is refused and no teleport begins, so the
// character stays where it is. A boat landing in a region the server has not loaded goes
// where the client asks.
TEST_F(SessionChecksTest, ATeleportAfterABoatGoesOnlyWhereTheBoatLeads)
{
    RecordDatabase& records = RecordDatabase::Get();
    records.RegisterRecord("Records/Test/ChecksBoat.dbr", "Class,FixedItemTeleport,\nstaticPortal,1,\n");
    records.RegisterRecord("Records/Test/ChecksSage.dbr", "Class,Npc,\n");
    UniqueId boatId, landingId, farBoatId, farLandingId, lonelyBoatId;
    boatId.SetPart(0, 0xB0A7);
    lonelyBoatId.SetPart(0, 0x10E1);
    landingId.SetPart(0, 0x1A4D);
    farBoatId.SetPart(0, 0xFA7B);
    farLandingId.SetPart(0, 0xFA71);
    InstanceGroupManager& groups = InstanceGroupManager::Get();
    const std::unique_ptr<void, void (*)(void*)> forget(&groups, [](void*) { InstanceGroupManager::Get().Clear(); });
    groups.AddGroup("Boats", "Boat", {boatId, landingId});
    groups.RegisterEntityData(landingId, {Here().GetRegion()->GetId(), Vec3{60.7f, 0.0f, -3.6f}});
    groups.AddGroup("Boats", "Boat", {farBoatId, farLandingId});
    groups.RegisterEntityData(farLandingId, {Here().GetRegion()->GetId() + 90, Vec3{5.0f, 0.0f, 5.0f}});
    const Vec3 landing = WorldVec3(Here().GetRegion(), Vec3{60.7f, 0.0f, -3.6f}).ToWorldSpace();
    struct Case {
        const char* rule;
        const UniqueId* boat;   // else the boat master
        Vec3 asked;
        bool taken;
    };
    const Case cases[] = {
        {"a boat's own landing", &boatId, Vec3(std::trunc(landing.x), std::trunc(landing.y), std::trunc(landing.z)),
         true},
        {"a boat to elsewhere", &boatId, Vec3(landing.x + 200.0f, landing.y, landing.z), false},
        {"a boat one step off its landing", &boatId, Vec3(std::trunc(landing.x) + 2.0f, landing.y, landing.z), false},
        {"a boat to a region the server has not loaded", &farBoatId, Vec3(900.0f, 0.0f, 900.0f), true},
        {"a boat of no group, which leads nowhere", &lonelyBoatId, Vec3(900.0f, 0.0f, 900.0f), false},
        {"a boat master's destination for the player", nullptr, Vec3(-30.0f, 0.0f, 12.0f), true},
        {"a boat master one step off that destination", nullptr, Vec3(-32.0f, 0.0f, 12.0f), false},
        {"a boat master one step above that destination", nullptr, Vec3(-30.0f, 2.0f, 12.0f), false},
        {"a boat master's destination for the server's player", nullptr, Vec3(-30.0f, 0.0f, 90.0f), false},
    };
    for (const Case& c : cases) {
        Entity* target = c.boat ? Place<Entity>("Records/Test/ChecksBoat.dbr", 1.0f)
                                : Place<Entity>("Records/Test/ChecksSage.dbr", 1.0f);
        ASSERT_NE(target, nullptr) << c.rule;
        if (auto* boat = DynamicCast<FixedItemTeleport>(target)) {
            boat->SetUniqueId(*c.boat);
            UseItemPacket use;
            use.characterId = kClientPlayer;
            use.position = client->GetCoords().GetPosition();
            use.itemId = target->GetObjectId();
            Logged(use);
        } else {
            client->AddBoatMaster({target->GetObjectName(), "tagBoat", {-30, 0, 12}});
            engine->GetMainPlayer()->AddBoatMaster({target->GetObjectName(), "tagBoat", {-30, 0, 90}});
            EngageNpcPacket engage;
            engage.characterId = kClientPlayer;
            engage.targetId = target->GetObjectId();
            Logged(engage);
        }
        ActivityManager::Get()->Clear();
        StartTeleportPacket teleport;
        teleport.playerId = kClientPlayer;
        teleport.x = c.asked.x;
        teleport.y = c.asked.y;
        teleport.z = c.asked.z;
        const std::string lines = Logged(teleport);
        EXPECT_EQ(Has(lines, "not where its boat goes") || Has(lines, "used no portal"), !c.taken) << c.rule;
        // The teleport's activity is what moves the character.
        EXPECT_EQ(ActivityManager::Get()->HasActivities(), c.taken) << c.rule;
        ActivityManager::Get()->Clear();
        World::Get().RemoveEntity(target);
    }
    // Another action than a talk naming the boat master leads to no teleport.
    Entity* master = Place<Entity>("Records/Test/ChecksSage.dbr", 1.0f);
    client->AddBoatMaster({master->GetObjectName(), "tagBoat", {-30, 0, 12}});
    ChatActionPacket chat;
    chat.characterId = kClientPlayer;
    chat.targetId = master->GetObjectId();
    Logged(chat);
    EXPECT_FALSE(TeleportTaken());
}

// A client tells of its character's death with ids its death handlers make objects under:
// each its own host's, within its quota.
// A use leaves one teleport, its player's: its pets' uses, as many as hosts, add none and push
// it out of no table.
TEST_F(SessionChecksTest, ALeaveIsItsPlayersAloneAndOneTeleportAUse)
{
    RecordDatabase::Get().RegisterRecord("Records/Test/ChecksMarker.dbr", "Class,StrategicMovementMarker,\n");
    UseItemPacket use;
    use.itemId = Place<Entity>("Records/Test/ChecksMarker.dbr", 0.0f)->GetObjectId();
    use.position = Here().GetPosition();
    for (uint32_t n = 0; n < ConnectionManager::kMaxHost + 3; ++n) {   // its player twice, then its pets
        use.characterId = kClientPlayer + (n < 2 ? 0 : n - 1);
        Object* pet = n < 2 ? nullptr : ObjectManager::Get().CreateObject("Monster", use.characterId);
        ASSERT_TRUE(n < 2 || World::Get().AddEntity(DynamicCast<Entity>(pet), Here()));
        Send(use);
    }
    EXPECT_TRUE(TeleportTaken());
    EXPECT_FALSE(TeleportTaken());
}

TEST_F(SessionChecksTest, ADeathMakesItsObjectsOnlyUnderTheSendersOwnIds)
{
    const struct {
        const char* rule;
        std::vector<uint32_t> ids;
        bool refused;
    } cases[] = {
        {"an id of the server's", {0x00000700}, true},
        {"an id of another client's", {0x20000700}, true},
        {"no id at all", {0}, true},
        {"its own", {0x10000700}, false},
    };
    for (const auto& c : cases) {
        DiePacket death;
        death.characterId = kClientPlayer;
        death.deathHandlerIds = c.ids;
        EXPECT_EQ(Has(Logged(death), "DiePacket from host 1 dropped: character " + std::to_string(kClientPlayer) +
                                         "'s death: "),
                  c.refused)
            << c.rule;
    }
}

// A dead player comes back to life only at a place a player respawns: its spawn point, a
// respawn shrine or a player spawn point the server has, or a respawn shrine of the level's
// data where it stands placed (in a region no player is in, the server holding no shrine
// there), give or take half a metre. Elsewhere it comes back at its spawn point instead, or
// stays dead when it has none.
TEST_F(SessionChecksTest, ADeadPlayerRespawnsOnlyWhereAPlayerRespawns)
{
    RecordDatabase& records = RecordDatabase::Get();
    records.RegisterRecord("Records/Test/ChecksRespawnShrine.dbr", "Class,StrategicMovementRespawnShrine,\n");
    records.RegisterRecord("Records/Test/ChecksPlayerStart.dbr", "Class,PlayerSpawnPoint,\n");
    Place<Entity>("Records/Test/ChecksRespawnShrine.dbr", 30.0f);
    Place<Entity>("Records/Test/ChecksPlayerStart.dbr", 60.0f);
    Region* far = World::Get().AddRegion(8, "Shore", Vec3(0.0f, 0.0f, 1000.0f));
    ASSERT_NE(far, nullptr);
    const auto atFar = [far](float x) { return WorldCoords(far, Coords::MakeTranslation(Vec3(x, 0, 0))); };
    UniqueId farShrine;
    farShrine.SetPart(0, 0x5348);
    InstanceGroupManager& groups = InstanceGroupManager::Get();
    const std::unique_ptr<void, void (*)(void*)> forget(&groups, [](void*) { InstanceGroupManager::Get().Clear(); });
    groups.RegisterEntityData(farShrine, {8, Vec3(15.0f, 0.0f, 0.0f), &StrategicMovementRespawnShrine::GetStaticClassInfo()});
    farShrine.SetPart(1, 1);
    groups.RegisterEntityData(farShrine, {8, Vec3(40.0f, 0.0f, 0.0f), &StrategicMovementTeleportShrine::GetStaticClassInfo()});
    const WorldCoords nowhere;
    const struct {
        const char* rule;
        float x;            // where the client brings it back
        WorldCoords spawn;  // the server's copy's spawn point
        float at;           // where it stands afterwards
        bool refused;
        bool far = false;   // the client brings it back in the far region
    } cases[] = {
        {"at a respawn shrine", 30.0f, nowhere, 30.0f, false},
        {"within the tolerance of a shrine", 30.4f, nowhere, 30.4f, false},
        {"at a player spawn point", 60.0f, nowhere, 60.0f, false},
        {"at its own spawn point", -10.0f, At(-10.0f), -10.0f, false},
        {"just beyond the tolerance of a shrine", 30.6f, At(-10.0f), -10.0f, true},
        {"far from any respawn point", 200.0f, At(-10.0f), -10.0f, true},
        {"anywhere without a spawn point", 200.0f, nowhere, 0.0f, true},
        {"at a shrine of the level where no player is", 15.0f, nowhere, 15.0f, false, true},
        {"within the tolerance of the level's shrine", 15.4f, nowhere, 15.4f, false, true},
        {"just beyond the tolerance of the level's shrine", 15.6f, At(-10.0f), -10.0f, true, true},
        {"at a teleport shrine of the level", 40.0f, At(-10.0f), -10.0f, true, true},
    };
    for (const auto& c : cases) {
        // A player freshly made, whose handler runs no earlier respawn this one waits behind.
        ForgetClientPlayer();
        client = DynamicCast<Player>(ObjectManager::Get().CreateObject("Player", kClientPlayer));
        ASSERT_TRUE(client && World::Get().AddEntity(client, Here()));
        gEngine->UpdateFrame(16);   // its first frame makes it alive
        client->SetSpawnPoint(c.spawn);
        NetDropLog::Reset();   // each refusal is logged, not counted with the last
        client->SetLifeState(Character_LifeState_Dead);
        RespawnPacket respawn;
        respawn.characterId = kClientPlayer;
        respawn.respawnCoords = c.far ? atFar(c.x) : At(c.x);
        const std::string lines = Logged(respawn);
        EXPECT_EQ(Has(lines, "RespawnPacket from host 1 "), c.refused) << c.rule << "\n" << lines;
        const bool back = c.spawn.GetRegion() || !c.refused;
        EXPECT_EQ(client->GetLifeState() == Character_LifeState_Dead, !back) << c.rule;
        const WorldCoords there = c.far && !c.refused ? atFar(c.at) : At(c.at);
        EXPECT_NEAR(WorldDistance(client->GetCoords().GetPosition(), there.GetPosition()), 0.0f, 0.01f) << c.rule;
    }
}

// ---- Run starts --------------------------------------------------------------------------------

// A run starts where the client says only within the latency's tolerance of where the server
// has the player now, however far the server carried it since the last start: a start as far
// behind that one as the run went ahead is replaced by the server's position. A player the
// server has nowhere does not run.
TEST_F(SessionChecksTest, ARunStartsNoFartherFromTheServersPlayerThanTheToleranceWhateverTheGroundCovered)
{
    // A character the server has nowhere (made, not yet in the world) does not run.
    ForgetClientPlayer();
    client = DynamicCast<Player>(ObjectManager::Get().CreateObject("Player", kClientPlayer));
    ASSERT_NE(client, nullptr);
    MoveToPacket run;
    run.characterId = kClientPlayer;
    run.startLocation = At(0.0f).GetPosition();
    run.worldLocation = At(60.0f).GetPosition();
    transport.sent.clear();
    EXPECT_TRUE(Has(Logged(run), "MoveToPacket from host 1 dropped: character " + std::to_string(kClientPlayer) +
                                     " stands nowhere on the server"));
    EXPECT_TRUE(transport.sent.empty());

    PlayTheFighter();
    run.startLocation = client->GetPathPosition();
    Send(run);
    ASSERT_TRUE(client->IsMoving());
    for (int frame = 0; frame < 150; ++frame)   // 2.4 s of the fighter's run: about 10 units
        gEngine->UpdateFrame(16);
    const float x = client->GetPathPosition().GetRegionPosition().x;
    ASSERT_GT(2.0f * x - 0.5f, kClientLeadTolerance);
    const struct {
        const char* rule;
        float start;
        bool replaced;
    } cases[] = {
        {"as far behind the last start as the run went", -x + 0.5f, true},
        {"within the tolerance of the server's player", x - kClientLeadTolerance + 0.5f, false},
    };
    for (const auto& c : cases) {
        const WorldVec3 here = client->GetPathPosition();
        run.startLocation = At(c.start).GetPosition();
        run.worldLocation = At(c.start + 1.0f).GetPosition();
        transport.sent.clear();
        Send(run);
        ASSERT_FALSE(transport.sent.empty()) << c.rule;
        MoveToPacket played = run;
        if (c.replaced)
            played.startLocation = here;
        EXPECT_EQ(transport.sent.back().bytes, Written(played)) << c.rule;
        EXPECT_LT(WorldDistance(client->GetPathPosition(), c.replaced ? here : run.startLocation), 1.0f) << c.rule;
    }
}

// ---- Buffs ---------------------------------------------------------------------------------------

// A buff a client puts on is one its caster's skill grants, at no more than the skill's level,
// with each modifier it carries one of that skill's at no more than the modifier's level.
TEST_F(SessionChecksTest, ABuffCarriesOnlyItsCastersSkillAndModifiersAtTheirLevels)
{
    RecordDatabase& records = RecordDatabase::Get();
    records.RegisterRecord("Records/Test/ChecksBoost.dbr", "Class,Skill_Modifier,\nskillMaxLevel,3,\n");
    records.RegisterRecord("Records/Test/ChecksWiden.dbr", "Class,Skill_Modifier,\nskillMaxLevel,3,\n");
    records.RegisterRecord("Records/Test/ChecksStray.dbr", "Class,Skill_Modifier,\nskillMaxLevel,3,\n");
    constexpr const char* kRallyBuff = "Records/Skills/Buffs/ArenaRallyBuff.dbr";
    Skill* rally = Learn("Records/Skills/ArenaRally.dbr", 1);
    rally->AddModifier(Learn("Records/Test/ChecksBoost.dbr", 2)->GetObjectId());
    rally->AddModifier(Learn("Records/Test/ChecksWiden.dbr", 1)->GetObjectId());
    Learn("Records/Test/ChecksStray.dbr", 3);   // the player's, but not the rally's
    struct Case {
        const char* rule;
        uint32_t level;
        const char* modifier1;
        uint32_t level1;
        const char* modifier2;
        uint32_t level2;
        uint32_t caster;
        const char* refusal;
    };
    const char* const kModifier = "its buff carries a modifier its caster's skill has not";
    const Case cases[] = {
        {"a second modifier the skill lacks", 1, "Records/Test/ChecksBoost.dbr", 2, "Records/Test/ChecksStray.dbr", 1,
         kClientPlayer, kModifier},
        {"a second modifier above its level", 1, "Records/Test/ChecksBoost.dbr", 2, "Records/Test/ChecksWiden.dbr", 2,
         kClientPlayer, kModifier},
        {"a second modifier at a level without its name", 1, "Records/Test/ChecksBoost.dbr", 1, "", 1, kClientPlayer,
         kModifier},
        {"a first modifier the skill lacks", 1, "Records/Test/ChecksStray.dbr", 1, "", 0, kClientPlayer, kModifier},
        {"the buff above its skill's level", 2, "", 0, "", 0, kClientPlayer,
         "its buff is of a higher level than its caster's skill"},
        {"a caster that is no character", 1, "", 0, "", 0, 0x10000777, "its buff's caster is no character"},
        {"both modifiers at their levels", 1, "Records/Test/ChecksBoost.dbr", 2, "Records/Test/ChecksWiden.dbr", 1,
         kClientPlayer, nullptr},
    };
    for (const Case& c : cases) {
        const std::string lines = Logged(CreateRemoveSkillBuffConfigCmd(
            kClientPlayer, 0, kRallyBuff, c.level, c.modifier1, c.level1, c.modifier2, c.level2, 5000, c.caster));
        const std::string refused = std::string("CreateRemoveSkillBuffConfigCmdPacket from host 1 dropped: ") +
                                    (c.refusal ? c.refusal : "");
        EXPECT_EQ(Has(lines, refused), c.refusal != nullptr) << c.rule << "\n" << lines;
        EXPECT_EQ(client->GetSkillManager().IsSkillBuffActive(kRallyBuff), c.refusal == nullptr) << c.rule;
    }
}

// A lightning's result names the target it chose at its head, before those it gathered: that
// one is held to the skill's reach as they are.
TEST_F(SessionChecksTest, ALightningsChosenTargetAtTheHeadIsHeldToTheSkillsReach)
{
    RecordDatabase& records = RecordDatabase::Get();
    records.RegisterRecord("Records/Test/ChecksFoe.dbr", "Class,Monster,\ncharacterLife,2000,\n");
    records.RegisterRecord("Records/Test/ChecksBoltSpell.dbr", "Class,Skill_AttackRadiusLightning,\nskillMaxLevel,1,\n"
                                                              "skillTargetRadius,3.0,\nskillTargetNumber,2,\n");
    const uint32_t bolt = client->GetSkillReferenceNumber(Learn("Records/Test/ChecksBoltSpell.dbr", 1)->GetObjectId());
    const uint32_t near = Place<Character>("Records/Test/ChecksFoe.dbr", 1.5f)->GetObjectId();
    const uint32_t far = Place<Character>("Records/Test/ChecksFoe.dbr", 200.0f)->GetObjectId();
    gEngine->UpdateFrame(16);
    for (const uint32_t head : {far, near}) {
        const std::string lines =
            Logged(SkillTargetResultConfigCmd(kClientPlayer, bolt, {head, near}, client->GetCoords(), 7, 0, false, 1));
        EXPECT_EQ(Has(lines, "SkillTargetResultConfigCmdPacket from host 1 dropped: a target is beyond the skill's "
                             "reach"),
                  head == far)
            << lines;
    }
}

// A client asks a pet of its own only in the name of its own host's characters.
TEST_F(SessionChecksTest, APetIsAskedOnlyInTheNameOfItsHostsOwnCharacter)
{
    ASSERT_NE(ObjectManager::Get().CreateObject("Monster", 0x10000500), nullptr);
    ASSERT_NE(ObjectManager::Get().CreateObject("Player", 0x20000001), nullptr);
    const struct {
        const char* rule;
        uint32_t requester;
        bool move;
        bool refused;
    } cases[] = {
        {"an attack asked for the server's player", kMainPlayerId, false, true},
        {"a move asked for another client's player", 0x20000001, true, true},
        {"an attack asked for its own player", kClientPlayer, false, false},
    };
    for (const auto& c : cases) {
        const std::string lines =
            c.move ? Logged(RequestAllyMoveConfigCmd(0x10000500, c.requester, client->GetCoords().GetPosition()))
                   : Logged(RequestAllyAttackConfigCmd(0x10000500, c.requester, kMainPlayerId));
        EXPECT_EQ(Has(lines, "dropped: it speaks for a character of another host"), c.refused) << c.rule;
    }
}

// ---- Parties ------------------------------------------------------------------------------------

// A client's player joins a party only on an invitation the server saw, once: having joined,
// been put out and left, it needs a new one. It moves no other player.
TEST_F(SessionChecksTest, APlayerJoinsAPartyOnlyOnAnInvitationAndOnlyOnceAnInvitation)
{
    Player* self = ObjectManager::Get().GetObject<Player>(kMainPlayerId);
    ASSERT_NE(self, nullptr);
    const uint32_t leader = self->GetObjectId();
    const auto party = [this](uint32_t player) { return engine->GetPartyManager()->GetParty(player); };
    const auto move = [this](uint32_t player, uint32_t to) {
        JoinPartyConfigCmdPacket change;
        change.playerId = player;
        change.partyId = static_cast<int32_t>(to);
        Send(change);
        gEngine->UpdateFrame(16);
    };
    engine->AddPlayerToParty(leader, static_cast<int>(leader));
    engine->InvitePlayerToParty(kClientPlayer, static_cast<int>(leader));
    move(kClientPlayer, leader);
    ASSERT_EQ(party(kClientPlayer), leader);
    // It moves neither the leader out of its own party nor into its own.
    move(leader, 0);
    move(leader, kClientPlayer);
    EXPECT_EQ(party(leader), leader);
    const struct {
        const char* rule;
        std::function<void()> before;   // how it came out of the party
    } cases[] = {
        {"put out by its leader", [&] { engine->GetPartyManager()->AttemptToKickFromLocalParty(kClientPlayer); }},
        {"left of its own accord", [&] { move(kClientPlayer, 0); }},
    };
    for (const auto& c : cases) {
        c.before();
        ASSERT_EQ(party(kClientPlayer), 0u) << c.rule;
        move(kClientPlayer, leader);
        EXPECT_EQ(party(kClientPlayer), 0u) << c.rule;
        engine->InvitePlayerToParty(kClientPlayer, static_cast<int>(leader));
        move(kClientPlayer, leader);
        EXPECT_EQ(party(kClientPlayer), leader) << c.rule;
    }
    // Leading a party, it puts a member out of it, never into another's.
    engine->AddPlayerToParty(kClientPlayer, static_cast<int>(kClientPlayer));
    engine->AddPlayerToParty(leader, static_cast<int>(kClientPlayer));
    move(leader, 0x20000001);
    EXPECT_EQ(party(leader), kClientPlayer);
    move(leader, 0);
    EXPECT_EQ(party(leader), 0u);
    // Nor does it lead a party of one who is not in the game.
    engine->AddPlayerToParty(kClientPlayer, 0x20000001);
    transport.sent.clear();
    move(0x20000001, 0x20000001);
    EXPECT_TRUE(transport.sent.empty());
    // It makes no other player lead a party it is not in.
    move(leader, leader);
    EXPECT_EQ(party(leader), 0u);
    // Nor joins, however invited, a party of one who is not in the game.
    engine->AddPlayerToParty(kClientPlayer, 0);
    engine->InvitePlayerToParty(kClientPlayer, 0x30000001);
    move(kClientPlayer, 0x30000001);
    EXPECT_EQ(party(kClientPlayer), 0u);
}

// ---- Quest commands --------------------------------------------------------------------------------

// A client's quest command moves a character of the server's only for an action of the
// server's quests that waits to move it: with none waiting, the character stays.
TEST_F(SessionChecksTest, AQuestCommandMovesACharacterOnlyForAWaitingAction)
{
    RecordDatabase::Get().RegisterRecord("Records/Test/ChecksSage.dbr", "Class,Npc,\n");
    Npc* sage = Place<Npc>("Records/Test/ChecksSage.dbr", 5.0f);
    ASSERT_NE(sage, nullptr);
    QuestCommandMovePacket move;
    move.characterId = sage->GetObjectId();
    move.targetPosition = At(50.0f).GetPosition();
    EXPECT_TRUE(Has(Logged(move), "no pending Action_TaskCreatureToLocation commands it"));
    EXPECT_FALSE(sage->IsMoving());
}

// ---- Creations ------------------------------------------------------------------------------------

// A host keeps no more live entities than its quota, however many its skills could make.
TEST_F(SessionChecksTest, AHostMakesNoMoreEntitiesThanItsQuota)
{
    LoadTable tree;
    tree.SetValue("skillName1", "Records/Skills/ArenaFireball.dbr");
    tree.SetValue("skillLevel1", "1");
    client->GetSkillManager().LoadSkills(tree, 1);
    size_t made = 0;
    LogCapture log;
    for (uint32_t i = 0; i <= kMaxLiveClientEntities; ++i) {
        CreateEntityPacket packet;
        packet.coords = Here();
        packet.recordName = "Records/Skills/Projectiles/ArenaFireball.dbr";
        packet.objectId = 0x10004000 + i;
        Send(packet);
        made += ObjectManager::Get().GetObject(packet.objectId) != nullptr;
    }
    EXPECT_EQ(made, kMaxLiveClientEntities);
    EXPECT_TRUE(log.Contains("CreateEntityPacket from host 1 dropped: the host has as many entities as it may keep"));
}

// A skill's projectile is made only of a projectile's record: a skill naming a monster's
// record as its projectile makes no monster.
TEST_F(SessionChecksTest, ASkillsProjectileIsMadeOnlyOfAProjectilesRecord)
{
    RecordDatabase& records = RecordDatabase::Get();
    records.RegisterRecord("Records/Test/ChecksBolt.dbr", "Class,Monster,\ncharacterLife,500,\n");
    records.RegisterRecord("Records/Test/ChecksBoltSkill.dbr",
                           "Class,Skill_AttackProjectile,\nskillMaxLevel,3,\nskillProjectileName,"
                           "Records/Test/ChecksBolt.dbr,\n");
    Learn("Records/Test/ChecksBoltSkill.dbr", 1);
    CreateEntityPacket packet;
    packet.coords = Here();
    packet.recordName = "Records/Test/ChecksBolt.dbr";
    packet.objectId = 0x10004800;
    EXPECT_TRUE(Has(Logged(packet), "CreateEntityPacket from host 1 dropped: none of its player's skills makes that "
                                    "record"));
    EXPECT_EQ(ObjectManager::Get().GetObject(packet.objectId), nullptr);
}

// A client's spawn under its player's id makes only a player: a monster's image is refused.
TEST_F(SessionChecksTest, AClientSpawnsUnderItsPlayersIdOnlyAPlayer)
{
    ForgetClientPlayer();
    RecordDatabase::Get().RegisterRecord("Records/Test/ChecksOgre.dbr", "Class,Monster,\ncharacterLife,500,\n");
    auto* ogre = ObjectManager::Get().CreateObjectFromFile<Monster>("Records/Test/ChecksOgre.dbr");
    ASSERT_TRUE(ogre && World::Get().AddEntity(ogre, Here()));
    std::unique_ptr<SpawnPlayerPacket> spawn = MakeSpawnPacket(*ogre);
    ASSERT_NE(spawn, nullptr);
    spawn->playerObjectId = kClientPlayer;
    EXPECT_TRUE(Has(Logged(*spawn), "SpawnPlayerPacket from host 1 dropped: a client spawns only the player it joined "
                                    "with"));
    EXPECT_EQ(ObjectManager::Get().GetObject(kClientPlayer), nullptr);
}

// ---- Words and heartbeats ---------------------------------------------------------------------

// A client's message goes under its player's name, without control characters, to another
// host: never as the server's summary, from a host with no player, nor back to its own host.
// A joining name is cut to a player's length.
TEST_F(SessionChecksTest, AMessageGoesOnlyUnderItsPlayersNameAndNeverAsTheServersSummary)
{
    constexpr uint32_t kOther = 0x20000001;
    transport.Connect(2);
    transport.Connect(3);
    SinglePlayerBasicInfoPacket join;
    join.info = Roster({kOther})[0];
    join.info.playerName = std::u16string(kMaxPlayerNameLength + 8, u'n');
    Send(join, 2);
    std::u16string cut(kMaxPlayerNameLength, u'n');
    cut.append(3, u'.');
    EXPECT_EQ(engine->GetPlayerManagerClient()->GetPlayerName(kOther), cut);
    const std::u16string name = engine->GetPlayerManagerClient()->GetPlayerName(kClientPlayer);
    ASSERT_FALSE(name.empty());
    const struct {
        const char* rule;
        int from;
        uint32_t to;
        std::u16string text;
        const char* refusal;   // null: passed on to host 2
        std::u16string passed;
    } cases[] = {
        {"a message with control characters", 1, kOther, u"hi\u001b[2J\u009b", nullptr, name + u": hi[2J"},
        {"a message passing for the server's summary", 1, kOther, u"world: the level is finished",
         "only the server sends the world's summary", u""},
        {"a message of a host with no player", 3, kOther, u"hello", "the host has no player in the game", u""},
        {"a message for its own host", 1, kClientPlayer, u"hello", "it is for the sender's own host", u""},
    };
    for (const auto& c : cases) {
        RemoteWMessagePacket message;
        message.receiver = c.to;
        message.text = c.text;
        transport.sent.clear();
        LogCapture log;
        Send(message, c.from);
        if (c.refusal) {
            EXPECT_TRUE(log.Contains("RemoteWMessagePacket from host " + std::to_string(c.from) + " dropped: " +
                                     c.refusal))
                << c.rule;
            EXPECT_TRUE(transport.sent.empty()) << c.rule;
            continue;
        }
        RemoteWMessagePacket passedOn;
        ASSERT_EQ(transport.sent.size(), 1u) << c.rule;
        EXPECT_EQ(transport.sent[0].to, HostOf(2)) << c.rule;
        ASSERT_TRUE(ReadInto(passedOn, transport.sent[0].bytes)) << c.rule;
        EXPECT_TRUE(passedOn.text == c.passed) << c.rule;
    }
}

// What a heartbeat tells is held to the server's copy of the player: no more life or mana than
// the copy holds, and no class tag no class has.
TEST_F(SessionChecksTest, AHeartbeatIsHeldToTheServersCopyOfThePlayer)
{
    PlayTheFighter();
    const auto record = [this] {
        for (const PlayerNetBasicInfo& info : engine->GetPlayerManagerServer()->GetPlayerInfos())
            if (info.playerId == kClientPlayer)
                return info;
        return PlayerNetBasicInfo{};
    };
    const float lifeLimit = client->GetLifeLimit();
    const float mana = client->GetTotalCharAttribute(CharAttributeType_Mana);
    ASSERT_GT(lifeLimit, 0.0f);
    const struct {
        const char* rule;
        std::function<void(PlayerNetHeartbeatInfo&)> shape;
        std::function<bool(const PlayerNetBasicInfo&)> holds;
    } cases[] = {
        {"more life than its copy holds", [](auto& beat) { beat.maxLife = beat.life = 1e6f; },
         [&](const auto& r) { return r.maxLife == lifeLimit && r.life == lifeLimit; }},
        {"more mana than its copy holds", [](auto& beat) { beat.maxMana = beat.mana = 1e6f; },
         [&](const auto& r) { return r.maxMana == mana && r.mana == mana; }},
        {"a class tag no class has", [](auto& beat) { beat.classTag = "tagNoSuchClass"; },
         [](const auto& r) { return r.classTag.empty(); }},
    };
    for (const auto& c : cases) {
        SinglePlayerHeartbeatPacket beat;
        beat.info = Roster({kClientPlayer})[0];
        beat.info.life = beat.info.maxLife = 1.0f;
        beat.info.level = 1;
        Send(beat);
        c.shape(beat.info);
        Logged(beat);
        EXPECT_TRUE(c.holds(record())) << c.rule;
    }
}

// ---- Growth ------------------------------------------------------------------------------------

// A joining image raises no base attribute that its record's levels raise by nothing: a
// player whose levels give mana nothing joins with its record's mana, not one point more.
TEST_F(SessionChecksTest, AJoiningImageRaisesNoAttributeItsLevelsRaiseByNothing)
{
    ForgetClientPlayer();
    std::ifstream file(std::string(GAME_DATA_DIR) + "/Records/Creatures/ArenaPlayer.dbr");
    std::string player((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string levels = "Records/Game/PlayerLevels.dbr";
    ASSERT_NE(player.find(levels), std::string::npos);
    player.replace(player.find(levels), levels.size(), "Records/Test/ChecksLevels.dbr");
    RecordDatabase::Get().RegisterRecord("Records/Test/ChecksPlayer.dbr", player);
    RecordDatabase::Get().RegisterRecord(
        "Records/Test/ChecksLevels.dbr",
        "experienceLevelEquation,((playerLevel*playerLevel)*500)+(playerLevel*500),\nmaxPlayerLevel,65,\n"
        "characterModifierPoints,2,\nskillModifierPoints,3,\ninitialSkillPoints,1,\nstrengthIncrement,4,\n"
        "dexterityIncrement,4,\nintelligenceIncrement,4,\nlifeIncrement,40,\n");
    for (const float mana : {121.0f, 120.0f}) {
        auto* image = ObjectManager::Get().CreateObjectFromFile<Player>("Records/Test/ChecksPlayer.dbr");
        ASSERT_TRUE(image && World::Get().AddEntity(image, Here()));
        image->GetCharacterBio().SetBaseCharAttribute(CharAttributeType_Mana, mana);
        LogCapture log;
        Send(*ClientSpawnOf(image));
        gEngine->UpdateFrame(0);
        EXPECT_EQ(log.Contains("SpawnPlayerPacket from host 1 dropped: it claims an attribute above its record's that "
                               "no point raises"),
                  mana > 120.0f)
            << mana;
        EXPECT_EQ(ObjectManager::Get().GetObject(kClientPlayer) != nullptr, mana <= 120.0f) << mana;
    }
}

}  // namespace server_checks_session
}  // namespace GAME
