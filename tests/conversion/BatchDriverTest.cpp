#include "RecordingVideoEdit.h"
#include "ManualScheduler.h"
#include "conversion/BatchDriver.h"
#include "engine/JobsAtOnce.h"
#include "fixtures/TempDir.h"
#include "settings/cdSettings.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace pellucor;
using namespace pellucor::conversion;
using namespace std::chrono_literals;

namespace {

struct Row {
    std::string path;
    bool taken = false;
    int picture = 0;
};

struct FakeRows : BatchRows {
    std::vector<Row> rows;
    int rowCount() const override { return static_cast<int>(rows.size()); }
    std::string fullPath(int r) const override { return rows[r].path; }
    std::string caption(int r) const override { return std::filesystem::path(rows[r].path).filename(); }
    bool taken(int r) const override { return rows[r].taken; }
    void setTaken(int r, bool t) override { rows[r].taken = t; }
    void setPicture(int r, RowPicture p) override { rows[r].picture = p; }
    void resetRow(int r) override { rows[r].taken = false, rows[r].picture = 0; }
    std::vector<int> pictures() const {
        std::vector<int> p;
        for (auto& r : rows) p.push_back(r.picture);
        return p;
    }
};

struct FakeView : BatchView {
    std::vector<std::string> memo;
    std::vector<std::string> events;
    std::string lastOutput;
    int progress = -1;
    bool running = false;
    void setRunning(bool r) override { running = r, events.push_back(r ? "running" : "idle"); }
    void storePresetSelections() override { events.push_back("store"); }
    void appendMemo(const std::string& l) override { memo.push_back(l); }
    void showProgress(int p) override { progress = p; }
    void resetProgress() override { progress = 0; }
    void hideProgress() override { progress = -1; }
    void warnMissingFile(const std::string& p) override { events.push_back("missing " + p); }
    void runEnded(const std::string& last) override { lastOutput = last, events.push_back("end"); }
};

// Memo lines with their times blanked, so a run's lines compare exactly.
std::vector<std::string> untimed(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        const auto close = l.find(']');
        const bool timed = !l.empty() && l[0] == '[' && close != std::string::npos &&
                           (l.compare(close + 1, 4, "Load") == 0 || l.compare(close + 1, 7, "Convert") == 0);
        out.push_back(timed ? "[t]" + l.substr(close + 1) : l);
    }
    return out;
}

struct BatchDriverTest : ::testing::Test {
    test::ManualScheduler scheduler;
    test::RecordingVideoEdit edit{scheduler};
    TcdSettings settings;
    FakeRows rows;
    FakeView view;
    fixtures::TempDir dir;
    BatchDriver driver{scheduler, edit, settings, rows, view};

    void addFiles(std::initializer_list<const char*> names) {
        for (auto n : names) {
            const auto p = dir.path() / n;
            std::ofstream(p) << "x";
            rows.rows.push_back({p.string()});
        }
    }
    std::string out() { return (dir.path() / "out").string(); }
    // Three rows, the first converted, the second's job started.
    void convertFirstOfThree() {
        addFiles({"a.avi", "b.avi", "c.avi"});
        ASSERT_TRUE(driver.Convert(out(), 0));
        scheduler.advance(500ms);
        finishJob();
        scheduler.advance(500ms);
    }
    // One job: the tick that starts it, then the component's end events.
    void finishJob(bool completed = true) {
        edit.completed = completed;
        driver.VideoEditStart();
        driver.VideoEditProgress(50);
        driver.VideoEditStop();
    }
};

}  // namespace

