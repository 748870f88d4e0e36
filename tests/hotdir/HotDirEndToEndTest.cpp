// The monitor for real: inotify, the real file probes and the real clock. A file copied slowly
// into a sub-directory tree that appears with it is delivered exactly once, after the copier has
// closed it, under the name it has on disk. Nothing here measures time; the waits only bound how
// long a broken monitor can keep the test from failing.
#include "../conversion/RecordingVideoEdit.h"
#include "RealClockScheduler.h"
#include "fixtures/TempDir.h"
#include "hotdir/HotDirMode.h"
#include "hotdir/MonitorHub.h"
#include "hotdir/uHotDir.h"
#include "settings/cdSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sys/inotify.h>
#include <thread>
#include <vector>

using namespace pellucor;
using namespace pellucor::hotdir;
namespace fs = std::filesystem;

namespace {

// Copies like a slow network copy: the file is created, filled in pieces with pauses, closed.
class SlowCopier {
public:
    SlowCopier(fs::path target, int pieces)
        : thread_([this, target, pieces] {
              fs::create_directories(target.parent_path());
              std::ofstream out(target, std::ios::binary);
              for (int i = 0; i < pieces; ++i) {
                  out << std::string(64 * 1024, static_cast<char>('a' + i % 26)) << std::flush;
                  std::this_thread::sleep_for(std::chrono::milliseconds(150));
              }
              out.close();
              closed = true;
          }) {}
    ~SlowCopier() { thread_.join(); }
    std::atomic<bool> closed{false};

private:
    std::thread thread_;
};

TEST(HotDirEndToEnd, SlowCopyIntoNewSubDirectoriesIsDeliveredOnceAfterItIsClosed) {
    fs::path in;
    fixtures::TempDir dir;
    in = dir / "In Box";
    fs::create_directory(in);
    test::RealClockScheduler clock;
    MonitorHub hub(clock);
    DirectoryMonitor monitor(hub);

    struct Delivery {
        std::string path;
        bool copierClosed;
    };
    std::vector<Delivery> delivered;
    std::atomic<bool>* firstClosed = nullptr;
    std::atomic<bool>* secondClosed = nullptr;
    monitor.Start("  " + in.string() + " ", ".avi", true, [&](const std::string& path) {
        const bool first = path.find("Clip One") != std::string::npos;
        std::atomic<bool>* closed = first ? firstClosed : secondClosed;
        delivered.push_back({path, closed && closed->load()});
    });
    EXPECT_EQ(monitor.Directory, in.string());

    const fs::path first = in / "Day 1" / "Morning" / "Clip One.AVI";
    const fs::path second = in / "second.avi";
    {
        SlowCopier copier(first, 12);
        firstClosed = &copier.closed;
        std::ofstream(in / "Day 1" / "notes.txt").put('x');  // not a video: never delivered
        ASSERT_TRUE(clock.runUntil([&] { return !delivered.empty(); }, std::chrono::seconds(60)))
            << "the copied file never arrived";
    }
    {
        // A later file: by the time it arrives, any second delivery of the first would have too.
        SlowCopier copier(second, 3);
        secondClosed = &copier.closed;
        ASSERT_TRUE(clock.runUntil([&] { return delivered.size() >= 2; }, std::chrono::seconds(60)))
            << "the second file never arrived";
    }
    monitor.Stop();

    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].path, first.string());
    EXPECT_TRUE(delivered[0].copierClosed) << "handed over while the copier still held it";
    EXPECT_EQ(delivered[1].path, second.string());
    EXPECT_TRUE(delivered[1].copierClosed);
    EXPECT_EQ(hub.ReadyCount(), 0u);
}

}  // namespace

// The mode with a sub-folder the kernel refuses to watch: the day log and the user hear of it,
// naming the folder and the cause, and a file that arrives there is converted all the same.
TEST(HotDirEndToEnd, AFolderThatCannotBeWatchedIsLoggedAndItsFilesStillConvert) {
    fixtures::TempDir dir;
    for (auto d : {"in/full", "out", "log"}) fs::create_directories(dir / d);
    test::RealClockScheduler clock;
    MonitorHub hub(clock);
    auto source = std::make_unique<platform::DirectoryChangeSource>([](int fd, const char* path, std::uint32_t mask) {
        if (std::string(path).find("/full") != std::string::npos) {
            errno = ENOSPC;
            return -1;
        }
        return ::inotify_add_watch(fd, path, mask);
    });
    DirectoryMonitor monitor(hub, std::move(source));
    test::RecordingVideoEdit edit(clock);
    TcdSettings settings;
    settings.RegistryKey.clear();  // nothing of this test reaches the user's hive
    HotDirMode mode(clock, edit, settings, monitor);
    std::vector<std::string> problems;
    mode.OnProblem = [&](const std::string& text) { problems.push_back(text); };
    ASSERT_EQ(mode.Run({(dir / "in").string(), (dir / "out").string(), (dir / "log").string(), true}),
              RunRefusal::None);

    std::ofstream(dir / "in" / "full" / "clip.avi") << "an AVI as far as the monitor cares";
    ASSERT_TRUE(clock.runUntil([&] { return edit.starts == 1; }, std::chrono::seconds(60)))
        << "the file in the unwatched folder was never converted";
    EXPECT_EQ(edit.Output_File_Name, (dir / "out" / "full" / "clip.mpeg").string());
    const std::string expected = "Cannot watch the folder '" + (dir / "in" / "full").string() +
                                 "': the system's limit of watched folders is reached (raise the "
                                 "fs.inotify.max_user_watches setting)";
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind(expected, 0), 0u) << problems[0];
    std::string log;
    for (const auto& e : fs::directory_iterator(dir / "log")) log += fixtures::readFile(e.path());
    EXPECT_EQ(log.rfind("[Error message]: " + problems[0] + "\r\nStart: [", 0), 0u) << log;
    mode.End();
}
