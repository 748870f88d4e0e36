// The hot-directory mode on the manual clock: the checks of Run, the order of conversions, the
// mirrored output tree, the daily log lines and the mended failure paths. The component is a
// recorder; the monitor is real but fed by the test through the mode's HotDirFileReady.
#include "../conversion/RecordingVideoEdit.h"
#include "ManualScheduler.h"
#include "conversion/JobEvents.h"
#include "conversion/OutputFolder.h"
#include "conversion/OutputName.h"
#include "fixtures/TempDir.h"
#include "hotdir/HotDirMode.h"
#include "hotdir/MonitorHub.h"
#include "hotdir/Unfinished.h"
#include "hotdir/uHotDir.h"
#include "settings/cdSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace pellucor;
using namespace pellucor::hotdir;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

struct HotDirModeTest : ::testing::Test {
    fixtures::TempDir dir;
    test::ManualScheduler scheduler;
    test::RecordingVideoEdit edit{scheduler};
    TcdSettings settings;
    MonitorHub hub{scheduler};
    DirectoryMonitor monitor{hub};
    HotDirMode mode{scheduler, edit, settings, monitor};
    std::vector<std::string> problems;
    HotDirFolders folders;

    void SetUp() override {
        settings.RegistryKey.clear();  // nothing of these tests reaches the user's hive
        for (auto d : {"in/A/B", "out", "log"}) fs::create_directories(dir / d);
        for (auto f : {"A/B/one.avi", "two.avi", "a.avi", "a.av", "a.a", "b.avi", "clip.avi", "bad.avi", "good.avi"})
            std::ofstream(dir / "in" / f) << "a video";
        folders = {(dir / "in").string(), (dir / "out").string(), (dir / "log").string(), true};
        mode.OnProblem = [this](const std::string& p) { problems.push_back(p); };
        settings.PageIndex = 0;
    }
    void TearDown() override { mode.End(); }

    std::string in(const std::string& rel) { return (dir / "in" / rel).string(); }
    // A file that the monitor found complete, handed to the mode. The files are made before the
    // mode runs (SetUp), so the real monitor has nothing to report of its own.
    void arrive(const std::string& path) { mode.HotDirFileReady(path); }
    std::string out(const std::string& rel) { return (dir / "out" / rel).string(); }
    std::vector<std::string> logLines() {
        std::vector<std::string> lines;
        for (auto& e : fs::directory_iterator(dir / "log")) {
            std::ifstream f(e.path());
            std::string line;
            while (std::getline(f, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                // Times are the clock's: blank them so lines compare exactly.
                const auto open = line.find(": [");
                if (open != std::string::npos && line.back() == ']' &&
                    (line.rfind("Start", 0) == 0 || line.rfind("Finish", 0) == 0))
                    line = line.substr(0, open) + ": [t]";
                lines.push_back(line);
            }
        }
        return lines;
    }
    // The component's events of a job that read its source: start, then stop.
    void finish(bool completed = true) {
        edit.completed = completed;
        mode.VideoEditStart();
        mode.VideoEditStop();
    }
};

}  // namespace

