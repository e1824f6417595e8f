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
#include "Engine/SetFolders.h"
#include "SaveJournalFile.h"
#include "TempFolder.h"
#include "host/HostSave.h"
#include "host/HostSaveOpen.h"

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
    // `village` false: no progress, as a bundled run's save. `opened`: the save a run opened.
    bool Save(uint32_t value, const std::string& path = {}, bool village = true, HostSave* opened = nullptr)
    {
        HostSaveParts save(path.empty() ? m_path : path);
        save.Stream("").StreamUInt32("money", value);
        save.Stream(".tokens").StreamUInt32("tokens", value);
        save.Stream(".quests/quests.sav").StreamUInt32("step", value);
        if (village)
            save.Text(".village", "frame " + std::to_string(value) + "\n");
        const bool saved = save.Commit(opened);
        m_error = save.GetError();
        return saved;
    }

    // The last check of the save `path` opened alone, before its run's game starts.
    std::string Probe(const std::string& path, const HostSaveWrites* writes = nullptr)
    {
        if (std::string refusal = m_saves.Open("", path); !refusal.empty())
            return refusal;
        return m_saves.Probe(writes);
    }
    // The same of the parts alone, its reason without "--save PATH: ".
    std::string Leftovers(bool village)
    {
        const HostSaveWrites writes{"", village};
        const std::string refusal = Probe(m_path, &writes), prefix = "--save " + m_path + ": ";
        return refusal.starts_with(prefix) ? refusal.substr(prefix.size()) : refusal;
    }

    // A journal at PATH.commit of `layout` in `state` naming each of `files` (after PATH) with
    // the temporary ".7.I.tmp" of new bytes of `print`, where no file stood.
    void Journal(uint32_t layout, uint32_t state, const std::vector<std::string>& files, FilePrint print)
    {
        ASSERT_TRUE(WriteJournal(m_path, layout, state, files, print, false));
    }

    TempFolder m_folder{"host_save_"};
    HostSaves m_saves;
    std::string m_error;   // the last Save's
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
    ASSERT_EQ(m_saves.Open(m_path, ""), "");
    const std::string other = (m_folder.Path() / "other.chr").string();
    ASSERT_TRUE(Save(2, other));
    const std::string refusal = "--load " + m_path + ": ";
    // What the refusal says after its reason: no save is whole there, and where it lies.
    const auto reason = [&] {
        const std::string said = m_saves.Open(m_path, "");
        const size_t none = said.find("; no step by hand is named, since no save is whole there: the save \"" + m_path +
                                      ".id\" lists lacks ");
        return none == std::string::npos ? "no whereabouts: " + said : said.substr(0, none);
    };
    for (const std::string part : {".quests/quests.sav", ".village", ""}) {
        fs::copy_file(m_path + part, other + ".mine", fs::copy_options::overwrite_existing);
        fs::copy_file(other + part, m_path + part, fs::copy_options::overwrite_existing);
        EXPECT_EQ(reason(), refusal + m_path + part + " differs from the part " + m_path +
                                                  ".id lists (it is a part of another save: " + other + ".id lists it as " +
                                                  other + part + ")");
        fs::rename(other + ".mine", m_path + part);
    }
    // A part no save lists is one changed after the save.
    std::ofstream(m_path + ".village", std::ios::app) << "frame 9\n";
    EXPECT_EQ(reason(), refusal + m_path + ".village differs from the part " + m_path + ".id lists (it changed after the save)");
    ASSERT_TRUE(Save(1));
    // A quest's state that the save did not write; a save without its list, written before
    // saves had one, is read as it is.
    IOStreamWrite stray(m_path + ".quests/0123.que");
    uint32_t step = 1;
    stray.StreamUInt32("step", step);
    ASSERT_TRUE(stray.Close());
    EXPECT_EQ(m_saves.Open(m_path, ""),
              refusal + m_path + ".quests/0123.que is no part of this save (" + m_path + ".id does not list it); " +
                  "to finish it by hand, keeping the save \"" + m_path + ".id\" lists, rename \"" + m_path +
                  ".quests/0123.que\" to \"" + m_path + ".quests/0123.que.moved\", if no run is saving there");
    fs::remove(m_path + ".quests/0123.que");
    fs::remove(m_path + ".id");
    EXPECT_EQ(m_saves.Open(m_path, ""), "");
    // A link to itself is no save, and said to be a loop.
    fs::create_symlink("loop.chr", m_folder.Path() / "loop.chr");
    const std::string loop = (m_folder.Path() / "loop.chr").string();
    EXPECT_EQ(m_saves.Open(loop, ""), "--load " + loop + ": " + loop + " is a link (a save keeps its parts as files of its own)");
}

