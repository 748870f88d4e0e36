#pragma once
// Files that a living process marks as its own with an flock, so that others can tell them from
// files a killed process left behind: the kernel drops the lock when its holder ends in any way.
#include "platform/UniqueFd.h"

#include <filesystem>

namespace pellucor::platform {

// Creates path exclusively (never someone else's file; the mode follows the umask) and locks it.
// The descriptor holds the lock; empty on failure with the reason in error (an errno value):
// EEXIST when the name is taken or the file was removed again between creation and lock.
UniqueFd createLocked(const std::filesystem::path& path, int& error);

// Removes the regular file at path when no process holds its lock; quiet otherwise. A link is
// not followed, and a file replaced between the check and the removal is left alone.
void removeIfUnlocked(const std::filesystem::path& path);

}  // namespace pellucor::platform