TEST(HotDirFolderRules, OutputInsideInputIsComparedByCanonicalPaths) {
    fixtures::TempDir dir;
    for (auto d : {"in", "in/converted", "data/in/out", "out"}) fs::create_directories(dir / d);
    fs::create_directory_symlink(dir / "in", dir / "link-to-in");
    struct Case {
        const char* name;
        std::string inner, outer;
        bool inside;
    } cases[] = {
        {"same folder", "in", "in", true},
        {"same with slash", "in/", "in", true},
        {"child", "in/converted", "in", true},
        {"dot-dot back inside", "out/../in/converted", "in", true},
        {"through a link", "link-to-in/converted", "in", true},
        {"name prefix only", "inbox", "in", false},
        {"input text inside output text", "data/in/out", "in", false},
        {"parent", "in", "in/converted", false},
        {"sibling", "out", "in", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSameOrInside((dir / c.inner).string(), (dir / c.outer).string()), c.inside) << c.name;
}

TEST(HotDirFolderRules, RelativeFileNameKeepsCaseAndFallsBackToTheName) {
    EXPECT_EQ(conversion::RelativeFileName("/In/Day1/Clip.avi", "/In"), "Day1/Clip.avi");
    EXPECT_EQ(conversion::RelativeFileName("/In/Day1/Clip.avi", "/In/"), "Day1/Clip.avi");
    EXPECT_EQ(conversion::RelativeFileName("/in/Day1/Clip.avi", "/In"), "Clip.avi");
    EXPECT_EQ(conversion::RelativeFileName("/other/clip.avi", "/In"), "clip.avi");
}

// A name with a blank at its end names that folder when it exists; only where it does not is the
// blank taken for a slip of the hand.
TEST(HotDirFolderRules, AFolderIsTakenAsNamedWhenItExistsAndTrimmedWhenItDoesNot) {
    fixtures::TempDir dir;
    std::filesystem::create_directories(dir / "in ");
    std::filesystem::create_directories(dir / "out");
    const std::string spaced = (dir / "in ").string(), plain = (dir / "out").string();
    EXPECT_EQ(conversion::FolderAsNamed(spaced), spaced);
    EXPECT_EQ(conversion::FolderAsNamed(plain + " "), plain);
    EXPECT_EQ(conversion::FolderAsNamed(" " + plain), plain);
    EXPECT_EQ(conversion::RelativeFileName(spaced + "/day/clip.avi", spaced), "day/clip.avi");
    EXPECT_EQ(conversion::RelativeFileName(plain + "/day/clip.avi", plain + " "), "day/clip.avi");
}

// A stop's record names its files so that the next Run finds them again, whatever their names
// hold; only the newest day log's last record counts, and a Resume line ends its claim.
TEST(HotDirStopRecord, TheNextRunFindsTheFilesTheLastStopLeft) {
    fixtures::TempDir dir;
    const std::vector<std::string> left{"/in/a.avi", "/in/x\nStop: [forged].avi", "/in/\\back\xff.avi"};
    const auto write = [&](const std::string& name, const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        std::ofstream(dir / name, std::ios::binary | std::ios::app) << text;
    };
    EXPECT_EQ(LastUnfinished(dir.path().string()), std::vector<std::string>{}) << "no log yet";
    write("24-03-14.log", StopRecord({"/in/older.avi"}, "09:00:00"));
    write("24-03-15.log", {"Start: [10:00:00]", "Load: /in/a.avi [Success]"});
    EXPECT_EQ(LastUnfinished(dir.path().string()), std::vector<std::string>{})
        << "the newest log has no stop record: the older one was taken up on a day between";
    write("24-03-15.log", StopRecord(left, "10:00:05"));
    write("24-03-15.log", {"Finish: [10:00:06]"});
    EXPECT_EQ(LastUnfinished(dir.path().string()), left);
    write("not-a-day.log", StopRecord({"/in/stranger.avi"}, "10:00:07"));
    EXPECT_EQ(LastUnfinished(dir.path().string()), left) << "a file not named as a day log was read";
    write("24-03-15.log", {ResumeLine(left.size(), "10:01:00")});
    EXPECT_EQ(LastUnfinished(dir.path().string()), std::vector<std::string>{});
}

TEST_F(HotDirModeTest, RunRefusesMissingFoldersAndAnOutputInsideTheInput) {
    struct Case {
        const char* name;
        HotDirFolders f;
        RunRefusal expected;
    } cases[] = {
        {"no input", {"", folders.outDir, folders.logDir}, RunRefusal::MissingInput},
        {"missing input", {in("nope"), folders.outDir, folders.logDir}, RunRefusal::MissingInput},
        {"missing output", {folders.inDir, out("nope"), folders.logDir}, RunRefusal::MissingOutput},
        {"missing log", {folders.inDir, folders.outDir, (dir / "nolog").string()}, RunRefusal::MissingLog},
        {"output is input", {folders.inDir, folders.inDir, folders.logDir}, RunRefusal::OutputInsideInput},
    };
    for (const auto& c : cases) {
        settings.Indir = "unchanged";
        EXPECT_EQ(mode.Run(c.f), c.expected) << c.name;
        EXPECT_FALSE(mode.Running()) << c.name;
        EXPECT_EQ(settings.Indir, "unchanged") << c.name << ": nothing stored";
    }
    fs::create_directories(dir / "out/in2");
    EXPECT_EQ(HotDirMode::CheckFolders({(dir / "out/in2").string(), folders.outDir, folders.logDir}), RunRefusal::None);
}

TEST_F(HotDirModeTest, RunStartsTheMonitorAndStoresTheFolders) {
    ASSERT_EQ(mode.Run(folders), RunRefusal::None);
    EXPECT_TRUE(mode.Running());
    EXPECT_TRUE(monitor.Running());
    EXPECT_TRUE(monitor.WatchSubtree);
    EXPECT_EQ(monitor.ExtFilter, ".avi");
    EXPECT_EQ(settings.Indir, folders.inDir);
    EXPECT_EQ(settings.OutDir, folders.outDir);
    EXPECT_EQ(settings.LogDir, folders.logDir);
    EXPECT_TRUE(settings.SubDir);
    mode.End();
    EXPECT_FALSE(monitor.Running());
}

// A log folder inside the watched folder is allowed, but whoever drops files there could then
// also plant links where the day log goes: the user is told.
TEST_F(HotDirModeTest, ALogFolderInsideTheWatchedFolderIsSaid) {
    ASSERT_EQ(mode.Run(folders), RunRefusal::None);
    EXPECT_TRUE(problems.empty());
    mode.End();
    fs::create_directories(dir / "in/log");
    ASSERT_EQ(mode.Run({folders.inDir, folders.outDir, in("log"), true}), RunRefusal::None);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("inside the watched folder"), std::string::npos) << problems[0];
}

