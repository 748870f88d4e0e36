// A worker that converts two files at once (`worker --jobs 2`): two consumers of the queue in one
// process. Whether it is stopped or killed while both run, every file is converted once into one
// whole output, no partial file stays, and each file's lines stay together in the day log.
#include "FarmProcesses.h"
#include "LogBlocks.h"

#include <signal.h>

#include <thread>

namespace pellucor::test {
namespace {

class FarmJobs : public FarmFixture, public ::testing::WithParamInterface<int> {
protected:
    // The name the worker gave itself in the queue ("host-1234"), from what it says at its start.
    static std::string nameOf(Process& worker) {
        const std::string said = "worker ";
        std::string err;
        waitFor(
            [&] {
                err = worker.err();
                return err.find(" takes jobs") != std::string::npos;
            },
            30s);
        const auto from = err.find(said) + said.size();
        return err.substr(from, err.find(" takes jobs") - from);
    }
};

TEST_P(FarmJobs, AWorkerOfTwoJobsStoppedOrKilledWhileBothRunLosesNothingAndDoesNothingTwice) {
    const int sig = GetParam();
    // Long enough that both conversions are seen running together on a fast machine too.
    fixtures::AviSpec longer;
    longer.seconds = 30;
    longer.width = 640;
    longer.height = 480;
    clip = fixtures::readFile(fixtures::writeAvi(dir / "src" / "long.avi", longer));
    auto watching = watcher(redis->url());
    auto first = worker(redis->url(), "first", 3, {}, 2);
    const std::string name = nameOf(*first);
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i) drop(files.emplace_back("clip" + std::to_string(i) + ".avi"));

    // Both of its consumers convert, each under its own name in the queue.
    ASSERT_TRUE(waitFor(
        [&] {
            const std::string report = queueReport(redis->url());
            return report.find("running: 2\n") != std::string::npos &&
                   report.find(" on " + name + ", ") != std::string::npos &&
                   report.find(" on " + name + "/2, ") != std::string::npos;
        },
        120s))
        << queueReport(redis->url()) << first->err();
    first->signal(sig);
    EXPECT_EQ(first->wait(), sig == SIGTERM ? 0 : 128 + SIGKILL) << first->err();
    if (sig == SIGTERM) {
        // Given back at once, not left to the claim timeout: nothing of them runs any more.
        const std::string report = queueReport(redis->url());
        EXPECT_NE(report.find("running: 0\n"), std::string::npos) << report;
    }

    auto second = worker(redis->url(), "second", 3, {}, 2);
    EXPECT_TRUE(waitFor([&] { return finishLines() >= files.size(); }, 300s)) << log() << second->err();
    std::this_thread::sleep_for(4s);  // past the claim timeout: a second conversion would show
    expectEachConvertedOnce(files);
    EXPECT_EQ(BrokenBlock(log()), "") << log();
    EXPECT_NE(queueReport(redis->url()).find("finished: 4\nfailed: 0\nparked: 0\n"), std::string::npos);
    second->signal(SIGTERM);
    EXPECT_EQ(second->wait(), 0) << second->err();
}

INSTANTIATE_TEST_SUITE_P(StoppedOrKilled, FarmJobs, ::testing::Values(SIGTERM, SIGKILL),
                         [](const auto& info) { return std::string(info.param == SIGTERM ? "Stopped" : "Killed"); });

}  // namespace
}  // namespace pellucor::test
