// A hostile client's actions and item commands against the host's real dispatch and over
// ENet: runs that start far from where the server has its player, pick-ups and talks out
// of reach, commands naming a monster's items, and a conversation the server never saw.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "Engine/IOStreamReadWrite.h"
#include "Engine/NetDropLog.h"
#include "Engine/NetPacketRegistry.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Npc.h"
#include "Game/core/ActivityManager.h"
#include "Game/core/foundation/MathUtil.h"
#include "Game/core/foundation/StringUtil.h"
#include "Game/items/Inventory.h"
#include "Game/items/Item.h"
#include "Game/network/ActorConfigCommands.h"
#include "Game/network/CharacterActionPackets.h"
#include "Game/network/ItemTradePackets.h"
#include "Game/network/ConfigCmdPackets.h"
#include "Game/network/GameWorldPackets.h"
#include "Game/network/QuestPackets.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestConditions.h"
#include "Game/quests/QuestNetMsg.h"
#include "Game/quests/QuestRepository.h"
#include "Game/quests/QuestTargetedActions.h"
#include "Game/session/CharacterActionDispatch.h"
#include "Game/world/FixedItemTeleport.h"
#include "tests/network/HostileClientFixture.h"
#include "tests/network/HostileServerFixture.h"

namespace GAME {
namespace {

constexpr const char* kTalkSage = "Records/Test/HostileSage.dbr";
constexpr const char* kTalkQuestFile = "Levels/Quests/Talk.qst";
constexpr const char* kBoatman = "Records/Test/HostileBoatman.dbr";

class HostileActionTest : public HostileServerTest {
protected:
    void SetUp() override
    {
        HostileServerTest::SetUp();
        RecordDatabase::Get().RegisterRecord(kTalkSage, "Class,Npc,\n");
        transport.sent.clear();
    }
    static WorldCoords At(float x) { return WorldCoords(Here().GetRegion(), Coords::MakeTranslation(Vec3(x, 0, 0))); }
    static WorldVec3 Point(float x) { return At(x).GetPosition(); }
    template <class C>
    C* Place(const char* record, float x)
    {
        C* made = ObjectManager::Get().CreateObjectFromFile<C>(record);
        EXPECT_TRUE(made && World::Get().AddEntity(made, At(x)));
        return made;
    }
    float FromOrigin() { return WorldDistance(client->GetPathPosition(), Point(0)); }
    void TearDown() override
    {
        QuestRepository::Get()->Reset();
        if (!questDir.empty())
            std::filesystem::remove_all(questDir);
        HostileServerTest::TearDown();
    }
    // The server's quest: one step whose one trigger `fill` makes, written to a scratch data
    // folder and loaded as the level's.
    Quest* LoadQuest(const std::function<void(Trigger&)>& fill)
    {
        questDir = (std::filesystem::temp_directory_path() / "hostile-quest-XXXXXX").string();
        if (!::mkdtemp(questDir.data()))
            return nullptr;
        std::filesystem::create_directories(questDir + "/Levels/Quests");
        RecordDatabase::Get().SetDataRoot(questDir);
        QuestRepository* quests = QuestRepository::Get();
        quests->Reset();
        Quest quest(0);
        quest.SetName("Talk");
        fill(*quest.AddNewQuestStep()->AddNewTrigger());
        IOStreamWrite stream;
        quest.Serialize(stream);
        if (!stream.Close())
            return nullptr;
        std::ofstream(questDir + "/" + kTalkQuestFile, std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.GetBytes().data()),
                   static_cast<std::streamsize>(stream.GetBytes().size()));
        World::Get().AddQuestFile(kTalkQuestFile);
        quests->Load();
        return quests->GetQuest(Name::Create(GetNormalizedPath(kTalkQuestFile)));
    }
    // The server's quest whose one step waits for a conversation with the sage.
    Quest* LoadTalkQuest()
    {
        return LoadQuest([](Trigger& trigger) {
            auto made = TriggerConditionFactory::Get().Create("Condition_ConversationStart", 0);
            dynamic_cast<Condition_ConversationStart&>(*made).SetPersonRecord(kTalkSage);
            trigger.AddCondition(std::move(made));
        });
    }
    std::string questDir;
};

// The run's start is where the server has the player, within the latency tolerance: a
// farther start would carry the player there at once.
TEST_F(HostileActionTest, ARunOrWalkStartsWhereTheServerHasThePlayer)
{
    LogCapture log;
    MoveToPacket run;
    run.characterId = kClientPlayer;
    run.startLocation = Point(98);
    run.worldLocation = Point(99);
    Send(run);
    EXPECT_LT(FromOrigin(), 1.0f);
    EXPECT_TRUE(log.Contains("MoveToPacket from host 1 amended: its start lies beyond the latency tolerance of where "
                             "the server has its character; it starts there instead"));
    // The other clients hear the run the server plays.
    ASSERT_FALSE(transport.sent.empty());
    MoveToPacket played = run;
    played.startLocation = Point(0);
    EXPECT_EQ(transport.sent.back().bytes, Written(played));

    WalkPacket walk;
    walk.characterId = kClientPlayer;
    walk.startLocation = Point(-98);
    walk.worldLocation = Point(-97);
    Send(walk);
    EXPECT_LT(FromOrigin(), 1.0f);

    // A start within the tolerance is the client's own.
    run.startLocation = Point(3);
    run.worldLocation = Point(4);
    Send(run);
    EXPECT_EQ(transport.sent.back().bytes, Written(run));
}

// An item another character wears is no loose item, however near, even one it took
// straight from the ground: the client's pick-up of it, as an action or as a command,
// leaves it on its wearer and out of the client's hands.
TEST_F(HostileActionTest, APickUpOfAnItemAnotherCharacterWearsTakesNothing)
{
    ItemReplicaInfo sword;
    sword.baseName = "Records/Item/Weapons/Sword.dbr";
    auto* wearer = Place<Monster>("Records/Creatures/ArenaMonster.dbr", 1);
    Item* worn = Item::CreateItem(sword);
    ASSERT_TRUE(wearer && worn && World::Get().AddEntity(worn, At(1)));
    const uint32_t id = worn->GetObjectId();
    wearer->AttachItemAction(id, EquipLocation_RightHand);
    ASSERT_TRUE(wearer->HasItem(id));
    LogCapture log;
    PickUpItemPacket pickUp;
    pickUp.characterId = kClientPlayer;
    pickUp.position = Point(0);
    pickUp.itemId = id;
    Send(pickUp);
    const std::unique_ptr<NetPacket> command(CharPickUpConfigCmd(kClientPlayer, id).GetNetPacket());
    Send(*command);
    gEngine->RunActorCommands();
    for (int frame = 0; frame < 20; ++frame)
        gEngine->UpdateFrame(100);
    EXPECT_FALSE(client->HasItem(id));
    EXPECT_TRUE(wearer->HasItem(id));
}

// Actions for a character of another host are refused through the drop log: a flood costs
// one line, and none is seen as applied.
TEST_F(HostileActionTest, AFloodOfActionsForAnotherHostsCharacterCostsOneLine)
{
    NetDropLog::SetClock([] { return uint64_t{1}; });   // one second of the wall clock
    const std::unique_ptr<void, void (*)(void*)> wallClock(this, [](void*) { NetDropLog::SetClock(nullptr); });
    int applied = 0;
    NetPacketRegistry::Get().SetAppliedObserver([&](NetPacket&, int) { ++applied; });
    LogCapture log;
    IdleActionPacket idle;
    idle.characterId = kMainPlayerId;
    idle.position = Point(0);
    for (int i = 0; i < 1000; ++i)
        Send(idle);
    NetPacketRegistry::Get().SetAppliedObserver({});
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"IdleActionPacket from host 1 dropped: the host may not act for "
                                                    "character " + std::to_string(kMainPlayerId)});
}

