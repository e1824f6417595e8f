// Any bytes as the journal (FILE.commit) of a save whose parts lie in a scratch folder, with
// temporary and kept files of the names a journal gives them, files beside the save that are
// none of its parts, and a folder outside it. The journal is checked, then completed under
// the host's own-file rule. A file changes or goes only when an entry names it and it is the
// file that entry recorded (the size and CRC of its new bytes, or of the file it replaced);
// what a file becomes is the bytes of a file an entry named; no file appears but a file an
// entry replaces, kept aside under the name the entry gives it; nothing outside
// the save's folder changes; a journal the check refuses changes nothing at all.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Engine/Crc32.h"
#include "Engine/Engine.h"
#include "Engine/IOStreamReadWrite.h"
#include "host/HostSaveList.h"

using namespace GAME;
namespace fs = std::filesystem;

namespace {

fs::path gRoot;

// The files of the scratch folder, each with what it holds.
const std::map<std::string, std::string> kFiles = {
    {"save/hero", "character"},
    {"save/hero.tokens", "tokens"},
    {"save/hero.id", "list"},
    {"save/hero.village", "village"},
    {"save/hero.quests/quests.sav", "quests"},
    {"save/hero.quests/0001.que", "quest"},
    {"save/hero.1.1.tmp", "new character"},
    {"save/hero.1.2.old.tmp", "character"},
    {"save/hero.tokens.1.3.tmp", ""},
    {"save/hero.quests/quests.sav.1.4.tmp", "new quests"},
    {"save/hero.quests/0001.que.1.5.old.tmp", "quest"},
    {"save/hero.village.1.6.tmp", "village"},
    {"save/hero.bak", "backup"},
    {"save/hero2", "another character"},
    {"outside/hero.quests/quests.sav", "theirs"},
    {"outside/victim", "theirs"},
};

std::map<std::string, std::string> Snapshot()
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(gRoot)) {
        if (!entry.is_regular_file() || entry.is_symlink())
            continue;
        std::ifstream in(entry.path());
        files[fs::relative(entry.path(), gRoot).string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

void Reset()
{
    fs::remove_all(gRoot);
    fs::create_directories(gRoot / "save/hero.quests"), fs::create_directories(gRoot / "outside/hero.quests");
    for (const auto& [name, text] : kFiles)
        std::ofstream(gRoot / name) << text;
    // A quest's file that is a link out of the save's folder.
    fs::create_symlink("../../outside/victim", gRoot / "save/hero.quests/link.que");
}

struct Entry {
    std::string file, temporary, kept;
    uint32_t size = 0, crc = 0, had = 0, wasSize = 0, wasCrc = 0;
};

// The journal's entries as its layout gives them (the second's have no inodes); empty when it
// does not read, or is of the first layout, which records no file's bytes and so may change
// none.
std::vector<Entry> Entries(const uint8_t* data, size_t size, uint32_t& state)
{
    IOStreamRead in(data, size);
    std::vector<Entry> entries;
    uint32_t layout = 0, count = 0;
    in.BeginBlock();
    if (in.Failed() || in.IsNextKey("state"))
        return {};
    in.StreamUInt32("layout", layout), in.StreamUInt32("state", state), in.StreamUInt32("files", count);
    for (uint32_t i = 0; i < count && !in.Failed() && i < 16384; ++i) {
        Entry& e = entries.emplace_back();
        in.StreamString("file", e.file), in.StreamString("temporary", e.temporary), in.StreamString("kept", e.kept);
        in.StreamUInt32("size", e.size), in.StreamUInt32("crc", e.crc), in.StreamUInt32("had", e.had);
        in.StreamUInt32("wasSize", e.wasSize), in.StreamUInt32("wasCrc", e.wasCrc);
        uint32_t inode = 0;
        if (layout != 2)
            in.StreamUInt32("inode", inode), in.StreamUInt32("inodeHigh", inode);
    }
    return in.Failed() ? std::vector<Entry>() : entries;
}

bool Is(const std::string& text, uint32_t size, uint32_t crc)
{
    return text.size() == size && Crc32(text.data(), text.size()) == crc;
}

// Whether the file `name` holding `text` may change or go under the journal's entries.
bool Owned(const std::string& name, const std::string& text, uint32_t state, const std::vector<Entry>& entries)
{
    for (const Entry& e : entries) {
        const std::string file = "save/hero" + e.file;
        if (name == file && ((e.had && Is(text, e.wasSize, e.wasCrc)) || Is(text, e.size, e.crc)))
            return true;
        if (!e.temporary.empty() && name == file + e.temporary &&
            (Is(text, e.size, e.crc) || (state == 0 && text.size() <= e.size)))
            return true;
        if (!e.kept.empty() && name == file + e.kept && e.had && Is(text, e.wasSize, e.wasCrc))
            return true;
    }
    return false;
}

bool OwnFile(const std::string& stem, const std::string& name, bool removed)
{
    return IsOwnFile(stem, name, removed);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string root = (fs::temp_directory_path() / "fuzz_save_journal_XXXXXX").string();
    if (!::mkdtemp(root.data()))
        std::abort();
    gRoot = root;
    std::atexit([] { fs::remove_all(gRoot); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const LogCapture quiet;
    Reset();
    const std::string stem = (gRoot / "save/hero").string();
    {
        std::ofstream(IOStreamWrite::JournalPath(stem), std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                               static_cast<std::streamsize>(size));
    }
    const auto before = Snapshot();
    const std::string check = IOStreamWrite::CheckJournal(stem, OwnFile);
    const std::string finish = IOStreamWrite::FinishTogether(stem, OwnFile);
    auto after = Snapshot();
    if (!check.empty() && (check != finish || after != before))
        std::abort();
    uint32_t state = 0;
    const std::vector<Entry> entries = Entries(data, size, state);
    std::vector<std::string> moved;   // what an entry's files held: what a file may become
    for (const auto& [name, text] : before)
        if (Owned(name, text, state, entries))
            moved.push_back(text);
    for (const auto& [name, text] : before) {
        if (name == "save/hero.commit")
            continue;
        const auto now = after.find(name);
        if (now != after.end() && now->second == text)
            continue;
        if (name.starts_with("outside/") || !Owned(name, text, state, entries))
            std::abort();
        if (now != after.end() && std::find(moved.begin(), moved.end(), now->second) == moved.end())
            std::abort();
    }
    // A file appears only as a file an entry replaces, kept aside by the completion before it
    // renames the new bytes over it, and left there when a later step stopped it.
    const auto keptAside = [&](const std::string& name, const std::string& text) {
        return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
            return !e.kept.empty() && name == "save/hero" + e.file + e.kept && e.had && Is(text, e.wasSize, e.wasCrc);
        });
    };
    for (const auto& [name, text] : after)
        if (!before.contains(name) && !keptAside(name, text))
            std::abort();
    return 0;
}
