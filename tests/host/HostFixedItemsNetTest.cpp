// The level's usable objects on the network, as a host that does not place them sees them
// before it has found them.
#include "core/EngineFixture.h"
#include "Engine/World.h"
#include "host/HostFight.h"
#include "host/HostFixedItemsNet.h"

namespace GAME {
namespace {

class HostFixedItemsNetTest : public EngineTest {};

// A client knows the region the boat sails to from its start: another host's player that
// sailed there before this client joined, or walks there, is at a position that reads.
TEST_F(HostFixedItemsNetTest, AClientKnowsTheBoatsRegionBeforeItFindsTheBoat)
{
    constexpr uint32_t kShore = 2;   // as the lines name it: "a boat to region 2"
    RecordDatabase::Get().SetDataRoot(GAME_DATA_DIR);
    engine->LoadFromDatabase("Records/Game/GameEngine.dbr");
    HostFight fight;
    ASSERT_TRUE(fight.Start());
    ASSERT_EQ(World::Get().GetRegionById(kShore), nullptr);
    HostFixedItemsNet net;
    net.Start(fight.GetPlayerId(), false);
    EXPECT_NE(World::Get().GetRegionById(kShore), nullptr);
    net.Stop();
    fight.Stop();
}

}  // namespace
}  // namespace GAME
