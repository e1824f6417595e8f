// A save is put in place whole or not at all (HostSaveParts).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "Engine/Crc32.h"
#include "Engine/IOStreamReadWrite.h"
#include "TempFolder.h"
#include "host/HostSave.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

// Every file under the folder, by its path there, with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ostringstream bytes;
        bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        files[fs::relative(entry.path(), folder).string()] = bytes.str();
    }
    return files;
}

class HostSavePartsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_folder.Path().empty()); }

    // A save of a character, its tokens, a quest's state and a progress text, each holding
    // `value`.
    bool Save(uint32_t value, const std::string& path = {})
    {
        HostSaveParts save(path.empty() ? m_path : path);
        save.Stream("").StreamUInt32("money", value);
        save.Stream(".tokens").StreamUInt32("tokens", value);
        save.Stream(".quests/quests.sav").StreamUInt32("step", value);
        save.Text(".village", "frame " + std::to_string(value) + "\n");
        return save.Commit();
    }

    TempFolder m_folder{"host_save_"};
    std::string m_path = (m_folder.Path() / "hero.chr").string();
};

TEST_F(HostSavePartsTest, ASaveFailingAtAnyPartLeavesTheSaveBeforeItByteForByte)
{
    ASSERT_TRUE(Save(1));
    const auto before = Files(m_folder.Path());
    ASSERT_EQ(before.size(), 5u);   // the four parts and the list of them
    // The quest state's main file cannot be kept (it is a folder now), or the last file,
    // the list of parts, cannot be renamed once every other part was.
    for (const std::string& blocked : {m_path + ".quests/quests.sav", m_path + ".id"}) {
        const std::string kept = blocked + ".kept";
        fs::rename(blocked, kept);
        fs::create_directory(blocked);
        EXPECT_FALSE(Save(2)) << blocked;
        fs::remove(blocked);
        fs::rename(kept, blocked);
        EXPECT_EQ(Files(m_folder.Path()), before) << blocked;
    }
    ASSERT_TRUE(Save(3));
    EXPECT_NE(Files(m_folder.Path()), before);
}

TEST_F(HostSavePartsTest, AFreshSaveThatFailsLeavesNothing)
{
    fs::create_directory(m_path + ".id");
    EXPECT_FALSE(Save(1));
    fs::remove(m_path + ".id");
    EXPECT_TRUE(fs::is_empty(m_folder.Path()));   // not even the quest state's folder
}

TEST_F(HostSavePartsTest, ALoadRefusesAPartOfAnotherSave)
{
    ASSERT_TRUE(Save(1));
    ASSERT_EQ(CheckHostSaves(m_path, ""), "");
    const std::string other = (m_folder.Path() / "other.chr").string();
    ASSERT_TRUE(Save(2, other));
    const std::string refusal = "--load " + m_path + ": ";
    for (const std::string part : {".quests/quests.sav", ".village", ""}) {
        fs::copy_file(m_path + part, other + ".mine", fs::copy_options::overwrite_existing);
        fs::copy_file(other + part, m_path + part, fs::copy_options::overwrite_existing);
        EXPECT_EQ(CheckHostSaves(m_path, ""), refusal + m_path + part + " differs from the part " + m_path +
                                                  ".id lists (it is a part of another save: " + other + ".id lists it as " +
                                                  other + part + ")");
        fs::rename(other + ".mine", m_path + part);
    }
    // A part no save lists is one changed after the save.
    std::ofstream(m_path + ".village", std::ios::app) << "frame 9\n";
    EXPECT_EQ(CheckHostSaves(m_path, ""),
              refusal + m_path + ".village differs from the part " + m_path + ".id lists (it changed after the save)");
    ASSERT_TRUE(Save(1));
    // A quest's state that the save did not write; a save without its list, written before
    // saves had one, is read as it is.
    IOStreamWrite stray(m_path + ".quests/0123.que");
    uint32_t step = 1;
    stray.StreamUInt32("step", step);
    ASSERT_TRUE(stray.Close());
    EXPECT_EQ(CheckHostSaves(m_path, ""),
              refusal + m_path + ".quests/0123.que is no part of this save (" + m_path + ".id does not list it)");
    fs::remove(m_path + ".quests/0123.que");
    fs::remove(m_path + ".id");
    EXPECT_EQ(CheckHostSaves(m_path, ""), "");
    // A link to itself is no save, and said to be a loop.
    fs::create_symlink("loop.chr", m_folder.Path() / "loop.chr");
    const std::string loop = (m_folder.Path() / "loop.chr").string();
    EXPECT_EQ(CheckHostSaves(loop, ""), "--load " + loop + ": " + loop + " is a link (a save keeps its parts as files of its own)");
}

