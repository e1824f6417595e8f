// The steps by hand of a refused save, as planned (WayOut's steps) and as printed: each path
// whole and escaped once, read back by the documented rule to the file's exact bytes; no step
// renames over a file; a step stopped part-way is named again.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "Engine/Crc32.h"
#include "Engine/IOStreamReadWrite.h"
#include "Engine/JournalPlan.h"
#include "Engine/SetFolders.h"
#include "SaveJournalFile.h"
#include "StepsByHand.h"
#include "TempFolder.h"
#include "host/HostSave.h"
#include "host/HostSaveList.h"
#include "host/HostSaveOpen.h"
#include "host/HostSaveWayOut.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

std::string BytesOf(const fs::path& file)
{
    std::ostringstream in;
    in << std::ifstream(file, std::ios::binary).rdbuf();
    return in.str();
}

class SaveStepsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_folder.Path().empty()); }

    // The save `path` of a character, its tokens and a quest's state, each holding `value`.
    static bool Save(const std::string& path, uint32_t value)
    {
        HostSaveParts save(path);
        save.Stream("").StreamUInt32("money", value);
        save.Stream(".tokens").StreamUInt32("tokens", value);
        save.Stream(".quests/7c32.que").StreamUInt32("step", value);
        save.Stream(".quests/quests.sav").StreamUInt32("quests", value);
        return save.Commit();
    }
    // A load of `path`: "" when it loads, else its refusal.
    std::string Load(const std::string& path)
    {
        std::string refusal = m_saves.Open(path, "");
        if (refusal.empty())
            refusal = m_saves.Apply();
        m_saves.Release();
        return refusal;
    }
    // The plan of the way out of `path` as its files stand, no journal read.
    static SaveWayOut Plan(const std::string& path)
    {
        SetFolders folders(path);
        return WayOut(folders, path, {});
    }
    // The plan of the way out of `path` as its files stand, the journal there read.
    static SaveWayOut WayOutOf(const std::string& path)
    {
        SetFolders folders(path);
        JournalPlan plan;
        plan.Read(folders, path, IsOwnFile);
        return WayOut(folders, path, plan.Recorded());
    }
    // Reads the steps `refused` names by the documented rule, checks them against the plan
    // (`plan`, made of the same files), and does them; "" when each was done.
    static std::string Follow(const std::string& refused, const SaveWayOut& plan)
    {
        std::string why;
        const std::vector<ReadStep> steps = ReadSteps(refused, &why);
        if (!why.empty() || steps.size() != plan.steps.size())
            return "the steps do not read as planned: " + why + " in " + refused;
        for (size_t i = 0; i < steps.size(); ++i) {
            if (steps[i].from != plan.steps[i].from || steps[i].to != plan.steps[i].to ||
                steps[i].rename != (plan.steps[i].fate != Fate::Removed))
                return "step " + std::to_string(i) + " reads as another than planned: " + PrintedStep(plan.steps[i]);
            if (!fs::exists(fs::symlink_status(steps[i].from)))
                return "step " + std::to_string(i) + " names a file not there: " + PrintedStep(plan.steps[i]);
            if (std::string failed = DoStep(steps[i]); !failed.empty())
                return failed;
        }
        return {};
    }

    TempFolder m_folder{"save_steps_"};
    HostSaves m_saves;
};