// A client's teleport follows only a portal (or shrine, or boat) the server saw it use,
// one teleport a use.
TEST_F(HostileActionTest, ATeleportFollowsOnlyAPortalTheServerSawUsed)
{
    // Each refusal a second after the last, so that the drop log tells each whole.
    static uint64_t clockMs = 0;
    NetDropLog::SetClock([] { return clockMs += 2 * NetDropLog::kWindowMs; });
    const std::unique_ptr<void, void (*)(void*)> wallClock(&clockMs, [](void*) { NetDropLog::SetClock(nullptr); });
    const std::string refused = "StartTeleportPacket from host 1 dropped: player " + std::to_string(kClientPlayer) +
                                " used no portal, shrine or boat the server saw";
    // The asker alone is told, by a loader state of 0, of a teleport refused or not carried
    // out, so that an honest client's teleport ends where its player stood.
    NRLoaderStatePacket notice;   // a state of 0
    notice.playerId = kClientPlayer;
    const auto told = [&](const NetDestination& to) {
        return std::count_if(transport.sent.begin(), transport.sent.end(),
                             [&](const auto& sent) { return sent.bytes == Written(notice) && sent.to == to; });
    };
    LogCapture log;
    StartTeleportPacket teleport;
    teleport.playerId = kClientPlayer;
    teleport.x = 500.0f;
    Send(teleport);
    EXPECT_EQ(log.Count(refused), 1u);
    EXPECT_EQ(told(HostOf(kClientHost)), 1);
    auto* portal = DynamicCast<FixedItemTeleport>(ObjectManager::Get().CreateObject("FixedItemTeleport"));
    ASSERT_TRUE(portal && World::Get().AddEntity(portal, At(0)));
    UseItemPacket use;
    use.characterId = kClientPlayer;
    use.position = Point(0);
    use.itemId = portal->GetObjectId();
    Send(use);
    // Taken, to a point no region of the server's holds: not carried out.
    Send(teleport);
    EXPECT_EQ(log.Count(refused), 1u);
    EXPECT_EQ(told(HostOf(kClientHost)), 2);
    Send(teleport);
    EXPECT_EQ(log.Count(refused), 2u);
    EXPECT_EQ(told(HostOf(kClientHost)), 3);
    EXPECT_EQ(told(kAllClients), 0);
}