TEST_F(BatchDriverTest, ConvertsEveryRowInOrderAndEndsTheRun) {
    addFiles({"a.avi", "b.avi"});
    settings.PageIndex = 0;
    ASSERT_TRUE(driver.Convert(out(), 1));
    EXPECT_EQ(settings.SavePath, out());
    EXPECT_EQ(settings.PageIndex, 1);
    scheduler.advance(500ms);
    EXPECT_EQ(edit.starts, 1);
    EXPECT_EQ(edit.Output_File_Name, out() + "/a.mp4");
    scheduler.advance(500ms);
    EXPECT_EQ(edit.starts, 1) << "no second job while one runs";
    finishJob();
    scheduler.advance(500ms);
    EXPECT_EQ(edit.Output_File_Name, out() + "/b.mp4");
    finishJob();
    scheduler.advance(500ms);

    const std::vector<std::string> expected = {"Task begin",
                                               "[t]Load: a.avi [Success]",
                                               "[t]Convert to: a.mp4 [Success]",
                                               "[t]Load: b.avi [Success]",
                                               "[t]Convert to: b.mp4 [Success]",
                                               "Task End",
                                               ""};
    EXPECT_EQ(untimed(view.memo), expected);
    EXPECT_EQ(rows.pictures(), (std::vector<int>{2, 2}));
    EXPECT_EQ(view.events, (std::vector<std::string>{"running", "store", "idle", "end"}));
    EXPECT_EQ(view.lastOutput, out() + "/b.mp4");
    EXPECT_FALSE(driver.Running());
    EXPECT_EQ(scheduler.activeTimers(), 0u);
}

TEST_F(BatchDriverTest, AFailingMiddleRowShowsItsErrorAndTheRunGoesOn) {
    convertFirstOfThree();
    driver.VideoEditStart();
    driver.VideoEditError(1, "Cannot decode b.avi");
    scheduler.advance(500ms);
    finishJob();
    scheduler.advance(500ms);
    EXPECT_EQ(rows.pictures(), (std::vector<int>{2, 1, 2}));
    const std::vector<std::string> expected = {"Task begin",
                                               "[t]Load: a.avi [Success]",
                                               "[t]Convert to: a.mpeg [Success]",
                                               "[t]Load: b.avi [Success]",
                                               "[Error message]: Cannot decode b.avi",
                                               "[t]Load: c.avi [Success]",
                                               "[t]Convert to: c.mpeg [Success]",
                                               "Task End",
                                               ""};
    EXPECT_EQ(untimed(view.memo), expected);
}

// A file that is not media fails before the component starts: no "Load ... [Success]" before
// its error. A damaged one converts, and a warning line says what was left out.
TEST_F(BatchDriverTest, LoadIsASuccessOnlyOnceReadAndDamageIsSaid) {
    addFiles({"notes.avi", "scratched.avi"});
    ASSERT_TRUE(driver.Convert(out(), 1));
    scheduler.advance(500ms);
    driver.VideoEditError(3, "open input 'notes.avi': Invalid data found when processing input");
    scheduler.advance(500ms);
    edit.damage.pictures = 3;
    edit.damage.declaredSeconds = 10;
    edit.damage.readSeconds = 0.87;
    finishJob();
    scheduler.advance(500ms);
    const std::vector<std::string> expected = {
        "Task begin",
        "[Error message]: open input 'notes.avi': Invalid data found when processing input",
        "[t]Load: scratched.avi [Success]",
        "[t]Convert to: scratched.mp4 [Success]",
        "[Warning]: scratched.avi: 3 damaged pictures left out, the file ends at 0.87 s of its 10.00 s",
        "Task End",
        ""};
    EXPECT_EQ(untimed(view.memo), expected);
    EXPECT_EQ(rows.pictures(), (std::vector<int>{PictureFailed, PictureDamaged})) << "damage has a mark of its own";
}

TEST_F(BatchDriverTest, StopDuringTheSecondRowLeavesItWaitingAndTheThirdUntouched) {
    convertFirstOfThree();
    EXPECT_TRUE(driver.JobPending());
    driver.Stop();
    EXPECT_EQ(edit.stops, 1);
    EXPECT_FALSE(view.running);
    EXPECT_TRUE(driver.JobPending()) << "the aborted job's end is still this run's to handle";
    finishJob(/*completed=*/false);  // the stop event of the aborted job
    EXPECT_FALSE(driver.JobPending());
    scheduler.advance(2000ms);
    EXPECT_EQ(rows.pictures(), (std::vector<int>{2, 0, 0}));
    EXPECT_TRUE(rows.rows[1].taken);
    EXPECT_FALSE(rows.rows[2].taken);
    EXPECT_EQ(edit.starts, 2);
    for (const auto& line : view.memo) EXPECT_EQ(line.find("b.mpeg"), std::string::npos) << line;

    // Convert again starts from the top.
    ASSERT_TRUE(driver.Convert(out(), 0));
    scheduler.advance(500ms);
    EXPECT_EQ(edit.Output_File_Name, out() + "/a.mpeg");
}

