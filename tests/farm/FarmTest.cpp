// Hot Directories across machines: one watcher and several workers (the real pellucor-cli) over a
// real redis-server that the test starts on a free loopback port. Files dropped in a burst are
// each converted exactly once, into one whole output, with one Finish line, also when a worker is
// killed in the middle of a job, when a worker is stopped, and when Redis goes away for a while.
// The waits only bound how long a broken farm can keep the test from failing.
#include "Probe.h"
#include "farm/JobQueue.h"
#include "farm/RedisConnection.h"
#include "fixtures/AviFixture.h"
#include "fixtures/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>

namespace pellucor::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

// A child process with its output in files of its own.
class Process {
public:
    Process(const std::vector<std::string>& argv, const fs::path& folder, const std::string& name)
        : out_(folder / (name + ".out")), err_(folder / (name + ".err")) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            ::setenv("HOME", folder.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (folder / (name + ".config")).c_str(), 1);
            const int o = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(o, 1);
            ::dup2(e, 2);
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
    }
    ~Process() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    void signal(int sig) { ::kill(pid_, sig); }
    // The exit status, 128 + the signal for a killed process; -1 when it did not end in time.
    int wait(std::chrono::seconds limit = 60s) {
        int status = 0;
        const bool ended = waitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
        if (!ended) return -1;
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string out() const { return fixtures::readFile(out_); }
    std::string err() const { return fixtures::readFile(err_); }

private:
    fs::path out_, err_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

// redis-server on a free loopback port, writing every change to its append-only file so that a
// restart keeps the queue, as a farm's server would be set up.
class RedisServer {
public:
    explicit RedisServer(const fs::path& folder) : folder_(folder), port_(freePort()) { start(); }
    void start() {
        fs::create_directories(folder_);
        process_ = std::make_unique<Process>(
            std::vector<std::string>{PELLUCOR_REDIS_SERVER, "--port", std::to_string(port_), "--bind", "127.0.0.1",
                                     "--save", "", "--appendonly", "yes", "--appendfsync", "always", "--dir",
                                     folder_.string()},
            folder_, "redis");
        farm::RedisConnection probe(address());
        ASSERT_TRUE(waitFor(
            [&] {
                try {
                    return probe.command({"PING"}).text == "PONG";
                } catch (const farm::RedisError&) {
                    return false;
                }
            },
            30s))
            << process_->err();
    }
    void stop() {
        process_->signal(SIGTERM);
        process_->wait();
        process_.reset();
    }
    farm::QueueAddress address() const { return {"127.0.0.1", port_, "jobs"}; }
    std::string url() const { return address().text(); }

private:
    fs::path folder_;
    int port_;
    std::unique_ptr<Process> process_;
};

class Farm : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto d : {"in", "out", "log", "src", "run"}) fs::create_directories(dir / d);
        redis = std::make_unique<RedisServer>(dir / "redis");
        fixtures::AviSpec spec;
        spec.seconds = 2;
        spec.width = 320;
        spec.height = 240;
        clip = fixtures::readFile(fixtures::writeAvi(dir / "src" / "clip.avi", spec));
    }
    std::unique_ptr<Process> watcher() {
        return std::make_unique<Process>(
            std::vector<std::string>{PELLUCOR_CLI_PATH, "watch", "--in", (dir / "in").string(), "--out",
                                     (dir / "out").string(), "--log", (dir / "log").string(), "--subdir", "--format",
                                     "mpeg", "--preset", "0", "--queue", redis->url()},
            dir / "run", "watcher");
    }
    std::unique_ptr<Process> worker(const std::string& name, int claimSeconds = 3) {
        return std::make_unique<Process>(
            std::vector<std::string>{PELLUCOR_CLI_PATH, "worker", "--queue", redis->url(), "--in",
                                     (dir / "in").string(), "--out", (dir / "out").string(), "--log",
                                     (dir / "log").string(), "--claim-timeout", std::to_string(claimSeconds)},
            dir / "run", name);
    }
    // A file arrives whole: written beside the folder, then moved in.
    void drop(const std::string& relative) {
        fs::create_directories((dir / "in" / relative).parent_path());
        std::ofstream(dir / "src" / "part", std::ios::binary) << clip;
        fs::rename(dir / "src" / "part", dir / "in" / relative);
    }
    // The day logs, each line after a line break (so "\r\nFinish: [" counts every Finish line).
    std::string log() const {
        std::string text = "\r\n";
        for (const auto& e : fs::directory_iterator(dir / "log")) text += fixtures::readFile(e.path());
        return text;
    }
    static std::size_t count(const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    // Every file converted once: one whole output each, one Save to and one Finish line each, no
    // temporary file left.
    void expectEachConvertedOnce(const std::vector<std::string>& files) {
        const std::string text = log();
        EXPECT_EQ(count(text, "\r\nFinish: ["), files.size()) << text;
        for (const std::string& relative : files) {
            const fs::path output = (dir / "out" / relative).replace_extension(".mpeg");
            EXPECT_EQ(count(text, "Save to: " + output.string() + " [Success]\r\n"), 1u) << relative;
            EXPECT_TRUE(probe(output.string()).readable) << output;
        }
        for (const auto& e : fs::recursive_directory_iterator(dir / "out"))
            EXPECT_EQ(e.path().filename().string().find(".part-"), std::string::npos) << e.path();
    }

    fixtures::TempDir dir;
    std::unique_ptr<RedisServer> redis;
    std::string clip;
};

