// Two shrines in the bundled level, placed beside the local player on every host: a
// respawn shrine and a teleport shrine. The run prints each as the player discovers it,
// then uses the teleport shrine once and prints the menu it opens. A server knows, as the
// level's data, the respawn shrine each client's host placed: beside where its player
// joined, by the same rule, so that it takes the client's respawn there; it forgets the
// shrine as the client leaves.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class HostShrines {
public:
    HostShrines();
    ~HostShrines();
    HostShrines(const HostShrines&) = delete;
    HostShrines& operator=(const HostShrines&) = delete;

    // Places the shrines near the player; false when the player is not in the world.
    bool Start(uint32_t playerId);
    // After the frame: prints what the player discovered; a server learns the respawn
    // shrines of the clients' players that joined since.
    void AfterFrame(int frame);

private:
    struct Menu;
    void KnowClientsShrines();
    uint32_t m_playerId = 0;
    uint32_t m_respawnId = 0;
    uint32_t m_teleportId = 0;
    int m_respawnState = -1;
    int m_teleportState = -1;
    bool m_used = false;
    // A client's player whose shrine the server knows, and how many clients on its host had
    // left then (ConnectionManager::GetHostEnds).
    struct KnownShrine {
        uint32_t playerId = 0;
        uint32_t hostEnds = 0;
    };
    std::vector<KnownShrine> m_known;
    std::unique_ptr<Menu> m_menu;
};

}  // namespace GAME