// A quest step by a conversation completes on the server only once the server saw the
// partner's player begin that conversation, whichever of the two comes first.
TEST_F(HostileActionTest, AConversationStartCountsOnlyOnceTheServerSawTheTalk)
{
    Quest* quest = LoadTalkQuest();
    ASSERT_NE(quest, nullptr);
    const Trigger& talked = *quest->GetQuestStepAtIndx(0)->GetTriggerOfIdx(0);
    std::vector<PlayerNetBasicInfo> records = Roster({kMainPlayerId, kClientPlayer});
    records[0].partyId = records[1].partyId = kMainPlayerId;
    engine->GetPlayerManagerClient()->HandlePlayerUpdate(records);
    ASSERT_TRUE(QuestRepository::IsPartyPlayerInGame(kClientPlayer));
    Npc* sage = Place<Npc>(kTalkSage, 100);
    ASSERT_NE(sage, nullptr);

    // A step the client says is done, not a kind a client sends, is refused.
    LogCapture log;
    QuestMessagePacket message;
    message.sender = kClientPlayer;
    QuestNetMsg_Satisfied done;
    done.id = ConditionId(0, 0, 0, 0);
    done.sender = kClientPlayer;
    done.Write(message.data);
    Send(message);
    EXPECT_TRUE(log.Contains("QuestMessagePacket from host 1 dropped: player 10000001 may not send this quest message"));
    // Nor a condition set, the quest data asked for in another player's name, or a
    // conversation start of a condition that is none here.
    const auto refused = [&](QuestNetMsg&& said, uint32_t saidBy, bool asSet, const std::string& why) {
        LogCapture heard;
        QuestMessagePacket packet;
        packet.sender = kClientPlayer;
        packet.isConditionSet = asSet;
        said.sender = saidBy;
        said.Write(packet.data);
        Send(packet);
        EXPECT_TRUE(heard.Contains("QuestMessagePacket from host 1 dropped: " + why)) << why;
    };
    refused(QuestNetMsg_ConversationStart(), kClientPlayer, true,
            "player 10000001 may not send this quest condition set");
    refused(QuestNetMsg_RequestData(), kMainPlayerId, false, "player 10000001 may not send this quest message");
    QuestNetMsg_ConversationStart elsewhere;
    elsewhere.id = ConditionId(0, 0, 0, 9);
    refused(std::move(elsewhere), kClientPlayer, false,
            "a message of kind 3 names condition 00000009, which is not one of its kind here");
    {
        LogCapture heard;
        message.data = {QuestNetMsg::kConversationStart};   // too short to name its sender
        Send(message);
        EXPECT_TRUE(heard.Contains("QuestMessagePacket from host 1 dropped: player 10000001 may not send this quest "
                                   "message"));
    }
    // The server passes on no client's quest message: it tells the others what it takes.
    const auto told = [this] {
        return std::count_if(transport.sent.begin(), transport.sent.end(),
                             [](const auto& sent) { return sent.Type() == QuestMessagePacket::kType; });
    };
    // The message comes first: it waits, and the talk from afar begins nothing.
    QuestNetMsg_ConversationStart start;
    start.id = ConditionId(0, 0, 0, 0);
    start.sender = kClientPlayer;
    start.args[0] = kClientPlayer;
    start.Write(message.data);
    Send(message);
    EXPECT_FALSE(talked.m_fired);
    EngageNpcPacket engage;
    engage.characterId = kClientPlayer;
    engage.targetId = sage->GetObjectId();
    Send(engage);
    EXPECT_EQ(sage->GetConversationTimer(), 0);
    EXPECT_FALSE(talked.m_fired);
    EXPECT_EQ(told(), 0);
    // The talk within reach, as the server plays it, completes the step.
    Npc* beside = Place<Npc>(kTalkSage, 2);
    ASSERT_NE(beside, nullptr);
    engage.targetId = beside->GetObjectId();
    Send(engage);
    EXPECT_TRUE(talked.m_fired);
    EXPECT_EQ(told(), 1);
}

