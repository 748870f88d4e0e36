/*
 * Makes a folder with a fresh name in the system's temporary folder through mkdtemp, and removes
 * it with all its contents when the object is destroyed.
 */
#include "platform/PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace pellucor::platform {

PrivateFolder::PrivateFolder(const std::string& prefix) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    // Falls back to /tmp when the system names no temporary folder.
    if (ec) base = "/tmp";
    const std::string pattern = (base / (prefix + "XXXXXX")).string();
    // mkdtemp rewrites the six trailing X's in place, so it needs a writable, NUL-terminated copy
    // of the pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))  // mode 0700
        throw std::runtime_error("make a temporary folder in " + base.string() + ": " + std::strerror(errno));
    path_ = name.data();
}

PrivateFolder::~PrivateFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);  // quiet: nothing to do about a folder that resists
}

}  // namespace pellucor::platform