// Names longer than an excerpt, a name that is not UTF-8, and folders whose names hold a
// double quote or a backslash: every path in a step is printed whole, escaped once, and read
// back by the documented rule to its exact bytes; done so, the steps leave the save loading.
TEST_F(SaveStepsTest, EachPathOfAStepIsPrintedWholeAndEscapedOnce)
{
    const std::vector<std::string> strays{"7c32a67927a3aabc9736fbd21be7874f (conflicted copy 2026-12-14).que",
                                          "my-notes-about-the-quest-of-the-old-mill-and-the-boatman-who-sails.que",
                                          "caf\xe9.que", "tab\there.que"};
    for (const std::string folder : {"my \"best\" saves", "back\\slash", "plain"}) {
        fs::create_directory(m_folder.Path() / folder);
        const std::string path = (m_folder.Path() / folder / "hero.chr").string();
        ASSERT_TRUE(Save(path, 1)) << folder;
        for (const std::string& stray : strays)
            std::ofstream(path + ".quests/" + stray) << "mine: " << stray;
        const SaveWayOut plan = Plan(path);
        ASSERT_EQ(plan.steps.size(), strays.size()) << plan.text;
        // Every other file of the save's names stays: its parts and their list, all in place.
        EXPECT_EQ(plan.left.size(), 5u) << plan.text;
        EXPECT_EQ(plan.kept, path + ".id");
        for (const Step& step : plan.steps) {
            EXPECT_EQ(step.fate, Fate::Moved) << step.from;
            EXPECT_TRUE(fs::exists(step.from)) << step.from;
            EXPECT_FALSE(fs::exists(step.to)) << step.to;
        }
        const std::string refused = Load(path);
        EXPECT_EQ(std::string::npos, refused.find("...")) << refused;
        EXPECT_NE(std::string::npos, refused.find("caf\\xe9.que.moved\"")) << refused;
        EXPECT_NE(std::string::npos, refused.find("keeping the save " + PrintedPath(path + ".id") + " lists, "))
            << refused;
        EXPECT_EQ("", Follow(refused, plan)) << folder;
        EXPECT_EQ("", Load(path)) << folder;
        for (const std::string& stray : strays)
            EXPECT_EQ(BytesOf(path + ".quests/" + stray + ".moved"), "mine: " + stray) << stray;
    }
}

// A file of the user's already named as the steps would move a file to is never renamed over:
// the step takes the next free name, and the user's file keeps its bytes. A file of the user's
// named as a list's temporary, moved aside, is told as that once the steps are done.
TEST_F(SaveStepsTest, AStepTakesANameNoFileBears)
{
    const std::string path = (m_folder.Path() / "hero.chr").string();
    ASSERT_TRUE(Save(path, 1));
    std::ofstream(path + ".quests/extra.que") << "stray";
    std::ofstream(path + ".quests/extra.que.moved") << "the user's";
    std::ofstream(path + ".id.5.5.tmp") << "no list";
    const SaveWayOut plan = Plan(path);
    ASSERT_EQ(plan.steps.size(), 2u) << plan.text;
    EXPECT_EQ(plan.steps[1].to, path + ".quests/extra.que.moved.1");
    const std::string refused = Load(path);
    EXPECT_TRUE(refused.ends_with("; after them, " + PrintedPath(path + ".id.5.5.tmp") +
                                  ", no list of a save's parts that reads, is moved to " +
                                  PrintedPath(path + ".id.5.5.tmp.moved")))
        << refused;
    EXPECT_EQ("", Follow(refused, plan));
    EXPECT_EQ(BytesOf(path + ".quests/extra.que.moved"), "the user's");
    EXPECT_EQ(BytesOf(path + ".id.5.5.tmp.moved"), "no list");
    EXPECT_EQ("", Load(path));
    // A name too long to exist is no free name: a file that has none to go to names no step.
    const std::string stray = path + ".quests/" + std::string(248, 'q') + ".que";
    std::ofstream(stray) << "stray";
    EXPECT_TRUE(Load(path).ends_with("; no step by hand is named, since no name is free beside " + PrintedPath(stray) +
                                     " to move it to (File name too long)"));
}