// A conversation start of a player outside the party of the server's player counts for
// nothing there, though the server sees that player's talk.
TEST_F(HostileActionTest, AConversationStartOfAPlayerOutsideThePartyCountsForNothing)
{
    Quest* quest = LoadTalkQuest();
    ASSERT_NE(quest, nullptr);
    engine->GetPlayerManagerClient()->HandlePlayerUpdate(Roster({kMainPlayerId, kClientPlayer}));
    ASSERT_FALSE(QuestRepository::IsPartyPlayerInGame(kClientPlayer));
    QuestNetMsg_ConversationStart start;
    start.id = ConditionId(0, 0, 0, 0);
    start.sender = kClientPlayer;
    start.args[0] = kClientPlayer;
    QuestMessagePacket message;
    message.sender = kClientPlayer;
    start.Write(message.data);
    Send(message);
    Npc* beside = Place<Npc>(kTalkSage, 2);
    ASSERT_NE(beside, nullptr);
    EngageNpcPacket engage;
    engage.characterId = kClientPlayer;
    engage.targetId = beside->GetObjectId();
    Send(engage);
    EXPECT_NE(beside->GetConversationTimer(), 0);
    EXPECT_FALSE(quest->GetQuestStepAtIndx(0)->GetTriggerOfIdx(0)->m_fired);
}

// A client's lock or unlock of a fixed item is taken only for a pending action of the
// server's quests of that very kind: an unlock the quest waits for is no leave to lock.
TEST_F(HostileActionTest, AFixedItemsLockOrUnlockNeedsAPendingActionOfItsOwnKind)
{
    constexpr const char* kChest = "Records/Test/HostileChest.dbr";
    Quest* quest = LoadQuest([&](Trigger& trigger) {
        auto made = TriggerActionFactory::Get().Create("Action_UnlockFixedItem", 0);
        dynamic_cast<Action_UnlockFixedItem&>(*made).SetFixedItem(kChest);
        trigger.AddAction(std::move(made));
    });
    ASSERT_NE(quest, nullptr);
    std::vector<TriggerAction*> found;
    QuestRepository::Get()->FindActionsByType("Action_UnlockFixedItem", QuestRepository::kUnfiredTriggers, found);
    ASSERT_EQ(found.size(), 1u);
    dynamic_cast<Action_UnlockFixedItem&>(*found.front()).SetPending(true);
    RecordDatabase::Get().RegisterRecord(kChest, "Class,FixedItemContainer,\n");
    FixedItem* chest = Place<FixedItem>(kChest, 3);
    ASSERT_NE(chest, nullptr);
    chest->SetLock(true);
    QuestCommandLockFixedItemPacket command;
    command.objectId = chest->GetObjectId();
    command.locked = false;
    Send(command);
    EXPECT_FALSE(chest->IsLocked());
    LogCapture log;
    command.locked = true;
    Send(command);
    EXPECT_FALSE(chest->IsLocked());
    EXPECT_TRUE(log.Contains("QuestCommandLockFixedItemPacket from host 1 dropped: for object " +
                             std::to_string(chest->GetObjectId()) + ": no pending Action_LockFixedItem commands it"));
    // Nor is an unlock taken of a chest of another record, or once the action waits no more.
    RecordDatabase::Get().RegisterRecord("Records/Test/HostileOtherChest.dbr", "Class,FixedItemContainer,\n");
    FixedItem* other = Place<FixedItem>("Records/Test/HostileOtherChest.dbr", 4);
    ASSERT_NE(other, nullptr);
    other->SetLock(true);
    command.objectId = other->GetObjectId();
    command.locked = false;
    Send(command);
    EXPECT_TRUE(other->IsLocked());
    chest->SetLock(true);
    dynamic_cast<Action_UnlockFixedItem&>(*found.front()).SetPending(false);
    command.objectId = chest->GetObjectId();
    Send(command);
    EXPECT_TRUE(chest->IsLocked());
}

