#pragma once
// What the farm's tests run for real: child processes with their output in files, a redis-server
// on a free loopback port (or a unix socket), and the farm of one watcher and its workers (the real
// pellucor-cli) over folders in a temporary directory. The waits only bound how long a broken
// farm can keep a test from failing.
#include "Probe.h"
#include "farm/RedisConnection.h"
#include "fixtures/AviFixture.h"
#include "fixtures/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pellucor::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit);
int freePort();
std::size_t countOf(const std::string& text, const std::string& what);

// A child process with its output in files of its own.
class Process {
public:
    Process(const std::vector<std::string>& argv, const fs::path& folder, const std::string& name,
            const std::vector<std::string>& environment = {});
    ~Process();
    void signal(int sig);
    // The exit status, 128 + the signal for a killed process; -1 when it did not end in time.
    int wait(std::chrono::seconds limit = 60s);
    std::string out() const { return fixtures::readFile(out_); }
    std::string err() const { return fixtures::readFile(err_); }

private:
    fs::path out_, err_;
    int pid_ = -1;
    bool ended_ = false;
};

// redis-server on a free loopback port. Durable: every change to its append-only file before the
// reply (as a farm's server should be set up); else it keeps nothing across a restart.
class RedisServer {
public:
    explicit RedisServer(const fs::path& folder, bool durable = true, std::vector<std::string> extra = {});
    void start();
    void stop(int sig = SIGTERM);
    farm::QueueAddress address() const;
    std::string url() const { return address().text(); }
    int port() const { return port_; }
    // A connection for the test's own looks (with the password, when the server wants one).
    farm::RedisValue command(const std::vector<std::string>& arguments);
    std::string password;

private:
    fs::path folder_;
    bool durable_;
    std::vector<std::string> extra_;
    int port_;
    std::unique_ptr<Process> process_;
};

// A TCP proxy between one farm process and the redis-server that can hold one script call: the
// next call of the script named `step` ("take", "converted", "end", "add", ...) is either kept
// from the server (Before) or run by it with its reply kept from the caller (After). The process
// then waits at exactly that step, to be killed, stopped or let go.
class HoldingProxy {
public:
    enum class When { Before, After };
    explicit HoldingProxy(int redisPort);
    ~HoldingProxy();
    HoldingProxy(const HoldingProxy&) = delete;
    HoldingProxy& operator=(const HoldingProxy&) = delete;

    int port() const { return port_; }
    void holdNext(const std::string& step, When when);
    bool holding() const;
    void release();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

// One watcher's folders and the workers' commands for a queue.
class FarmFixture : public ::testing::Test {
protected:
    void SetUp() override;
    std::string urlFor(int port) const;
    std::unique_ptr<Process> watcher(const std::string& url, const std::string& name = "watcher",
                                     std::vector<std::string> extra = {});
    std::unique_ptr<Process> worker(const std::string& url, const std::string& name, int claimSeconds = 3,
                                    const fs::path& inDir = {});
    // A file arrives whole: written beside the folder, then moved in.
    void drop(const std::string& relative);
    // The day logs, each line after a line break (so "\r\nFinish: [" counts every Finish line).
    std::string log() const;
    std::size_t finishLines() const { return countOf(log(), "\r\nFinish: ["); }
    // Every file converted once into its output: one whole output each, one Save to and one
    // Finish line each, no temporary file left.
    void expectEachConvertedOnce(const std::vector<std::string>& files, const std::vector<std::string>& outputs = {});
    std::string queueReport(const std::string& url, const std::vector<std::string>& extra = {});

    fixtures::TempDir dir;
    std::unique_ptr<RedisServer> redis;
    std::string clip;
};

}  // namespace pellucor::test