// A load with no journal whose part is not the one listed, past kMaxListed files of the save's
// names: the refusal says why it names no step.
TEST_F(SaveStepsTest, PastTheNamesReadTheRefusalSaysWhyItNamesNoStep)
{
    const std::string path = (m_folder.Path() / "hero.chr").string();
    ASSERT_TRUE(Save(path, 1));
    std::ofstream(path + ".tokens") << "changed";
    for (int i = 0; i <= 4096; ++i)
        std::ofstream(path + ".8." + std::to_string(i) + ".tmp");
    const std::string refused = Load(path);
    EXPECT_TRUE(refused.ends_with("; no step by hand is named, since the files of the save's names there are not all "
                                  "known: more than 4096 files there, or in its quest state, bear them, or a folder "
                                  "does not read to its end"))
        << refused;
}

// A resave's journal (a file stood at each place as it began) whose lists do not read is not
// taken for a first save's: no step is named, and no file changes.
TEST_F(SaveStepsTest, AResavesJournalIsNotGivenUpAsAFirstSaves)
{
    const std::string path = (m_folder.Path() / "hero.chr").string();
    ASSERT_TRUE(Save(path, 1));
    // Layout 2, state 1: every new file's temporary gone, so it is refused.
    ASSERT_TRUE(WriteJournal(path, 2, 1, {"", ".tokens", ".quests/quests.sav", ".id"}, {9, 7}, true));
    std::ofstream(path + ".id") << "no list";
    std::map<std::string, std::string> before;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_folder.Path()))
        if (entry.is_regular_file())
            before[entry.path().string()] = BytesOf(entry.path());
    const std::string refused = Load(path);
    EXPECT_NE(std::string::npos, refused.find("no step by hand is named, since no save is whole there")) << refused;
    EXPECT_EQ(std::string::npos, refused.find("by hand, ")) << refused;
    for (const auto& [file, bytes] : before)
        EXPECT_EQ(BytesOf(file), bytes) << file;
}

// The new save whole beside the old one, its character and tokens in place and the rest in
// temporaries: stopped after any of its steps, the list's rename in place included, the next
// load is refused naming the steps left (never played as a save from before lists, its list
// being aside, nor beside a temporary or kept file), and those leave the new save.
TEST_F(SaveStepsTest, AStepStoppedPartWayIsNamedAgain)
{
    const std::string path = (m_folder.Path() / "hero.chr").string(), other = (m_folder.Path() / "o.chr").string();
    ASSERT_TRUE(Save(path, 1));
    ASSERT_TRUE(Save(other, 2));
    const std::vector<std::string> parts{"", ".tokens", ".quests/7c32.que", ".quests/quests.sav", ".id"};
    std::map<std::string, std::string> laid;
    for (size_t i = 0; i < parts.size(); ++i)
        laid[i < 2 ? parts[i] : parts[i] + ".9." + std::to_string(i) + ".tmp"] = BytesOf(other + parts[i]);
    for (size_t i = 2; i < parts.size(); ++i)
        laid[parts[i]] = BytesOf(path + parts[i]);
    // An old part kept aside, and a new part's copy beside its place, which the steps take away.
    laid[".9.7.old.tmp"] = BytesOf(path), laid[".tokens.9.8.tmp"] = BytesOf(other + ".tokens");
    const auto lay = [&] {
        fs::remove_all(m_folder.Path() / "hero.chr.quests");
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder.Path()))
            if (entry.path().filename().string().starts_with("hero.chr"))
                fs::remove(entry.path());
        fs::create_directory(path + ".quests");
        for (const auto& [suffix, bytes] : laid)
            std::ofstream(path + suffix, std::ios::binary) << bytes;
    };
    lay();
    const std::string refused = Load(path);
    const std::vector<ReadStep> steps = ReadSteps(refused);
    ASSERT_GE(steps.size(), 4u) << refused;
    // A save there, its old list in place, is told the same steps.
    const std::string saved = m_saves.Open("", path);
    m_saves.Release();
    EXPECT_TRUE(saved.ends_with(refused.substr(refused.find("; to finish it by hand, ")))) << saved;
    for (size_t k = 1; k < steps.size(); ++k) {
        lay();
        for (size_t i = 0; i < k; ++i)
            ASSERT_EQ("", DoStep(steps[i])) << refused;
        const std::string again = Load(path);
        ASSERT_NE(std::string::npos, again.find("by hand, ")) << "stopped after step " << k << ": " << again;
        EXPECT_EQ("", Follow(again, Plan(path))) << again;
        EXPECT_EQ("", Load(path)) << "stopped after step " << k;
        for (const std::string& part : parts)
            EXPECT_EQ(BytesOf(path + part), BytesOf(other + part)) << "stopped after step " << k << ": " << part;
    }
    // The same stop beside a journal that has renamed nothing yet, which puts back no list: the
    // list it records there as its save began is aside, and the save is told unfinished.
    lay();
    for (size_t i = 0; i + 1 < steps.size(); ++i)
        ASSERT_EQ("", DoStep(steps[i]));
    const std::string list = BytesOf(path + ".id.9.4.tmp");
    const FilePrint print{static_cast<uint32_t>(list.size()), Crc32(list.data(), list.size())};
    ASSERT_TRUE(WriteJournal(path, 2, 0, {".id"}, print, true));
    const std::string again = Load(path);
    EXPECT_NE(std::string::npos, again.find("would not be whole once completed (" + path + ".id would not be there"))
        << again;
    EXPECT_EQ("", Follow(again, WayOutOf(path)));
    EXPECT_EQ("", Load(path));
}