TEST_F(HostSavePartsTest, ASaveIsRefusedWhereItWouldLeaveAPartOfNoSave)
{
    ASSERT_TRUE(Save(1));
    // The earlier save's own parts are replaced or removed.
    EXPECT_EQ(CheckHostSaveLeftovers(m_path, "", false), "");
    IOStreamWrite stray(m_path + ".quests/0123.que");
    uint32_t step = 1;
    stray.StreamUInt32("step", step);
    ASSERT_TRUE(stray.Close());
    const std::string kept = " is there, and this save would neither replace nor remove it (";
    EXPECT_EQ(CheckHostSaveLeftovers(m_path, "", true),
              m_path + ".quests/0123.que" + kept + m_path + ".id does not list it): move it away, or save to another file");
    fs::remove(m_path + ".quests/0123.que");
    // A save written before saves listed their parts: a village's progress stays but for a
    // village's save.
    fs::remove(m_path + ".id");
    EXPECT_EQ(CheckHostSaveLeftovers(m_path, "", true), "");
    EXPECT_EQ(CheckHostSaveLeftovers(m_path, "", false),
              m_path + ".village" + kept + "there is no " + m_path +
                  ".id: the save there was written before saves listed their parts): move it away, or save to another file");
}

TEST_F(HostSavePartsTest, ARunSavingAFileHoldsItFromOthers)
{
    ASSERT_TRUE(Save(1));
    // Another run, as far as the lock goes: a lock of its own on the file.
    const int other = ::open((m_path + ".lock").c_str(), O_RDONLY | O_CREAT, 0666);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    EXPECT_EQ(ProbeHostSave(m_path, nullptr), "--save " + m_path + ": another run is saving " + m_path + " now (it holds " +
                                         m_path + ".lock until it ends)");
    // ... nor completes the journal of the save it is putting in place.
    std::ofstream(IOStreamWrite::JournalPath(m_path)) << "midway";
    EXPECT_EQ(CheckHostSaves(m_path, ""), "--load " + m_path + ": another run is saving " + m_path + " now (it holds " +
                                              m_path + ".lock until it ends)");
    EXPECT_TRUE(fs::exists(IOStreamWrite::JournalPath(m_path)));
    fs::remove(IOStreamWrite::JournalPath(m_path));
    ASSERT_EQ(::flock(other, LOCK_SH), 0);
    EXPECT_EQ(ProbeHostSave(m_path, nullptr), "--save " + m_path + ": another run is loading " + m_path + " now (it holds " +
                                         m_path + ".lock until it ends)");
    EXPECT_EQ(CheckHostSaves(m_path, ""), "");
    ::close(other);
    EXPECT_EQ(ProbeHostSave(m_path, nullptr), "");
}

// A journal left beside a save is completed only when it names the save's own files: one
// naming another file, removing the character, or reaching the quest state through a link
// (the names below, each removed by a committed journal) is refused at the start of a load
// or a save, and every file stays; so is one that does not read.
TEST_F(HostSavePartsTest, AJournalTouchesOnlyItsOwnSave)
{
    ASSERT_TRUE(Save(1));
    const std::string journal = IOStreamWrite::JournalPath(m_path);
    const auto write = [&](const std::string& name) {
        IOStreamWrite out(journal);
        uint32_t state = 1, count = 1;
        std::string none;
        std::string file = name;
        out.BeginBlock();
        out.StreamUInt32("state", state), out.StreamUInt32("files", count);
        out.StreamString("file", file), out.StreamString("temporary", none), out.StreamString("kept", none);
        out.EndBlock();
        ASSERT_TRUE(out.Close());
    };
    const fs::path elsewhere = m_folder.Path() / "elsewhere";
    fs::create_directory(elsewhere);
    fs::create_directory(m_path + "_backups");
    for (const std::string name : {".bak", "_backups/old.chr", "2", "2.tokens", "2.id", ".quests/0001.que"})
        std::ofstream(m_path + name) << "kept";
    std::ofstream(elsewhere / "0001.que") << "kept";
    std::ofstream(m_path + ".lock");   // a run holds it while it reads the save
    const auto before = Files(m_folder.Path());
    for (const std::string name : {".bak", "", "_backups/old.chr", "2", "2.tokens", "2.id", ".quests/0001.que"}) {
        write(name);
        if (name.starts_with(".quests"))
            fs::rename(m_path + ".quests", m_path + ".mine"), fs::create_directory_symlink(elsewhere, m_path + ".quests");
        const std::string refusal = CheckHostSaves(m_path, "");
        if (name.starts_with(".quests")) {
            // The quest state through a link is refused as one before any journal is read.
            EXPECT_EQ(refusal, "--load " + m_path + ": " + m_path +
                                   ".quests is a link (a save keeps its quest state in a folder of its own)");
        } else {
            EXPECT_TRUE(refusal.starts_with("--load " + m_path + ": a save left unfinished there cannot be completed"))
                << name;
            EXPECT_TRUE(refusal.ends_with("; remove " + journal + " if no run is saving there")) << refusal;
        }
        EXPECT_EQ(CheckHostSaves("", m_path), "--save " + refusal.substr(std::string("--load ").size()));
        if (name.starts_with(".quests"))
            fs::remove(m_path + ".quests"), fs::rename(m_path + ".mine", m_path + ".quests");
        fs::remove(journal);
        EXPECT_EQ(Files(m_folder.Path()), before) << name;
    }
    std::ofstream(journal) << "not a journal";
    EXPECT_EQ(CheckHostSaves("", m_path), "--save " + m_path + ": a save left unfinished there cannot be completed (\"" +
                                              journal + "\" does not read (not a property stream (at byte 0))); remove " +
                                              journal + " if no run is saving there");
}

