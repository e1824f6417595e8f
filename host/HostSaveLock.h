// What the checks of a save and its lock share (HostSaveChecks.cpp, HostSaveLock.cpp).
#pragma once

#include <string>

namespace GAME {

// Whether something stands at `name` in `folder`, looked at without following a link.
bool There(int folder, const std::string& name);
// Takes `mode` on the open lock `fd`, without waiting: 0 when taken, else the error
// (EWOULDBLOCK: another run holds it). An interrupted call is made again.
int TakeLock(int fd, int mode);

}  // namespace GAME
