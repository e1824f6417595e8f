// What the checks of a save, its lock and its way out share (HostSaveChecks.cpp, HostSaveLock.cpp,
// HostSaveWayOut.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace GAME {

// Whether something stands at `name` in `folder`, looked at without following a link.
bool There(int folder, const std::string& name);
// The most entries of a folder looked at: a save's quest state, or its folder for the lists
// of other saves or the files of its own.
constexpr size_t kMaxListed = 4096;
// The names in the folder `folder` (a handle, kept open), at most `most`; `cut` when there
// were more.
std::vector<std::string> ListFolder(int folder, size_t most, bool& cut);
// Takes `mode` on the open lock `fd`, without waiting: 0 when taken, else the error
// (EWOULDBLOCK: another run holds it). An interrupted call is made again.
int TakeLock(int fd, int mode);

}  // namespace GAME