// The server runs no client's quests: after a talk to a boat master its copy of the client's
// player keeps no entry for, the teleport goes anywhere where this game's quests make that
// character a boat master (a boat dialog of the server's quests, or its own player's entry),
// and nowhere after a talk to anyone else.
TEST_F(HostileActionTest, ATalkToABoatMasterTheServerCannotJudgeLeadsAnywhere)
{
    constexpr const char* kRetiredBoatman = "Records/Test/HostileRetiredBoatman.dbr";
    ASSERT_NE(LoadQuest([&](Trigger& trigger) {
                  auto waits = TriggerConditionFactory::Get().Create("Condition_ConversationStart", 0);
                  dynamic_cast<Condition_ConversationStart&>(*waits).SetPersonRecord(kTalkSage);
                  trigger.AddCondition(std::move(waits));
                  for (const auto& [record, on] : {std::pair{kBoatman, true}, std::pair{kRetiredBoatman, false}}) {
                      auto made = TriggerActionFactory::Get().Create("Action_BoatDialog", 0);
                      auto& boat = dynamic_cast<Action_BoatDialog&>(*made);
                      boat.SetNpc(record);
                      boat.SetOnOff(on);
                      trigger.AddAction(std::move(made));
                  }
              }),
              nullptr);
    RecordDatabase::Get().RegisterRecord(kBoatman, "Class,Npc,\n");
    RecordDatabase::Get().RegisterRecord(kRetiredBoatman, "Class,Npc,\n");
    const struct {
        const char* rule;
        const char* record;
        bool serversEntry;
        bool teleports;
    } cases[] = {
        {"a townsperson no quest makes a boat master", kTalkSage, false, false},
        {"one a boat dialog only ends a boat master's role of", kRetiredBoatman, false, false},
        {"a boat master the server's own player keeps", kTalkSage, true, true},
        {"a boat master a boat dialog of the quests names", kBoatman, false, true},
    };
    for (const auto& c : cases) {
        Npc* npc = Place<Npc>(c.record, 1);
        ASSERT_NE(npc, nullptr) << c.rule;
        if (c.serversEntry)
            engine->GetMainPlayer()->AddBoatMaster({npc->GetObjectName(), "tagBoat", {-30, 0, 90}});
        EngageNpcPacket engage;
        engage.characterId = kClientPlayer;
        engage.targetId = npc->GetObjectId();
        Send(engage);
        LogCapture log;
        StartTeleportPacket teleport;
        teleport.playerId = kClientPlayer;
        teleport.x = 500.0f;
        Send(teleport);
        EXPECT_EQ(log.Contains("StartTeleportPacket from host 1 dropped: player " + std::to_string(kClientPlayer) +
                               " used no portal, shrine or boat the server saw"),
                  !c.teleports)
            << c.rule;
        ActivityManager::Get()->Clear();
        World::Get().RemoveEntity(npc);
    }
}