// A save removes, of what the earlier save's list names, only what a save has: a list naming
// another file beside it leaves that file.
TEST_F(HostSavePartsTest, ASaveRemovesOnlyThePartsTheEarlierListNames)
{
    ASSERT_TRUE(Save(1));
    std::ofstream(m_path + ".bak") << "kept";
    IOStreamWrite id(SaveIdPath(m_path));
    std::string name = ".bak", list;
    uint32_t count = 1, size = 4, crc = Crc32("kept", 4);
    const unsigned char numbers[8] = {4, 0, 0, 0, static_cast<unsigned char>(crc), static_cast<unsigned char>(crc >> 8),
                                      static_cast<unsigned char>(crc >> 16), static_cast<unsigned char>(crc >> 24)};
    char text[16];
    std::snprintf(text, sizeof text, "%08x", Crc32(numbers, 8, Crc32(name.data(), name.size())));
    list = text;
    id.BeginBlock();
    id.StreamString("save", list), id.StreamUInt32("parts", count);
    id.StreamString("part", name), id.StreamUInt32("size", size), id.StreamUInt32("crc", crc);
    id.EndBlock();
    ASSERT_TRUE(id.Close());
    ASSERT_TRUE(Save(2));
    EXPECT_TRUE(fs::exists(m_path + ".bak"));
}

// The lock is a file of the save's own: a link there, dangling or not, is refused as one; a
// FILE that is a part of another save beside it is refused for --save and --load. A load
// makes a lock only where there is a save to guard, and completes a save left unfinished
// only under the lock no other run holds.
TEST_F(HostSavePartsTest, TheLockIsTheSavesOwn)
{
    ASSERT_TRUE(Save(1));
    const std::string lock = m_path + ".lock";
    const std::string link = lock + " is a link (a run that saves " + m_path + " locks it, as a file of its own)";
    for (const fs::path& target : {m_folder.Path() / "notes.txt", m_folder.Path() / "nowhere"}) {
        std::ofstream(m_folder.Path() / "notes.txt") << "mine";
        fs::create_symlink(target, lock);
        EXPECT_EQ(CheckHostSaves("", m_path), "--save " + m_path + ": " + link) << target;
        EXPECT_EQ(CheckHostSaves(m_path, ""), "--load " + m_path + ": " + link) << target;
        fs::remove(lock);
    }
    for (const std::string part : {".tokens", ".id", ".lock", ".village"}) {
        const std::string refusal = ": it is a part of the save " + m_path + " beside it: save to another file";
        EXPECT_EQ(CheckHostSaves("", m_path + part), "--save " + m_path + part + refusal);
        EXPECT_EQ(CheckHostSaves(m_path + part, ""), "--load " + m_path + part + refusal);
    }
    const std::string quest = m_path + ".quests/quests.sav";
    EXPECT_EQ(CheckHostSaves("", quest),
              "--save " + quest + ": it is in the quest state of the save " + m_path + " beside it: save to another file");
    const std::string none = (m_folder.Path() / "none.chr").string();
    EXPECT_EQ(CheckHostSaves(none, ""), "--load " + none + ": no save there (" + none + " does not exist)");
    EXPECT_FALSE(fs::exists(none + ".lock"));
    EXPECT_FALSE(fs::exists(lock));

    const int reader = ::open(lock.c_str(), O_RDONLY | O_CREAT, 0666);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(::flock(reader, LOCK_SH), 0);
    std::ofstream(IOStreamWrite::JournalPath(m_path)) << "midway";
    EXPECT_EQ(CheckHostSaves(m_path, ""), "--load " + m_path + ": another run is loading " + m_path + " now (it holds " +
                                              lock + " until it ends)");
    ::close(reader);
    ReleaseHostSaves();
}

}  // namespace
}  // namespace GAME