TEST_F(HotDirModeTest, FilesConvertOneAtATimeInReportOrderIntoTheMirroredTree) {
    ASSERT_EQ(mode.Run(folders), RunRefusal::None);
    arrive(in("A/B/one.avi"));
    arrive(in("two.avi"));
    scheduler.advance(500ms);
    EXPECT_EQ(edit.Output_File_Name, out("A/B/one.mpeg"));
    EXPECT_TRUE(fs::is_directory(dir / "out/A/B"));
    scheduler.advance(1500ms);
    EXPECT_EQ(edit.starts, 1) << "one job at a time";
    finish();
    scheduler.advance(500ms);
    EXPECT_EQ(edit.Output_File_Name, out("two.mpeg"));
    finish();
    scheduler.advance(500ms);
    EXPECT_EQ(edit.starts, 2);

    const std::vector<std::string> expected = {"Start: [t]",
                                               "Load: " + in("A/B/one.avi") + " [Success]",
                                               "Save to: " + out("A/B/one.mpeg") + " [Success]",
                                               "Finish: [t]",
                                               "Start: [t]",
                                               "Load: " + in("two.avi") + " [Success]",
                                               "Save to: " + out("two.mpeg") + " [Success]",
                                               "Finish: [t]"};
    EXPECT_EQ(logLines(), expected);
    EXPECT_EQ(mode.ProcessedFiles().ValueAt(0), "1");
    EXPECT_EQ(mode.ProcessedFiles().ValueAt(1), "1");
}