TEST_F(Farm, ABurstIsConvertedOnceEachAlsoWhenAWorkerIsKilledInAJob) {
    auto watching = watcher();
    ASSERT_TRUE(waitFor([&] { return watching->err().find("watching") != std::string::npos; }, 30s));
    std::vector<std::unique_ptr<Process>> workers;
    for (int i = 0; i < 3; ++i) workers.push_back(worker("worker" + std::to_string(i)));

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

    EXPECT_TRUE(waitFor([&] { return count(log(), "\r\nFinish: [") >= files.size(); }, 300s)) << log();
    std::this_thread::sleep_for(4s);  // a second conversion of anything would be logged by now
    expectEachConvertedOnce(files);
    EXPECT_EQ(count(log(), "\r\nQueued: "), files.size());

    // The queue says what was done and who did it.
    Process queue({PELLUCOR_CLI_PATH, "queue", "--queue", redis->url()}, dir / "run", "queue");
    EXPECT_EQ(queue.wait(), 0) << queue.err();
    EXPECT_NE(queue.out().find("waiting: 0\nrunning: 0\n"), std::string::npos) << queue.out();
    EXPECT_NE(queue.out().find("finished: 30\nfailed: 0\n"), std::string::npos) << queue.out();
    for (auto& w : workers) w->signal(SIGTERM);
    for (std::size_t i = 1; i < workers.size(); ++i) EXPECT_EQ(workers[i]->wait(), 0) << workers[i]->err();
    watching->signal(SIGTERM);
    EXPECT_EQ(watching->wait(), 0) << watching->err();
}

TEST_F(Farm, FilesThatArriveWhileRedisIsAwayWaitAndAreConverted) {
    auto watching = watcher();
    auto working = worker("worker");
    ASSERT_TRUE(waitFor([&] { return watching->err().find("watching") != std::string::npos; }, 30s));
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) drop(files.emplace_back("before" + std::to_string(i) + ".avi"));
    ASSERT_TRUE(waitFor([&] { return count(log(), "\r\nQueued: ") >= 3; }, 60s)) << log();
    redis->stop();
    for (int i = 0; i < 3; ++i) drop(files.emplace_back("away" + std::to_string(i) + ".avi"));
    EXPECT_TRUE(waitFor([&] { return watching->err().find("cannot be reached") != std::string::npos; }, 60s))
        << watching->err();
    redis->start();
    EXPECT_TRUE(waitFor([&] { return count(log(), "\r\nFinish: [") >= files.size(); }, 300s)) << log();
    std::this_thread::sleep_for(3s);
    expectEachConvertedOnce(files);
    EXPECT_EQ(count(log(), "cannot be reached"), 1u) << "said once in the log";
}

TEST_F(Farm, AStoppedWorkerGivesItsJobBackToAnother) {
    auto first = worker("first", 60);
    ASSERT_TRUE(waitFor([&] { return first->err().find("takes jobs") != std::string::npos; }, 30s));
    auto watching = watcher();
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
    auto second = worker("second", 60);
    EXPECT_TRUE(waitFor([&] { return count(log(), "\r\nFinish: [") >= 1; }, 50s)) << log() << second->err();
    expectEachConvertedOnce({"long.avi"});
    EXPECT_EQ(count(log(), "Start: ["), 2u) << log();
    second->signal(SIGTERM);
    watching->signal(SIGTERM);
}

}  // namespace
}  // namespace pellucor::test
