#include "platform/SharedLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <system_error>

namespace pellucor::platform {

SharedLock::SharedLock(const std::string& path)
    : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644)) {
    if (!fd_) throw std::system_error(errno, std::generic_category(), "open " + path);
    while (::flock(fd_.get(), LOCK_EX) != 0)
        if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "lock " + path);
}

}  // namespace pellucor::platform
