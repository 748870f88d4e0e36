// Only for those allowed: jobs added by hand are checked before anything is read or written, a
// Redis with a password (or an ACL user, a unix socket, TLS through stunnel) is reached without
// the password ever being printed, and `queue` only reads.
#include "FarmProcesses.h"
#include "conversion/ConversionLog.h"
#include "farm/JobQueue.h"

#include <signal.h>

#include <ctime>
#include <fstream>
#include <thread>

namespace pellucor::test {
namespace {

class FarmAccess : public FarmFixture {
protected:
    // The fields of a job as the watcher writes them for dir/in/clip.avi, with some replaced.
    std::vector<std::string> handJob(const std::map<std::string, std::string>& replaced) {
        std::map<std::string, std::string> fields{
            {"path", "clip.avi"}, {"size", "1"},           {"modified", "1.000000000"}, {"queued", "1"},
            {"tree", "ab"},       {"output", "clip.mpeg"}, {"profile:PageIndex", "0"}};
        for (const auto& [name, value] : replaced) fields[name] = value;
        std::vector<std::string> command{"XADD", "jobs", "*"};
        for (const auto& [name, value] : fields) {
            command.push_back(name);
            command.push_back(value);
        }
        return command;
    }
};

// Each hostile job is refused with one log line and parked; nothing is written outside the
// output folder and the day log does not grow by the size of what was sent.
TEST_F(FarmAccess, HandAddedJobsOutsideWhatTheProgramMakesAreRefusedWithOneLine) {
    auto watching = watcher(redis->url());
    ASSERT_TRUE(waitFor([&] { return watching->err().find("watching") != std::string::npos; }, 30s));
    drop("clip.avi");
    auto working = worker(redis->url(), "worker");
    ASSERT_TRUE(waitFor([&] { return finishLines() == 1; }, 120s)) << log();
    const std::string hugePath(20 * 1024 * 1024, 'x');
    const std::vector<std::map<std::string, std::string>> hostile = {
        {{"output", "../in/clip.mpeg"}},
        {{"path", "../in/clip.avi"}},
        {{"path", "/etc/passwd.avi"}},
        {{"path", hugePath + ".avi"}},
        {{"profile:MP4Width", "8192"},
         {"profile:MP4Height", "8192"},
         {"profile:PageIndex", "1"},
         {"output", "clip.mp4"}},
        {{"profile:MPEGFrameRate", "1000"}},
        {{"profile:MPEGTragetBitrate", "99999999"}},
        {{"profile:Indir", "/"}},
        {{"size", "many"}},
        {{"evil", "x"}},
    };
    for (const auto& fields : hostile) redis->command(handJob(fields));
    ASSERT_TRUE(waitFor(
        [&] {
            return redis->command({"LLEN", "jobs:parked"}).integer == 10;
        },
        60s))
        << redis->command({"LLEN", "jobs:parked"}).integer << working->err();
    const std::string text = log();
    EXPECT_EQ(countOf(text, "refused and parked"), hostile.size()) << text;
    EXPECT_LT(text.size(), 20000u);
    EXPECT_FALSE(fs::exists(dir / "in" / "clip.mpeg"));
    EXPECT_EQ(finishLines(), 1u);
    const std::string report = queueReport(redis->url());
    EXPECT_NE(report.find("parked: 10\n"), std::string::npos) << report;
    EXPECT_NE(report.find("outside what the editor allows"), std::string::npos) << report;
}

// A job handed out again and again without an end (its worker dies each time) is parked, with one
// log line. Each worker is held just before it records its Finish and killed there, so that none
// can finish the job first however fast the machine converts (a two-second clip converted before
// the kill landed).
TEST_F(FarmAccess, AJobHandedOutTooOftenIsParked) {
    auto watching = watcher(redis->url());
    ASSERT_TRUE(waitFor([&] { return watching->err().find("watching") != std::string::npos; }, 30s));
    drop("clip.avi");
    ASSERT_TRUE(waitFor([&] { return countOf(log(), "Queued: ") == 1; }, 60s)) << log();
    HoldingProxy proxy(redis->port());
    const auto parked = [&] { return redis->command({"LLEN", "jobs:parked"}).integer == 1; };
    for (int i = 0; i <= farm::JobQueue::kMostDeliveries && !parked(); ++i) {
        proxy.holdNext("converted", HoldingProxy::When::Before);
        auto dying = worker(urlFor(proxy.port()), "dying" + std::to_string(i), 1);
        ASSERT_TRUE(waitFor([&] { return proxy.holding() || parked(); }, 120s)) << i << dying->err();
        dying->signal(SIGKILL);
        dying->wait();
    }
    ASSERT_TRUE(parked());
    EXPECT_NE(queueReport(redis->url()).find("handed out 6 times"), std::string::npos);
    EXPECT_TRUE(waitFor([&] { return countOf(log(), "handed out 6 times") == 1; }, 30s)) << log();
    EXPECT_EQ(finishLines(), 0u);
}

// A Finish record someone put into the queue by hand goes into the day log and onto the terminal
// as visible text of a bounded length, like every other text from the queue.
TEST_F(FarmAccess, AForgedFinishRecordIsWrittenVisibleAndCutShort) {
    auto watching = watcher(redis->url());
    ASSERT_TRUE(waitFor([&] { return watching->err().find("watching") != std::string::npos; }, 30s));
    const std::string tree = redis->command({"GET", "jobs:tree"}).text;
    const std::string id =
        redis->command(handJob({{"path", "forged.avi"}, {"output", "forged.mpeg"}, {"tree", tree}})).text;
    const std::string key =
        "jobs:file:" + redis->command({"EVAL", "return redis.sha1hex(ARGV[1])", "0", "forged.avi"}).text;
    const std::string forged = "Save to: \x1b]0;owned\x07\x1b[2J" + std::string(1024 * 1024, 'x') + "\r\nFinish: [x]";
    redis->command({"HSET", key, "path", "forged.avi", "entry", id, "state", "finishing", "record", forged, "log",
                    conversion::LogDay(std::time(nullptr)) + ".log", "offset", "0"});
    auto working = worker(redis->url(), "worker");
    ASSERT_TRUE(waitFor([&] { return finishLines() == 1; }, 60s)) << log() << working->err();
    const std::string text = log();
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.find('\x07'), std::string::npos);
    EXPECT_LT(text.size(), 20000u);
    EXPECT_NE(text.find("Save to: \\x1b]0;owned\\x07\\x1b[2J"), std::string::npos) << text.substr(0, 200);
    EXPECT_EQ(working->out().find('\x1b'), std::string::npos);
    EXPECT_LT(working->out().size(), 20000u);
}

// A file replaced after it was queued is not converted as the job that named the old one.
TEST_F(FarmAccess, AFileReplacedAfterQueueingIsNotConvertedAsTheOldJob) {
    auto watching = watcher(redis->url());
    ASSERT_TRUE(waitFor([&] { return watching->err().find("watching") != std::string::npos; }, 30s));
    drop("clip.avi");
    ASSERT_TRUE(waitFor([&] { return countOf(log(), "Queued: ") == 1; }, 60s)) << log();
    watching->signal(SIGKILL);  // so that the new version is not queued at once
    watching->wait();
    clip += std::string(4096, '\0');
    drop("clip.avi");
    auto working = worker(redis->url(), "worker");
    ASSERT_TRUE(waitFor([&] { return working->err().find("changed since it was queued") != std::string::npos; }, 60s))
        << working->err();
    EXPECT_EQ(finishLines(), 0u);
    watching = watcher(redis->url(), "watcher-again");  // queues the new version
    EXPECT_TRUE(waitFor([&] { return finishLines() == 1; }, 120s)) << log() << working->err();
    std::this_thread::sleep_for(3s);
    expectEachConvertedOnce({"clip.avi"});
}

// The password never shows: not in the URL the program prints, not in its errors.
TEST_F(FarmAccess, APasswordFromAFileOrTheEnvironmentWorksAndIsNeverPrinted) {
    const std::string secret = "s3cret-Pass";
    redis->stop();
    redis = std::make_unique<RedisServer>(dir / "redis-auth", true,
                                          std::vector<std::string>{"--requirepass", secret, "--unixsocket",
                                                                   (dir / "redis.sock").string(), "--unixsocketperm",
                                                                   "700"});
    redis->password = secret;
    redis->command({"ACL", "SETUSER", "farm", "on", ">farm-pass", "~*", "+@all"});
    std::ofstream(dir / "password") << secret << "\n";
    const std::string socketUrl = "redis+unix://" + (dir / "redis.sock").string() + "/jobs";
    auto watching = std::make_unique<Process>(
        std::vector<std::string>{PELLUCOR_CLI_PATH, "watch", "--in", (dir / "in").string(), "--out",
                                 (dir / "out").string(), "--log", (dir / "log").string(), "--format", "mpeg", "--queue",
                                 socketUrl, "--password-file", (dir / "password").string()},
        dir / "run", "watcher");
    auto working = std::make_unique<Process>(
        std::vector<std::string>{
            PELLUCOR_CLI_PATH, "worker", "--queue", "redis://farm@127.0.0.1:" + std::to_string(redis->port()) + "/jobs",
            "--in", (dir / "in").string(), "--out", (dir / "out").string(), "--log", (dir / "log").string()},
        dir / "run", "worker", std::vector<std::string>{"PELLUCOR_QUEUE_PASSWORD=farm-pass"});
    drop("clip.avi");
    EXPECT_TRUE(waitFor([&] { return finishLines() == 1; }, 120s)) << log() << watching->err() << working->err();

    // Wrong: said at once, never tried forever, the password nowhere.
    Process wrong({PELLUCOR_CLI_PATH, "worker", "--queue",
                   "redis://:wrong-" + secret + "@127.0.0.1:" + std::to_string(redis->port()) + "/jobs", "--in",
                   (dir / "in").string(), "--out", (dir / "out").string(), "--log", (dir / "log").string()},
                  dir / "run", "wrong");
    Process none({PELLUCOR_CLI_PATH, "queue", "--queue", redis->url()}, dir / "run", "none");
    EXPECT_EQ(none.wait(), 1);
    EXPECT_NE(none.err().find("NOAUTH"), std::string::npos) << none.err();
    for (Process* p : {watching.get(), working.get(), &wrong, &none}) {
        if (p == &wrong) {
            EXPECT_EQ(wrong.wait(30s), 1) << wrong.err();
            EXPECT_NE(wrong.err().find("refused the login"), std::string::npos) << wrong.err();
        }
        EXPECT_EQ(p->err().find(secret), std::string::npos) << p->err();
        EXPECT_EQ(p->out().find(secret), std::string::npos) << p->out();
    }
}

// Debian's hiredis speaks no TLS: a local stunnel does, to a stunnel in front of Redis.
TEST_F(FarmAccess, TlsThroughStunnelWorks) {
    if (std::string(PELLUCOR_STUNNEL).empty() || std::string(PELLUCOR_STUNNEL).find("NOTFOUND") != std::string::npos)
        GTEST_FAIL() << "stunnel4 is missing: tools/setup.sh installs it";
    const fs::path tls = dir / "tls";
    fs::create_directories(tls);
    ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -keyout " +
                           (tls / "key.pem").string() + " -out " + (tls / "cert.pem").string() + " 2>/dev/null")
                              .c_str()),
              0);
    const int serverPort = freePort(), clientPort = freePort();
    std::ofstream(tls / "server.conf") << "foreground = yes\npid =\n[redis]\naccept = 127.0.0.1:" << serverPort
                                       << "\nconnect = 127.0.0.1:" << redis->port()
                                       << "\ncert = " << (tls / "cert.pem").string()
                                       << "\nkey = " << (tls / "key.pem").string() << "\n";
    std::ofstream(tls / "client.conf") << "foreground = yes\npid =\n[redis]\nclient = yes\naccept = 127.0.0.1:"
                                       << clientPort << "\nconnect = 127.0.0.1:" << serverPort
                                       << "\nverifyPeer = yes\nCAfile = " << (tls / "cert.pem").string() << "\n";
    Process server({PELLUCOR_STUNNEL, (tls / "server.conf").string()}, tls, "server");
    Process client({PELLUCOR_STUNNEL, (tls / "client.conf").string()}, tls, "client");
    auto watching = watcher(urlFor(clientPort));
    auto working = worker(urlFor(clientPort), "worker");
    drop("clip.avi");
    EXPECT_TRUE(waitFor([&] { return finishLines() == 1; }, 120s)) << log() << watching->err() << server.err();
    expectEachConvertedOnce({"clip.avi"});
}

