#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <sys/resource.h>

#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "Engine/Crc32.h"
#include "Engine/Engine.h"
#include "Engine/IOStreamReadWrite.h"
#include "Engine/JournalPlan.h"
#include "Engine/SetFolders.h"
#include "Engine/TriggerToken.h"
#include "TempFolder.h"

using namespace GAME;

namespace {

using Bytes = std::vector<unsigned char>;

// One value of every kind and a trigger token, in two nested blocks, and one value after them.
struct Values {
    UniqueId id;
    std::u16string name = u"N\u00e4me";
    bool flag = true;
    uint32_t money = 0xDEADBEEFu;
    std::string texture = "tex";
    float speed = -1.5f;
    int32_t level = -7;
    std::string empty;
    TriggerToken token{"Q1_Done"};
    int32_t last = 42;

    Values()
    {
        for (unsigned i = 0; i < UniqueId::kPartCount; ++i)
            id.SetPart(i, 0x01020304u * (i + 1));
    }
    // Every field different from the defaults.
    static Values Sentinels()
    {
        Values v;
        v.id = UniqueId();
        v.name = u"x", v.flag = false, v.money = 1, v.texture = "y";
        v.speed = 9.0f, v.level = 9, v.empty = "z", v.last = 9;
        v.token = TriggerToken();
        return v;
    }
    // Per field, in stream order: whether it equals the other's.
    std::vector<bool> Same(const Values& o) const
    {
        return {id == o.id,       name == o.name,   flag == o.flag,   money == o.money, texture == o.texture,
                speed == o.speed, level == o.level, empty == o.empty, token == o.token, last == o.last};
    }

