// One job through the farm, with one process held at one step of it (queue, take, convert,
// rename, Finish, acknowledge) by a proxy that keeps a script call or its reply, and then killed,
// stopped past the claim timeout and let go again (as `systemctl stop` does to a stopped
// process: SIGTERM, then SIGCONT), or only delayed. Every case ends with the file converted into
// one whole output and logged with one Save to and one Finish line.
#include "FarmProcesses.h"
#include "platform/SharedLock.h"

#include <signal.h>

#include <thread>

namespace pellucor::test {
namespace {

enum class Fault { Kill, StopPastClaim, Delay };

struct StepCase {
    const char* name;
    bool watcher;  // else the first worker is held
    const char* step;
    HoldingProxy::When when;
    Fault fault;
};

std::ostream& operator<<(std::ostream& out, const StepCase& c) { return out << c.name; }

using When = HoldingProxy::When;

class FarmFaults : public FarmFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FarmFaults, OneFileIsConvertedAndLoggedOnce) {
    const StepCase& c = GetParam();
    HoldingProxy proxy(redis->port());
    const std::string held = urlFor(proxy.port());
    std::unique_ptr<Process> watching, first, second;
    if (c.watcher) {
        proxy.holdNext(c.step, c.when);
        watching = watcher(held);
    } else {
        watching = watcher(redis->url());
    }
    ASSERT_TRUE(waitFor([&] { return watching->err().find("watching") != std::string::npos; }, 30s)) << watching->err();
    const bool converting = std::string(c.step) == "convert";
    if (converting) {
        // Long enough that the worker is still converting when it is killed or stopped, on any
        // machine: the two-second clip can be done before the signal lands.
        fixtures::AviSpec spec;
        spec.seconds = 30;
        spec.width = 320;
        spec.height = 240;
        clip = fixtures::readFile(fixtures::writeAvi(dir / "src" / "long.avi", spec));
    }
    drop("clip.avi");
    if (!c.watcher) {
        // Queued first, so that the worker's first take is the one that gets the job.
        ASSERT_TRUE(waitFor([&] { return countOf(log(), "Queued: ") == 1; }, 60s)) << log();
        if (!converting) proxy.holdNext(c.step, c.when);
        first = worker(held, "first");
    }
    Process& victim = c.watcher ? *watching : *first;
    if (converting) {
        ASSERT_TRUE(waitFor([&] { return victim.out().find("Load: ") != std::string::npos; }, 120s)) << victim.err();
        ASSERT_EQ(victim.out().find("Save to: "), std::string::npos) << "the fault must land while it converts";
    } else {
        ASSERT_TRUE(waitFor([&] { return proxy.holding(); }, 120s)) << victim.err();
    }

    switch (c.fault) {
    case Fault::Kill:
        victim.signal(SIGKILL);
        victim.wait();
        if (c.watcher) watching = watcher(redis->url(), "watcher-again");
        break;
    case Fault::StopPastClaim:
        victim.signal(SIGSTOP);
        second = worker(redis->url(), "second");
        ASSERT_TRUE(waitFor([&] { return finishLines() >= 1; }, 120s)) << log() << second->err();
        proxy.release();
        victim.signal(SIGTERM);
        victim.signal(SIGCONT);
        EXPECT_EQ(victim.wait(), 0) << victim.err();
        break;
    case Fault::Delay:
        std::this_thread::sleep_for(7s);  // past the 5 s a reply is waited for
        proxy.release();
        break;
    }
    if (!second) second = worker(redis->url(), "second");
    EXPECT_TRUE(waitFor([&] { return finishLines() >= 1; }, 120s)) << log();
    std::this_thread::sleep_for(5s);  // past the claim timeout: a second conversion would show
    expectEachConvertedOnce({"clip.avi"});
    // A watcher killed after the queue took the file but before it heard so writes no Queued line.
    EXPECT_EQ(countOf(log(), "Queued: "), c.watcher && c.fault == Fault::Kill && c.when == When::After ? 0u : 1u)
        << log();
    EXPECT_EQ(redis->command({"XLEN", "jobs"}).integer, 0) << "the job has left the queue";
    EXPECT_EQ(redis->command({"GET", "jobs:finished"}).text, "1");
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, FarmFaults,
    ::testing::Values(StepCase{"WatcherKilledBeforeQueueing", true, "add", When::Before, Fault::Kill},
                      StepCase{"WatcherKilledBeforeHearingItQueued", true, "add", When::After, Fault::Kill},
                      StepCase{"WatcherAnsweredLate", true, "add", When::After, Fault::Delay},
                      StepCase{"WorkerKilledAfterTaking", false, "take", When::After, Fault::Kill},
                      StepCase{"WorkerKilledConverting", false, "convert", When::Before, Fault::Kill},
                      StepCase{"WorkerStoppedConverting", false, "convert", When::Before, Fault::StopPastClaim},
                      StepCase{"WorkerKilledWithItsOutputHeld", false, "converted", When::Before, Fault::Kill},
                      StepCase{"WorkerKilledBeforeFinish", false, "converted", When::After, Fault::Kill},
                      StepCase{"WorkerStoppedBeforeFinish", false, "converted", When::After, Fault::StopPastClaim},
                      StepCase{"WorkerKilledAfterFinish", false, "end", When::Before, Fault::Kill},
                      StepCase{"WorkerStoppedAfterFinish", false, "end", When::Before, Fault::StopPastClaim},
                      StepCase{"WorkerKilledAfterAcknowledging", false, "end", When::After, Fault::Kill},
                      StepCase{"WorkerAnsweredLateAfterFinish", false, "end", When::After, Fault::Delay}),
    [](const auto& info) { return std::string(info.param.name); });

class FarmStops : public FarmFixture {};

// A worker whose Finish waits for the log folder's lock (another machine is writing the log) still
// ends at once on SIGTERM; whoever completes the job later writes the Finish, once.
TEST_F(FarmStops, AWorkerWaitingForTheLogFolderStillEndsOnSigterm) {
    auto watching = watcher(redis->url());
    ASSERT_TRUE(waitFor([&] { return watching->err().find("watching") != std::string::npos; }, 30s));
    drop("clip.avi");
    ASSERT_TRUE(waitFor([&] { return countOf(log(), "Queued: ") == 1; }, 60s)) << log();
    const std::string record =
        "jobs:file:" + redis->command({"EVAL", "return redis.sha1hex(ARGV[1])", "0", "clip.avi"}).text;
    {
        const platform::SharedLock other((dir / "log" / ".pellucor-farm.lock").string());
        auto first = worker(redis->url(), "first");
        ASSERT_TRUE(waitFor(
            [&] {
                return redis->command({"HGET", record, "state"}).text == "finishing";
            },
            120s))
            << first->err();
        first->signal(SIGTERM);
        EXPECT_EQ(first->wait(30s), 0) << first->err();
        EXPECT_EQ(finishLines(), 0u);
    }
    auto second = worker(redis->url(), "second");
    EXPECT_TRUE(waitFor([&] { return finishLines() == 1; }, 120s)) << log() << second->err();
    expectEachConvertedOnce({"clip.avi"});
}

}  // namespace
}  // namespace pellucor::test
