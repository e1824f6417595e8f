// A journal written by hand at a save's PATH.commit, as an earlier build or a crash left one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/IOStreamReadWrite.h"
#include "Engine/SetFolders.h"

namespace GAME {

// A journal of `layout` (without the inodes of the third) in `state` at PATH.commit, naming
// each of `files` (after PATH) with new bytes of `print` at the temporary ".7.I.tmp"; where
// `had`, a file of `print` stood there as its save began, else none. False where it could not
// be written.
inline bool WriteJournal(const std::string& path, uint32_t layout, uint32_t state, const std::vector<std::string>& files,
                         FilePrint print, bool had)
{
    IOStreamWrite out(IOStreamWrite::JournalPath(path));
    uint32_t count = static_cast<uint32_t>(files.size()), stood = had ? 1 : 0;
    uint32_t wasSize = had ? print.size : 0, wasCrc = had ? print.crc : 0;
    out.BeginBlock();
    out.StreamUInt32("layout", layout), out.StreamUInt32("state", state), out.StreamUInt32("files", count);
    for (size_t i = 0; i < files.size(); ++i) {
        std::string file = files[i], temporary = ".7." + std::to_string(i) + ".tmp", kept;
        out.StreamString("file", file), out.StreamString("temporary", temporary), out.StreamString("kept", kept);
        out.StreamUInt32("size", print.size), out.StreamUInt32("crc", print.crc), out.StreamUInt32("had", stood);
        out.StreamUInt32("wasSize", wasSize), out.StreamUInt32("wasCrc", wasCrc);
    }
    out.EndBlock();
    return out.Close();
}

}  // namespace GAME
