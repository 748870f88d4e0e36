/*
 * Keeps the hive file on disk: an exclusive flock on a sibling "<hive>.lock" file, reading and
 * parsing the whole file, moving an unparseable file aside under a timestamped name, and replacing
 * the file by writing a temporary beside it, fsyncing it and renaming it over the old one.
 * loadHive and saveHive expect the caller to hold HiveLock, and saveHive's removal of leftover
 * temporaries depends on that. Messages about moved-aside hives go to standard error and into a
 * process-wide list guarded by a mutex, which takeMessages empties.
 */
#include "platform/RegFileStore.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellucor::platform::regfile {

namespace {

// Guards g_messages, which addHiveMessage and takeMessages may touch from different threads.
std::mutex g_messagesMutex;
std::vector<std::string> g_messages;

// Owns one file descriptor.
class Fd {
public:
    // -1 means no descriptor is held, so reset and the destructor close nothing.
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Hands the descriptor to the caller, who then owns it; HiveLock keeps the locked one this
    // way, and saveHive uses it to close explicitly and check the result.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

std::string errnoText(const std::string& what, const std::filesystem::path& file) {
    return what + " '" + file.string() + "': " + std::strerror(errno);
}

// write may take fewer bytes than asked: for 100 bytes a first write of 60 leaves the next call
// starting at offset 60 with 40. EINTR is retried; any other error returns false with errno left
// for errnoText.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The name is "<hive>.bad-<local time to the second>"; when that exists, "-2", "-3" and so on are
// appended until a free name is found.
std::filesystem::path badName(const std::filesystem::path& hive) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path bad = hive.string() + ".bad-" + stamp;
    // Two bad hives in one second (the user keeps breaking it): never replace an earlier one.
    for (int n = 2; ::access(bad.c_str(), F_OK) == 0; ++n)
        bad = hive.string() + ".bad-" + stamp + "-" + std::to_string(n);
    return bad;
}

void report(const std::string& message) {
    std::cerr << message << std::endl;
    // Also queues the message so takeMessages callers can show it after the fact.
    addHiveMessage(message);
}

// A crash between mkstemp and rename leaves a temporary file; under the lock no writer is busy
// with one, so whatever is there is such a leftover.
void removeStaleTemporaries(const std::filesystem::path& hive) {
    std::error_code ec;
    // Matches the "<name>.tmp-XXXXXX" pattern that saveHive hands to mkstemp.
    const std::string prefix = hive.filename().string() + ".tmp-";
    // The error_code overloads mean an unreadable folder gives no iteration instead of throwing,
    // and a failed removal is ignored.
    for (const auto& entry : std::filesystem::directory_iterator(hive.parent_path(), ec)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove(entry.path(), ec);
    }
}

}  // namespace

// On any failure fd_ stays -1 and error_ says why, so locked() is false. Without createFolder a
// missing folder makes the open below fail.
HiveLock::HiveLock(const std::filesystem::path& hive, bool createFolder) {
    const std::filesystem::path folder = hive.parent_path();
    if (createFolder && !folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            error_ = "cannot create the folder '" + folder.string() + "': " + ec.message();
            return;
        }
    }
    const std::filesystem::path lockFile = hive.string() + ".lock";
    // O_CLOEXEC keeps child processes from inheriting the descriptor and with it the lock.
    Fd fd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        error_ = errnoText("cannot open the lock file", lockFile);
        return;
    }
    // Blocks until every other holder has closed its descriptor; a signal interrupting the wait
    // just retries.
    while (::flock(fd.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            error_ = errnoText("cannot lock", lockFile);
            return;
        }
    }
    // Only reached on success; the early returns above let Fd close the descriptor.
    fd_ = fd.release();
}

HiveLock::~HiveLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the flock
}

// ENOENT or ENOTDIR gives an empty hive with existed false; other open or read errors give no hive
// and an error.
LoadResult loadHive(const std::filesystem::path& hive) {
    LoadResult result;
    Fd fd(::open(hive.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {  // no file, or no folder that could hold one
            result.hive.emplace();
            return result;
        }
        result.error = errnoText("cannot open the settings file", hive);
        return result;
    }
    result.existed = true;
    std::string bytes;
    // Reads in 64 KiB chunks until read returns 0 at end of file.
    char buf[65536];
    while (true) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = errnoText("cannot read the settings file", hive);
            return result;
        }
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    // Closes before the file may be renamed aside below.
    fd.reset();

    ParseResult parsed = parse(bytes);
    if (parsed.hive) {
        result.hive = std::move(parsed.hive);
        return result;
    }
    const std::filesystem::path bad = badName(hive);
    // If the rename fails, result.hive stays empty, so the caller neither uses nor overwrites the
    // unparseable file.
    if (::rename(hive.c_str(), bad.c_str()) != 0) {
        result.error = "the settings file '" + hive.string() + "' is not valid registry text (" + parsed.error +
                       ") and could not be moved to '" + bad.string() + "': " + std::strerror(errno);
        report("Pellucor: " + result.error + ". It is left untouched and nothing is saved.");
        return result;
    }
    report("Pellucor: the settings file '" + hive.string() + "' is not valid registry text (" + parsed.error +
           "). It was moved to '" + bad.string() + "' and the settings start from their defaults.");
    result.hive.emplace();
    return result;
}

// The temporary sits in the hive's own folder so the rename stays within one filesystem and
// replaces the file in one step.
std::string saveHive(const std::filesystem::path& hive, const Hive& content) {
    // A bare file name has an empty parent; "." lets the folder fsync below still open it.
    const std::filesystem::path folder = hive.parent_path().empty() ? "." : hive.parent_path();
    removeStaleTemporaries(hive);
    std::string tempName = hive.string() + ".tmp-XXXXXX";
    // mkstemp rewrites the XXXXXX in tempName in place, so afterwards tempName names the created
    // file.
    Fd fd(::mkstemp(tempName.data()));
    if (fd.get() < 0) return errnoText("cannot create a temporary file beside", hive);

    struct stat old {};
    // Copies the existing hive's permission bits so the replacement keeps them; a new hive keeps
    // mkstemp's mode.
    if (::stat(hive.c_str(), &old) == 0) ::fchmod(fd.get(), old.st_mode & 07777);

    const std::string text = serialize(content);
    std::string error;
    // Each step runs only if the one before it succeeded; the close goes through release so Fd
    // does not close the descriptor a second time.
    if (!writeAll(fd.get(), text))
        error = errnoText("cannot write", tempName);
    else if (::fsync(fd.get()) != 0)
        error = errnoText("cannot flush", tempName);
    else if (::close(fd.release()) != 0)
        error = errnoText("cannot close", tempName);
    else if (::rename(tempName.c_str(), hive.c_str()) != 0)
        error = errnoText("cannot replace", hive);
    // Any failure removes the temporary; the rename was either not tried or failed, so the old
    // hive stays in place.
    if (!error.empty()) {
        ::unlink(tempName.c_str());
        return error;
    }
    // The rename is only durable once the folder's entry is on disk too.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that cannot be opened or synced is not reported: the new file is already in place.
    if (dir.get() >= 0) ::fsync(dir.get());
    return {};
}

void addHiveMessage(const std::string& message) {
    const std::lock_guard lock(g_messagesMutex);
    g_messages.push_back(message);
}

// Swapping leaves the shared list empty, so each message is returned by one call only.
std::vector<std::string> takeMessages() {
    const std::lock_guard lock(g_messagesMutex);
    std::vector<std::string> out;
    out.swap(g_messages);
    return out;
}

}  // namespace pellucor::platform::regfile
