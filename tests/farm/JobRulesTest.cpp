// The farm's rules that need no running farm: queue addresses, the paths a job may name, the
// file-system kinds that are polled, the tree's first look, the Finish written once, and the
// queue's own bookkeeping (one job per version of a file, numbered output names) on a real Redis.
#include "FarmProcesses.h"
#include "conversion/ConversionLog.h"
#include "editor/ProfilePage.h"
#include "farm/FinishLog.h"
#include "farm/JobCheck.h"
#include "farm/JobPaths.h"
#include "farm/JobQueue.h"
#include "farm/QueueAddress.h"
#include "farm/TreeChangeSource.h"
#include "hotdir/ChangeDecoder.h"
#include "platform/ChangeRecords.h"
#include "platform/FileSystemKind.h"
#include "platform/SharedLock.h"
#include "settings/OutputFormats.h"
#include "settings/Presets.h"
#include "settings/cdSettings.h"

#include <array>
#include <fstream>
#include <map>
#include <set>
#include <thread>

namespace pellucor::test {
namespace {

TEST(QueueUrl, ReadsEveryFormAndNeverRepeatsAPassword) {
    struct Case {
        const char* url;
        const char* host;
        int port;
        const char* socket;
        const char* user;
        const char* password;
        const char* stream;
        const char* shown;
    };
    const Case cases[] = {
        {"redis://queue.lan/farm", "queue.lan", 6379, "", "", "", "farm", "redis://queue.lan:6379/farm"},
        {"redis://:secret@host:7000/farm", "host", 7000, "", "", "secret", "farm", "redis://:***@host:7000/farm"},
        {"redis://user:p@ss@host/farm", "host", 6379, "", "user", "p@ss", "farm", "redis://user:***@host:6379/farm"},
        {"redis://user@host/farm", "host", 6379, "", "user", "", "farm", "redis://user@host:6379/farm"},
        {"redis://[::1]:6380/farm", "::1", 6380, "", "", "", "farm", "redis://[::1]:6380/farm"},
        {"redis+unix:///run/redis/redis.sock/farm", "", 6379, "/run/redis/redis.sock", "", "", "farm",
         "redis+unix:///run/redis/redis.sock/farm"},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto a = farm::ParseQueueUrl(c.url, why);
        ASSERT_TRUE(a) << c.url << ": " << why;
        EXPECT_EQ(a->host, c.host) << c.url;
        EXPECT_EQ(a->port, c.port) << c.url;
        EXPECT_EQ(a->socket, c.socket) << c.url;
        EXPECT_EQ(a->user, c.user) << c.url;
        EXPECT_EQ(a->password, c.password) << c.url;
        EXPECT_EQ(a->stream, c.stream) << c.url;
        EXPECT_EQ(a->text(), c.shown) << c.url;
    }
    for (const char* bad : {"http://host/farm", "redis://host", "redis://:secret@host:port/farm",
                            "redis://:secret@[::1/farm", "redis://:secret@/farm", "redis+unix://relative/farm"}) {
        std::string why;
        EXPECT_FALSE(farm::ParseQueueUrl(bad, why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
        EXPECT_EQ(why.find("secret"), std::string::npos) << why;
    }
}

TEST(JobPath, OnlyPlainRelativePathsInsideTheirFolder) {
    const std::pair<std::string, bool> cases[] = {
        {"clip.avi", true},
        {"a/b/clip.avi", true},
        {"../in/clip.avi", false},
        {"a/../../x", false},
        {"/etc/passwd", false},
        {"a//b", false},
        {"./a", false},
        {"", false},
        {std::string("a\0b", 3), false},
        {std::string(300, 'x'), false},
        {std::string(5000, 'x'), false},
    };
    for (const auto& [path, plain] : cases)
        EXPECT_EQ(farm::RelativePathProblem(path).empty(), plain) << path.substr(0, 40);

    fixtures::TempDir dir;
    fs::create_directories(dir / "out");
    fs::create_directories(dir / "elsewhere");
    fs::create_symlink(dir / "elsewhere", dir / "out" / "link");
    std::string why;
    EXPECT_EQ(farm::OutputInside((dir / "out").string(), "sub/deeper/clip.mpeg", why),
              (dir / "out" / "sub/deeper/clip.mpeg").string());
    EXPECT_TRUE(fs::is_directory(dir / "out" / "sub" / "deeper"));
    EXPECT_FALSE(farm::OutputInside((dir / "out").string(), "link/made/clip.mpeg", why));
    EXPECT_NE(why.find("leads outside"), std::string::npos) << why;
    EXPECT_FALSE(fs::exists(dir / "elsewhere" / "made")) << "nothing made through the link";
    EXPECT_FALSE(farm::OutputInside((dir / "out").string(), "../clip.mpeg", why));
}

farm::QueuedJob jobFor(OutputFormat format, std::map<std::string, std::string> profile) {
    farm::QueuedJob job;
    job.fields = {{"path", "clip.avi"},
                  {"size", "1"},
                  {"modified", "1.000000000"},
                  {"queued", "1"},
                  {"tree", "abc"},
                  {"output", std::string("clip") + Traits(format).extension},
                  {"profile:PageIndex", std::to_string(IndexOf(format))}};
    for (const auto& [name, value] : profile) job.fields["profile:" + name] = value;
    return job;
}

// A profile value is what the editor could have stored: numbers in its list's range, or for the
// frame rates of the formats that hand it to the engine as text, "Same as source".
TEST(JobCheck, ProfileValuesAreWhatTheEditorOffers) {
    struct Case {
        OutputFormat format;
        const char* name;
        const char* value;
        bool accepted;
    } cases[] = {
        {OutputFormat::MP4, "MP4FrameRate", "30", true},
        {OutputFormat::MP4, "MP4FrameRate", "Same as source", true},
        {OutputFormat::MOV, "MOVFrameRate", "Same as source", true},
        {OutputFormat::MP4, "MP4FrameRate", "same as source", false},
        {OutputFormat::MPEG, "MPEGFrameRate", "1000", false},
        {OutputFormat::WMV, "WMVFramerate", "Same as source", false},
        {OutputFormat::MP4, "MP4Width", "0", true},
        {OutputFormat::MP4, "MP4Width", "40", false},
        {OutputFormat::MP4, "MP4Height", "1080", true},
        {OutputFormat::WMV, "WMVWidth", "0", false},  // its list has no "Original"
        {OutputFormat::WMV, "WMVPeakBitrate", "100000", true},
        {OutputFormat::WMV, "WMVPeakBitrate", "100001", false},
        {OutputFormat::WMV, "WMVVedioMode", "2", true},
        {OutputFormat::WMV, "WMVVedioMode", "3", false},
        {OutputFormat::MP3, "MP3Bitrate", "24", false},
        {OutputFormat::WEBM, "WEBMFrameRate", "Same as source", true},
        {OutputFormat::WEBM, "WEBMAudioFrequency", "96000", false},
        {OutputFormat::WEBM, "WEBMTragetBitrate", "20000", false},
    };
    for (const auto& c : cases) {
        TcdSettings scratch;
        const std::string why = farm::CheckJob(jobFor(c.format, {{c.name, c.value}}), scratch);
        EXPECT_EQ(why.empty(), c.accepted) << c.name << " '" << c.value << "': " << why;
    }
}

// The check knows no format by name: every format's page rows limit its values, and what each
// of its presets stores passes.
TEST(JobCheck, EveryFormatsValuesAreCheckedByItsPageRows) {
    for (OutputFormat format : kOutputFormats) {
        int limited = 0;
        for (std::string_view property : editor::PageProperties(format)) {
            const std::string name(property);
            for (const char* wrong : {"-1", "99999999"}) {
                if (editor::EditorCouldStore(name, wrong)) continue;
                ++limited;
                TcdSettings scratch;
                const std::string why = farm::CheckJob(jobFor(format, {{name, wrong}}), scratch);
                EXPECT_NE(why.find("outside what the editor allows"), std::string::npos) << name << ": " << why;
            }
        }
        EXPECT_GT(limited, 0) << Traits(format).name;

        for (int item = 0; item < PresetCount(format); ++item) {
            TcdSettings preset;
            ApplyPreset(preset, format, item);
            std::map<std::string, std::string> profile;
            for (std::string_view property : editor::PageProperties(format)) {
                const std::string name(property);
                profile[name] = preset.propertyText(*preset.FindPublishedProperty(name));
            }
            TcdSettings scratch;
            EXPECT_EQ(farm::CheckJob(jobFor(format, profile), scratch), "")
                << Traits(format).name << " preset " << item;
        }
    }
}

TEST(NetworkFileSystem, KindsWhoseWritesInotifyDoesNotSee) {
    EXPECT_EQ(platform::NetworkFileSystemName(0x6969), "nfs");
    EXPECT_EQ(platform::NetworkFileSystemName(0xFF534D42), "cifs");
    EXPECT_EQ(platform::NetworkFileSystemName(0xFE534D42), "smb2");
    EXPECT_EQ(platform::NetworkFileSystemName(0xEF53), "") << "ext4";
    EXPECT_EQ(platform::NetworkFileSystemName(0x01021994), "") << "tmpfs";
    fixtures::TempDir dir;
    EXPECT_EQ(platform::NetworkFileSystemOf(dir.path().string()), "");
}

// Names the source reports in one read.
std::set<std::string> readNames(farm::TreeChangeSource& source) {
    std::array<std::uint8_t, platform::ChangeBufferSize> buffer{};
    std::uint32_t used = 0;
    std::set<std::string> names;
    if (!source.Read(buffer, used)) return names;
    hotdir::ProcessChanges(buffer, used, [&](std::uint32_t, std::string_view name) { names.emplace(name); });
    return names;
}

TEST(TreeChangeSource, ReportsWhatIsThereFirstThenWhatChanges) {
    fixtures::TempDir dir;
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "a.avi") << "a";
    std::ofstream(dir / "sub" / "b.avi") << "b";
    farm::TreeChangeSource source(nullptr, std::chrono::milliseconds(10));
    source.Open(dir.path().string(), true, 0x53);
    EXPECT_EQ(readNames(source), (std::set<std::string>{"a.avi", "sub/b.avi"}));
    std::ofstream(dir / "c.avi") << "c";
    std::ofstream(dir / "a.avi", std::ios::app) << "more";
    EXPECT_EQ(readNames(source), (std::set<std::string>{"a.avi", "c.avi"}));
    source.Wake();
    EXPECT_TRUE(readNames(source).empty());
    source.Close();
}

TEST(FinishLog, TheRecordIsWrittenOnceWhoeverWritesIt) {
    fixtures::TempDir dir;
    std::ofstream(dir / "earlier.txt") << "x";
    const farm::FinishRecord record =
        farm::NewFinishRecord(dir.path().string(), {conversion::SaveLine("/out/clip.mpeg"), "Finish: [10:00:00]"});
    {
        const platform::SharedLock other((dir / ".pellucor-farm.lock").string());
        EXPECT_EQ(farm::WriteFinishOnce(dir.path().string(), record), farm::FinishWrite::LockBusy)
            << "never waits for another writer";
        EXPECT_FALSE(fs::exists(dir / record.logName));
    }
    EXPECT_EQ(farm::WriteFinishOnce(dir.path().string(), record), farm::FinishWrite::Written);
    EXPECT_EQ(farm::WriteFinishOnce(dir.path().string(), record), farm::FinishWrite::There)
        << "a second writer finds it";
    const std::string log = fixtures::readFile(dir / record.logName);
    EXPECT_EQ(countOf(log, "Finish: ["), 1u) << log;
    EXPECT_EQ(countOf(log, "Save to: /out/clip.mpeg [Success]\r\n"), 1u) << log;
    farm::FinishRecord hostile = record;
    hostile.logName = "../escape.log";
    EXPECT_THROW(farm::WriteFinishOnce(dir.path().string(), hostile), std::runtime_error);
}

class QueueBookkeeping : public ::testing::Test {
protected:
    fixtures::TempDir dir;
    RedisServer redis{dir / "redis", false};
    farm::RedisConnection connection{redis.address()};
    farm::JobQueue queue{connection};
    farm::Added add(const std::string& path, const std::string& size, const std::string& request) {
        return queue.add({path, size, "1.000000000", path.substr(0, path.rfind('.')), ".mpeg", request},
                         {{"path", path}, {"size", size}});
    }
};

TEST_F(QueueBookkeeping, OneJobPerVersionOfAFileHoweverOftenItIsSent) {
    EXPECT_TRUE(add("a.avi", "10", "r1").queued);
    EXPECT_TRUE(add("a.avi", "10", "r1").queued) << "the same add sent again: its answer again";
    EXPECT_FALSE(add("a.avi", "10", "r2").queued) << "a second look at the same version";
    EXPECT_EQ(connection.command({"XLEN", "jobs"}).integer, 1);
    EXPECT_TRUE(add("a.avi", "11", "r3").queued) << "a new version";
    queue.ensureGroup();
    const auto taken = queue.take("w", std::chrono::seconds(60));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->job.field("size"), "11") << "the old version's job is dropped, not handed out";
    EXPECT_FALSE(queue.take("w", std::chrono::seconds(60)));
}

// A silent worker's job is taken over however many jobs other workers hold before it (one look
// of XAUTOCLAIM covers ten).
TEST_F(QueueBookkeeping, ASilentWorkersJobIsTakenOverBehindManyHeldOnes) {
    queue.ensureGroup();
    for (int i = 0; i < 12; ++i) {
        add("held" + std::to_string(i) + ".avi", "1", "r" + std::to_string(i));
        ASSERT_TRUE(queue.take("busy", std::chrono::seconds(60)));
    }
    add("late.avi", "1", "r-late");
    const auto lost = queue.take("silent", std::chrono::seconds(60));
    ASSERT_TRUE(lost);
    connection.command({"XCLAIM", "jobs", "pellucor-workers", "silent", "0", lost->job.id, "IDLE", "600000", "JUSTID"});
    const auto taken = queue.take("rescuer", std::chrono::seconds(60));
    ASSERT_TRUE(taken) << "the silent worker's job, behind twelve held ones";
    EXPECT_EQ(taken->job.id, lost->job.id);
}

TEST_F(QueueBookkeeping, OutputNamesAreNumberedAndKeptPerFile) {
    EXPECT_EQ(add("sub/a.avi", "1", "r1").output, "sub/a.mpeg");
    EXPECT_EQ(add("sub/a.AVI", "1", "r2").output, "sub/a (2).mpeg");
    EXPECT_EQ(add("sub/a.av", "1", "r3").output, "sub/a (3).mpeg");
    EXPECT_EQ(add("sub/a.AVI", "2", "r4").output, "sub/a (2).mpeg") << "a new version keeps its name";
    EXPECT_EQ(add("other/a.avi", "1", "r5").output, "other/a.mpeg");
}

TEST_F(QueueBookkeeping, WorkersSilentForLongAreForgotten) {
    queue.ensureGroup();
    add("a.avi", "1", "r1");
    ASSERT_TRUE(queue.take("gone", std::chrono::seconds(60)));
    connection.command({"HSET", "jobs:workers", "gone", "1000 it could not see the share"});
    connection.command({"HSET", "jobs:workers", "garbled", "yesterday"});
    queue.seen("alive", "", std::chrono::seconds(3600));
    const farm::QueueStatus status = queue.status();
    ASSERT_EQ(status.workers.size(), 1u);
    EXPECT_EQ(status.workers[0].name, "alive");
    EXPECT_EQ(status.running.size(), 1u) << "a consumer with a job pending stays in the group";
    connection.command({"XGROUP", "CREATECONSUMER", "jobs", "pellucor-workers", "idle"});
    std::this_thread::sleep_for(20ms);
    queue.seen("alive", "", std::chrono::seconds(0));
    std::set<std::string> consumers;
    for (const farm::RedisValue& c : connection.command({"XINFO", "CONSUMERS", "jobs", "pellucor-workers"}).elements)
        consumers.insert(c.at(1).text);
    EXPECT_EQ(consumers, (std::set<std::string>{"gone"})) << "the idle one without jobs is forgotten";
}

}  // namespace
}  // namespace pellucor::test