// The component reports a stopped job's end later, and its events do not say which job they are
// about: a run started before that end would take it for its own first job's.
TEST_F(BatchDriverTest, ANewRunWaitsForTheEndOfTheJobStopAborted) {
    convertFirstOfThree();
    driver.Stop();  // the component holds the aborted job's stop event back for now
    EXPECT_FALSE(driver.Convert(out(), 0));
    EXPECT_FALSE(driver.Running());
    scheduler.advance(2000ms);
    EXPECT_EQ(edit.starts, 2) << "no job of a new run while the aborted one has not ended";

    finishJob(/*completed=*/false);  // the late end of the aborted job
    ASSERT_TRUE(driver.Convert(out(), 0));
    scheduler.advance(500ms);
    EXPECT_EQ(edit.starts, 3);
    EXPECT_EQ(edit.Output_File_Name, out() + "/a.mpeg");
    finishJob();
    scheduler.advance(500ms);
    EXPECT_EQ(rows.pictures(), (std::vector<int>{2, 0, 0}));
    EXPECT_EQ(edit.Output_File_Name, out() + "/b.mpeg");
}

// Two clip.avi from different folders, and "clip.av", all name "clip.mpeg" in the one output
// folder: each gets its own output within the run, the memo names it, and the end question
// offers the last row's own output.
TEST_F(BatchDriverTest, FilesThatNameOneOutputEachGetTheirOwn) {
    std::filesystem::create_directories(dir.path() / "x");
    std::filesystem::create_directories(dir.path() / "y");
    addFiles({"x/clip.avi", "y/clip.avi", "clip.av"});
    for (int run = 0; run < 2; ++run) {
        view.memo.clear();
        ASSERT_TRUE(driver.Convert(out(), 0));
        for (const char* name : {"clip.mpeg", "clip (2).mpeg", "clip (3).mpeg"}) {
            scheduler.advance(500ms);
            EXPECT_EQ(edit.Output_File_Name, out() + "/" + name) << "run " << run;
            finishJob();
        }
        scheduler.advance(500ms);
        EXPECT_EQ(untimed(view.memo)[4], "[t]Convert to: clip (2).mpeg [Success]");
        EXPECT_EQ(view.lastOutput, out() + "/clip (3).mpeg");
    }
}

TEST_F(BatchDriverTest, AJobThatCannotStartFailsItsRowAndTheNextOneRuns) {
    addFiles({"a.avi", "b.avi"});
    settings.MP3Samplerate = "fast";
    ASSERT_TRUE(driver.Convert(out(), 5));
    const std::size_t before = view.memo.size();
    scheduler.advance(500ms);
    // No event will come for a job that never started: the run goes on with the next row at once.
    EXPECT_EQ(rows.pictures(), (std::vector<int>{1, 1}));
    EXPECT_FALSE(driver.JobPending());
    EXPECT_EQ(std::vector<std::string>(view.memo.begin() + before, view.memo.end()),
              (std::vector<std::string>{"[Error message]: 'fast' is not a valid integer value",
                                        "[Error message]: 'fast' is not a valid integer value", "Task End", ""}));
    EXPECT_FALSE(driver.Running());
}

TEST_F(BatchDriverTest, AMissingFileStopsTheStartAndKeepsTheSettings) {
    addFiles({"a.avi"});
    rows.rows.push_back({(dir.path() / "gone.avi").string()});
    settings.SavePath = "/old";
    settings.PageIndex = 3;
    EXPECT_FALSE(driver.Convert(out(), 0));
    EXPECT_EQ(view.events.back(), "idle");
    EXPECT_EQ(view.events[view.events.size() - 2], "missing " + rows.rows[1].path);
    EXPECT_EQ(settings.SavePath, "/old");
    EXPECT_EQ(settings.PageIndex, 3);
    scheduler.advance(2000ms);
    EXPECT_EQ(edit.starts, 0);
}