TEST_F(HostSavePartsTest, ASaveIsRefusedWhereItWouldLeaveAPartOfNoSave)
{
    ASSERT_TRUE(Save(1));
    // The earlier save's own parts are replaced or removed.
    EXPECT_EQ(Leftovers(false), "");
    IOStreamWrite stray(m_path + ".quests/0123.que");
    uint32_t step = 1;
    stray.StreamUInt32("step", step);
    ASSERT_TRUE(stray.Close());
    const std::string kept = " is there, and this save would neither replace nor remove it (";
    // A file the list does not name: the save is refused as a load is, with the same steps.
    const std::string loaded = m_saves.Open(m_path, "");
    m_saves.Release();
    EXPECT_EQ(Leftovers(true), loaded.substr(loaded.find(": ") + 2));
    EXPECT_TRUE(loaded.ends_with("; to finish it by hand, keeping the save \"" + m_path + ".id\" lists, rename \"" +
                                 m_path + ".quests/0123.que\" to \"" + m_path + ".quests/0123.que.moved\", if no run "
                                 "is saving there"))
        << loaded;
    fs::remove(m_path + ".quests/0123.que");
    // A save written before saves listed their parts: a village's progress stays but for a
    // village's save.
    fs::remove(m_path + ".id");
    EXPECT_EQ(Leftovers(true), "");
    EXPECT_EQ(Leftovers(false),
              "\"" + m_path + ".village\"" + kept + "there is no " + m_path +
                  ".id: the save there was written before saves listed their parts): move it away, or save to another file");
    // A stray quest state beside it (a sync tool's copy) refuses a load as it refuses a save.
    fs::copy_file(m_path + ".quests/quests.sav", m_path + ".quests/0123.que");
    const std::string left = "\"" + m_path + ".quests/0123.que\"" + kept + "there is no " + m_path +
                             ".id: the save there was written before saves listed their parts): move it away";
    EXPECT_EQ(Leftovers(true), left + ", or save to another file");
    const HostSaveWrites writes{"", true};
    ASSERT_EQ(m_saves.Open(m_path, ""), "");
    EXPECT_EQ(m_saves.Probe(&writes), "--load " + m_path + ": " + left);
}

TEST_F(HostSavePartsTest, ARunSavingAFileHoldsItFromOthers)
{
    ASSERT_TRUE(Save(1));
    // Another run, as far as the lock goes: a lock of its own on the file.
    const int other = ::open((m_path + ".lock").c_str(), O_RDONLY | O_CREAT, 0666);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    EXPECT_EQ(Probe(m_path), "--save " + m_path + ": another run is saving " + m_path +
                                         ", or completing a save left unfinished there, now (it holds " + m_path + ".lock alone)");
    // ... nor completes the journal of the save it is putting in place.
    std::ofstream(IOStreamWrite::JournalPath(m_path)) << "midway";
    EXPECT_EQ(m_saves.Open(m_path, ""), "--load " + m_path + ": another run is saving " + m_path +
                                              ", or completing a save left unfinished there, now (it holds " + m_path + ".lock alone)");
    EXPECT_TRUE(fs::exists(IOStreamWrite::JournalPath(m_path)));
    fs::remove(IOStreamWrite::JournalPath(m_path));
    ASSERT_EQ(::flock(other, LOCK_SH), 0);
    EXPECT_EQ(Probe(m_path), "--save " + m_path + ": another run is loading " + m_path + " now (it holds " +
                                         m_path + ".lock until it ends)");
    EXPECT_EQ(m_saves.Open(m_path, ""), "");
    ::close(other);
    EXPECT_EQ(Probe(m_path), "");
}

