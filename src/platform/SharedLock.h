#pragma once
// An exclusive lock on a file in a folder that several processes, perhaps on several machines of
// a shared file system, write into: whoever holds it may look at the folder's files and act on
// what it saw before anyone else does. The file is made when missing and stays.
//
// flock: the kernel lets go of it when the holder ends in any way. On NFS the client turns it
// into a byte-range lock that the server hands out, so machines exclude each other too.
#include "platform/UniqueFd.h"

#include <optional>
#include <string>

namespace pellucor::platform {

class SharedLock {
public:
    // Waits for the lock. Throws std::system_error naming the file when it cannot be had.
    explicit SharedLock(const std::string& path);
    // Takes the lock only when nobody holds it: nullopt while another does, so that a caller
    // with signals and timers to answer tries again later instead of waiting. Throws as above.
    static std::optional<SharedLock> TryToTake(const std::string& path);

private:
    SharedLock(const std::string& path, bool wait);

    UniqueFd fd_;
    bool held_ = false;
};

}  // namespace pellucor::platform
