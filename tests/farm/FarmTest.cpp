// Hot Directories across machines: one watcher and several workers (the real pellucor-cli) over a
// real redis-server that the test starts on a free loopback port. Files dropped in a burst are
// each converted exactly once, into one whole output, with one Finish line, also when a worker is
// killed in the middle of a job, when a worker is stopped, when the watcher is stopped or killed
// and started again, and when Redis goes away or forgets everything.
#include "FarmProcesses.h"

#include <signal.h>

#include <thread>

namespace pellucor::test {
namespace {

class Farm : public FarmFixture {
protected:
    std::unique_ptr<Process> watching(std::vector<std::string> extra = {}) {
        auto w = watcher(redis->url(), "watcher", std::move(extra));
        EXPECT_TRUE(waitFor([&] { return w->err().find("watching") != std::string::npos; }, 30s)) << w->err();
        return w;
    }
};

TEST_F(Farm, ABurstIsConvertedOnceEachAlsoWhenAWorkerIsKilledInAJob) {
    auto watcherProcess = watching();
    std::vector<std::unique_ptr<Process>> workers;
    for (int i = 0; i < 3; ++i) workers.push_back(worker(redis->url(), "worker" + std::to_string(i)));

    std::vector<std::string> files;
    for (int i = 0; i < 30; ++i) {
        files.push_back(std::string(1, static_cast<char>('a' + i % 3)) + "/clip" + std::to_string(i) + ".avi");
        drop(files.back());
    }
    // The first worker dies the hard way in the middle of a job.
    ASSERT_TRUE(waitFor([&] { return workers[0]->out().find("Load: ") != std::string::npos; }, 120s))
        << workers[0]->err();
    workers[0]->signal(SIGKILL);
    EXPECT_EQ(workers[0]->wait(), 128 + SIGKILL);

    EXPECT_TRUE(waitFor([&] { return finishLines() >= files.size(); }, 300s)) << log();
    std::this_thread::sleep_for(4s);  // a second conversion of anything would be logged by now
    expectEachConvertedOnce(files);
    EXPECT_EQ(countOf(log(), "\r\nQueued: "), files.size());

    // The queue says what was done and who did it, and keeps no finished job.
    const std::string report = queueReport(redis->url());
    EXPECT_NE(report.find("waiting: 0\nrunning: 0\n"), std::string::npos) << report;
    EXPECT_NE(report.find("finished: 30\nfailed: 0\nparked: 0\n"), std::string::npos) << report;
    EXPECT_EQ(redis->command({"XLEN", "jobs"}).integer, 0);
    for (auto& w : workers) w->signal(SIGTERM);
    for (std::size_t i = 1; i < workers.size(); ++i) EXPECT_EQ(workers[i]->wait(), 0) << workers[i]->err();
    watcherProcess->signal(SIGTERM);
    EXPECT_EQ(watcherProcess->wait(), 0) << watcherProcess->err();
}

TEST_F(Farm, FilesThatArriveWhileRedisIsAwayWaitAndAreConverted) {
    auto watcherProcess = watching();
    auto working = worker(redis->url(), "worker");
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) drop(files.emplace_back("before" + std::to_string(i) + ".avi"));
    ASSERT_TRUE(waitFor([&] { return countOf(log(), "\r\nQueued: ") >= 3; }, 60s)) << log();
    redis->stop(SIGKILL);
    for (int i = 0; i < 3; ++i) drop(files.emplace_back("away" + std::to_string(i) + ".avi"));
    EXPECT_TRUE(waitFor([&] { return watcherProcess->err().find("cannot be reached") != std::string::npos; }, 60s))
        << watcherProcess->err();
    redis->start();
    EXPECT_TRUE(waitFor([&] { return finishLines() >= files.size(); }, 300s)) << log();
    std::this_thread::sleep_for(3s);
    expectEachConvertedOnce(files);
    EXPECT_EQ(countOf(log(), "cannot be reached"), 1u) << "said once in the log";
}

TEST_F(Farm, AStoppedWorkerGivesItsJobBackToAnother) {
    auto watcherProcess = watching();
    auto first = worker(redis->url(), "first", 60);
    ASSERT_TRUE(waitFor([&] { return first->err().find("takes jobs") != std::string::npos; }, 30s));
    fixtures::AviSpec longer;
    longer.seconds = 20;
    longer.width = 640;
    longer.height = 480;
    clip = fixtures::readFile(fixtures::writeAvi(dir / "src" / "long.avi", longer));
    drop("long.avi");
    ASSERT_TRUE(waitFor([&] { return first->out().find("Load: ") != std::string::npos; }, 120s)) << first->err();
    first->signal(SIGTERM);
    EXPECT_EQ(first->wait(), 0) << first->err();
    // Given back at once: another worker takes it long before the 60 s claim timeout.
    auto second = worker(redis->url(), "second", 60);
    EXPECT_TRUE(waitFor([&] { return finishLines() >= 1; }, 50s)) << log() << second->err();
    expectEachConvertedOnce({"long.avi"});
    EXPECT_EQ(countOf(log(), "Start: ["), 2u) << log();
}

// Files that arrive while no watcher runs, or that it had not sent yet, are queued when a watcher
// starts again; what it had queued is not queued twice.
TEST_F(Farm, AWatcherStoppedOrKilledAndStartedAgainQueuesWhatItMissedAndNothingTwice) {
    std::vector<std::string> files;
    for (const int sig : {SIGTERM, SIGKILL}) {
        auto watcherProcess = watching();
        for (int i = 0; i < 3; ++i)
            drop(files.emplace_back(std::to_string(sig) + "-seen" + std::to_string(i) + ".avi"));
        ASSERT_TRUE(waitFor([&] { return countOf(log(), "\r\nQueued: ") >= files.size(); }, 60s)) << log();
        watcherProcess->signal(sig);
        EXPECT_EQ(watcherProcess->wait(), sig == SIGTERM ? 0 : 128 + SIGKILL) << watcherProcess->err();
        for (int i = 0; i < 2; ++i)
            drop(files.emplace_back(std::to_string(sig) + "-unseen" + std::to_string(i) + ".avi"));
    }
    auto watcherProcess = watching();
    auto working = worker(redis->url(), "worker");
    EXPECT_TRUE(waitFor([&] { return finishLines() >= files.size(); }, 300s)) << log();
    std::this_thread::sleep_for(3s);
    expectEachConvertedOnce(files);
    EXPECT_EQ(countOf(log(), "\r\nQueued: "), files.size()) << log();
}

// A Redis that restarts with nothing (no append-only file) forgot the group and every job: the
// workers make the group anew and the watcher, missing its tree's token, looks at the tree again.
TEST_F(Farm, ARedisThatForgotEverythingIsFilledAgainByTheWatcher) {
    redis->stop();
    redis = std::make_unique<RedisServer>(dir / "redis-memory", false);
    auto watcherProcess = watching();
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) drop(files.emplace_back("clip" + std::to_string(i) + ".avi"));
    ASSERT_TRUE(waitFor([&] { return countOf(log(), "\r\nQueued: ") >= 3; }, 60s)) << log();
    redis->stop(SIGKILL);
    redis->start();
    EXPECT_TRUE(waitFor([&] { return watcherProcess->err().find("forgot its jobs") != std::string::npos; }, 60s))
        << watcherProcess->err();
    auto working = worker(redis->url(), "worker");
    EXPECT_TRUE(waitFor([&] { return finishLines() >= files.size(); }, 300s)) << log() << working->err();
    std::this_thread::sleep_for(3s);
    expectEachConvertedOnce(files);
}