// Every name a save takes fits its folder (255 bytes here), or it is refused at the start touching
// nothing. Outside a run nothing weighs it, and no name too long is taken as free.
TEST_F(HostSavePartsTest, EveryNameASaveTakesFitsItsFolder)
{
    for (const long pid : {2L, 1234567L}) {
        IOStreamWrite::NameAsProcess(pid);
        const size_t fits = 255 - 33 - std::to_string(pid).size();
        for (const size_t length : {fits, fits + 1, size_t{232}, size_t{240}}) {
            const std::string path = (m_folder.Path() / std::string(length, 'h')).string();
            const auto before = Files(m_folder.Path());
            const std::string refused = m_saves.Open("", path);
            m_saves.Close();
            if (length > fits) {
                EXPECT_EQ(refused, "--save " + path + ": the name is too long for its folder (" +
                                       std::to_string(length) + " bytes; a save takes names up to " +
                                       std::to_string(255 - fits) + " bytes longer beside it, as \"NAME.village." +
                                       std::to_string(pid) + ".9999.old.tmp.moved.9999\", and the folder takes names "
                                       "of at most 255): name the save in at most " + std::to_string(fits) + " bytes");
                EXPECT_EQ(Files(m_folder.Path()), before) << length;
                continue;
            }
            for (uint32_t value = 1; value <= 2; ++value, m_saves.Close())
                EXPECT_TRUE(m_saves.Open("", path).empty() && Save(value, path, true, m_saves.Saved())) << m_error;
        }
    }
    IOStreamWrite::NameAsProcess(-1);
    const std::string alone = (m_folder.Path() / std::string(248, 'x')).string();
    IOStreamWrite writer(alone);
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(writer.GetError(), "no name beside \"" + alone + "\" is free for its new bytes (File name too long)");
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
        const std::string refusal = m_saves.Open(m_path, "");
        if (name.starts_with(".quests")) {
            // The quest state through a link is refused as one before any journal is read.
            EXPECT_EQ(refusal, "--load " + m_path + ": " + m_path +
                                   ".quests is a link (a save keeps its quest state in a folder of its own)");
        } else {
            EXPECT_TRUE(refusal.starts_with("--load " + m_path + ": a save left unfinished there cannot be completed"))
                << name;
            // The files in place are the listed save but for the file the list does not name.
            EXPECT_TRUE(refusal.ends_with("; to finish it by hand, keeping the save \"" + m_path +
                                          ".id\" lists, rename \"" + m_path + ".quests/0001.que\" to \"" + m_path +
                                          ".quests/0001.que.moved\", then remove \"" + journal +
                                          "\", if no run is saving there"))
                << refusal;
        }
        EXPECT_EQ(m_saves.Open("", m_path), "--save " + refusal.substr(std::string("--load ").size()));
        if (name.starts_with(".quests"))
            fs::remove(m_path + ".quests"), fs::rename(m_path + ".mine", m_path + ".quests");
        fs::remove(journal);
        EXPECT_EQ(Files(m_folder.Path()), before) << name;
    }
    std::ofstream(journal) << "not a journal";
    fs::remove(m_path + ".quests/0001.que");
    EXPECT_EQ(m_saves.Open("", m_path), "--save " + m_path + ": a save left unfinished there cannot be completed (\"" +
                                              journal + "\" does not read (not a property stream (at byte 0))); " +
                                              "to finish it by hand, keeping the save \"" + m_path + ".id\" lists, " +
                                              "remove \"" + journal + "\", if no run is saving there");
    // A part that is not the one listed: no whole save, and no step.
    std::ofstream(m_path + ".tokens", std::ios::app) << "x";
    const std::string refused = m_saves.Open("", m_path);
    EXPECT_TRUE(refused.ends_with("); no step by hand is named, since no save is whole there: the save \"" + m_path +
                                  ".id\" lists lacks \"" + m_path + ".tokens\": it lies in \"" + m_path + ".id\", \"" +
                                  m_path + "\", \"" + m_path + ".quests/quests.sav\", \"" + m_path + ".village\""))
        << refused;
}

