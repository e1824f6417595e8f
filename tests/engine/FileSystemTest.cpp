// A file is read whole, to a bound, and only a regular file is: a pipe or a device is refused
// unopened, so that no read waits on a writer (a save's stream, an animation file). A script a user pipes in is read to its end,
// and given up when its writer is silent or its end does not come in time.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Engine/Engine.h"
#include "Engine/FileSystem.h"
#include "Engine/GameServices.h"
#include "Engine/GraphicsAnim.h"
#include "Engine/IOStreamReadWrite.h"
#include "Engine/LoadTable.h"
#include "TempFolder.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

TEST(ReadWholeFile, ReadsARegularFileToItsBoundAndRefusesEveryOtherKind)
{
    TempFolder folder{"read_whole_"};
    ASSERT_FALSE(folder.Path().empty());
    const std::string file = (folder.Path() / "clicks.txt").string();
    std::ofstream(file) << "at 1 walk\n";
    std::string text;
    EXPECT_EQ(ReadWholeFile(file, text, 10), "");
    EXPECT_EQ(text, "at 1 walk\n");
    EXPECT_EQ(ReadWholeFile(file, text, 9), "is larger than 9 bytes");
    EXPECT_EQ(text, "");
    EXPECT_EQ(ReadWholeFile(folder.Path().string(), text), "is a folder, not a file");
    EXPECT_EQ(ReadWholeFile(file + ".none", text), "cannot be read (No such file or directory)");
    // A device and a pipe nobody writes to, by their names or through a link.
    EXPECT_EQ(ReadWholeFile("/dev/zero", text, 1000), "is not a regular file (a character device)");
    const std::string pipe = (folder.Path() / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink(pipe, folder.Path() / "link");
    EXPECT_EQ(ReadWholeFile(pipe, text), "is not a regular file (a FIFO)");
    EXPECT_EQ(ReadWholeFile((folder.Path() / "link").string(), text), "is not a regular file (a FIFO)");
    // A save's stream and an animation file are read so too.
    const IOStreamRead stream(pipe);
    EXPECT_TRUE(stream.Failed());
    EXPECT_NE(stream.GetError().find("is not a regular file (a FIFO)"), std::string::npos) << stream.GetError();
    const LogCapture log;
    RecordDatabase::Get().SetDataRoot(folder.Path().string());
    EXPECT_EQ(GraphicsEngine::Get()->LoadAnimation("Pipe"), nullptr);
    RecordDatabase::Get().SetDataRoot("");
}

TEST(ReadWholeStream, ReadsAPipeToItsEndAndGivesUpOnOneSilentOrUnending)
{
    TempFolder folder{"read_stream_"};
    ASSERT_FALSE(folder.Path().empty());
    // A pipe whose writer wrote and closed it: its bytes, once.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string clicks = "1 clear\n2 pet 3 4\n";
    ASSERT_EQ(::write(ends[1], clicks.data(), clicks.size()), static_cast<ssize_t>(clicks.size()));
    ::close(ends[1]);
    std::string text;
    EXPECT_EQ(ReadWholeStream("/proc/self/fd/" + std::to_string(ends[0]), text), "");
    ::close(ends[0]);
    EXPECT_EQ(text, clicks);
    // Nobody ever writes to this one.
    const std::string pipe = (folder.Path() / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(ReadWholeStream(pipe, text, kMaxReadFileBytes, 50),
              "sent nothing for 50 ms (a pipe or a terminal nobody writes to)");
    // A writer that sent a script and keeps the pipe open: refused once the whole read's time
    // is up, with what came; one that closes it a while after its last byte is read to its end.
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], clicks.data(), 10), 10);
    const std::string open = "/proc/self/fd/" + std::to_string(ends[0]);
    EXPECT_EQ(ReadWholeStream(open, text, kMaxReadFileBytes, 50, 50),
              "sent 10 bytes (2 lines) but did not end within 50 ms (a pipe or a terminal its writer keeps open)");
    EXPECT_EQ(text, "");
    ASSERT_EQ(::write(ends[1], clicks.data() + 10, 8), 8);
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::close(ends[1]);
    });
    EXPECT_EQ(ReadWholeStream(open, text, kMaxReadFileBytes, 1, 600000), "");
    closer.join();
    ::close(ends[0]);
    EXPECT_EQ(text, clicks.substr(10));
    // A writer that trickles a byte every 10 ms holds the read no longer than its whole
    // 500 ms: the read ends while the writer still writes, where one that gave each wait the
    // whole 500 ms again would read on until the writer stops, after its 3000th byte.
    ASSERT_EQ(::pipe(ends), 0);
    std::atomic<bool> read{false};
    int trickled = 0;
    std::thread trickler([&] {
        for (; trickled < 3000 && !read; ++trickled) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_EQ(::write(ends[1], "x", 1), 1);
        }
        ::close(ends[1]);
    });
    const std::string why = ReadWholeStream("/proc/self/fd/" + std::to_string(ends[0]), text, kMaxReadFileBytes,
                                            60000, 500);
    read = true;
    trickler.join();
    ::close(ends[0]);
    EXPECT_NE(why.find("but did not end within 500 ms"), std::string::npos) << why;
    EXPECT_LT(trickled, 3000);
    EXPECT_EQ(ReadWholeStream("/dev/zero", text, 1000), "is larger than 1000 bytes");
    EXPECT_EQ(ReadWholeStream(folder.Path().string(), text), "is a folder, not a file");
}

