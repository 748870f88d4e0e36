/*
 * Starts, drives and tears down the real processes the farm tests run against: child processes
 * that write to files of their own, a redis-server on a loopback port, and a TCP proxy that can
 * hold one script call. Every start-up wait here polls through waitFor. RedisServer builds the
 * redis-server command line, runs it through Process and polls PING until the server answers. stop
 * ends and drops that Process, so start can run the server again on the same port and folder.
 * HoldingProxy's acceptor thread pairs each accepted client with a new server connection and runs
 * two pipe threads on them, which check the hold that holdNext arms, under one mutex.
 */
#include "FarmProcesses.h"

#include "Spawn.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

namespace pellucor::test {

// Checks done before the deadline, so a condition that is already true returns at once; because
// the deadline is read only after a false check, done runs every 50 ms, about 600 times for a 30 s
// limit.
bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

namespace {
int listenOn(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    return s;
}
// Reads back the port the socket is bound to, converting it from network byte order.
int portOf(int s) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}
}  // namespace

// The socket is closed before returning, so redis-server can bind the port the kernel handed out.
int freePort() {
    const int s = listenOn(0);
    const int port = portOf(s);
    ::close(s);
    return port;
}

// Searching again from at + 1 counts overlapping matches: "aaa" in "aaaa" gives 2. An empty what
// matches at every position, giving text.size() + 1.
std::size_t countOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The child's output and error go to folder/name.out and folder/name.err, and HOME and
// XDG_CONFIG_HOME point into folder.
Process::Process(const std::vector<std::string>& argv, const fs::path& folder, const std::string& name,
                 const std::vector<std::string>& environment)
    : out_(folder / (name + ".out")), err_(folder / (name + ".err")) {
    SpawnSpec spec{.argv = argv,
                   .env = {{"HOME", folder.string()}, {"XDG_CONFIG_HOME", (folder / (name + ".config")).string()}},
                   .out = out_,
                   .err = err_,
                   .ownGroup = true};
    // Splits each entry at its first '=' and overrides or adds that variable: "A=b=c" sets A to
    // "b=c".
    for (const std::string& e : environment) spec.env[e.substr(0, e.find('='))] = e.substr(e.find('=') + 1);
    pid_ = spawn(spec);
}

// Runs only for a child that wait never reaped. The blocking waitpid after the kill reaps it, so
// no zombie is left.
Process::~Process() {
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        ::kill(pid_, SIGCONT);
        ::waitpid(pid_, nullptr, 0);
    }
}

void Process::signal(int sig) { ::kill(pid_, sig); }