TEST_F(BatchDriverTest, ARunConvertsAgainRowsThatWereDoneAndRowsAddedMeanwhile) {
    addFiles({"a.avi"});
    rows.rows[0].picture = 2;
    rows.rows[0].taken = true;
    ASSERT_TRUE(driver.Convert(out(), 0));
    scheduler.advance(500ms);
    EXPECT_EQ(edit.starts, 1);
    addFiles({"late.avi"});
    finishJob();
    scheduler.advance(500ms);
    EXPECT_EQ(edit.Output_File_Name, out() + "/late.mpeg");
    EXPECT_TRUE(driver.Convert(out(), 0) == false) << "a second Convert during a run is refused";
}

namespace {

// A run of several jobs at once: the driver's further components are recorders too, and every
// component's events reach the driver the way the command line routes them.
struct SeveralJobsTest : BatchDriverTest {
    std::vector<test::RecordingVideoEdit*> components{&edit};

    void SetUp() override {
        driver.SetComponentMaker([this] {
            auto made = std::make_unique<test::RecordingVideoEdit>(scheduler);
            components.push_back(made.get());
            return made;
        });
        RouteJobEvents(edit, driver);
    }
    // The events of a job that read its source, and then how it ended.
    static void load(test::RecordingVideoEdit& component) { component.OnStart(); }
    static void end(test::RecordingVideoEdit& component, bool completed = true) {
        component.completed = completed;
        component.OnStop();
    }
    int startsOf(std::size_t i) const { return i < components.size() ? components[i]->starts : 0; }
};

}  // namespace

// Two clip.avi and c.avi, two at a time: both jobs start at once with the names of the rows'
// order, and each row's lines come together whichever job ends first.
TEST_F(SeveralJobsTest, RowsConvertTwoAtATimeNamedInRowOrderEachWithItsLinesTogether) {
    std::filesystem::create_directories(dir.path() / "x");
    std::filesystem::create_directories(dir.path() / "y");
    addFiles({"x/clip.avi", "y/clip.avi", "c.avi"});
    ASSERT_TRUE(driver.Convert(out(), 0, 2));
    scheduler.advance(500ms);
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0]->Output_File_Name, out() + "/clip.mpeg");
    EXPECT_EQ(components[1]->Output_File_Name, out() + "/clip (2).mpeg");
    EXPECT_FALSE(rows.rows[2].taken) << "a third job waits for a free slot";

    load(*components[0]);
    load(*components[1]);
    end(*components[1]);
    scheduler.advance(500ms);
    EXPECT_EQ(components[1]->Output_File_Name, out() + "/c.mpeg") << "the free slot takes the next row";
    load(*components[1]);
    end(*components[0]);
    end(*components[1]);
    scheduler.advance(500ms);

    const std::vector<std::string> expected = {"Task begin",
                                               "[t]Load: clip.avi [Success]",
                                               "[t]Convert to: clip (2).mpeg [Success]",
                                               "[t]Load: clip.avi [Success]",
                                               "[t]Convert to: clip.mpeg [Success]",
                                               "[t]Load: c.avi [Success]",
                                               "[t]Convert to: c.mpeg [Success]",
                                               "Task End",
                                               ""};
    EXPECT_EQ(untimed(view.memo), expected);
    EXPECT_EQ(rows.pictures(), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(view.lastOutput, out() + "/c.mpeg");
    EXPECT_FALSE(driver.Running());
}

TEST_F(SeveralJobsTest, AFailedJobDoesNotStopTheOthers) {
    addFiles({"bad.avi", "good.avi", "late.avi"});
    ASSERT_TRUE(driver.Convert(out(), 3, 2));
    scheduler.advance(500ms);
    load(*components[1]);
    components[0]->OnError(3, "open input 'bad.avi': Invalid data found when processing input");
    scheduler.advance(500ms);
    EXPECT_EQ(components[0]->Output_File_Name, out() + "/late.flv") << "the failed job's slot goes on";
    load(*components[0]);
    end(*components[0]);
    end(*components[1]);
    scheduler.advance(500ms);
    EXPECT_EQ(rows.pictures(), (std::vector<int>{1, 2, 2}));
    const std::vector<std::string> expected = {
        "Task begin",
        "[Error message]: open input 'bad.avi': Invalid data found when processing input",
        "[t]Load: late.avi [Success]",
        "[t]Convert to: late.flv [Success]",
        "[t]Load: good.avi [Success]",
        "[t]Convert to: good.flv [Success]",
        "Task End",
        ""};
    EXPECT_EQ(untimed(view.memo), expected);
}

