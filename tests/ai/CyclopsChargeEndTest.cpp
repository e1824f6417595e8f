// Where the cyclops's charge ends: beside its enemy with nothing between them it attacks;
// with a body in the way, or still too far, it pursues.
#include <string>

#include "core/EngineFixture.h"
#include "Engine/Engine.h"
#include "Game/ai/ControllerCyclops.h"
#include "Game/core/ActivityManager.h"
#include "Game/core/GameEvents.h"
#include "Game/core/PlayerManagerClient.h"
#include "Game/core/TeamManager.h"
#include "Game/core/foundation/ProcessRandom.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"

namespace GAME {

// A boulder lying in the level: static, and no path goes through it.
class ChargeBoulder : public Entity {
    GAME_DECLARE_CLASS(ChargeBoulder)

public:
    bool IsStatic() const override { return true; }
    bool OccludesPathing() const override { return true; }
};
GAME_IMPLEMENT_CLASS(ChargeBoulder, Entity)

namespace {

class CyclopsChargeEndTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        RecordDatabase::Get().SetDataRoot(GAME_DATA_DIR);
        region = World::Get().AddRegion(1, "Arena");
        SeedProcessRandom(55);
    }
    void TearDown() override
    {
        ActivityManager::Get()->Clear();
        EngineTest::TearDown();
    }
    WorldCoords At(float x) const { return WorldCoords(region, Coords::MakeTranslation({x, 0, 0})); }
    // A cyclops at the origin, charging at the player: the roar is over, the charge begun.
    ControllerCyclops* Charging(Player& player, Monster*& cyclops)
    {
        cyclops = ObjectManager::Get().CreateObjectFromFile<Monster>("Records/Creatures/Boss/Cyclops.dbr");
        EXPECT_TRUE(cyclops && World::Get().AddEntity(cyclops, At(0.0f)));
        cyclops->SetPathPosition(At(0.0f).GetPosition());
        auto* mind = ObjectManager::Get().GetObject<ControllerCyclops>(cyclops->GetControllerId());
        EXPECT_NE(mind, nullptr);
        mind->AttachParent(cyclops->GetObjectId());
        mind->Update(0);
        mind->HandleEvent(Actor::EndEvent());   // the spawn animation is over
        GameEvent_ScriptPoint unreachable;      // in no region: the charge starts where it stands
        unreachable.characterName = cyclops->GetObjectName();
        unreachable.coords = WorldCoords(nullptr, Coords::MakeTranslation({0, 0, 10}));
        mind->OnScriptPoint(unreachable);
        LogCapture quiet;
        mind->WakeUp(player.GetObjectId());
        mind->HandleEvent(Actor::EndEvent());   // the roar is over
        mind->Update(16);
        EXPECT_EQ(mind->GetExecutingStateName(), "BullRun");
        return mind;
    }

    Region* region = nullptr;
};

TEST_F(CyclopsChargeEndTest, TheChargeEndsInAnAttackOnlyBesideItsEnemyWithNothingBetween)
{
    const struct {
        const char* rule;
        float enemyAt;
        bool boulder;   // one lies halfway
        const char* state;
    } cases[] = {
        {"beside it, nothing between", 10.0f, false, "Attack"},
        {"beside it, a boulder between", 10.0f, true, "Pursue"},
        {"far off, nothing between", 40.0f, false, "Pursue"},
    };
    for (const auto& c : cases) {
        // The data's fighter, whose attack slots a melee attacker strikes from, fresh each time.
        auto* player =
            ObjectManager::Get().CreateObjectFromFile<Player>("Records/Creatures/ArenaPlayer.dbr", kMainPlayerId);
        ASSERT_NE(player, nullptr);
        engine->GetPlayerManagerClient()->SetMainPlayer(kMainPlayerId);
        player->SetTeam(TeamManager::DefaultPlayerTeam());
        ASSERT_TRUE(World::Get().AddEntity(player, At(c.enemyAt)));
        player->SetPathPosition(At(c.enemyAt).GetPosition());
        Monster* cyclops = nullptr;
        ControllerCyclops* mind = Charging(*player, cyclops);
        // The charge ran to where its attack strikes from: the attack slot beside the enemy.
        const uint32_t enemy = player->GetObjectId();
        const WorldVec3 slot = cyclops->GetMoveToPoint(enemy, mind->ChooseBestSkill(enemy, false), player->GetPathPosition());
        ASSERT_TRUE(slot.IsValid()) << c.rule;
        const float end = c.enemyAt < 20.0f ? slot.GetRegionPosition().x : 0.0f;
        cyclops->TeleportToLocation(At(end));
        cyclops->SetPathPosition(At(end).GetPosition());
        Entity* boulder = nullptr;
        if (c.boulder) {
            boulder = DynamicCast<Entity>(ObjectManager::Get().CreateObject("ChargeBoulder"));
            ASSERT_NE(boulder, nullptr);
            boulder->SetBoundingRadius(0.25f);
            ASSERT_TRUE(World::Get().AddEntity(boulder, At((end + c.enemyAt) / 2.0f)));
        }
        mind->EndOfPathReached();
        EXPECT_EQ(mind->GetExecutingStateName(), c.state) << c.rule << " from " << end;
        for (Entity* gone : {static_cast<Entity*>(cyclops), static_cast<Entity*>(player), boulder})
            if (gone)
                ObjectManager::Get().DestroyObjectEx(gone, __FILE__, __LINE__);
        ObjectManager::Get().FlushDestroyedObjects();
    }
}

}  // namespace
}  // namespace GAME
