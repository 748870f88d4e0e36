// The files of a farm's shares changing under it: a file replaced while a worker still converts
// its old version.
#include "FarmProcesses.h"

#include <signal.h>

namespace pellucor::test {
namespace {

class FarmShares : public FarmFixture {
protected:
    std::string clipOf(int seconds) {
        fixtures::AviSpec spec;
        spec.seconds = seconds;
        spec.width = 320;
        spec.height = 240;
        return fixtures::readFile(fixtures::writeAvi(dir / "src" / ("clip" + std::to_string(seconds) + ".avi"), spec));
    }
    std::unique_ptr<Process> watching() {
        auto w = watcher(redis->url());
        EXPECT_TRUE(waitFor([&] { return w->err().find("watching") != std::string::npos; }, 30s)) << w->err();
        return w;
    }
};

// The first worker is stopped while it converts a long version; the file is replaced by a short
// one, which a second worker converts. Let go, the first finishes and must not put its output
// over the newer one.
TEST_F(FarmShares, AnOldVersionsConversionNeverReplacesTheNewOnes) {
    const std::string shortClip = clip;
    clip = clipOf(30);
    auto watching = this->watching();
    drop("clip.avi");
    ASSERT_TRUE(waitFor([&] { return countOf(log(), "Queued: ") == 1; }, 60s)) << log();
    auto first = worker(redis->url(), "first", 60);
    ASSERT_TRUE(waitFor([&] { return first->out().find("Load: ") != std::string::npos; }, 120s)) << first->err();
    first->signal(SIGSTOP);
    ASSERT_EQ(first->out().find("Save to: "), std::string::npos) << "stopped while it converts";
    clip = shortClip;
    drop("clip.avi");
    auto second = worker(redis->url(), "second", 60);
    ASSERT_TRUE(waitFor([&] { return finishLines() == 1; }, 120s)) << log() << second->err();
    const fs::path output = dir / "out" / "clip.mpeg";
    ASSERT_LT(probe(output.string()).duration, 5.0);

    first->signal(SIGCONT);
    ASSERT_TRUE(waitFor([&] { return countOf(log(), "is not kept") == 1; }, 120s)) << log() << first->err();
    EXPECT_LT(probe(output.string()).duration, 5.0) << "the new version's output stays";
    expectEachConvertedOnce({"clip.avi"});
    EXPECT_EQ(redis->command({"XLEN", "jobs"}).integer, 0) << "no entry of the old version is left running";
    EXPECT_NE(queueReport(redis->url()).find("running: 0\n"), std::string::npos);
}

}  // namespace
}  // namespace pellucor::test