// "a.avi" and "a.av" both pass the filter and both name "a.mpeg": within one watching session the
// later one gets a numbered name instead of replacing the other's output; the same file written
// again replaces its own. A new session starts with every name free.
TEST_F(HotDirModeTest, TwoFilesThatNameOneOutputGetTwoOutputs) {
    ASSERT_EQ(mode.Run(folders), RunRefusal::None);
    const std::string sources[] = {in("a.avi"), in("a.av"), in("a.avi"), in("a.a")};
    const std::string outputs[] = {out("a.mpeg"), out("a (2).mpeg"), out("a.mpeg"), out("a (3).mpeg")};
    for (int i = 0; i < 4; ++i) {
        arrive(sources[i]);
        scheduler.advance(500ms);
        EXPECT_EQ(edit.Output_File_Name, outputs[i]) << sources[i];
        finish();
    }
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 18u);  // a.avi's second job closes both of its reports
    EXPECT_EQ(lines[6], "Save to: " + out("a (2).mpeg") + " [Success]");

    mode.End();
    ASSERT_EQ(mode.Run(folders), RunRefusal::None);
    arrive(in("a.av"));
    scheduler.advance(500ms);
    EXPECT_EQ(edit.Output_File_Name, out("a.mpeg"));
}

TEST_F(HotDirModeTest, AReportArrivingDuringItsOwnConversionIsConvertedAgainAfterwards) {
    ASSERT_EQ(mode.Run(folders), RunRefusal::None);
    arrive(in("clip.avi"));
    scheduler.advance(500ms);
    arrive(in("clip.avi"));  // written again while converting
    finish();
    EXPECT_EQ(mode.ProcessedFiles().ValueAt(0), "1");
    EXPECT_EQ(mode.ProcessedFiles().ValueAt(1), "");
    scheduler.advance(500ms);
    EXPECT_EQ(edit.starts, 2);
    finish();
    // The second job's stop covers both reports of the file, as each report had its job.
    EXPECT_EQ(mode.ProcessedFiles().ValueAt(1), "1");
    int saves = 0;
    for (auto& l : logLines()) saves += l.rfind("Save to: ", 0) == 0;
    EXPECT_EQ(saves, 3);
}

// A file that is not media fails before the component starts: its error follows its Start line
// with no "Load ... [Success]". A damaged one converts, and a warning says what was left out.
TEST_F(HotDirModeTest, FailuresMarkTheFileAndTheModeGoesOn) {
    ASSERT_EQ(mode.Run(folders), RunRefusal::None);
    arrive(in("bad.avi"));
    arrive(in("good.avi"));
    scheduler.advance(500ms);
    mode.VideoEditError(5, "Cannot read bad.avi");
    scheduler.advance(500ms);
    edit.damage.soundPackets = 2;
    edit.damage.silenceSeconds = 0.052;
    finish();
    EXPECT_EQ(mode.ProcessedFiles().ValueAt(0), "2");
    EXPECT_EQ(mode.ProcessedFiles().ValueAt(1), "1");
    const std::vector<std::string> expected = {"Start: [t]",
                                               "[Error message]: Cannot read bad.avi",
                                               "Start: [t]",
                                               "Load: " + in("good.avi") + " [Success]",
                                               "Save to: " + out("good.mpeg") + " [Success]",
                                               "[Warning]: " + in("good.avi") +
                                                   ": 2 damaged sound packets replaced by 0.05 s of silence",
                                               "Finish: [t]"};
    EXPECT_EQ(logLines(), expected);
}

TEST_F(HotDirModeTest, AJobThatCannotBeBuiltFailsItsFileInsteadOfStallingTheMode) {
    settings.PageIndex = 2;
    settings.WMVWidth = "wide";
    ASSERT_EQ(mode.Run(folders), RunRefusal::None);
    arrive(in("a.avi"));
    arrive(in("b.avi"));
    scheduler.advance(500ms);
    EXPECT_FALSE(mode.Busy());
    EXPECT_EQ(mode.ProcessedFiles().ValueAt(0), "2");
    scheduler.advance(500ms);
    EXPECT_EQ(mode.ProcessedFiles().ValueAt(1), "2");
    EXPECT_EQ(edit.starts, 0);
    EXPECT_EQ(logLines()[1], "[Error message]: 'wide' is not a valid integer value");
}

