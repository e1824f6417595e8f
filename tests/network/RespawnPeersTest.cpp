// A client's player that dies and comes back where its own host brings it, over ENet from a
// client process against a real server: each host places its respawn shrine beside its own
// player, and the client's player joins away from the server's.
#include <algorithm>
#include <cmath>

#include "Engine/NetDropLog.h"
#include "Game/network/CharacterActionPackets.h"
#include "host/HostShrines.h"
#include "tests/network/HostileClientFixture.h"

namespace GAME {
namespace {

class RespawnPeersTest : public HostileClientTest {
protected:
    static WorldCoords At(float x, float z)
    {
        return WorldCoords(World::Get().GetRegionById(1), Coords::MakeTranslation(Vec3(x, 0, z)));
    }
    static std::string Where(const Character& character)
    {
        const Vec3& at = character.GetCoords().GetRegionCoords().origin;
        return "at " + std::to_string(std::lround(at.x)) + " " + std::to_string(std::lround(at.z)) + "\n";
    }
    // The client's play: its host's shrines stand beside its player, which takes the respawn
    // shrine for its respawn point, dies and comes back to life; then it forges a respawn at
    // (20, 20), where no player respawns. Its report: where its player came back.
    std::string DieAndComeBack()
    {
        Player* own = OwnPlayer();
        HostShrines shrines;
        if (!own || !shrines.Start(own->GetObjectId()))
            return "no shrines\n";
        int frame = 0;
        const WorldVec3 joined = own->GetCoords().GetPosition();
        RunUntil([&] {
            shrines.AfterFrame(++frame);
            return WorldDistance(own->GetClosestRespawnPoint().GetPosition(), joined) > 1.0f || HeardBye();
        });
        own->SetCurrentLife(0.0f);
        bool died = false;
        RunUntil([&] {
            shrines.AfterFrame(++frame);
            died = died || own->GetLifeState() == Character_LifeState_Dead;
            return (died && own->GetLifeState() != Character_LifeState_Dead) || HeardBye();
        });
        const std::string report = (died ? "back " : "never died, ") + Where(*own);
        RespawnPacket forged;
        forged.characterId = own->GetObjectId();
        forged.respawnCoords = At(20, 20);
        Forge(forged);
        SignalDoneUntilBye();
        return report;
    }
};

// The server takes the client's respawn at the shrine its host placed beside where its
// player joined, which the server's own player stands far from; the forged one elsewhere
// is still brought back at the server's place for it.
TEST_F(RespawnPeersTest, AClientComesBackAtItsOwnHostsShrineAndNowhereElse)
{
    Serve();
    ASSERT_TRUE(World::Get().SetCoords(ServerPlayer(), At(0, -6)));
    // Each amendment logged whole, a second after the last.
    static uint64_t clockMs = 0;
    NetDropLog::SetClock([] { return clockMs += 2 * NetDropLog::kWindowMs; });
    const std::unique_ptr<void, void (*)(void*)> wallClock(&clockMs, [](void*) { NetDropLog::SetClock(nullptr); });
    LogCapture log;
    PeerProcess client = Client(u"Phoenix", 0, [&] { return DieAndComeBack(); });
    HostShrines shrines;   // the server's, made once the client's process has parted
    ASSERT_TRUE(shrines.Start(kServerPlayer));
    const int host = AwaitJoin(client);
    ASSERT_NE(host, 0) << client.GetReport();
    int frame = 0;
    shrines.AfterFrame(++frame);
    Go(host);
    EXPECT_TRUE(AwaitDone(host, [&] { shrines.AfterFrame(++frame); }));
    const std::string onServer = Where(*ObjectManager::Get().GetObject<Player>(PlayerOf(host)));
    EndClients({&client});
    EXPECT_EQ(client.GetReport(), "back at 2 0\n");
    EXPECT_EQ(log.Count("RespawnPacket from host " + std::to_string(host) +
                        " amended: it brings its character back where no player respawns; it comes back at the "
                        "server's respawn point for it instead"),
              1u);
    EXPECT_EQ(onServer, "at 2 0\n");   // a respawn of a living player moves it nowhere
}

}  // namespace
}  // namespace GAME