// The way out of a refused journal is of the files as they stand. A save whole in temporaries
// beside the one in place is kept where the journal (of the second layout too) records its
// list as new, else the one its list records as newer; the other's files are moved out of the save's
// names, and the refusal says where; a user's file named as no temporary is (FILE.5..tmp)
// stays; the journal's own temporary goes with the journal.
TEST_F(HostSavePartsTest, TheWayOutOfARefusedSaveIsOfTheFilesAsTheyStand)
{
    const std::string other = (m_folder.Path() / "other.chr").string(), journal = IOStreamWrite::JournalPath(m_path);
    ASSERT_TRUE(Save(3, other) && Save(2, other));   // newer by its record than this one
    ASSERT_TRUE(Save(1));
    const auto bytes = [](const std::string& path) {
        std::ostringstream in;
        in << std::ifstream(path, std::ios::binary).rdbuf();
        return in.str();
    };
    const std::string list = bytes(SaveIdPath(m_path));
    // A journal of `layout` undoing a save whose list was the one in place, or no journal.
    const auto q = [&](const std::string& suffix) { return "\"" + m_path + suffix + "\""; };
    std::ofstream(m_path + ".5..tmp") << "mine";
    // The journal's temporary, cut short in its header: a list's first bytes are a stream's.
    std::ofstream(journal + ".tmp") << list.substr(0, 4);
    const std::string journalSteps =
        "remove " + q(".commit.tmp") + ", then remove " + q(".commit") + ", if no run is saving there";
    // The other save's files, as temporaries of this one's.
    const std::vector<std::string> parts{"", ".tokens", ".quests/quests.sav", ".village", ".id"};
    for (size_t i = 0; i < parts.size(); ++i)
        fs::copy_file(other + parts[i], m_path + parts[i] + ".9." + std::to_string(i) + ".tmp");
    std::string renames;
    for (size_t i = 0; i < parts.size(); ++i)
        renames += "rename " + q(parts[i]) + " to " + q(parts[i] + ".moved") + ", rename " +
                   q(parts[i] + ".9." + std::to_string(i) + ".tmp") + " to " + q(parts[i]) + ", ";
    struct Case {
        uint32_t layout;   // of the journal; 0: another file's bytes
        std::string steps;
    };
    for (const Case& c : {Case{2, "to finish it by hand, keeping the save " + q(".id") + " lists, "},
                          Case{0, "to finish it by hand, keeping the save " + q(".id.9.4.tmp") + " lists, " + renames +
                                      journalSteps}}) {
        if (c.layout == 0)
            std::ofstream(journal) << "not a journal";
        else
            Journal(c.layout, 2, {".id"}, {static_cast<uint32_t>(list.size()), Crc32(list.data(), list.size())});
        const std::string refused = m_saves.Open(m_path, "");
        EXPECT_NE(std::string::npos, refused.find("); " + c.steps)) << refused;
        m_saves.Release();
        if (c.layout == 0)
            continue;
        // The newer save's temporaries, in the order the folder lists them, are moved out of
        // the save's names, and said to lie there after.
        for (size_t i = 0; i < parts.size(); ++i) {
            const std::string temporary = parts[i] + ".9." + std::to_string(i) + ".tmp";
            EXPECT_NE(std::string::npos, refused.find("rename " + q(temporary) + " to " + q(temporary + ".moved")))
                << refused;
        }
        EXPECT_NE(std::string::npos, refused.find(journalSteps + "; after them, the save " + q(".id.9.4.tmp") +
                                                  " lists is whole: it lies in " + q(".id.9.4.tmp.moved")))
            << refused;
    }
}

