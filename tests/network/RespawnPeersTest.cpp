// Clients' players that die and come back where their own hosts bring them, over ENet from
// client processes against a real server: each host places its respawn shrine beside its own
// player, and each client's player joins away from the server's and from the others'.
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
    // `forged`, where it may not respawn. Its report: where its player came back.
    std::string DieAndComeBack(const WorldCoords& forged)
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
        RespawnPacket respawn;
        respawn.characterId = own->GetObjectId();
        respawn.respawnCoords = forged;
        Forge(respawn);
        SignalDoneUntilBye();
        return report;
    }
};

// The server takes each client's respawn at the shrine its host placed beside where its
// player joined, which the server's own player stands far from, for two clients apart; a
// forged one elsewhere is still brought back at the server's place for it. Once both have
// left, a later client given the first one's host number, and so its player id, joins
// elsewhere: the server takes its respawn at its own shrine, and no longer at theirs.
TEST_F(RespawnPeersTest, EachClientComesBackAtItsOwnHostsShrineAndNowhereElse)
{
    Serve();
    ASSERT_TRUE(World::Get().SetCoords(ServerPlayer(), At(0, -6)));
    // Each amendment logged whole, a second after the last.
    static uint64_t clockMs = 0;
    NetDropLog::SetClock([] { return clockMs += 2 * NetDropLog::kWindowMs; });
    const std::unique_ptr<void, void (*)(void*)> wallClock(&clockMs, [](void*) { NetDropLog::SetClock(nullptr); });
    LogCapture log;
    const auto amended = [&](int host) {
        return log.Count("RespawnPacket from host " + std::to_string(host) +
                         " amended: it brings its character back where no player respawns; it comes back at the "
                         "server's respawn point for it instead");
    };
    const auto onServer = [](int host) { return Where(*ObjectManager::Get().GetObject<Player>(PlayerOf(host))); };
    // The first joins before the second starts, on host 1, which the later client takes.
    PeerProcess first = Client(u"Phoenix", 0, [&] { return DieAndComeBack(At(20, 20)); });
    HostShrines shrines;   // the server's, made once the first client's process has parted
    ASSERT_TRUE(shrines.Start(kServerPlayer));
    const int firstHost = AwaitJoin(first);
    ASSERT_EQ(firstHost, 1) << first.GetReport();
    clientJoinsAt = Vec3(10, 0, 0);
    PeerProcess second = Client(u"Ember", 0, [&] { return DieAndComeBack(At(20, 20)); });
    const int secondHost = AwaitJoin(second);
    ASSERT_NE(secondHost, 0) << second.GetReport();
    int frame = 0;
    const auto watch = [&] { shrines.AfterFrame(++frame); };
    watch();
    Go(firstHost);
    Go(secondHost);
    EXPECT_TRUE(AwaitDone(firstHost, watch));
    EXPECT_TRUE(AwaitDone(secondHost, watch));
    // A respawn of a living player moves it nowhere: the server's copy stays where the
    // respawn at the shrine put it.
    EXPECT_EQ(onServer(firstHost), "at 2 0\n");
    EXPECT_EQ(onServer(secondHost), "at 12 0\n");
    EndClients({&first, &second});
    EXPECT_EQ(first.GetReport(), "back at 2 0\n");
    EXPECT_EQ(second.GetReport(), "back at 12 0\n");
    EXPECT_EQ(amended(firstHost), 1u);
    EXPECT_EQ(amended(secondHost), 1u);

    clientJoinsAt = Vec3(-10, 0, 0);
    PeerProcess later = Client(u"Cinder", 0, [&] { return DieAndComeBack(At(12, 0)); });
    ASSERT_EQ(AwaitJoin(later), firstHost) << later.GetReport();
    watch();
    sniffer->counts.erase(firstHost);   // its predecessor's done is not its own
    Go(firstHost);
    EXPECT_TRUE(AwaitDone(firstHost, watch));
    EXPECT_EQ(onServer(firstHost), "at -8 0\n");
    EndClients({&later});
    EXPECT_EQ(later.GetReport(), "back at -8 0\n");
    EXPECT_EQ(amended(firstHost), 2u);   // the forged respawn at the second client's shrine
}

}  // namespace
}  // namespace GAME
