// A save is put in place whole or not at all (HostSaveParts).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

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
    EXPECT_EQ(CheckHostSaves(loop, ""), "--load " + loop + ": no save there (" + loop + " is a loop of links)");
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
    EXPECT_EQ(ProbeHostSave(m_path), "--save " + m_path + ": another run is saving " + m_path + " now (it holds " +
                                         m_path + ".lock until it ends)");
    // ... nor completes the journal of the save it is putting in place.
    std::ofstream(IOStreamWrite::JournalPath(m_path)) << "midway";
    EXPECT_EQ(CheckHostSaves(m_path, ""), "--load " + m_path + ": another run is saving " + m_path + " now (it holds " +
                                              m_path + ".lock until it ends)");
    EXPECT_TRUE(fs::exists(IOStreamWrite::JournalPath(m_path)));
    fs::remove(IOStreamWrite::JournalPath(m_path));
    ASSERT_EQ(::flock(other, LOCK_SH), 0);
    EXPECT_EQ(ProbeHostSave(m_path), "--save " + m_path + ": another run is loading " + m_path + " now (it holds " +
                                         m_path + ".lock until it ends)");
    EXPECT_EQ(CheckHostSaves(m_path, ""), "");
    ::close(other);
    EXPECT_EQ(ProbeHostSave(m_path), "");
}

}  // namespace
}  // namespace GAME