// The way out removes no bytes that no file it leaves holds. A user's file under a name a save keeps a file aside
// by is moved out of the save's names, not removed; a journal of a first save, none of whose
// files lies there, is given up, and the name is free; past kMaxListed names of the save, no
// step is named, and the refusal says why.
TEST_F(HostSavePartsTest, TheWayOutRemovesNoBytesHeldNowhereElse)
{
    const std::string other = (m_folder.Path() / "other.chr").string(), journal = IOStreamWrite::JournalPath(m_path);
    ASSERT_TRUE(Save(3, other) && Save(2, other));
    ASSERT_TRUE(Save(1));
    const auto q = [&](const std::string& suffix) { return "\"" + m_path + suffix + "\""; };
    // The other save's files as this one's temporaries, newer than the save in place; a user's
    // file named as a file kept aside.
    const std::vector<std::string> parts{"", ".tokens", ".quests/quests.sav", ".village", ".id"};
    for (size_t i = 0; i < parts.size(); ++i)
        fs::copy_file(other + parts[i], m_path + parts[i] + ".9." + std::to_string(i) + ".tmp");
    std::ofstream(m_path + ".0.0.old.tmp") << "mine";
    // Beside the kept character, a file of its size and CRC-32 but not its bytes: five bytes
    // changed by the CRC's polynomial, which leaves the CRC as it was.
    std::ostringstream character;
    character << std::ifstream(other, std::ios::binary).rdbuf();
    std::string forged = character.str();
    ASSERT_GT(forged.size(), 6u);
    for (size_t i = 0; i < 5; ++i)
        forged[1 + i] = static_cast<char>(forged[1 + i] ^ "\x41\x06\x71\xdb\x01"[i]);
    ASSERT_EQ(Crc32(forged.data(), forged.size()), Crc32(character.str().data(), character.str().size()));
    std::ofstream(m_path + ".0.5.old.tmp", std::ios::binary) << forged;
    std::ofstream(journal) << "not a journal";
    std::string refused = m_saves.Open(m_path, "");
    m_saves.Release();
    EXPECT_NE(std::string::npos, refused.find("keeping the save " + q(".id.9.4.tmp") + " lists, ")) << refused;
    EXPECT_NE(std::string::npos, refused.find("rename " + q("") + " to " + q(".moved") + ", rename " + q(".9.0.tmp") +
                                              " to " + q("")))
        << refused;
    EXPECT_NE(std::string::npos, refused.find("rename " + q(".0.0.old.tmp") + " to " + q(".0.0.old.tmp.moved"))) << refused;
    EXPECT_EQ(std::string::npos, refused.find("remove " + q(".0.0.old.tmp"))) << refused;
    EXPECT_NE(std::string::npos, refused.find("rename " + q(".0.5.old.tmp") + " to " + q(".0.5.old.tmp.moved"))) << refused;
    // Past kMaxListed temporaries of the save's character: no step.
    for (int i = 0; i <= 4096; ++i)
        std::ofstream(m_path + ".8." + std::to_string(i) + ".tmp");
    refused = m_saves.Open(m_path, "");
    m_saves.Release();
    EXPECT_TRUE(refused.ends_with("; no step by hand is named, since the files of the save's names there are not all "
                                  "known: more than 4096 files there, or in its quest state, bear them, or a folder "
                                  "does not read to its end"))
        << refused;
    // A first save's journal alone.
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder.Path()))
        fs::remove_all(entry.path());
    // Not yet recorded, it is completed: nothing of the save was put in place.
    Journal(2, 0, parts, {40, 7});
    EXPECT_EQ(m_saves.Open(m_path, ""), "--load " + m_path + ": no save there (" + m_path + " does not exist)");
    m_saves.Release();
    Journal(2, 1, parts, {40, 7});
    refused = m_saves.Open("", m_path);
    m_saves.Release();
    EXPECT_TRUE(refused.ends_with("; no save is whole there, and the journal records a first save none of whose files' "
                                  "new bytes lie there (it holds no bytes of any save): to leave the name free by "
                                  "hand, remove " + q(".commit") + ", if no run is saving there"))
        << refused;
    // Its new character there, in its temporary and in place, the rest gone: the steps move
    // both out of the save's names, never keep them among them, and say where they lie.
    std::ofstream(m_path + ".7.0.tmp") << "new bytes";
    fs::copy_file(m_path + ".7.0.tmp", m_path);
    Journal(2, 1, parts, {9, Crc32("new bytes", 9)});
    refused = m_saves.Open(m_path, "");
    m_saves.Release();
    EXPECT_TRUE(refused.ends_with("to leave the name free by hand, moving the files of the save left unfinished out "
                                  "of its names, rename " + q("") + " to " + q(".moved") + ", rename " + q(".7.0.tmp") +
                                  " to " + q(".7.0.tmp.moved") + ", then remove " + q(".commit") +
                                  ", if no run is saving there; after them, those files lie in " + q(".moved") + ", " +
                                  q(".7.0.tmp.moved")) ||
                refused.ends_with("to leave the name free by hand, moving the files of the save left unfinished out "
                                  "of its names, rename " + q(".7.0.tmp") + " to " + q(".7.0.tmp.moved") + ", rename " +
                                  q("") + " to " + q(".moved") + ", then remove " + q(".commit") +
                                  ", if no run is saving there; after them, those files lie in " + q(".7.0.tmp.moved") +
                                  ", " + q(".moved")))
        << refused;
    for (const std::string suffix : {"", ".7.0.tmp"})
        fs::rename(m_path + suffix, m_path + suffix + ".moved");
    fs::remove(journal);
    EXPECT_NE(std::string::npos, m_saves.Open(m_path, "").find(": no save there (")) << m_saves.Open(m_path, "");
    m_saves.Release();
    EXPECT_TRUE(Save(3)) << m_error;
}