// No save whole, its list in place and a file of the user's in the quest state that does not
// read: the refusal still says where each part lies, never a dead end at the unread file.
TEST_F(SaveStepsTest, AQuestStateThatDoesNotReadLeadsToTheWayOut)
{
    const std::string path = (m_folder.Path() / "hero.chr").string();
    ASSERT_TRUE(Save(path, 1));
    fs::rename(path + ".quests/7c32.que", path + ".quests/7c32.que.9.3.old.tmp");
    std::ofstream(path + ".quests/quests.sav") << "changed";
    std::ofstream(path + ".quests/7c32a67927a3aabc9736fbd21be7874f (conflicted copy 2026-12-14).que") << "mine";
    const std::string refused = Load(path);
    EXPECT_NE(std::string::npos, refused.find("no step by hand is named, since no save is whole there")) << refused;
    EXPECT_NE(std::string::npos, refused.find(PrintedPath(path + ".quests/7c32.que.9.3.old.tmp"))) << refused;
}

// A save's list beside its place, the steps that put it there named: a --save is refused with
// the same steps as a --load (never told to move a part of that save away), and a file the
// user is told to move away (beside a save from before lists) is printed as every path is.
TEST_F(SaveStepsTest, ASaveOverAListBesideItsPlaceNamesTheSameSteps)
{
    const std::string path = (m_folder.Path() / "hero.chr").string();
    ASSERT_TRUE(Save(path, 1));
    fs::rename(path + ".id", path + ".id.9.5.tmp");
    const std::string loaded = Load(path);
    ASSERT_NE(std::string::npos, loaded.find("by hand, ")) << loaded;
    const std::string saved = m_saves.Open("", path);
    m_saves.Release();
    EXPECT_EQ(saved, "--save" + loaded.substr(std::string("--load").size()));
    EXPECT_EQ("", Follow(saved, Plan(path)));
    const std::string stray = path + ".quests/say \"hi\"\\\t.que";
    IOStreamWrite mine(stray);
    uint32_t value = 1;
    mine.StreamUInt32("mine", value);
    ASSERT_TRUE(mine.Close());
    fs::remove(path + ".id");
    fs::remove(path + ".quests/7c32.que");
    ASSERT_EQ("", m_saves.Open("", path));
    const std::string probed = m_saves.Probe(nullptr);
    m_saves.Release();
    EXPECT_TRUE(probed.starts_with("--save " + path + ": " + PrintedPath(stray) + " is there")) << probed;
}

}  // namespace
}  // namespace GAME