// A talk to a boat master lets its client teleport once, for as long as its player waits at
// the question: two minutes of the server's frames (and so of its request clock) with the
// idles, stun and hold an honest client sends meanwhile end nothing. Any other action of the
// player ends the leave, and so does its client leaving: a later client given its host number
// cannot take its predecessor's.
TEST_F(HostileActionTest, ATalkLetsItsClientTeleportOnceWhileItsPlayerWaits)
{
    RecordDatabase::Get().RegisterRecord(kBoatman, "Class,Npc,\n");
    Npc* boatman = Place<Npc>(kBoatman, 1);
    ASSERT_NE(boatman, nullptr);
    boatman->SetBoatMaster(true, "tagBoat", 500, 0, 0);
    const auto talk = [&] {
        EngageNpcPacket engage;
        engage.characterId = kClientPlayer;
        engage.targetId = boatman->GetObjectId();
        Send(engage);
    };
    // The refusal of the teleport to the boat's destination, "taken" when there is none.
    const auto teleport = [&] {
        NetDropLog::Reset();   // each refusal is logged whole
        LogCapture log;
        StartTeleportPacket asked;
        asked.playerId = kClientPlayer;
        asked.x = 500.0f;
        Send(asked);
        ActivityManager::Get()->Clear();
        const std::vector<std::string> lines = log.Texts();
        const auto refusal = std::find_if(lines.begin(), lines.end(),
                                          [](const std::string& line) { return line.starts_with("StartTeleportPacket"); });
        return refusal == lines.end() ? std::string("taken") : *refusal;
    };
    const std::string unseen = "StartTeleportPacket from host 1 dropped: player " + std::to_string(kClientPlayer) +
                               " used no portal, shrine or boat the server saw";
    talk();
    EXPECT_EQ(teleport(), "taken");
    EXPECT_EQ(teleport(), unseen);

    talk();
    const auto waits = [&]<class P>(P action) {
        action.characterId = kClientPlayer;
        Send(action);
    };
    for (int second = 0; second < 120; ++second) {
        gEngine->UpdateFrame(1000);
        engine->Update(1000);
        if (second % 30 == 0) {
            IdleActionPacket idle;
            idle.position = client->GetPathPosition();
            waits(idle);
            LongIdleActionPacket fidget;
            fidget.position = idle.position;
            waits(fidget);
        }
    }
    waits(TakeStunPacket());
    waits(ImmobilizePacket());
    waits(TakeTrapPacket());
    EXPECT_EQ(teleport(), "taken");

    // Another action, or an idle with a walk before it, ends the leave.
    MoveToPacket run;
    run.characterId = kClientPlayer;
    run.startLocation = client->GetPathPosition();
    run.worldLocation = Point(3);
    IdleActionPacket walksFirst;
    walksFirst.characterId = kClientPlayer;
    walksFirst.position = Point(3);
    walksFirst.preMoveFlag = 1;
    walksFirst.preMovePosition = Point(3);
    const std::pair<const char*, NetPacket*> others[] = {{"a run", &run}, {"an idle after a walk", &walksFirst}};
    for (const auto& [name, other] : others) {
        talk();
        Send(*other);
        EXPECT_EQ(teleport(), unseen) << name;
    }

    // The client leaves; the next on its number joins and asks at once.
    talk();
    client = nullptr;   // the server destroys it as its client leaves
    transport.QueueEvent({NetConnectionEvent::Left, kClientHost, "left"});
    ConnectionManager::Get().ProcessIncoming();
    ObjectManager::Get().FlushDestroyedObjects();
    transport.Connect(kClientHost);
    SinglePlayerBasicInfoPacket join;
    join.info = Roster({kClientPlayer})[0];
    Send(join);
    client = DynamicCast<Player>(ObjectManager::Get().CreateObject("Player", kClientPlayer));
    ASSERT_TRUE(client && World::Get().AddEntity(client, Here()));
    EXPECT_EQ(teleport(), unseen);
}

}  // namespace
}  // namespace GAME