TEST_F(HotDirModeTest, EndEmptiesTheTableAndTheAbortedJobWritesNoClosingLines) {
    ASSERT_EQ(mode.Run(folders), RunRefusal::None);
    arrive(in("a.avi"));
    arrive(in("b.avi"));
    scheduler.advance(500ms);
    mode.End();
    EXPECT_EQ(edit.stops, 1);
    EXPECT_EQ(mode.ProcessedFiles().Count(), 0);
    finish(/*completed=*/false);
    EXPECT_FALSE(mode.Busy());
    // Nothing of its aborted job but what End says: the files it took and did not convert.
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].rfind("Stop: [", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "Not finished: " + in("a.avi"));
    EXPECT_EQ(lines[3], "Not finished: " + in("b.avi"));
    scheduler.advance(2000ms);
    EXPECT_EQ(edit.starts, 1);
}

TEST_F(HotDirModeTest, AVanishedLogFolderIsReportedAndConversionsGoOn) {
    ASSERT_EQ(mode.Run(folders), RunRefusal::None);
    fs::remove_all(dir / "log");
    arrive(in("a.avi"));
    scheduler.advance(500ms);
    EXPECT_EQ(edit.starts, 1);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("log"), std::string::npos) << problems[0];
}

// The next file starts as soon as the conversion before it ends, and a file reported while
// nothing converts starts at once: no beat to wait for.
TEST_F(HotDirModeTest, TheNextFileStartsAsSoonAsThePreviousEnds) {
    ASSERT_EQ(mode.Run(folders), RunRefusal::None);
    const std::size_t monitorTimers = scheduler.activeTimers();
    arrive(in("a.avi"));
    EXPECT_EQ(edit.starts, 1) << "started when reported";
    arrive(in("b.avi"));
    EXPECT_EQ(edit.starts, 1) << "one at a time";
    finish();
    EXPECT_EQ(edit.starts, 2) << "started when the one before ended";
    EXPECT_EQ(edit.Output_File_Name, out("b.mpeg"));
    EXPECT_EQ(scheduler.activeTimers(), monitorTimers) << "the mode needs no timer of its own";
}

namespace {

// The mode with two conversions at once: its second component is a recorder too.
struct TwoJobsTest : HotDirModeTest {
    std::vector<test::RecordingVideoEdit*> components{&edit};

    void SetUp() override {
        HotDirModeTest::SetUp();
        mode.SetComponentMaker([this] {
            auto made = std::make_unique<test::RecordingVideoEdit>(scheduler);
            components.push_back(made.get());
            return made;
        });
        conversion::RouteJobEvents(edit, mode);
        ASSERT_EQ(mode.Run(folders, 2), RunRefusal::None);
    }
    static void end(test::RecordingVideoEdit& component, bool completed = true) {
        component.completed = completed;
        component.OnStop();
    }
    std::vector<std::string> blockOf(const std::string& source, const std::string& output) {
        return {"Start: [t]", "Load: " + in(source) + " [Success]", "Save to: " + out(output) + " [Success]",
                "Finish: [t]"};
    }
};

}  // namespace

// Two files convert at once, a third waits for a free slot; each file's lines are one block in
// the day log, in the order the conversions ended.
TEST_F(TwoJobsTest, TwoFilesAtOnceEachWithItsLinesTogether) {
    arrive(in("a.avi"));
    arrive(in("b.avi"));
    arrive(in("two.avi"));
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0]->Output_File_Name, out("a.mpeg"));
    EXPECT_EQ(components[1]->Output_File_Name, out("b.mpeg"));
    components[0]->OnStart();
    components[1]->OnStart();
    end(*components[1]);
    EXPECT_EQ(components[1]->Output_File_Name, out("two.mpeg")) << "the free slot takes the waiting file";
    components[1]->OnStart();
    end(*components[0]);
    end(*components[1]);
    EXPECT_FALSE(mode.Busy());

    std::vector<std::string> expected = blockOf("b.avi", "b.mpeg");
    for (const auto& block : {blockOf("a.avi", "a.mpeg"), blockOf("two.avi", "two.mpeg")})
        expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(logLines(), expected);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mode.ProcessedFiles().ValueAt(i), "1") << i;
}