// Polls waitpid with WNOHANG. On timeout it returns -1 and leaves ended_ false, so the destructor
// still kills the child. An exit with 3 returns 3; death by SIGKILL (9) returns 137.
int Process::wait(std::chrono::seconds limit) {
    int status = 0;
    const bool ended = waitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
    if (!ended) return -1;
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The port is picked once here, so each later start reuses it and url() stays valid across
// restarts.
RedisServer::RedisServer(const fs::path& folder, bool durable, std::vector<std::string> extra)
    : folder_(folder), durable_(durable), extra_(std::move(extra)), port_(freePort()) {
    start();
}

// --save "" turns off RDB snapshots, so only the append-only file, when durable_ is set, survives
// a restart.
void RedisServer::start() {
    fs::create_directories(folder_);
    std::vector<std::string> argv{PELLUCOR_REDIS_SERVER,
                                  "--port",
                                  std::to_string(port_),
                                  "--bind",
                                  "127.0.0.1",
                                  "--save",
                                  "",
                                  "--appendonly",
                                  durable_ ? "yes" : "no",
                                  "--appendfsync",
                                  "always",
                                  "--dir",
                                  folder_.string()};
    // Options in extra_ follow the fixed ones on the command line.
    argv.insert(argv.end(), extra_.begin(), extra_.end());
    process_ = std::make_unique<Process>(argv, folder_, "redis");
    // ASSERT_TRUE in a void function returns from start on failure, with the server's stderr
    // attached.
    ASSERT_TRUE(waitFor(
        [&] {
            try {
                return command({"PING"}).text == "PONG";
            } catch (const farm::RedisError& e) {
                return e.kind() == farm::RedisError::Kind::Refused;  // up, and wants a password
            }
        },
        30s))
        << process_->err();
}

// reset destroys the Process; if wait timed out and returned -1, that destructor kills the server
// with SIGKILL.
void RedisServer::stop(int sig) {
    process_->signal(sig);
    process_->wait();
    process_.reset();
}

// Carries no password; command adds the current one.
farm::QueueAddress RedisServer::address() const {
    farm::QueueAddress a;
    a.host = "127.0.0.1";
    a.port = port_;
    a.stream = "jobs";
    return a;
}

farm::RedisValue RedisServer::command(const std::vector<std::string>& arguments) {
    // Every call opens a new connection with the password as it is at that moment.
    farm::QueueAddress a = address();
    a.password = password;
    // Long enough that a large hand-added job is never sent twice: the connection sends a command
    // again after a lost reply, and an XADD with "*" would then add a second job.
    farm::RedisConnection connection(a, 60s);
    return connection.command(arguments);
}

// One connection's two directions, each on a thread of its own.
struct HoldingProxy::Impl {
    int listener = -1;
    int redisPort = 0;
    std::thread acceptor;
    std::vector<std::thread> pipes;
    std::vector<int> sockets;
    std::mutex mutex;
    std::condition_variable changed;
    // Compared with the fifth argument (index 4) of an EVALSHA command.
    std::string step;
    When when = When::Before;
    // armed is cleared by the first match, so only one call is held per holdNext. held is what
    // holding() reports. released and ending wake a held pipe. replyHeld carries an After match
    // from the client pipe to the server pipe.
    bool armed = false, held = false, released = false, replyHeld = false, ending = false;

    // Reads one RESP command (an array of bulk strings) from buffer; false while incomplete.
    static bool command(const std::string& buffer, std::size_t& used, std::vector<std::string>& args) {
        // Example: "*1\r\n$4\r\nPING\r\n" gives count 1, size "$4", args {"PING"} and used 14.
        // Found items are appended to args, so the caller clears it after each command.
        std::size_t at = 0;
        auto line = [&](std::string& into) {
            const auto end = buffer.find("\r\n", at);
            if (end == std::string::npos) return false;
            into = buffer.substr(at, end - at);
            at = end + 2;
            return true;
        };
        std::string head;
        if (!line(head) || head.empty() || head[0] != '*') return false;
        const int count = std::stoi(head.substr(1));
        for (int i = 0; i < count; ++i) {
            std::string size;
            if (!line(size)) return false;
            const std::size_t n = std::stoul(size.substr(1));
            // Waits for the whole bulk string and its trailing CRLF.
            if (buffer.size() < at + n + 2) return false;
            args.push_back(buffer.substr(at, n));
            at += n + 2;
        }
        used = at;
        return true;
    }

    // Called with mutex held. The wait releases the mutex, so holding() and release() can run
    // while this pipe sleeps.
    void waitForRelease(std::unique_lock<std::mutex>& lock) {
        held = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released || ending; });
    }

    // Forwards only whole parsed commands, so a hold always falls between commands. In Before mode
    // the matching command is sent only after release or ending.
    void clientToServer(int client, int server) {
        std::string buffer;
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(client, chunk, sizeof chunk);
            if (n <= 0) break;
            buffer.append(chunk, static_cast<std::size_t>(n));
            std::size_t used = 0;
            std::vector<std::string> args;
            while (command(buffer, used, args)) {
                const std::string bytes = buffer.substr(0, used);
                buffer.erase(0, used);
                std::unique_lock lock(mutex);
                // The match and the disarming happen under one lock, so two pipes cannot both take
                // the same hold.
                const bool match = armed && args.size() > 4 && args[0] == "EVALSHA" && args[4] == step;
                if (match) armed = false;
                if (match && when == When::Before) waitForRelease(lock);
                if (match && when == When::After) replyHeld = true;
                lock.unlock();
                // Sent after unlocking, so a slow send never blocks the other pipe or the test's
                // calls.
                if (::send(server, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) return;
                args.clear();
            }
        }
        ::shutdown(server, SHUT_WR);
    }

    // The first chunk read after replyHeld is set is held until release. Chunks are passed on
    // unparsed.
    void serverToClient(int server, int client) {
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(server, chunk, sizeof chunk);
            if (n <= 0) break;
            {
                std::unique_lock lock(mutex);
                if (replyHeld) {
                    replyHeld = false;
                    waitForRelease(lock);
                }
            }
            if (::send(client, chunk, static_cast<std::size_t>(n), MSG_NOSIGNAL) < 0) break;
        }
        ::shutdown(client, SHUT_WR);
    }

    void accept() {
        for (;;) {
            // Returns once the destructor shuts the listener down and accept4 fails.
            const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) return;
            const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<std::uint16_t>(redisPort));
            ::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a);
            // Under the lock, so the destructor either sees these sockets and threads and shuts
            // and joins them, or sees ending set and the pair is closed here.
            std::lock_guard lock(mutex);
            if (ending) {
                ::close(client);
                ::close(server);
                return;
            }
            sockets.push_back(client);
            sockets.push_back(server);
            pipes.emplace_back([this, client, server] { clientToServer(client, server); });
            pipes.emplace_back([this, client, server] { serverToClient(server, client); });
        }
    }
};

// port_ is read before the acceptor starts, so port() is valid as soon as the constructor returns.
HoldingProxy::HoldingProxy(int redisPort) : impl_(std::make_unique<Impl>()) {
    impl_->redisPort = redisPort;
    impl_->listener = listenOn(0);
    ::listen(impl_->listener, 16);
    port_ = portOf(impl_->listener);
    impl_->acceptor = std::thread([this] { impl_->accept(); });
}

