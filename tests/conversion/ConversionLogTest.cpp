/*
 * Tests the conversion log's free functions: the text of each kind of line and how KindOfLine
 * sorts lines by their opening marker, the day log's name from the local date, and appending
 * CRLF-ended lines. It also covers how the day log is written: AppendLogLine throws
 * std::runtime_error naming the file, while AppendToDayLog and LogAndTell return a reason string
 * instead. LogAndTell must write each line before passing it to its callback, and must still pass
 * every line on when the log cannot be written. Further cases check that links and FIFOs are
 * refused, that the file's mode follows the folder's, and that a held lock never blocks an append.
 */
#include "conversion/ConversionLog.h"
#include "fixtures/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <sys/file.h>
#include <fstream>
#include <sys/stat.h>
#include <vector>

using namespace pellucor::conversion;
using pellucor::fixtures::readFile;

namespace {
// Builds a time_t for a local wall-clock hour, so the date expectations hold in any time zone.
// tm_isdst = -1 lets mktime decide whether daylight saving applies, so 10:00 on 2024-03-15 stays
// 10:00 local either way.
std::time_t localTime(int year, int month, int day, int hour) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_isdst = -1;
    return std::mktime(&t);
}
}  // namespace

TEST(ConversionLog, LineFormats) {
    EXPECT_EQ(MemoLoadLine("14:03:27", "clip.avi"), "[14:03:27]Load: clip.avi [Success]");
    EXPECT_EQ(MemoConvertLine("14:03:27", "clip.mp4"), "[14:03:27]Convert to: clip.mp4 [Success]");
    EXPECT_EQ(ErrorLine("Cannot open input"), "[Error message]: Cannot open input");
}

// A reader that marks errors and warnings tells the lines apart by what begins them, never by
// a name inside them.
TEST(ConversionLog, KindsOfLines) {
    // Only pictures is set, which gives WarningLine one damage to report; this case needs only
    // that the result begins with the warning marker.
    pellucor::engine::InputDamage hurt;
    hurt.pictures = 2;
    const struct {
        std::string line;
        LineKind kind;
    } cases[] = {
        {ErrorLine("open input 'a.avi': Invalid data"), LineKind::Error},
        {WarningLine("a.avi", hurt), LineKind::Warning},
        {LoadLine("/in/[Error message]: a.avi"), LineKind::Other},
        {MemoLoadLine("14:03:27", "[Warning]: a.avi"), LineKind::Other},
        {SaveLine("/out/a.mp4"), LineKind::Other},
        {"Task End", LineKind::Other},
    };
    // The third and fourth cases carry the error and warning markers inside a path. They must
    // still be Other, because only a line's start decides its kind.
    for (const auto& c : cases) EXPECT_EQ(KindOfLine(c.line), c.kind) << c.line;
}

TEST(ConversionLog, DailyFileNameFromTheLocalDate) {
    const std::time_t march15 = localTime(2024, 3, 15, 10);
    // The name is a two-digit year, month and day: 2024-03-15 gives 24-03-15. A trailing slash on
    // the folder yields the same path.
    EXPECT_EQ(LogFilePath("/logs", march15), "/logs/24-03-15.log");
    EXPECT_EQ(LogFilePath("/logs/", march15), "/logs/24-03-15.log");
    // 23:00 on 2031-12-01 still names 31-12-01, so the date is read as a local date.
    EXPECT_EQ(LogFilePath("/logs", localTime(2031, 12, 1, 23)), "/logs/31-12-01.log");
}

TEST(ConversionLog, LongTimeHasSeconds) {
    // The exact layout may vary, so only the hour 14 and the zero minutes and seconds "00:00" are
    // required.
    const std::string t = LongTimeText(localTime(2024, 3, 15, 14));
    EXPECT_NE(t.find("14"), std::string::npos) << t;
    EXPECT_NE(t.find("00:00"), std::string::npos) << t;
}

TEST(ConversionLog, AppendCreatesThenKeepsEarlierLines) {
    pellucor::fixtures::TempDir dir;
    const auto file = dir.path() / "24-03-15.log";
    // Every line ends in CRLF, even an empty one, and each append keeps what the file already
    // holds.
    AppendLogLine("Start: [10:00:00]", file.string());
    EXPECT_EQ(readFile(file), "Start: [10:00:00]\r\n");
    AppendLogLine("Load: /in/a.avi [Success]", file.string());
    AppendLogLine("", file.string());
    EXPECT_EQ(readFile(file), "Start: [10:00:00]\r\nLoad: /in/a.avi [Success]\r\n\r\n");
}