// A worker whose share is not mounted (an empty folder in its place) takes no job and says so,
// in its own output and in the queue's list of workers; the others convert everything.
TEST_F(Farm, AWorkerThatCannotSeeTheShareTakesNoJobAndSaysSo) {
    auto watcherProcess = watching();
    fs::create_directories(dir / "unmounted");
    auto blind = worker(redis->url(), "blind", 3, dir / "unmounted");
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i) drop(files.emplace_back("clip" + std::to_string(i) + ".avi"));
    ASSERT_TRUE(waitFor([&] { return blind->err().find("is the share mounted?") != std::string::npos; }, 60s))
        << blind->err();
    EXPECT_TRUE(
        waitFor([&] { return queueReport(redis->url()).find("is the share mounted?") != std::string::npos; }, 30s));
    auto seeing = worker(redis->url(), "seeing");
    EXPECT_TRUE(waitFor([&] { return finishLines() >= files.size(); }, 300s)) << log();
    expectEachConvertedOnce(files);
    EXPECT_EQ(blind->out().find("Load: "), std::string::npos) << blind->out();
}

// The same rule as one machine's watching session: a file whose output name another file took
// gets "a (2).mpeg", whichever worker converts it and however often the watcher restarts.
TEST_F(Farm, FilesWantingOneOutputNameGetNumberedNames) {
    auto watcherProcess = watching();
    std::vector<std::unique_ptr<Process>> workers;
    for (int i = 0; i < 2; ++i) workers.push_back(worker(redis->url(), "worker" + std::to_string(i)));
    drop("a.avi");
    ASSERT_TRUE(waitFor([&] { return finishLines() >= 1; }, 120s)) << log();
    watcherProcess->signal(SIGTERM);
    EXPECT_EQ(watcherProcess->wait(), 0);
    watcherProcess = watching();
    drop("a.AVI");
    drop("a.Avi");
    EXPECT_TRUE(waitFor([&] { return finishLines() >= 3; }, 120s)) << log();
    std::this_thread::sleep_for(3s);
    expectEachConvertedOnce({"a.avi", "a.AVI", "a.Avi"}, {"a.mpeg", "a (2).mpeg", "a (3).mpeg"});
}