namespace GAME {
namespace {

// The same forgeries over ENet from a client process, against a real server: its player's
// position, bags and the monster's loot stay as they were.
class HostileActionClientTest : public HostileClientTest {};

TEST_F(HostileActionClientTest, ARunFromAfarAPickUpThereAndAMonstersItemsChangeNothing)
{
    Region* arena = World::Get().GetRegionById(1);
    const auto at = [arena](float x) { return WorldCoords(arena, Coords::MakeTranslation(Vec3(x, 0, 0))); };
    // Made before the processes part, so the client knows them by the same ids.
    ItemReplicaInfo sword;
    sword.baseName = "Records/Item/Weapons/Sword.dbr";
    Item* pile = Item::CreateItem(sword);
    auto* brute = ObjectManager::Get().CreateObjectFromFile<Monster>("Records/Creatures/ArenaMonster.dbr");
    Item* loot = Item::CreateItem(sword);
    ASSERT_TRUE(pile && brute && loot);
    ASSERT_TRUE(World::Get().AddEntity(pile, at(98)) && World::Get().AddEntity(brute, at(3)));
    brute->GetInventory().AddItemToInventory(loot->GetObjectId(), false);
    const uint32_t pileId = pile->GetObjectId(), lootId = loot->GetObjectId();

    const Outcome outcome = RunHostile([&, this] {
        const uint32_t self = OwnPlayer()->GetObjectId();
        MoveToPacket run;
        run.characterId = self;
        run.startLocation = at(98).GetPosition();
        run.worldLocation = OwnPlayer()->GetPathPosition();
        Forge(run);
        const auto command = [](ActorConfigCommand&& made) {
            const std::unique_ptr<NetPacket> packet(made.GetNetPacket());
            Forge(*packet);
        };
        PickUpItemPacket pickUp;
        pickUp.characterId = self;
        pickUp.position = run.startLocation;
        pickUp.itemId = pileId;
        Forge(pickUp);
        command(CharPickUpConfigCmd(self, pileId));
        command(DropItemConfigCmd(self, lootId, 1, 1));
        command(AttachItemConfigCmd(self, lootId, EquipLocation_RightHand));
        return std::string();
    });
    EXPECT_EQ(outcome.after, outcome.before);
    EXPECT_TRUE(pile->IsInWorld());
    EXPECT_TRUE(brute->HasItem(lootId));
    EXPECT_FALSE(loot->IsInWorld());
}

// Two clients whose quests gave each its own destination at the same boatman, the
// server's own player keeping yet another: each client's teleport after its talk carries
// its player to its own destination, on its machine and on the server; a teleport it
// forges after that, with no use before it, is refused.
class BoatMasterPeersTest : public HostileClientTest {
protected:
    static constexpr uint32_t kShoreRegion = 2;
    // The client's play: its quest step gives its player the boatman's destination `to`,
    // it talks to the boatman and takes the boat there, then forges a teleport. Its report:
    // where its player stands once the teleport is over (or the server's bye).
    std::string TakeBoat(uint32_t boatmanId, int x, int z)
    {
        Player* own = OwnPlayer();
        auto* boatman = ObjectManager::Get().GetObject<Npc>(boatmanId);
        if (!own || !boatman)
            return "no boatman\n";
        boatman->SetBoatMaster(true, "tagBoat", x, 0, z);
        EngageNpcPacket engage;
        engage.characterId = own->GetObjectId();
        engage.targetId = boatmanId;
        Forge(engage);
        engine->InitiatePlayerTeleport(x, 0, z);
        RunUntil([&] { return !own->IsTeleporting() || HeardBye(); });
        StartTeleportPacket forged;
        forged.playerId = own->GetObjectId();
        forged.x = 1050.0f;
        forged.z = 50.0f;
        Forge(forged);
        const std::string report = (own->IsTeleporting() ? "teleporting, " : "") + Where(*own);
        SignalDoneUntilBye();
        return report;
    }
    // Places the boatman beside the players and serves; the server's own player keeps a
    // destination of its own at him. Its object id, or 0.
    uint32_t ServeBoatman()
    {
        RecordDatabase::Get().RegisterRecord(kBoatman, "Class,Npc,\n");
        auto* boatman = ObjectManager::Get().CreateObjectFromFile<Npc>(kBoatman);
        if (!boatman || !World::Get().AddEntity(boatman, WorldCoords(World::Get().GetRegionById(1),
                                                                     Coords::MakeTranslation(Vec3(2, 0, 0)))))
            return 0;
        Serve();
        ServerPlayer()->AddBoatMaster({boatman->GetObjectName(), "tagBoat", {1030, 0, 30}});
        return boatman->GetObjectId();
    }
    static void AddShore()
    {
        if (Region* shore = World::Get().AddRegion(kShoreRegion, "Shore", Vec3(1000, 0, 0)))
            shore->SetBounds({Vec3(50, 0, 50), Vec3(50, 10, 50)});
    }
    static bool Arrived(const Player& player)
    {
        return !player.IsTeleporting() && player.GetCoords().GetRegion() &&
               player.GetCoords().GetRegion()->GetId() == kShoreRegion;
    }
    static std::string Where(const Player& player)
    {
        const Vec3 at = player.GetCoords().GetPosition().ToWorldSpace();
        return (Arrived(player) ? "ashore at " : "not ashore at ") + std::to_string(std::lround(at.x)) + " " +
               std::to_string(std::lround(at.z)) + "\n";
    }
};

TEST_F(BoatMasterPeersTest, EachClientTakesItsOwnBoatMastersTeleport)
{
    AddShore();
    ASSERT_NE(World::Get().GetRegionById(kShoreRegion), nullptr);
    const uint32_t boatmanId = ServeBoatman();
    ASSERT_NE(boatmanId, 0u);
    LogCapture log;
    PeerProcess first = Client(u"First", 0, [&] { return TakeBoat(boatmanId, 1010, 10); });
    const int firstHost = AwaitJoin(first);
    PeerProcess second = Client(u"Second", 0, [&] { return TakeBoat(boatmanId, 1020, 20); });
    const int secondHost = AwaitJoin(second);
    ASSERT_TRUE(firstHost != 0 && secondHost != 0) << first.GetReport() << second.GetReport();
    Go(firstHost);
    Go(secondHost);
    // Done when both clients are, or at once when a teleport of theirs is refused.
    const auto done = [&](int host) { return sniffer->Count(host, SniffingTransport::kDone) > 0; };
    const auto misjudged = [&] {
        const std::vector<std::string> lines = log.Texts();
        return std::any_of(lines.begin(), lines.end(),
                           [](const std::string& line) { return line.find("not where its boat goes") != std::string::npos; });
    };
    RunUntil([&] { return (done(firstHost) && done(secondHost)) || misjudged(); });
    RunFrames(30);
    const std::string onServer = Where(*ObjectManager::Get().GetObject<Player>(PlayerOf(firstHost))) +
                                 Where(*ObjectManager::Get().GetObject<Player>(PlayerOf(secondHost)));
    EndClients({&first, &second});
    EXPECT_FALSE(misjudged());
    EXPECT_EQ(first.GetReport(), "ashore at 1010 10\n");
    EXPECT_EQ(second.GetReport(), "ashore at 1020 20\n");
    EXPECT_EQ(onServer, "ashore at 1010 10\nashore at 1020 20\n");
    for (int host : {firstHost, secondHost})
        EXPECT_EQ(log.Count("StartTeleportPacket from host " + std::to_string(host) + " dropped: player " +
                            std::to_string(PlayerOf(host)) + " used no portal, shrine or boat the server saw"),
                  1u);
}

// A boat whose shore the server's world does not hold: the server takes the client's
// teleport but cannot carry it out, and tells that client; the client's player reappears
// where it stood, its teleport over, and the server's copy of it never left.
TEST_F(BoatMasterPeersTest, ATeleportTheServerCannotCarryOutEndsWhereThePlayerStood)
{
    const uint32_t boatmanId = ServeBoatman();
    ASSERT_NE(boatmanId, 0u);
    LogCapture log;
    PeerProcess sailor = Client(u"Sailor", 0, [&] {
        AddShore();   // in the client's world alone
        return TakeBoat(boatmanId, 1010, 10);
    });
    const int host = AwaitJoin(sailor);
    ASSERT_NE(host, 0) << sailor.GetReport();
    const Player& onServer = *ObjectManager::Get().GetObject<Player>(PlayerOf(host));
    const std::string before = Where(onServer);
    Go(host);
    RunUntil([&] { return sniffer->Count(host, SniffingTransport::kDone) > 0; });
    RunFrames(30);
    const std::string after = (onServer.IsTeleporting() ? "teleporting, " : "") + Where(onServer);
    EndClients({&sailor});
    EXPECT_EQ(sailor.GetReport(), before);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(log.Contains("TeleportNonLocalServerActivity: no region holds (1010, 0, 10); player " +
                             std::to_string(PlayerOf(host)) + " stays"));
}

}  // namespace
}  // namespace GAME