TEST(ConversionLog, AMissingOrReadOnlyFolderRaisesWithTheFileName) {
    pellucor::fixtures::TempDir dir;
    // The parent folder "gone" never exists, so the open fails; the exception text must contain
    // the full path.
    const std::string missing = (dir.path() / "gone" / "x.log").string();
    try {
        AppendLogLine("line", missing);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
}

// Whoever is told a line (the terminal, the window, a script reading them) can find it in the
// log, and finds the log's writer done with it. A log that cannot be written still lets every
// line be told, and says why.
TEST(ConversionLog, ALineIsToldOnceItIsInTheDayLog) {
    pellucor::fixtures::TempDir dir;
    const std::string log = LogFilePath(dir.path().string(), std::time(nullptr));
    std::vector<std::string> told;
    // The callback reads the log each time it is called, which proves the line, with its CRLF, is
    // already on disk when it is told.
    const auto tell = [&](const std::string& line) {
        EXPECT_NE(readFile(log).find(line + "\r\n"), std::string::npos) << line << " was told before it was logged";
        told.push_back(line);
    };
    const std::vector<std::string> lines{"Start: [10:00:00]", "Load: /in/a.avi [Success]"};
    // An empty return means the log was written without error.
    EXPECT_EQ(LogAndTell(lines, dir.path().string(), tell), "");
    EXPECT_EQ(told, lines);
    EXPECT_EQ(readFile(log), "Start: [10:00:00]\r\nLoad: /in/a.avi [Success]\r\n");

    told.clear();
    const std::string gone = (dir.path() / "gone").string();
    // With a missing folder, LogAndTell returns a reason that names the folder, and the callback
    // still gets both lines in order.
    const std::string why = LogAndTell(lines, gone, [&](const std::string& line) { told.push_back(line); });
    EXPECT_NE(why.find(gone), std::string::npos) << why;
    EXPECT_EQ(told, lines);
}

// The day log lies in a folder others may write to: a link or a FIFO put there in its place is
// refused with the reason, and never followed or waited on.
TEST(ConversionLog, TheDayLogIsNeverALinkOrAnythingButAFile) {
    pellucor::fixtures::TempDir dir;
    const auto victim = dir.path() / "victim.txt";
    // The victim file's known content must survive every case, which shows no link was written
    // through.
    std::ofstream(victim) << "mine\n";
    const std::string log = LogFilePath(dir.path().string(), std::time(nullptr));
    struct Case {
        const char* name;
        std::function<void()> plant;
        const char* why;
    } cases[] = {
        {"a link to another file", [&] { std::filesystem::create_symlink(victim, log); }, "symbolic link"},
        {"a dangling link", [&] { std::filesystem::create_symlink(dir.path() / "nowhere", log); }, "symbolic link"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); }, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes whatever the previous case planted, so each plant starts with no file at the
        // log's path.
        std::filesystem::remove(log);
        c.plant();
        // AppendToDayLog reports a refusal through its returned string rather than by throwing.
        // The string must name the log path and the kind of refusal.
        const std::string why = AppendToDayLog("Start: [10:00:00]", dir.path().string());
        EXPECT_NE(why.find(log), std::string::npos) << why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        EXPECT_EQ(readFile(victim), "mine\n");
        // The dangling link's target must not exist afterwards, so the link was not followed to
        // create it.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere"));
    }
}

TEST(ConversionLog, WarningLinesSayWhatWasLeftOutAndHowFarTheFileWent) {
    pellucor::engine::InputDamage cut;
    cut.declaredSeconds = 10;
    cut.readSeconds = 0.87;
    pellucor::engine::InputDamage hurt;
    hurt.pictures = 1;
    hurt.soundPackets = 3;
    hurt.silenceSeconds = 0.0784;
    pellucor::engine::InputDamage gap;
    gap.silenceSeconds = 0.5;
    gap.readError = "Invalid data found when processing input";
    EXPECT_EQ(WarningLine("cut.avi", cut), "[Warning]: cut.avi: the file ends at 0.87 s of its 10.00 s");
    EXPECT_EQ(WarningLine("/in/a\nb.avi", hurt),
              "[Warning]: /in/a\\nb.avi: 1 damaged picture left out, 3 damaged sound packets replaced by 0.08 s of "
              "silence");
    EXPECT_EQ(WarningLine("x.avi", gap),
              "[Warning]: x.avi: 0.50 s of missing sound replaced by silence, reading stopped early: Invalid data "
              "found when processing input");
    pellucor::engine::InputDamage lost;
    lost.streamsLeftOut = {"the sound (codec tag 0x7A7A)"};
    EXPECT_EQ(WarningLine("x.avi", lost),
              "[Warning]: x.avi: the sound (codec tag 0x7A7A) cannot be decoded and is left out");
    EXPECT_TRUE(lost.any());
    EXPECT_FALSE(pellucor::engine::InputDamage{}.any());
}

// The day log is read by whom its folder lets list it, no one else.
TEST(ConversionLog, ANewDayLogIsReadableAsItsFolderIs) {
    // Fixes the umask so the expected modes do not depend on the caller's; the old value is
    // restored at the end. The owner always has read and write, and others get read only where the
    // folder grants read: 0750 gives 0640, 0711 gives 0600, and 0777 gives 0644.
    const mode_t before = ::umask(022);
    const struct {
        mode_t folder, log;
    } cases[] = {{0700, 0600}, {0750, 0640}, {0755, 0644}, {0711, 0600}, {0777, 0644}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.folder));
        pellucor::fixtures::TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), c.folder), 0);
        const std::string log = LogFilePath(dir.path().string(), std::time(nullptr));
        EXPECT_EQ(AppendToDayLog("Start: [10:00:00]", dir.path().string()), "");
        struct stat st {};
        ASSERT_EQ(::stat(log.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.log);
    }
    ::umask(before);
}

// Anyone who can read the log can take its lock and keep it: a line still goes in, whole, and
// at once (the guard only keeps a waiting append from hanging the test).
TEST(ConversionLog, ALockSomeoneElseKeepsNeitherStopsNorLosesALine) {
    pellucor::fixtures::TempDir dir;
    const auto file = dir.path() / "24-03-15.log";
    AppendLogLine("Start: [10:00:00]", file.string());
    // The lock is taken through a read-only descriptor, so read access alone is enough to hold it
    // exclusively.
    const int held = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // The append runs on another thread, so a blocked append shows up as a timeout rather than a
    // hung test.
    auto append = std::async(std::launch::async, [&] { AppendLogLine("Load: /in/a.avi [Success]", file.string()); });
    const bool done = append.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    ::close(held);  // lets a waiting append end
    // get() rethrows any exception the append raised.
    append.get();
    EXPECT_TRUE(done) << "the append waited for the lock";
    EXPECT_EQ(readFile(file), "Start: [10:00:00]\r\nLoad: /in/a.avi [Success]\r\n");
}