// One watcher per queue: a second one, on another tree or the same, refuses to start and says who
// holds the queue.
TEST_F(Farm, ASecondWatcherOnAQueueRefusesToStart) {
    auto first = watching();
    fs::create_directories(dir / "in2");
    Process second({PELLUCOR_CLI_PATH, "watch", "--in", (dir / "in2").string(), "--out", (dir / "out").string(),
                    "--log", (dir / "log").string(), "--queue", redis->url()},
                   dir / "run", "second");
    EXPECT_EQ(second.wait(), 1);
    EXPECT_NE(second.err().find("has a watcher already"), std::string::npos) << second.err();
    EXPECT_NE(second.err().find((dir / "in").string()), std::string::npos) << second.err();
    // Killed, the first one's lease on this machine is taken over at once by its successor.
    first->signal(SIGKILL);
    first->wait();
    auto successor = watching();
    EXPECT_EQ(successor->err().find("has a watcher already"), std::string::npos) << successor->err();
}

// A watcher whose lease another took says so once and stops; the files it had not sent are the
// new watcher's, not files the queue "could not be reached" for.
TEST_F(Farm, AWatcherThatLostItsLeaseSaysSoOnce) {
    auto first = watching();
    redis->command({"SET", "jobs:watcher", "elsewhere\t1\t/srv/in", "PX", "60000"});
    EXPECT_EQ(first->wait(30s), 1) << first->err();
    const std::string said = first->out() + first->err();
    EXPECT_EQ(countOf(said, "Another watcher has taken the queue"), 1u) << said;
    EXPECT_EQ(countOf(log(), "Another watcher has taken the queue"), 1u) << log();
    EXPECT_EQ(said.find("could not be reached"), std::string::npos) << said;
}

// Where inotify cannot see other machines' writes, the tree is looked at every few seconds.
TEST_F(Farm, APollingWatcherFindsItsFiles) {
    auto watcherProcess = watching({"--poll", "1"});
    EXPECT_NE(watcherProcess->err().find("looked at every 1 s"), std::string::npos) << watcherProcess->err();
    auto working = worker(redis->url(), "worker");
    std::vector<std::string> files;
    for (int i = 0; i < 2; ++i) drop(files.emplace_back("sub/clip" + std::to_string(i) + ".avi"));
    EXPECT_TRUE(waitFor([&] { return finishLines() >= files.size(); }, 120s)) << log();
    expectEachConvertedOnce(files);
}

}  // namespace
}  // namespace pellucor::test
