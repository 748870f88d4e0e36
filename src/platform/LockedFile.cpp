#include "platform/LockedFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace pellucor::platform {

namespace {

// Whether the descriptor and the path name the same file: a file another process removed (and
// perhaps created anew) after we opened it is not ours to lock or to remove.
bool sameFile(int fd, const std::filesystem::path& path) {
    struct stat byFd {
    }, byPath{};
    return ::fstat(fd, &byFd) == 0 && ::lstat(path.c_str(), &byPath) == 0 && S_ISREG(byFd.st_mode) &&
           byFd.st_dev == byPath.st_dev && byFd.st_ino == byPath.st_ino;
}

}  // namespace

UniqueFd createLocked(const std::filesystem::path& path, int& error) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) {
        error = errno;
        return {};
    }
    // Between the creation and the lock another process's tidying may take the file for an
    // abandoned one and remove it.
    if (::flock(fd.get(), LOCK_EX) != 0 || !sameFile(fd.get(), path)) {
        error = EEXIST;
        return {};
    }
    return fd;
}

void removeIfUnlocked(const std::filesystem::path& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;  // locked: a living process writes it
    if (sameFile(fd.get(), path)) ::unlink(path.c_str());
}

}  // namespace pellucor::platform
