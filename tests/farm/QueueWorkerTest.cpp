// The worker's timers on the manual clock, against a real redis-server and a component that
// records instead of converting: a conversion whose progress stands still is ended and its job
// given back, a worker whose job was taken over stops converting it, a job it could not write is
// given back, and a finished conversion goes into place only while its job is still its own.
#include "FarmProcesses.h"
#include "ManualScheduler.h"
#include "conversion/RecordingVideoEdit.h"
#include "engine/EngineError.h"
#include "farm/JobFields.h"
#include "farm/JobQueue.h"
#include "farm/QueueWorker.h"
#include "farm/TreeMarker.h"
#include "settings/cdSettings.h"

#include <fstream>
#include <thread>

namespace pellucor::test {
namespace {

class WorkerClock : public FarmFixture {
protected:
    void SetUp() override {
        FarmFixture::SetUp();
        connection = std::make_unique<farm::RedisConnection>(redis->address());
        queue = std::make_unique<farm::JobQueue>(*connection);
        queue->ensureGroup();
        for (const char* folder : {"in", "out", "log"}) {
            std::string why;
            ASSERT_TRUE(farm::WriteMarker((dir / folder).string(), {"jobs", "abc"}, why)) << why;
        }
        queue->lease("test", std::chrono::seconds(30), "", "abc");
        drop("clip.avi");
        TcdSettings profile;
        profile.AutoLoad = false;
        profile.RegistryKey.clear();
        const farm::FileVersion version = *farm::VersionOf((dir / "in" / "clip.avi").string());
        queue->add({"clip.avi", version.size, version.modified, "clip", ".mpeg", "r1"},
                   farm::JobFieldsFor("clip.avi", version, "abc", profile));
        worker = std::make_unique<farm::QueueWorker>(
            scheduler, edit, *queue,
            farm::WorkerFolders{(dir / "in").string(), (dir / "out").string(), (dir / "log").string()}, "w1",
            farm::WorkerTimes{std::chrono::seconds(60), std::chrono::seconds(10)});
        worker->OnLogLine = [this](const std::string& line) { lines.push_back(line); };
        worker->Start();
        scheduler.advance(farm::QueueWorker::TickInterval);
        ASSERT_EQ(edit.starts, 1) << "the job is taken and its conversion started";
    }
    std::string deliveriesOfWaitingJob() {
        const farm::RedisValue entries = connection->command({"XRANGE", "jobs", "-", "+"});
        if (entries.elements.size() != 1) return "entries: " + std::to_string(entries.elements.size());
        const farm::RedisValue& fields = entries.at(0).at(1);
        for (std::size_t i = 0; i + 1 < fields.elements.size(); i += 2)
            if (fields.elements[i].text == "deliveries") return fields.elements[i + 1].text;
        return "none";
    }

    // The component ran the job through and left its file beside the output.
    void finishConversion() {
        held = dir / "out" / ".clip.mpeg.part-AbC123";
        std::ofstream(held) << "finished";
        edit.held = held.string();
        edit.completed = true;
        worker->VideoEditStart();
        worker->VideoEditStop();
    }
    void expectNotKept() {
        EXPECT_FALSE(worker->Busy());
        EXPECT_FALSE(fs::exists(held));
        EXPECT_FALSE(fs::exists(dir / "out" / "clip.mpeg"));
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("is not kept"), std::string::npos) << lines.back();
        EXPECT_EQ(connection->command({"GET", "jobs:finished"}).text, "");
    }

    fs::path held;
    ManualScheduler scheduler;
    RecordingVideoEdit edit{scheduler};
    std::unique_ptr<farm::RedisConnection> connection;
    std::unique_ptr<farm::JobQueue> queue;
    std::unique_ptr<farm::QueueWorker> worker;
    std::vector<std::string> lines;
};

TEST_F(WorkerClock, AConversionWithoutProgressIsEndedAndItsJobGivenBack) {
    for (int percent = 1; percent <= 3; ++percent) {  // progress keeps it going past the stall time
        scheduler.advance(std::chrono::seconds(6));
        worker->VideoEditProgress(percent);
    }
    EXPECT_EQ(edit.stops, 0);
    scheduler.advance(std::chrono::seconds(9));
    EXPECT_EQ(edit.stops, 0);
    scheduler.advance(std::chrono::seconds(2));
    EXPECT_EQ(edit.stops, 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("made no progress for 10 s"), std::string::npos) << lines.back();
    EXPECT_EQ(deliveriesOfWaitingJob(), "1") << "given back at once, the hand-out counted";
    edit.completed = false;
    worker->VideoEditStop();
    EXPECT_FALSE(worker->Busy());
    EXPECT_EQ(deliveriesOfWaitingJob(), "1") << "given back once";
}

TEST_F(WorkerClock, AWorkerWhoseJobWasTakenOverStopsConvertingIt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(queue->take("w2", std::chrono::milliseconds(10)).has_value()) << "taken over";
    scheduler.advance(std::chrono::seconds(20));  // the next renewal finds the job another's
    EXPECT_EQ(edit.stops, 1);
    edit.completed = false;
    worker->VideoEditStop();
    EXPECT_FALSE(worker->Busy());
    EXPECT_EQ(deliveriesOfWaitingJob(), "none") << "still w2's, not given back";
    EXPECT_EQ(connection->command({"XPENDING", "jobs", "pellucor-workers"}).at(0).integer, 1);
}

// A job the engine could not write here (this machine's folder or disk, not the file) is given
// back for another worker, not failed for good.
TEST_F(WorkerClock, AJobThatCouldNotBeWrittenHereIsGivenBackNotFailed) {
    worker->VideoEditError(engine::Error_Output, "Cannot write into the folder '/out': Permission denied");
    EXPECT_FALSE(worker->Busy());
    EXPECT_EQ(deliveriesOfWaitingJob(), "1") << "given back, the hand-out counted";
    EXPECT_EQ(connection->command({"GET", "jobs:failed"}).text, "");
}

// A conversion that ran through after its job stopped being this worker's (another worker took
// it over, or the watcher queued a newer version of its file) is not put in place: the queue's
// answer to its Finish decides, and the finished file is removed with a log line.
TEST_F(WorkerClock, AConversionOfAJobTakenOverIsNotPutInPlace) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(queue->take("w2", std::chrono::milliseconds(10)).has_value());
    finishConversion();
    expectNotKept();
    EXPECT_EQ(connection->command({"XPENDING", "jobs", "pellucor-workers"}).at(0).integer, 1) << "w2's";
}

TEST_F(WorkerClock, AConversionOfAFileQueuedAgainIsNotPutInPlace) {
    queue->add({"clip.avi", "999", "7.000000000", "clip", ".mpeg", "r2"}, {{"path", "clip.avi"}});
    finishConversion();
    expectNotKept();
    EXPECT_EQ(connection->command({"XPENDING", "jobs", "pellucor-workers"}).at(0).integer, 0)
        << "the stale entry has left the queue";
}

TEST_F(WorkerClock, AConversionOfItsOwnJobGoesIntoPlace) {
    finishConversion();
    EXPECT_FALSE(worker->Busy());
    EXPECT_FALSE(fs::exists(held));
    EXPECT_EQ(fixtures::readFile(dir / "out" / "clip.mpeg"), "finished");
    EXPECT_EQ(connection->command({"GET", "jobs:finished"}).text, "1");
}

}  // namespace
}  // namespace pellucor::test