TEST(FindUnreadableFile, NamesTheFirstFileThatIsNoRegularFileOrPastItsBound)
{
    TempFolder folder{"scan_"};
    ASSERT_FALSE(folder.Path().empty());
    const fs::path root = folder.Path();
    fs::create_directories(root / "Fighter");
    std::ofstream(root / "Fighter" / "Run.anm") << "length,30,\n";
    std::ofstream(root / "Walk.anm") << "length,9,\n";
    // Links back up make a folder without end: the scan ends all the same.
    fs::create_directory_symlink(root, root / "Fighter" / "Up");
    fs::create_directory_symlink(root, root / "Fighter" / "Upper");
    bool cut = false;
    EXPECT_EQ(FindUnreadableFile(root.string(), 11, cut), "");
    EXPECT_TRUE(cut);
    EXPECT_EQ(FindUnreadableFile(root.string(), 10, cut), "Fighter/Run.anm is larger than 10 bytes");
    ASSERT_EQ(::mkfifo((root / "Fighter" / "Idle.anm").c_str(), 0600), 0);
    EXPECT_EQ(FindUnreadableFile(root.string(), 11, cut), "Fighter/Idle.anm is not a regular file (a FIFO)");
    EXPECT_EQ(FindUnreadableFile((root / "Nowhere").string(), 11, cut), "");
    // Without the links three entries are all there is: Fighter, its Run.anm and Walk.anm.
    fs::remove(root / "Fighter" / "Up");
    fs::remove(root / "Fighter" / "Upper");
    fs::remove(root / "Fighter" / "Idle.anm");
    EXPECT_EQ(FindUnreadableFile(root.string(), 11, cut, 3), "");
    EXPECT_FALSE(cut);
    EXPECT_EQ(FindUnreadableFile(root.string(), 11, cut, 2), "");
    EXPECT_TRUE(cut);
    // A folder linked into itself is looked at to the bound, past the forty links that a
    // path of the system resolves, and a file beside the link is looked at first.
    fs::create_directory_symlink(".", root / "Fighter" / "Self");
    EXPECT_EQ(FindUnreadableFile(root.string(), 11, cut, 400), "");
    EXPECT_TRUE(cut);
    ASSERT_EQ(::mkfifo((root / "Fighter" / "Zone.anm").c_str(), 0600), 0);
    EXPECT_EQ(FindUnreadableFile(root.string(), 11, cut), "Fighter/Zone.anm is not a regular file (a FIFO)");
}

}  // namespace
}  // namespace GAME