    void Stream(IOStream& s)
    {
        s.BeginBlock();
        s.StreamUniqueId("id", id);
        s.StreamWString("name", name);
        s.StreamBool("flag", flag);
        s.StreamUInt32("money", money);
        s.StreamString("texture", texture);
        s.StreamFloat("speed", speed);
        s.StreamInt32("level", level);
        s.BeginBlock();
        s.StreamString("empty", empty);
        token.StreamProperties(s);
        s.EndBlock();
        s.EndBlock();
        s.StreamInt32("last", last);
    }
};

Bytes Written()
{
    IOStreamWrite out;
    Values().Stream(out);
    EXPECT_TRUE(out.Close());
    return Bytes(out.GetBytes().begin(), out.GetBytes().end());
}

// Reads `bytes` into sentinels and checks: the stream failed with one logged line, the
// fields read before the failure are the written ones and every later one is untouched.
void ExpectCleanFailure(const Bytes& bytes, const std::string& what)
{
    LogCapture log;
    IOStreamRead in(bytes);
    Values read = Values::Sentinels();
    read.Stream(in);
    EXPECT_TRUE(in.Failed()) << what;
    EXPECT_EQ(1u, log.Lines().size()) << what;
    const std::vector<bool> same = read.Same(Values());
    const std::vector<bool> untouched = read.Same(Values::Sentinels());
    size_t i = 0;
    while (i < same.size() && same[i])
        ++i;
    for (; i < untouched.size(); ++i)
        EXPECT_TRUE(untouched[i]) << what << ": field " << i << " was touched after the failure";
}

size_t Find(const Bytes& bytes, const std::string& key)
{
    auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
    return static_cast<size_t>(at - bytes.begin()) + key.size();
}

// Writes a journal of the set of `stem` in `state`, of `layout` (2: with no inodes). Each
// entry: its file, temporary and kept tails, and the text its new bytes and the file it
// replaces hold ("" for none).
void WriteJournal(const std::string& stem, uint32_t state, const std::vector<std::array<std::string, 5>>& files,
                  uint32_t layout = 3)
{
    IOStreamWrite out(IOStreamWrite::JournalPath(stem));
    uint32_t count = static_cast<uint32_t>(files.size());
    out.BeginBlock();
    out.StreamUInt32("layout", layout), out.StreamUInt32("state", state), out.StreamUInt32("files", count);
    for (auto file : files) {
        out.StreamString("file", file[0]), out.StreamString("temporary", file[1]), out.StreamString("kept", file[2]);
        uint32_t size = static_cast<uint32_t>(file[3].size()), crc = Crc32(file[3].data(), file[3].size());
        uint32_t had = !file[4].empty(), wasSize = static_cast<uint32_t>(file[4].size()),
                 wasCrc = Crc32(file[4].data(), file[4].size());
        out.StreamUInt32("size", size), out.StreamUInt32("crc", crc), out.StreamUInt32("had", had);
        out.StreamUInt32("wasSize", wasSize), out.StreamUInt32("wasCrc", wasCrc);
        // The file its new bytes were written to: its temporary, or the file itself once renamed.
        uint32_t inode = 0, high = 0;
        for (const std::string& place : {stem + file[0] + file[1], stem + file[0]}) {
            struct stat info;
            std::ifstream in(place, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!file[1].empty() && inode == 0 && bytes == file[3] && ::lstat(place.c_str(), &info) == 0 &&
                S_ISREG(info.st_mode))
                inode = static_cast<uint32_t>(info.st_ino), high = static_cast<uint32_t>(info.st_ino >> 32);
        }
        if (layout == 3)
            out.StreamUInt32("inode", inode), out.StreamUInt32("inodeHigh", high);
    }
    out.EndBlock();
    ASSERT_TRUE(out.Close());
}

namespace fs = std::filesystem;

void Put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string TextOf(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file under `folder` (links not followed) with what it holds, a link with its target.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        if (entry.is_symlink())
            files[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            files[name] = TextOf(entry.path().string());
    }
    return files;
}

// The set's rule: any file but a temporary, and only the quest state removed.
bool Own(const std::string&, const std::string& name, bool removed)
{
    return !name.ends_with(".tmp") && (!removed || name.starts_with(".quests/"));
}

// When the file at `path` last changed (its change time).
std::pair<time_t, long> ChangeTime(const std::string& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return {info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

// A scratch folder holding the folder `save` of the set of `hero`, whose journal is `journal`.
struct Scratch {
    Scratch() { EXPECT_TRUE(!root.empty() && fs::create_directory(save)); }
    TempFolder folder{"savejournal"};
    fs::path root = folder.Path(), save = root / "save";
    std::string hero = (save / "hero").string(), journal = IOStreamWrite::JournalPath(hero);
};

}  // namespace

TEST(IOStreamTest, EveryKindRoundTripsThroughNestedBlocks)
{
    const Bytes bytes = Written();
    IOStreamRead in(bytes);
    Values read = Values::Sentinels();
    read.Stream(in);
    EXPECT_FALSE(in.Failed()) << in.GetError();
    EXPECT_EQ(std::vector<bool>(10, true), read.Same(Values()));
    EXPECT_EQ("Q1_Done", read.token.GetName());
}

TEST(IOStreamTest, GoldenBytes)
{
    IOStreamWrite out;
    uint32_t money = 0x01020304;
    bool flag = true;
    std::u16string name = u"A";
    out.BeginBlock();
    out.StreamUInt32("m", money);
    out.StreamBool("f", flag);
    out.StreamWString("n", name);
    out.EndBlock();
    const Bytes golden = {
        'G', 'K', 'P', 'S', 1, 0, 0, 0,   // magic, format version 1
        0x40,                             // begin block
        4, 1, 'm', 4, 3, 2, 1,            // u32 tag, key length, key "m", value
        3, 1, 'f', 1,                     // bool tag, key "f", true
        2, 1, 'n', 1, 0, 0, 0, 'A', 0,    // wide string tag, key "n", 1 unit, u"A"
        0x41,                             // end block
    };
    EXPECT_EQ(golden, Bytes(out.GetBytes().begin(), out.GetBytes().end()));
}

TEST(IOStreamTest, BrokenStreamsFailCleanlyAndLeaveLaterValuesAlone)
{
    const Bytes bytes = Written();
    for (size_t n = 0; n < bytes.size(); ++n)
        ExpectCleanFailure(Bytes(bytes.begin(), bytes.begin() + n), "cut at " + std::to_string(n));

    Bytes wrongKey = bytes;
    wrongKey[Find(bytes, "money") - 1] = 'X';
    ExpectCleanFailure(wrongKey, "wrong key");

    Bytes wrongType = bytes;
    wrongType[Find(bytes, "money") - 7] = IOStreamFormat::kInt32;
    ExpectCleanFailure(wrongType, "wrong type");

    Bytes badBool = bytes;
    badBool[Find(bytes, "flag")] = 2;
    ExpectCleanFailure(badBool, "bool of 2");

    for (uint32_t length : {0xFFFFFFFFu, 0x7FFFFFFFu, static_cast<uint32_t>(bytes.size())}) {
        for (const char* key : {"name", "texture"}) {
            Bytes huge = bytes;
            std::memcpy(&huge[Find(bytes, key)], &length, 4);
            ExpectCleanFailure(huge, std::string("huge length of ") + key);
        }
    }

    // A value where the end of the inner block should be.
    Bytes missingEnd = bytes;
    missingEnd.erase(missingEnd.begin() + static_cast<long>(Find(bytes, "empty") + 4));
    ExpectCleanFailure(missingEnd, "missing end");

    Bytes badHeader = bytes;
    badHeader[4] = 2;
    ExpectCleanFailure(badHeader, "unknown version");
}

// The check of a whole stream's form before it is read: what a writer wrote passes, and a
// stream cut short inside an item or a block, or holding what no reader takes, fails with
// the reason; nothing is logged.
TEST(IOStreamTest, CheckFormPassesWrittenStreamsAndNamesBrokenOnes)
{
    LogCapture log;
    const Bytes bytes = Written();
    EXPECT_EQ("", IOStreamRead::CheckForm(bytes));
    // Only the cuts after the header and after the outer block leave whole items.
    const size_t lastItem = 2 + std::strlen("last") + 4;
    for (size_t n = 0; n < bytes.size(); ++n) {
        const bool whole = n == IOStreamFormat::kHeaderSize || n == bytes.size() - lastItem;
        EXPECT_EQ(whole, IOStreamRead::CheckForm(Bytes(bytes.begin(), bytes.begin() + n)).empty()) << "cut at " << n;
    }
    Bytes badBool = bytes;
    badBool[Find(bytes, "flag")] = 2;
    EXPECT_EQ("the bool \"flag\" holds 2 (at byte " + std::to_string(Find(bytes, "flag") - 6) + ")",
              IOStreamRead::CheckForm(badBool));
    for (uint32_t length : {0xFFFFFFFFu, static_cast<uint32_t>(bytes.size())}) {
        Bytes huge = bytes;
        std::memcpy(&huge[Find(bytes, "texture")], &length, 4);
        EXPECT_NE("", IOStreamRead::CheckForm(huge)) << length;
    }
    Bytes unknownTag = bytes;
    unknownTag[Find(bytes, "money") - 7] = 0x20;
    EXPECT_NE("", IOStreamRead::CheckForm(unknownTag));
    Bytes endWithoutBegin = bytes;
    endWithoutBegin.push_back(IOStreamFormat::kEndBlock);
    EXPECT_EQ("a block was ended that was not begun (at byte " + std::to_string(bytes.size()) + ")",
              IOStreamRead::CheckForm(endWithoutBegin));
    Bytes badHeader = bytes;
    badHeader[4] = 2;
    EXPECT_NE("", IOStreamRead::CheckForm(badHeader));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(IOStreamTest, WriterRefusesMisuse)
{
    LogCapture log;
    IOStreamWrite unbalanced;
    unbalanced.EndBlock();
    EXPECT_TRUE(unbalanced.Failed());

    IOStreamWrite open;
    open.BeginBlock();
    EXPECT_FALSE(open.Close());
    EXPECT_EQ("1 block(s) not ended", open.GetError());

    IOStreamWrite longKey;
    int32_t value = 1;
    longKey.StreamInt32(std::string(256, 'k').c_str(), value);
    EXPECT_TRUE(longKey.Failed());
    EXPECT_EQ(3u, log.Lines().size());
}

// A file of the stream's own, in a fresh folder; a failing write at any byte keeps it.
TEST(IOStreamTest, FilesAreReplacedWholeOrNotAtAll)
{
    const TempFolder scratch("iostream");
    const std::filesystem::path& folder = scratch.Path();
    ASSERT_FALSE(folder.empty());
    const std::string path = folder / "hero.chr";
    const auto fileBytes = [&] {
        std::ifstream file(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(file), {});
    };
    const auto names = [&] {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            out.push_back(entry.path().filename());
        return out;
    };
    {
        IOStreamWrite out(path);
        Values().Stream(out);
    }   // closed by the destructor
    const Bytes oldBytes = fileBytes();
    EXPECT_EQ(Written(), oldBytes);
    IOStreamRead in(path);
    Values read = Values::Sentinels();
    read.Stream(in);
    EXPECT_FALSE(in.Failed()) << in.GetError();
    EXPECT_EQ(std::vector<bool>(10, true), read.Same(Values()));

    // The file size limit fails the write with EFBIG once the file reaches it.
    rlimit saved;
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
    const sighandler_t handler = ::signal(SIGXFSZ, SIG_IGN);
    LogCapture log;
    uint32_t changed = 1;
    size_t newSize = 1;
    for (size_t limit = 0; limit < newSize; ++limit) {
        IOStreamWrite out(path);
        out.StreamUInt32("changed", changed);
        Values().Stream(out);
        newSize = out.GetBytes().size();
        rlimit small = saved;
        small.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const bool closed = out.Close();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_FALSE(closed) << limit;
        EXPECT_EQ(oldBytes, fileBytes()) << limit;
        EXPECT_EQ(std::vector<std::string>{"hero.chr"}, names()) << limit;
    }
    ::signal(SIGXFSZ, handler);
    EXPECT_EQ(newSize, log.Lines().size());

    // A writer that failed before Close writes no file; a missing file fails the read.
    IOStreamWrite broken(path);
    broken.EndBlock();
    EXPECT_FALSE(broken.Close());
    EXPECT_EQ(oldBytes, fileBytes());
    EXPECT_TRUE(IOStreamRead((folder / "none.chr").string()).Failed());
}

// A save and its companion file close together: both change, or neither does and no
// temporary file stays, whichever of the two fails.
TEST(IOStreamTest, PairsAreReplacedTogetherOrNotAtAll)
{
    const TempFolder scratch("iostreampair");
    const std::string folder = scratch.Path().string();
    ASSERT_FALSE(folder.empty());
    const auto valueIn = [](const std::string& path) {
        IOStreamRead in(path);
        int32_t value = -1;
        in.StreamInt32("v", value);
        return value;
    };
    const auto savePair = [](const std::string& path, int32_t value, bool refuse) {
        IOStreamWrite first(path), second(path + ".tokens");
        first.StreamInt32("v", value), second.StreamInt32("v", value);
        if (refuse)
            first.Refuse("refused");
        const bool closed = IOStreamWrite::CloseTogether({&first, &second});
        EXPECT_EQ(closed, !second.Failed());
        return closed;
    };
    LogCapture log;
    const std::string hero = folder + "/hero", fresh = folder + "/new";
    ASSERT_TRUE(savePair(hero, 1, false));
    EXPECT_EQ(std::pair(1, 1), std::pair(valueIn(hero), valueIn(hero + ".tokens")));
    EXPECT_FALSE(savePair(hero, 2, true));
    EXPECT_EQ(std::pair(1, 1), std::pair(valueIn(hero), valueIn(hero + ".tokens")));
    // The second target is a folder, found only at its rename: the first, already
    // renamed, gets its previous file back, or goes when it had none.
    std::filesystem::remove(hero + ".tokens");
    std::filesystem::create_directory(hero + ".tokens");
    std::filesystem::create_directory(fresh + ".tokens");
    EXPECT_FALSE(savePair(hero, 3, false) || savePair(fresh, 3, false));
    EXPECT_EQ(1, valueIn(hero));
    EXPECT_EQ(3, std::distance(std::filesystem::directory_iterator(folder), {}));   // hero and the two folders
}

// A set whose process ended while it was put back is put back by the next finish: what was
// kept aside returns, a new file where there was none goes, and no temporary file stays. A
// journal naming a file out of its set (by its own temporary names, or by the caller's rule),
// or holding an unknown state, is refused and touches nothing.
TEST(IOStreamTest, AnUnfinishedSetIsFinishedWithinItsOwnFiles)
{
    // The set lies one folder down, so that a file beside its folder is still the test's own.
    const Scratch scratch;
    const std::string folder = scratch.root.string(), save = scratch.save.string(), hero = scratch.hero;
    const auto put = [](const std::string& path, const std::string& text) { std::ofstream(path) << text; };
    const auto text = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto journal = [&](uint32_t state, std::vector<std::array<std::string, 5>> files) {
        WriteJournal(hero, state, files);
    };
    // The set's rule: any file, and only the progress removed.
    const IOStreamWrite::OwnFile own = [](const std::string&, const std::string& name, bool removed) {
        return !removed || name == ".village";
    };
    // Putting back (state 2): the character renamed in, its previous kept aside; the tokens
    // not yet renamed; the progress renamed in where there was none.
    put(hero, "new"), put(hero + ".7.1.old.tmp", "old"), put(hero + ".tokens", "old"), put(hero + ".tokens.7.2.tmp", "new");
    put(hero + ".village", "new");
    journal(2, {{"", ".7.0.tmp", ".7.1.old.tmp", "new", "old"},
                {".tokens", ".7.2.tmp", ".7.3.old.tmp", "new", "old"},
                {".village", ".7.4.tmp", "", "new", ""}});
    EXPECT_EQ("", IOStreamWrite::FinishTogether(hero, own));
    EXPECT_EQ(std::pair(std::string("old"), std::string("old")), std::pair(text(hero), text(hero + ".tokens")));
    EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(save), {}));   // hero and its tokens
    // Committed (state 1), naming a file beside the set's folder.
    std::filesystem::create_directory(hero + ".quests");
    put(folder + "/victim.7.5.tmp", "new");
    journal(1, {{".quests/../../victim", ".7.5.tmp", "", "new", ""}});
    LogCapture log;
    EXPECT_NE("", IOStreamWrite::FinishTogether(hero, own));
    EXPECT_EQ("new", text(folder + "/victim.7.5.tmp"));
    // Committed, removing the character, which the rule keeps; a state no journal has.
    journal(1, {{"", "", "", "", "old"}});
    EXPECT_EQ("\"" + IOStreamWrite::JournalPath(hero) + "\" would remove \"" + hero + "\", a file the set never removes",
              IOStreamWrite::FinishTogether(hero, own));
    EXPECT_EQ("old", text(hero));
    journal(3, {});
    EXPECT_EQ("\"" + IOStreamWrite::JournalPath(hero) + "\" holds the unknown state 3 (a journal's is 0, 1 or 2)",
              IOStreamWrite::CheckJournal(hero, own));
    EXPECT_TRUE(std::filesystem::exists(IOStreamWrite::JournalPath(hero)));
    // Nor does a set write a journal its rule refuses: it fails, and the character stays.
    std::filesystem::remove(IOStreamWrite::JournalPath(hero));
    IOStreamWrite tokens(hero + ".tokens");
    const std::string character[] = {hero};
    EXPECT_FALSE(IOStreamWrite::CloseTogether(std::span<IOStreamWrite* const>({&tokens}), hero, character, own));
    EXPECT_EQ("old", text(hero));
    // A journal's writer killed as it wrote leaves its temporary cut short: the next set goes
    // in all the same. A file of that name that is no journal stays, and the set fails.
    put(IOStreamWrite::JournalPath(hero) + ".tmp", "GKP");
    IOStreamWrite after(hero + ".tokens");
    EXPECT_TRUE(IOStreamWrite::CloseTogether(std::span<IOStreamWrite* const>({&after}), hero, {}, own));
    EXPECT_FALSE(std::filesystem::exists(IOStreamWrite::JournalPath(hero) + ".tmp"));
    put(IOStreamWrite::JournalPath(hero) + ".tmp", "a user's notes");
    IOStreamWrite refused(hero + ".tokens");
    EXPECT_FALSE(IOStreamWrite::CloseTogether(std::span<IOStreamWrite* const>({&refused}), hero, {}, own));
    EXPECT_EQ("a user's notes", text(IOStreamWrite::JournalPath(hero) + ".tmp"));
}

// Journals planted beside a save (or left damaged) each name parts of it: one that would
// replace the quest state by an empty file, one that would remove the character, its tokens
// and its list as new files put back, one of the first layout, and one read through a link.
// Each is refused with one line at its check and its finish, and every file stays.
TEST(SaveJournalTest, AJournalTouchesOnlyTheFilesItRecorded)
{
    Scratch scratch;
    const fs::path save = scratch.root / "save", elsewhere = scratch.root / "elsewhere";
    fs::create_directories(save / "hero.quests"), fs::create_directory(elsewhere);
    const std::string hero = (save / "hero").string(), journal = IOStreamWrite::JournalPath(hero);
    Put(hero, "character"), Put(hero + ".tokens", "tokens"), Put(hero + ".id", "id");
    Put(hero + ".quests/quests.sav", "quests"), Put(hero + ".quests/quests.sav.3.1.tmp", "");
    const auto before = Snapshot(save);
    // The refusal, then what a user does by hand where the journal names only the set's files.
    const auto refused = [&](const std::string& why) {
        const std::string check = IOStreamWrite::CheckJournal(hero, Own);
        EXPECT_TRUE(check == "\"" + journal + "\" " + why || check.starts_with("\"" + journal + "\" " + why + "; "))
            << check;
        EXPECT_EQ(check, IOStreamWrite::FinishTogether(hero, Own));
        auto after = Snapshot(save);
        EXPECT_EQ(1u, after.erase("hero.commit"));
        EXPECT_EQ(before, after) << why;
    };
    const auto mismatch = [&](const std::string& name) {
        return "does not match the files there (\"" + hero + name + "\" is not the file its save recorded): it is not completed";
    };
    LogCapture log;
    // Committed: the quest state replaced by an empty temporary, where the save found none.
    WriteJournal(hero, 1, {{".quests/quests.sav", ".3.1.tmp", "", "", ""}});
    refused(mismatch(".quests/quests.sav"));
    // Committed: a part the save drops that is not the file it found there stays, and no step
    // by hand removes it.
    WriteJournal(hero, 1, {{".quests/quests.sav", "", "", "", "earlier quests"}});
    refused(mismatch(".quests/quests.sav"));
    // Putting back: new files with no previous, which are not the bytes recorded, go.
    WriteJournal(hero, 2, {{"", ".3.2.tmp", "", "other", ""}, {".tokens", ".3.3.tmp", "", "other", ""},
                    {".id", ".3.4.tmp", "", "other", ""}});
    refused(mismatch(""));
    // The first layout bound nothing.
    {
        IOStreamWrite out(journal);
        uint32_t state = 2, count = 1;
        std::string file, temporary = ".3.5.tmp", kept;
        out.BeginBlock(), out.StreamUInt32("state", state), out.StreamUInt32("files", count);
        out.StreamString("file", file), out.StreamString("temporary", temporary), out.StreamString("kept", kept);
        out.EndBlock();
        ASSERT_TRUE(out.Close());
    }
    refused("is of the first layout, which records no file's size or CRC-32, so it cannot show any file to be its "
            "save's: it is not completed");
    // A temporary or a kept file named as the set names the other.
    fs::remove(journal);
    WriteJournal(hero, 1, {{".tokens", ".3.7.old.tmp", "", "new", "tokens"}});
    refused("names \"" + hero + ".tokens.3.7.old.tmp\" as the new bytes' temporary, a name the set never gives one");
    WriteJournal(hero, 1, {{".tokens", ".3.7.tmp", ".3.8.tmp", "new", "tokens"}});
    refused("names \"" + hero + ".tokens.3.8.tmp\" as the previous file kept aside, a name the set never gives one");
    // A link to a journal of another folder, which would complete there.
    WriteJournal((elsewhere / "hero").string(), 2, {{"", ".3.6.tmp", "", "character", ""}});
    fs::remove(journal);
    fs::create_symlink(elsewhere / "hero.commit", journal);
    refused("is a link (a journal is read only where its save lies)");
}

// Saves and completions raced against the quest state's folder exchanged with a link to
// another folder: each writes into the folder it opened or refuses, says which truly, and
// nothing in the other folder changes.
TEST(SaveJournalTest, AFolderExchangedWithALinkIsNeverWrittenThrough)
{
    Scratch scratch;
    const fs::path save = scratch.root / "save", other = scratch.root / "other";
    fs::create_directories(save / "hero.quests"), fs::create_directory(other);
    const std::string hero = (save / "hero").string();
    Put((other / "quests.sav").string(), "theirs");
    fs::create_directory_symlink(other, save / "swap");
    const auto theirs = Snapshot(other);
    // The quest folder itself, wherever its name goes.
    const int quests = ::open((save / "hero.quests").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(quests, 0);
    const auto held = [&](const std::string& name) {
        return TextOf("/proc/self/fd/" + std::to_string(quests) + "/" + name);
    };
    std::atomic<bool> stop{false};
    std::thread exchange([&] {
        while (!stop)
            ::renameat2(AT_FDCWD, (save / "hero.quests").c_str(), AT_FDCWD, (save / "swap").c_str(), RENAME_EXCHANGE);
    });
    LogCapture log;
    std::string current;
    int saved = 0, finished = 0;
    for (int i = 0; i < 40; ++i) {
        const std::string value = "save " + std::to_string(i);
        IOStreamWrite character(hero, value), state(hero + ".quests/quests.sav", value);
        IOStreamWrite* writers[] = {&character, &state};
        if (IOStreamWrite::CloseTogether(writers, hero, {}, Own))
            current = value, ++saved;
        EXPECT_EQ(current, held("quests.sav")) << i;
        // A completion of a committed journal whose new quest state waits in the folder.
        const std::string next = "finished " + std::to_string(i);
        Put("/proc/self/fd/" + std::to_string(quests) + "/quests.sav.4." + std::to_string(i) + ".tmp", next);
        WriteJournal(hero, 1, {{".quests/quests.sav", ".4." + std::to_string(i) + ".tmp", "", next, current}});
        if (IOStreamWrite::FinishTogether(hero, Own).empty())
            current = next, ++finished;
        else
            fs::remove(IOStreamWrite::JournalPath(hero)),
                ::unlinkat(quests, ("quests.sav.4." + std::to_string(i) + ".tmp").c_str(), 0);
        EXPECT_EQ(current, held("quests.sav")) << i;
    }
    stop = true;
    exchange.join();
    ::close(quests);
    EXPECT_EQ(theirs, Snapshot(other));
    EXPECT_GT(saved + finished, 0);
}

// A completion is done only as planned, and removes only what it can show to be its save's:
// bytes put at a file after the plan stop it there, and so does a file or a journal restored
// as the same bytes in another file; a new file written again in place after its journal is
// still the save's. A temporary that is gone is named.
TEST(SaveJournalTest, ACompletionIsDoneOnlyAsPlanned)
{
    Scratch scratch;
    const fs::path& save = scratch.save;
    const std::string &hero = scratch.hero, &journal = scratch.journal;
    LogCapture log;
    Put(hero + ".tokens", "old"), Put(hero + ".tokens.5.1.tmp", "new");
    WriteJournal(hero, 1, {{".tokens", ".5.1.tmp", "", "new", "old"}});
    SetFolders folders(hero);
    JournalPlan plan;
    ASSERT_EQ("", plan.Read(folders, hero, Own));
    Put(hero + ".tokens", "mine");
    EXPECT_EQ("\"" + hero + ".tokens\" changed after the completion was planned: it stops there", plan.Apply());
    EXPECT_EQ((std::map<std::string, std::string>{{"hero.commit", TextOf(journal)},
                                                  {"hero.tokens", "mine"},
                                                  {"hero.tokens.5.1.tmp", "new"}}),
              Snapshot(save));
    // The same bytes restored as another file: at a planned place, and at the journal's.
    const auto restore = [](const std::string& path) {
        Put(path + ".copy", TextOf(path));
        fs::rename(path + ".copy", path);
    };
    Put(hero + ".tokens", "old");
    for (const std::string& place : {hero + ".tokens", journal}) {
        ASSERT_EQ("", plan.Read(folders, hero, Own));
        restore(place);
        EXPECT_NE(std::string::npos, plan.Apply().find("\"" + place + "\" changed after the completion was planned"))
            << place;
        EXPECT_TRUE(fs::exists(journal));
    }
    EXPECT_EQ("new", TextOf(hero + ".tokens"));
    // The earlier bytes written into the new file: the file is refused, not the temporary it
    // took the place of. Its temporary gone, in another file, the journal is refused naming it.
    Put(hero + ".tokens", "old");
    EXPECT_EQ("\"" + journal + "\" does not match the files there (\"" + hero +
                  ".tokens\" is not the file its save recorded): it is not completed",
              plan.Read(folders, hero, Own));
    Put(hero + ".tokens.copy", "old"), fs::rename(hero + ".tokens.copy", hero + ".tokens");
    EXPECT_EQ("\"" + journal + "\" does not match the files there (the new bytes' temporary \"" + hero +
                  ".tokens.5.1.tmp\" is gone): it is not completed",
              plan.Read(folders, hero, Own));
    // A first save's undo: its new character goes, judged by its bytes and inode alone: the
    // same bytes written again in place, after the journal, are still the save's.
    fs::remove(hero + ".tokens"), fs::remove(hero + ".tokens.5.1.tmp");
    Put(hero, "new");
    WriteJournal(hero, 2, {{"", ".5.2.tmp", "", "new", ""}});
    do
        Put(hero, "new");
    while (ChangeTime(hero) <= ChangeTime(journal));
    EXPECT_EQ("", IOStreamWrite::FinishTogether(hero, Own));
    EXPECT_FALSE(fs::exists(hero));
    EXPECT_FALSE(fs::exists(journal));
}

// A link made to a planned file by another run (a save of a copy made by hard links keeps its
// file aside so) moves the file's change time, not its bytes or its inode: the completion goes on.
TEST(SaveJournalTest, ALinkMadeToAPlannedFileStopsNoCompletion)
{
    Scratch scratch;
    const std::string& hero = scratch.hero;
    const fs::path copy = scratch.root / "copy";
    fs::create_directory(copy);
    LogCapture log;
    fs::create_directory(scratch.save / "hero.quests");
    const std::string dropped = hero + ".quests/0001.que";
    Put(hero + ".tokens", "old"), Put(hero + ".tokens.8.1.tmp", "new"), Put(dropped, "dropped");
    WriteJournal(hero, 1, {{".tokens", ".8.1.tmp", "", "new", "old"}, {".quests/0001.que", "", "", "", "dropped"}});
    // A part the journal removes, linked by another run after the journal was written.
    do {
        fs::remove(copy / "0001.que");
        fs::create_hard_link(dropped, copy / "0001.que");
    } while (ChangeTime(dropped) <= ChangeTime(scratch.journal));
    SetFolders folders(hero);
    JournalPlan plan;
    ASSERT_EQ("", plan.Read(folders, hero, Own));
    const auto planned = ChangeTime(hero + ".tokens");
    do {
        fs::remove(copy / "hero.tokens");
        fs::create_hard_link(hero + ".tokens", copy / "hero.tokens");
    } while (ChangeTime(hero + ".tokens") == planned);
    EXPECT_EQ("", plan.Apply());
    EXPECT_EQ("new", TextOf(hero + ".tokens"));
    EXPECT_EQ("old", TextOf((copy / "hero.tokens").string()));
    EXPECT_FALSE(fs::exists(dropped));
}

// A refused journal touches no file, and says which file is not its save's: a file of neither
// save where a step would replace or remove it (a kept file forwards, the part a rename forwards
// would replace, the part an undo's rename would replace), and the new character overwritten by
// the earlier one. A copy's refusal names what its bytes lack. The way out of each is the set's
// own: only its lists show which save is whole there.
TEST(SaveJournalTest, ARefusedJournalTouchesNothingAndNamesTheFileNotItsSaves)
{
    Scratch scratch;
    const std::string &hero = scratch.hero, &journal = scratch.journal;
    LogCapture log;
    const auto q = [](const std::string& path) { return "\"" + path + "\""; };
    const auto clear = [&] {
        fs::remove_all(scratch.save);
        fs::create_directory(scratch.save);
    };
    const auto refused = [&] {
        const auto before = Snapshot(scratch.save);
        const std::string why = IOStreamWrite::CheckJournal(hero, Own);
        EXPECT_EQ(why, IOStreamWrite::FinishTogether(hero, Own));
        EXPECT_EQ(before, Snapshot(scratch.save)) << why;
        return why;
    };
    const auto notRecorded = [&](const std::string& name) {
        return q(journal) + " does not match the files there (" + q(hero + name) +
               " is not the file its save recorded): it is not completed";
    };
    for (const int fault : {0, 1, 2}) {
        clear();
        Put(hero + ".tokens", fault == 0 ? "old" : "mine");
        Put(hero + ".tokens.6.1.tmp", "new");
        Put(hero + ".tokens.6.2.old.tmp", fault == 0 ? "mine" : "old");
        if (fault == 2)
            fs::remove(hero + ".tokens.6.1.tmp");
        WriteJournal(hero, fault == 2 ? 2 : 1,
                     {{".tokens", ".6.1.tmp", fault == 1 ? "" : ".6.2.old.tmp", "new", "old"}});
        EXPECT_EQ(notRecorded(fault == 0 ? ".tokens.6.2.old.tmp" : ".tokens"), refused()) << fault;
    }
    // The new character overwritten by the earlier one.
    clear();
    Put(hero, "new"), Put(hero + ".7.2.old.tmp", "old"), Put(hero + ".tokens", "newt"),
        Put(hero + ".tokens.7.4.old.tmp", "oldt");
    WriteJournal(hero, 1, {{"", ".7.1.tmp", ".7.2.old.tmp", "new", "old"},
                           {".tokens", ".7.3.tmp", ".7.4.old.tmp", "newt", "oldt"}});
    Put(hero, "old");
    const auto gone = [&](const std::string& name) {
        return q(journal) + " does not match the files there (the new bytes' temporary " + q(hero + name) +
               " is gone): it is not completed";
    };
    EXPECT_EQ(notRecorded(""), refused());
    // A copy (new inodes) whose temporary is gone is refused for that, not for its inodes.
    clear();
    Put(hero, "new"), Put(hero + ".tokens", "oldt");
    WriteJournal(hero, 1, {{"", ".8.1.tmp", "", "new", "old"}, {".tokens", ".8.2.tmp", "", "newt", "oldt"}});
    Put(hero + ".copy", "new"), fs::rename(hero + ".copy", hero);
    EXPECT_EQ(gone(".tokens.8.2.tmp"), refused());
    // A completion planned before the renames were recorded: the earlier save stays and the
    // temporary goes.
    clear();
    Put(hero + ".tokens", "oldt"), Put(hero + ".tokens.9.1.tmp", "newt");
    WriteJournal(hero, 0, {{".tokens", ".9.1.tmp", "", "newt", "oldt"}});
    SetFolders folders(hero);
    JournalPlan plan;
    ASSERT_EQ("", plan.Read(folders, hero, Own));
    EXPECT_EQ("", plan.Apply());
    EXPECT_EQ((std::map<std::string, std::string>{{"hero.tokens", "oldt"}}), Snapshot(scratch.save));
}

// Journals an earlier build left: one of the second layout whose renames were recorded is
// completed forwards, each temporary holding the bytes it recorded; its undo is refused,
// touching nothing and saying what a user does to finish it.
TEST(SaveJournalTest, AJournalOfTheSecondLayoutIsCompletedForwardsOnly)
{
    Scratch scratch;
    const fs::path& save = scratch.save;
    const std::string &hero = scratch.hero, &journal = scratch.journal;
    LogCapture log;
    Put(hero, "new"), Put(hero + ".6.1.old.tmp", "old");
    Put(hero + ".tokens", "old"), Put(hero + ".tokens.6.2.tmp", "new");
    fs::create_hard_link(hero + ".tokens", hero + ".tokens.6.4.old.tmp");
    const std::vector<std::array<std::string, 5>> files = {{"", ".6.3.tmp", ".6.1.old.tmp", "new", "old"},
                                                           {".tokens", ".6.2.tmp", ".6.4.old.tmp", "new", "old"}};
    const auto before = Snapshot(save);
    WriteJournal(hero, 2, files, 2);
    EXPECT_EQ("\"" + journal +
                  "\" is of an earlier layout, which does not bind its new files to the files its save wrote, and it "
                  "puts back the save before it, removing new files: it is not completed",
              IOStreamWrite::FinishTogether(hero, Own));
    auto after = Snapshot(save);
    after.erase("hero.commit");
    EXPECT_EQ(before, after);
    WriteJournal(hero, 1, files, 2);
    EXPECT_EQ("", IOStreamWrite::FinishTogether(hero, Own));
    EXPECT_EQ((std::map<std::string, std::string>{{"hero", "new"}, {"hero.tokens", "new"}}), Snapshot(save));
    // Before its renames were recorded, its temporaries go.
    Put(hero + ".tokens.6.2.tmp", "ne");
    WriteJournal(hero, 0, files, 2);
    EXPECT_EQ("", IOStreamWrite::FinishTogether(hero, Own));
    EXPECT_EQ((std::map<std::string, std::string>{{"hero", "new"}, {"hero.tokens", "new"}}), Snapshot(save));
}

// A set closed within the folders its caller opened writes nothing once its quest folder was
// moved away, or replaced by another, since; a quest folder that is a link is refused by a set
// and a completion alike, whatever the caller's rule says of its files.
TEST(SaveJournalTest, AQuestFolderIsTheOneHeldSinceTheStart)
{
    Scratch scratch;
    const fs::path& save = scratch.save;
    const std::string& hero = scratch.hero;
    fs::create_directory(save / "hero.quests");
    Put(hero + ".quests/quests.sav", "old");
    SetFolders folders(hero);
    FilePlace place;
    std::string why;
    ASSERT_TRUE(folders.Find(".quests/quests.sav", place, why));
    LogCapture log;
    fs::rename(save / "hero.quests", save / "qbak");
    const auto close = [&](SetFolders* within) {
        IOStreamWrite character(hero, "new"), state(hero + ".quests/quests.sav", "new");
        IOStreamWrite* writers[] = {&character, &state};
        const bool closed = within ? IOStreamWrite::CloseTogether(writers, *within, hero, {}, Own)
                                   : IOStreamWrite::CloseTogether(writers, hero, {}, Own);
        return closed ? std::string("closed") : character.GetError();
    };
    const std::string moved = "not written, since the folder \"" + hero +
                              ".quests\" was moved or replaced since the set's folders were opened";
    EXPECT_EQ(moved, close(&folders));
    fs::create_directory(save / "hero.quests");
    EXPECT_EQ(moved, close(&folders));
    fs::remove(save / "hero.quests");
    fs::create_directory_symlink("qbak", save / "hero.quests");
    EXPECT_NE("closed", close(nullptr));
    Put(hero + ".quests/quests.sav.7.1.tmp", "new");
    WriteJournal(hero, 1, {{".quests/quests.sav", ".7.1.tmp", "", "new", "old"}});
    EXPECT_NE("", IOStreamWrite::FinishTogether(hero, Own));
    EXPECT_EQ((std::map<std::string, std::string>{{"hero.commit", TextOf(IOStreamWrite::JournalPath(hero))},
                                                  {"hero.quests", "-> qbak"},
                                                  {"qbak/quests.sav", "old"},
                                                  {"qbak/quests.sav.7.1.tmp", "new"}}),
              Snapshot(save));
}
