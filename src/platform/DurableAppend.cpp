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

}  // namespace

void appendRecordDurably(const std::string& path, const std::string& record) {
    // Never through a link: whoever may drop files into the log folder could otherwise send
    // every line into a file of the user's choosing.
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) fail(errno, path);
    auto closeAndFail = [&](int err) {
        ::close(fd);  // also releases the flock
        fail(err, path);
    };
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) closeAndFail(errno);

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
    if (::fsync(fd) != 0) closeAndFail(errno);
    if (::close(fd) != 0) fail(errno, path);
}

}  // namespace pellucor::platform
