#pragma once
// Files that other people drop into a watched folder, taken only as what they claim to be.
//
// A stranger who may write into the folder can drop a symbolic link to any file the server's
// account can read; converting it would copy that file into the output folder. resolveInside
// resolves every link on a file's way and accepts it only when it ends inside the folder.
// openChecked then opens exactly the file that was checked: without following a link swapped in
// at its last step, and only when device and inode are still the checked ones.
#include "platform/UniqueFd.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pellucor::platform {

struct FileIdentity {
    std::uint64_t device = 0, inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct CheckedFile {
    std::string path;  // every link resolved
    FileIdentity identity;
};

// The regular file path leads to, when that lies inside folder (both with every link resolved);
// otherwise nothing, and `why` says what is wrong ("it leads outside the watched folder", or the
// system's reason when it cannot be resolved).
std::optional<CheckedFile> resolveInside(const std::string& path, const std::string& folder, std::string& why);

// Opens path for reading without following a link at its last step, and only when it is still
// the file `expected` names. An invalid descriptor otherwise, with `why` saying what is wrong.
UniqueFd openChecked(const std::string& path, const FileIdentity& expected, std::string& why);

}  // namespace pellucor::platform