// Under the lock, ending wakes any held pipe, and shutting every socket makes blocked reads
// return. Shutting the listener ends accept. The acceptor is joined before the pipes, so no thread
// is added while pipes is walked. The sockets are closed only after every join, so no thread still
// uses a closed descriptor.
HoldingProxy::~HoldingProxy() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->ending = true;
        impl_->changed.notify_all();
        for (int s : impl_->sockets) ::shutdown(s, SHUT_RDWR);
    }
    ::shutdown(impl_->listener, SHUT_RDWR);
    impl_->acceptor.join();
    for (auto& t : impl_->pipes) t.join();
    for (int s : impl_->sockets) ::close(s);
    ::close(impl_->listener);
}

// Resets held and released, so a release of an earlier hold does not let this one through.
void HoldingProxy::holdNext(const std::string& step, When when) {
    std::lock_guard lock(impl_->mutex);
    impl_->step = step;
    impl_->when = when;
    impl_->armed = true;
    impl_->held = impl_->released = false;
}

// True from the moment a pipe waits, and still true after release until the next holdNext.
bool HoldingProxy::holding() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->held;
}

void HoldingProxy::release() {
    std::lock_guard lock(impl_->mutex);
    impl_->released = true;
    impl_->changed.notify_all();
}

// Starts a durable server in dir/redis and keeps the bytes of a 2 s, 320×240 AVI in clip for drop.
void FarmFixture::SetUp() {
    for (auto d : {"in", "out", "log", "src", "run"}) fs::create_directories(dir / d);
    redis = std::make_unique<RedisServer>(dir / "redis");
    fixtures::AviSpec spec;
    spec.seconds = 2;
    spec.width = 320;
    spec.height = 240;
    clip = fixtures::readFile(fixtures::writeAvi(dir / "src" / "clip.avi", spec));
}

std::string FarmFixture::urlFor(int port) const { return "redis://127.0.0.1:" + std::to_string(port) + "/jobs"; }

std::unique_ptr<Process> FarmFixture::watcher(const std::string& url, const std::string& name,
                                              std::vector<std::string> extra) {
    std::vector<std::string> argv{PELLUCOR_CLI_PATH,
                                  "watch",
                                  "--in",
                                  (dir / "in").string(),
                                  "--out",
                                  (dir / "out").string(),
                                  "--log",
                                  (dir / "log").string(),
                                  "--subdir",
                                  "--format",
                                  "mpeg",
                                  "--preset",
                                  "0",
                                  "--queue",
                                  url};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return std::make_unique<Process>(argv, dir / "run", name);
}

// An empty inDir means the shared dir/in.
std::unique_ptr<Process> FarmFixture::worker(const std::string& url, const std::string& name, int claimSeconds,
                                             const fs::path& inDir, int jobs) {
    return std::make_unique<Process>(std::vector<std::string>{PELLUCOR_CLI_PATH, "worker", "--queue", url, "--in",
                                                              (inDir.empty() ? dir / "in" : inDir).string(), "--out",
                                                              (dir / "out").string(), "--log", (dir / "log").string(),
                                                              "--claim-timeout", std::to_string(claimSeconds), "--jobs",
                                                              std::to_string(jobs)},
                                     dir / "run", name);
}

// Both paths lie under dir, so the rename moves the whole file into in at once and the watcher
// never sees a partial one.
void FarmFixture::drop(const std::string& relative) {
    fs::create_directories((dir / "in" / relative).parent_path());
    std::ofstream(dir / "src" / "part", std::ios::binary) << clip;
    fs::rename(dir / "src" / "part", dir / "in" / relative);
}

// The leading "\r\n" puts a line break before the first line too. Every .log file in dir/log is
// appended in directory order.
std::string FarmFixture::log() const {
    std::string text = "\r\n";
    for (const auto& e : fs::directory_iterator(dir / "log"))
        if (e.path().extension() == ".log") text += fixtures::readFile(e.path());
    return text;
}

// By default "a/clip3.avi" expects out/a/clip3.mpeg; otherwise outputs[i] is used. No name under
// out may still contain ".part-".
void FarmFixture::expectEachConvertedOnce(const std::vector<std::string>& files,
                                          const std::vector<std::string>& outputs) {
    const std::string text = log();
    EXPECT_EQ(countOf(text, "\r\nFinish: ["), files.size()) << text;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const fs::path output =
            outputs.empty() ? (dir / "out" / files[i]).replace_extension(".mpeg") : dir / "out" / outputs[i];
        EXPECT_EQ(countOf(text, "Save to: " + output.string() + " [Success]\r\n"), 1u) << files[i] << text;
        EXPECT_TRUE(probe(output.string()).readable) << output;
    }
    for (const auto& e : fs::recursive_directory_iterator(dir / "out"))
        EXPECT_EQ(e.path().filename().string().find(".part-"), std::string::npos) << e.path();
}

// Expects the queue command to exit 0 within wait's 60 s and returns its standard output.
std::string FarmFixture::queueReport(const std::string& url, const std::vector<std::string>& extra) {
    std::vector<std::string> argv{PELLUCOR_CLI_PATH, "queue", "--queue", url};
    argv.insert(argv.end(), extra.begin(), extra.end());
    Process queue(argv, dir / "run", "queue");
    EXPECT_EQ(queue.wait(), 0) << queue.err();
    return queue.out();
}

}  // namespace pellucor::test