// A file written again while it converts is converted again after that job, never beside it:
// two jobs would write one output.
TEST_F(TwoJobsTest, AFileReportedAgainWaitsForItsOwnJob) {
    arrive(in("clip.avi"));
    arrive(in("clip.avi"));
    arrive(in("a.avi"));
    EXPECT_EQ(components[0]->Output_File_Name, out("clip.mpeg"));
    EXPECT_EQ(components[1]->Output_File_Name, out("a.mpeg")) << "the other file takes the second slot";
    end(*components[1]);
    EXPECT_EQ(components[1]->starts, 1) << "clip.avi waits for its own job";
    end(*components[0]);
    EXPECT_EQ(components[0]->starts + components[1]->starts, 3) << "converted again once its job ended";
    EXPECT_EQ(mode.ProcessedFiles().ValueAt(0), "1");
    EXPECT_EQ(mode.ProcessedFiles().ValueAt(1), "") << "the report that came during the first job waits for the second";
    end(*components[0]);
    end(*components[1]);
    EXPECT_EQ(mode.ProcessedFiles().ValueAt(1), "1");
}

// A failed file ends its block with the error; the other conversion goes on.
TEST_F(TwoJobsTest, AFailedFileDoesNotStopTheOther) {
    arrive(in("bad.avi"));
    arrive(in("good.avi"));
    components[1]->OnStart();
    components[0]->OnError(3, "open input: Invalid data found when processing input");
    end(*components[1]);
    std::vector<std::string> expected = {"Start: [t]",
                                         "[Error message]: open input: Invalid data found when processing input"};
    const auto good = blockOf("good.avi", "good.mpeg");
    expected.insert(expected.end(), good.begin(), good.end());
    EXPECT_EQ(logLines(), expected);
    EXPECT_EQ(mode.ProcessedFiles().ValueAt(0), "2");
    EXPECT_EQ(mode.ProcessedFiles().ValueAt(1), "1");
}

// End stops every conversion; each leaves the lines it had, and nothing is saved.
TEST_F(TwoJobsTest, EndStopsEveryConversion) {
    arrive(in("a.avi"));
    arrive(in("b.avi"));
    components[0]->OnStart();
    mode.End();
    EXPECT_EQ(components[0]->stops, 1);
    EXPECT_EQ(components[1]->stops, 1);
    EXPECT_TRUE(mode.Busy()) << "until both have said they ended";
    end(*components[0], false);
    end(*components[1], false);
    EXPECT_FALSE(mode.Busy());
    std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].rfind("Stop: [", 0), 0u) << lines[0];
    lines.erase(lines.begin());
    EXPECT_EQ(lines, (std::vector<std::string>{"Not finished: " + in("a.avi"), "Not finished: " + in("b.avi"),
                                               "Start: [t]", "Load: " + in("a.avi") + " [Success]", "Start: [t]"}));
}

TEST(TStringValuesTable, PairsAndBounds) {
    TStringValues t;
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.NameAt(0), "");
    t.Add("a", "");
    t.Add("a", "1");
    EXPECT_EQ(t.Count(), 2);
    EXPECT_EQ(t.NameAt(1), "a");
    EXPECT_EQ(t.ValueAt(1), "1");
    t.SetValueAt(0, "2");
    t.SetValueAt(2, "x");  // outside: ignored
    EXPECT_EQ(t.ValueAt(0), "2");
    EXPECT_EQ(t.NameAt(2), "");
    EXPECT_EQ(t.ValueAt(-1), "");
    t.Clear();
    EXPECT_EQ(t.Count(), 0);
}
