// What the checks of a save, its lock and its way out share (HostSaveChecks.cpp, HostSaveLock.cpp,
// HostSaveWayOut.cpp).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

// Whether something stands at `name` in `folder`, looked at without following a link.
bool There(int folder, const std::string& name);
// The most names of a folder kept: the files of one save's names (in its folder, or in its
// quest state), or the lists of other saves beside it.
constexpr size_t kMaxListed = 4096;
// What a file no list holds is renamed to when it is in the way: its name and this, which no
// part, list, temporary, kept file or journal of any save ends with.
inline constexpr std::string_view kMovedTail = ".moved";
// The names in the folder `folder` (a handle, kept open) that `keep` takes, at most `most`.
// Every name there is looked at, however many the folder holds; only the ones kept are
// held. `cut` when more were taken, or when the folder could not be read to its end (or at
// all). No folder (`folder` < 0) holds no name.
std::vector<std::string> ListFolder(int folder, const std::function<bool(const std::string&)>& keep, size_t most,
                                    bool& cut);
// Takes `mode` on the open lock `fd`, without waiting: 0 when taken, else the error
// (EWOULDBLOCK: another run holds it). An interrupted call is made again.
int TakeLock(int fd, int mode);

}  // namespace GAME