// A save removes, of what the earlier save's list names, only what a save has: a list naming
// another file beside it leaves that file, and so does a part changed since it was listed.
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
    // A part the list names that changed during the run that saves is not the part listed:
    // the save fails, and the part stays.
    ASSERT_TRUE(Save(3));
    HostSaves saves;
    ASSERT_EQ("", saves.Open("", m_path));
    std::ofstream(m_path + ".village") << "frame 4\n";
    EXPECT_FALSE(Save(4, {}, false, saves.Saved()));
    saves.Release();
    EXPECT_EQ("frame 4\n", Files(m_folder.Path())["hero.chr.village"]) << m_error;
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
        EXPECT_EQ(m_saves.Open("", m_path), "--save " + m_path + ": " + link) << target;
        EXPECT_EQ(m_saves.Open(m_path, ""), "--load " + m_path + ": " + link) << target;
        fs::remove(lock);
    }
    for (const std::string part : {".tokens", ".id", ".lock", ".village", ".commit.tmp"}) {
        const std::string refusal = ": it is a part of the save " + m_path + " beside it: save to another file";
        EXPECT_EQ(m_saves.Open("", m_path + part), "--save " + m_path + part + refusal);
        EXPECT_EQ(m_saves.Open(m_path + part, ""), "--load " + m_path + part + refusal);
    }
    const std::string quest = m_path + ".quests/quests.sav";
    EXPECT_EQ(m_saves.Open("", quest),
              "--save " + quest + ": it is in the quest state of the save " + m_path + " beside it: save to another file");
    const std::string none = (m_folder.Path() / "none.chr").string();
    EXPECT_EQ(m_saves.Open(none, ""), "--load " + none + ": no save there (" + none + " does not exist)");
    EXPECT_FALSE(fs::exists(none + ".lock"));
    EXPECT_FALSE(fs::exists(lock));

    const int reader = ::open(lock.c_str(), O_RDONLY | O_CREAT, 0666);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(::flock(reader, LOCK_SH), 0);
    std::ofstream(IOStreamWrite::JournalPath(m_path)) << "midway";
    EXPECT_EQ(m_saves.Open(m_path, ""), "--load " + m_path + ": another run is loading " + m_path + " now (it holds " +
                                              lock + " until it ends)");
    ::close(reader);
    m_saves.Release();
}

