// The files of a farm's shares changing under it: a file replaced while a worker still converts
// its old version, a watcher started on a share that is not mounted, a worker that may not write
// the share, files deleted or renamed after they were queued.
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

// A watcher started on an empty folder (a share that is not mounted) for a queue that knows its
// tree refuses and says why; the queue keeps what it knew, so once the share is back nothing is
// queued again. --new-tree starts a new tree on purpose.
TEST_F(FarmShares, AWatcherOnAFolderWithoutItsTreesMarkerRefuses) {
    auto first = watching();
    for (const char* name : {"a.avi", "b.avi"}) drop(name);
    ASSERT_TRUE(waitFor([&] { return countOf(log(), "Queued: ") == 2; }, 60s)) << log();
    first->signal(SIGTERM);
    ASSERT_EQ(first->wait(), 0) << first->err();
    const std::string tree = redis->command({"GET", "jobs:tree"}).text;
    ASSERT_FALSE(tree.empty());

    fs::rename(dir / "in", dir / "share");  // not mounted: an empty folder where it was
    fs::create_directories(dir / "in");
    auto empty = watcher(redis->url(), "empty");
    EXPECT_EQ(empty->wait(30s), 1) << empty->err();
    EXPECT_NE(empty->err().find("is the share mounted?"), std::string::npos) << empty->err();
    EXPECT_NE(empty->err().find("--new-tree"), std::string::npos) << empty->err();
    EXPECT_EQ(redis->command({"GET", "jobs:tree"}).text, tree);
    EXPECT_FALSE(fs::exists(dir / "in" / ".pellucor-farm"));

    fs::remove(dir / "in");
    fs::rename(dir / "share", dir / "in");  // mounted again
    auto back = watcher(redis->url(), "back");
    ASSERT_TRUE(waitFor([&] { return back->err().find("watching") != std::string::npos; }, 30s)) << back->err();
    drop("c.avi");
    ASSERT_TRUE(
        waitFor([&] { return log().find("Queued: " + (dir / "in" / "c.avi").string()) != std::string::npos; }, 60s))
        << log();
    EXPECT_EQ(countOf(log(), "Queued: "), 3u) << "a.avi and b.avi are known still: " << log();
    back->signal(SIGTERM);
    ASSERT_EQ(back->wait(), 0) << back->err();

    fs::create_directories(dir / "fresh");
    auto fresh = std::make_unique<Process>(
        std::vector<std::string>{PELLUCOR_CLI_PATH, "watch", "--in", (dir / "fresh").string(), "--out",
                                 (dir / "out").string(), "--log", (dir / "log").string(), "--format", "mpeg", "--queue",
                                 redis->url(), "--new-tree"},
        dir / "run", "fresh");
    EXPECT_TRUE(waitFor([&] { return fresh->err().find("watching") != std::string::npos; }, 30s)) << fresh->err();
    EXPECT_NE(redis->command({"GET", "jobs:tree"}).text, tree);
}

// A worker that may not write its --out (as under a service whose sandbox lacks write access
// there: a read-only bind mount) takes no job and says why, on its standard error and in the
// queue; beside it a healthy worker converts every file, and none is failed.
TEST_F(FarmShares, AWorkerThatCannotWriteItsOutputTakesNoJob) {
    auto watching = this->watching();
    const std::vector<std::string> files{"a.avi", "b.avi", "c.avi", "d.avi"};
    for (const std::string& name : files) drop(name);
    ASSERT_TRUE(waitFor([&] { return countOf(log(), "Queued: ") == files.size(); }, 60s)) << log();
    const std::string out = (dir / "out").string();
    Process readOnly({"/usr/bin/unshare",
                      "--mount",
                      "--map-root-user",
                      "sh",
                      "-c",
                      "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && shift && exec \"$@\"",
                      "sh",
                      out,
                      PELLUCOR_CLI_PATH,
                      "worker",
                      "--queue",
                      redis->url(),
                      "--in",
                      (dir / "in").string(),
                      "--out",
                      out,
                      "--log",
                      (dir / "log").string(),
                      "--claim-timeout",
                      "3"},
                     dir / "run", "read-only");
    ASSERT_TRUE(
        waitFor([&] { return readOnly.err().find("cannot write into the folder " + out) != std::string::npos; }, 60s))
        << readOnly.err();
    EXPECT_NE(readOnly.err().find("Read-only file system"), std::string::npos) << readOnly.err();
    EXPECT_TRUE(waitFor(  // the queue hears of it with the worker's next sign of life
        [&] { return queueReport(redis->url()).find("cannot write into the folder " + out) != std::string::npos; },
        30s));
    auto healthy = worker(redis->url(), "healthy");
    EXPECT_TRUE(waitFor([&] { return finishLines() == files.size(); }, 180s)) << log() << healthy->err();
    expectEachConvertedOnce(files);
    EXPECT_EQ(redis->command({"GET", "jobs:failed"}).text, "");
    EXPECT_EQ(readOnly.out().find("Start: "), std::string::npos) << readOnly.out();
    readOnly.signal(SIGTERM);
    EXPECT_EQ(readOnly.wait(), 0) << readOnly.err();
}

// Files deleted or renamed after they were queued: their jobs are parked at once, with one line
// each, and never hold up the others' conversions.
TEST_F(FarmShares, AFileGoneAfterQueueingIsParkedAtOnce) {
    auto watching = this->watching();
    const std::vector<std::string> files{"a.avi", "b.avi", "c.avi", "d.avi", "e.avi"};
    for (const std::string& name : files) drop(name);
    ASSERT_TRUE(waitFor([&] { return countOf(log(), "Queued: ") == files.size(); }, 60s)) << log();
    fs::remove(dir / "in" / "a.avi");
    fs::rename(dir / "in" / "b.avi", dir / "in" / "b.avi.old");  // not an .avi now: not queued again
    auto working = worker(redis->url(), "worker");
    ASSERT_TRUE(waitFor(
        [&] {
            return finishLines() == 3 && redis->command({"LLEN", "jobs:parked"}).integer == 2;
        },
        90s))
        << log() << working->err();
    EXPECT_EQ(countOf(log(), "is gone (deleted or renamed after it was queued)"), 2u) << log();
    expectEachConvertedOnce({"c.avi", "d.avi", "e.avi"});
    EXPECT_EQ(working->err().find("given back"), std::string::npos) << working->err();
}

}  // namespace
}  // namespace pellucor::test
