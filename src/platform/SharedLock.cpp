/*
 * Opens or creates the lock file and takes an exclusive flock on it, either waiting for it or
 * giving up at once; TryToTake uses the non-waiting form and hands the lock out only when held_
 * was set.
 */
#include "platform/SharedLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <system_error>

namespace pellucor::platform {

SharedLock::SharedLock(const std::string& path) : SharedLock(path, true) {}

SharedLock::SharedLock(const std::string& path, bool wait)
    : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644)) {
    if (!fd_) throw std::system_error(errno, std::generic_category(), "open " + path);
    // EINTR means a signal cut the wait short, so flock is simply tried again.
    while (::flock(fd_.get(), LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
        if (!wait && errno == EWOULDBLOCK) return;
        if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "lock " + path);
    }
    held_ = true;
}

std::optional<SharedLock> SharedLock::TryToTake(const std::string& path) {
    SharedLock lock(path, false);
    if (!lock.held_) return std::nullopt;
    return lock;
}

}  // namespace pellucor::platform
