#include "platform/DurableAppend.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace pellucor::platform {

namespace {

[[noreturn]] void fail(int err, const std::string& path) {
    throw std::system_error(err, std::generic_category(), path);
}

// What must go before the next record so that it starts on a line of its own.
std::string lineBreakBefore(int fd, off_t size, const std::string& path) {
    if (size == 0) return {};
    char last = '\n';
    for (;;) {
        const ssize_t n = ::pread(fd, &last, 1, size - 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(errno, path);
        break;  // n == 0: shortened meanwhile by someone who does not lock; nothing to repair
    }
    if (last == '\n') return {};
    return last == '\r' ? "\n" : "\r\n";
}

// A new file may be read by those who may list its folder: 0600, with the read bits of group and
// others where the folder has them.
mode_t newFileMode(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return 0600;
    return 0600 | (st.st_mode & 0044);
}

// Takes the flock without waiting, as often as a signal interrupts the try. False when another
// holds it.
bool tryLock(int fd, const std::string& path) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EWOULDBLOCK) return false;
        if (errno != EINTR) {
            const int err = errno;
            ::close(fd);
            fail(err, path);
        }
    }
}

}  // namespace

void appendRecordDurably(const std::string& path, const std::string& record) {
    // Never through a link: whoever may drop files into the log folder could otherwise send
    // every line into a file of the user's choosing.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, newFileMode(path));
    if (fd < 0) fail(errno, path);
    auto closeAndFail = [&](int err) {
        ::close(fd);  // also releases the flock
        fail(err, path);
    };
    // Appenders hold the lock for a moment only. Anyone who can read the file can take it and
    // keep it, though, and a writer that waited for them would stop its conversions and its
    // signals with it: when the lock is taken, the record goes in without it. It is still whole,
    // in one write with O_APPEND, which no other appender's write can split; what the lock adds
    // is only that a record another appender is still writing is never taken for a torn one.
    const bool locked = tryLock(fd, path);

    struct stat st {};
    if (::fstat(fd, &st) != 0) closeAndFail(errno);
    if (!S_ISREG(st.st_mode)) closeAndFail(ENOTSUP);
    std::string text;
    try {
        text = lineBreakBefore(fd, st.st_size, path) + record;
    } catch (const std::system_error&) {
        ::close(fd);
        throw;
    }

    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) closeAndFail(errno);
        done += static_cast<std::size_t>(n);
    }
    // The record is in the file: the next appender need not wait for the disk.
    if (locked) ::flock(fd, LOCK_UN);
    if (::fsync(fd) != 0) closeAndFail(errno);
    if (::close(fd) != 0) fail(errno, path);
}

}  // namespace pellucor::platform