// A run holds the lock of its save: a load of a whole save makes it where it is not; a
// refused run removes only the file it made, and only while that file is still named there.
TEST_F(HostSavePartsTest, ARefusedRunRemovesOnlyTheLockItMade)
{
    ASSERT_TRUE(Save(1));
    const std::string lock = m_path + ".lock";
    ASSERT_FALSE(fs::exists(lock));
    ASSERT_EQ(m_saves.Open(m_path, ""), "");
    EXPECT_TRUE(fs::exists(lock));
    // Another run removed it, and made and locked its own.
    fs::remove(lock);
    std::ofstream(lock).close();
    m_saves.Release();
    EXPECT_TRUE(fs::exists(lock));
}

// Where the save is written, under its lock, the folder is looked at as it stands then: a save
// begun beside it since the start, a listed part changed during the run (to bytes of its own
// size), and a journal put there meanwhile each fail the save, and leave every file.
TEST_F(HostSavePartsTest, TheCommitLooksAtTheFolderAsItStandsThen)
{
    ASSERT_EQ(m_saves.Open("", m_path), "");
    std::ofstream(m_path + ".tokens.tokens") << "theirs";
    EXPECT_FALSE(Save(1, m_path, true, m_saves.Saved()));
    EXPECT_EQ(m_error, m_path + ".tokens is the file of another save (" + m_path +
                           ".tokens.tokens is there): save to another file");
    EXPECT_FALSE(fs::exists(m_path));
    fs::remove(m_path + ".tokens.tokens");
    m_saves.Close();

    ASSERT_TRUE(Save(1));
    ASSERT_EQ(m_saves.Open("", m_path), "");
    std::ofstream(m_path + ".village") << "frame 2\n";
    EXPECT_FALSE(Save(2, m_path, false, m_saves.Saved()));
    EXPECT_TRUE(m_error.starts_with("\"" + m_path + ".village\" changed during the run")) << m_error;
    std::ifstream village(m_path + ".village");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(village), {}), "frame 2\n");

    ASSERT_EQ(m_saves.Open("", m_path), "");
    std::ofstream(IOStreamWrite::JournalPath(m_path)) << "midway";
    EXPECT_FALSE(Save(3, m_path, true, m_saves.Saved()));
    std::ifstream journal(IOStreamWrite::JournalPath(m_path));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(journal), {}), "midway");
}

// A place of the save that holds what no save keeps there is told once, as what it is.
TEST_F(HostSavePartsTest, APlaceHoldingNoSavesFileIsToldAsWhatItIs)
{
    ASSERT_TRUE(Save(1));
    fs::rename(m_path + ".id", m_path + ".list");
    fs::create_symlink("hero.chr.list", m_path + ".id");
    EXPECT_EQ(m_saves.Open("", m_path), "--save " + m_path + ": " + m_path +
                                            ".id is a link (a save lists its parts there, in a file of its own)");
    fs::remove(m_path + ".id");
    fs::rename(m_path + ".list", m_path + ".id");
    fs::create_directory(IOStreamWrite::JournalPath(m_path));
    EXPECT_EQ(m_saves.Open(m_path, ""), "--load " + m_path + ": \"" + IOStreamWrite::JournalPath(m_path) +
                                            "\" is a folder, not a file: no save's journal is; move it away");
}

}  // namespace
}  // namespace GAME