// `queue` reads only: a mistyped name makes no key, numbers that are not numbers are said, not
// fatal, and --json gives the same report to scripts.
TEST_F(FarmAccess, TheQueueReportOnlyReads) {
    Process missing({PELLUCOR_CLI_PATH, "queue", "--queue", urlFor(redis->port()) + "-mistyped"}, dir / "run",
                    "missing");
    EXPECT_EQ(missing.wait(), 1);
    EXPECT_NE(missing.err().find("there is no queue"), std::string::npos) << missing.err();
    EXPECT_EQ(redis->command({"DBSIZE"}).integer, 0);

    redis->command({"XADD", "jobs", "*", "path", "x.avi"});
    redis->command({"SET", "jobs:finished", "lots"});
    redis->command({"HSET", "jobs:workers", "ghost", "yesterday"});
    redis->command({"SET", "jobs:watcher", "host\t12\t/srv/in"});
    redis->command({"LPUSH", "jobs:parked", "1-0\tx.avi\thanded out 6 times"});
    const long long keys = redis->command({"DBSIZE"}).integer;
    Process text({PELLUCOR_CLI_PATH, "queue", "--queue", redis->url()}, dir / "run", "text");
    EXPECT_EQ(text.wait(), 0) << text.err();
    EXPECT_NE(text.out().find("waiting: 1\nrunning: 0\n"), std::string::npos) << text.out();
    EXPECT_NE(text.err().find("jobs:finished holds no number"), std::string::npos) << text.err();
    const std::string json = queueReport(redis->url(), {"--json"});
    EXPECT_NE(json.find("\"waiting\": 1"), std::string::npos) << json;
    EXPECT_NE(json.find("\"name\": \"ghost\""), std::string::npos) << json;
    // Tabs part the fields of the queue's own texts; the report shows the parts, never a "\t".
    EXPECT_NE(json.find("\"watcher\": \"host 12 /srv/in\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"file\": \"x.avi\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"reason\": \"handed out 6 times\""), std::string::npos) << json;
    EXPECT_EQ(json.find("\\t"), std::string::npos) << json;
    EXPECT_EQ(redis->command({"DBSIZE"}).integer, keys) << "nothing made";
}

}  // namespace
}  // namespace pellucor::test