// Stop ends every running job; their Load lines stay, no row claims a conversion, and a new run
// waits until every stopped job has said it ended.
TEST_F(SeveralJobsTest, StopEndsEveryRunningJob) {
    addFiles({"a.avi", "b.avi", "c.avi"});
    ASSERT_TRUE(driver.Convert(out(), 0, 2));
    scheduler.advance(500ms);
    load(*components[0]);
    load(*components[1]);
    driver.Stop();
    EXPECT_EQ(components[0]->stops, 1);
    EXPECT_EQ(components[1]->stops, 1);
    EXPECT_FALSE(driver.Running());
    end(*components[0], false);
    EXPECT_TRUE(driver.JobPending());
    EXPECT_FALSE(driver.Convert(out(), 0, 2)) << "one stopped job has not ended yet";
    end(*components[1], false);
    EXPECT_FALSE(driver.JobPending());
    scheduler.advance(2000ms);
    EXPECT_EQ(startsOf(0) + startsOf(1), 2) << "nothing more started";
    EXPECT_EQ(rows.pictures(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(untimed(view.memo),
              (std::vector<std::string>{"Task begin", "[t]Load: a.avi [Success]", "[t]Load: b.avi [Success]"}));
}

// The same file listed twice has one output: its second row waits until the first is done,
// while another file takes the free slot.
TEST_F(SeveralJobsTest, TheSameFileIsNeverConvertedTwiceAtOnce) {
    addFiles({"a.avi", "b.avi"});
    rows.rows.insert(rows.rows.begin() + 1, rows.rows[0]);
    ASSERT_TRUE(driver.Convert(out(), 0, 2));
    scheduler.advance(500ms);
    EXPECT_EQ(components[0]->Output_File_Name, out() + "/a.mpeg");
    EXPECT_EQ(components[1]->Output_File_Name, out() + "/b.mpeg");
    EXPECT_FALSE(rows.rows[1].taken);
    end(*components[1]);
    scheduler.advance(500ms);
    EXPECT_FALSE(rows.rows[1].taken) << "a.avi is still being converted";
    end(*components[0]);
    scheduler.advance(500ms);
    EXPECT_TRUE(rows.rows[1].taken);
    EXPECT_EQ(startsOf(0) + startsOf(1), 3);
}

// Without a number, the encoders say how many run at once: x264 keeps every core busy by itself,
// so its jobs run one at a time; FLV's encoder uses one core, so a job runs on each.
TEST_F(SeveralJobsTest, ByTheEncodersOneJobForH264AndOnePerCoreOtherwise) {
    struct Case {
        const char* name;
        int page;
        const char* mp4Compression;
        int atOnce;
    } cases[] = {
        {"MP4 with H.264", 1, "H264", 1},
        {"MP4 with MPEG-4", 1, "MPEG4", std::min(engine::CoreCount(), 4)},
        {"FLV", 3, "MPEG4", std::min(engine::CoreCount(), 4)},
    };
    addFiles({"a.avi", "b.avi", "c.avi", "d.avi"});
    for (const Case& c : cases) {
        settings.MP4Compression = c.mp4Compression;
        view.memo.clear();
        for (auto* component : components) component->starts = 0;
        ASSERT_TRUE(driver.Convert(out(), c.page, JobSlots::kByEncoder)) << c.name;
        scheduler.advance(500ms);
        int running = 0;
        for (auto* component : components) running += component->starts;
        EXPECT_EQ(running, c.atOnce) << c.name;
        driver.Stop();
        for (auto* component : components)
            if (component->starts) end(*component, false);
    }
}
