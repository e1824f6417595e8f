// Bytes of any kind as the list of a save's parts (FILE.id) beside a scratch save whose parts
// are well formed, and beside another save's list: the list's reader and the start check of
// --load read it. Neither may crash, and no file of the folder may change: a check reads,
// and the lock a load makes goes again with the run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Crc32.h"
#include "Engine/Engine.h"
#include "Engine/IOStreamReadWrite.h"
#include "FuzzBytes.h"
#include "FuzzOptions.h"
#include "host/HostQuest.h"
#include "host/HostSave.h"
#include "host/HostSaveList.h"
#include "host/HostSaveOpen.h"

using namespace GAME;
namespace fs = std::filesystem;

namespace {

std::string gSave;   // the scratch save, FOLDER/hero.chr

// Writes a small well-formed property stream at `path`.
void WritePart(const std::string& path, uint32_t value)
{
    IOStreamWrite out(path);
    out.BeginBlock();
    out.StreamUInt32("value", value);
    out.EndBlock();
    Check(out.Close());
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> Snapshot()
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(gSave).parent_path())) {
        std::ostringstream bytes;
        if (entry.is_regular_file())
            bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        files[entry.path().string()] = bytes.str();
    }
    return files;
}

// Writes at `path` the list of the parts of the save `save` as a save writes it.
void WriteTrueId(const std::string& save, const std::string& path)
{
    std::vector<IdEntry> entries;
    for (const std::string& suffix : {std::string(), TokensPath(""), HostQuest::StateFolder("") + "/" + HostQuest::kMainFile}) {
        std::ifstream in(save + suffix, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in)
            entries.push_back({suffix, static_cast<uint32_t>(bytes.size()), Crc32(bytes.data(), bytes.size())});
    }
    IOStreamWrite out(path);
    std::string id = IdOf(entries);
    StreamId(out, id, entries);
    Check(out.Close());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    DefaultFuzzerOptions(argc, argv);
    gEngine->SetLogSink([](const LogLine&) {});
    char folder[] = "/tmp/fuzz_save_id_XXXXXX";
    Check(::mkdtemp(folder) != nullptr);
    gSave = std::string(folder) + "/hero.chr";
    WritePart(gSave, 1);
    WritePart(TokensPath(gSave), 2);
    fs::create_directory(HostQuest::StateFolder(gSave));
    WritePart(HostQuest::StateFolder(gSave) + "/" + HostQuest::kMainFile, 3);
    // Another save beside it, whose list a part changed since is looked up in.
    WritePart(std::string(folder) + "/other.chr", 1);
    WriteTrueId(std::string(folder) + "/other.chr", std::string(folder) + "/other.chr.id");
    // FUZZ_SAVE_ID_SEED=FILE writes the scratch save's true list there: a seed of the corpus.
    if (const char* seed = std::getenv("FUZZ_SAVE_ID_SEED"))
        WriteTrueId(gSave, seed);
    std::atexit([] { fs::remove_all(fs::path(gSave).parent_path()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream(SaveIdPath(gSave), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::map<std::string, std::string> before = Snapshot();
    std::vector<IdEntry> entries;
    const std::string why = ReadSaveId(gSave, entries);
    Check(!why.empty() || entries.size() <= kMaxParts);
    HostSaves saves;
    const std::string refusal = saves.Open(gSave, "");
    Check(refusal.empty() || refusal.starts_with("--load " + gSave + ": "));
    saves.Release();
    Check(Snapshot() == before);
    return 0;
}
