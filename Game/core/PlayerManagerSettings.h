// The timings, distances, records and text tags of the player rosters and of reward
// sharing.
#pragma once

#include <cstddef>
#include <string>

namespace GAME {

// A client sends its player's heartbeat once more than this has passed.
inline constexpr int kClientHeartbeatIntervalMs = 900;
// The host sends the roster's heartbeats once more than this has passed; when it has
// sent heartbeats this many times since the last full roster, it sends the full roster
// instead.
inline constexpr int kHostHeartbeatIntervalMs = 1100;
inline constexpr int kHostHeartbeatsPerRosterUpdate = 4;

// Each step of game difficulty adds this to the game's balance level.
inline constexpr int kBalanceLevelsPerDifficulty = 6;

// A reward is shared among the players closer than this to where it was earned.
inline constexpr float kBonusSharingRadius = 25.0f;

inline constexpr const char* kBonusSharingRecordName = "Records/Game/BonusSharing.dbr";

// The longest player name the roster keeps, in characters (a surrogate pair counts once):
// the longest a host prints. One a peer sends longer is cut as CutCharacters cuts, "..."
// after it, so that every host prints it as the player's own host does.
inline constexpr size_t kMaxPlayerNameLength = 256;
// Holds a player's name to what a roster keeps and a player's join and image carry: as
// BoundName holds it to kMaxPlayerNameLength characters (its control characters, lone
// surrogates and colour codes left out first, then cut). So a name saved longer than a wide
// string may be still travels, and the cut counts only characters that are printed: every
// host, of this build or an earlier one, prints what it receives whole. True when it cut.
bool BoundPlayerName(std::u16string& name);
// The name shown for a player named nothing, or nothing once its control characters, lone
// surrogates and colour codes go ("^a^b"): one name on every line of every host.
inline constexpr const char16_t* kNamelessPlayerName = u"Nameless";
// The name, or kNamelessPlayerName when it is nothing once bound (BoundPlayerName): as a
// player and a roster show it.
std::u16string ShownPlayerName(std::u16string name);

// What a name lookup returns for a player that is not in the roster.
inline constexpr const char16_t* kUnknownPlayerName = u"ErrorName";

inline constexpr const char* kGameJoinTag = "tagMessageGameJoin";
inline constexpr const char* kGameLeaveTag = "tagMessageGameLeave";
inline constexpr const char* kLeaveTag = "tagMessageLeave";
inline constexpr const char* kBanReason = "ban";

}  // namespace GAME
