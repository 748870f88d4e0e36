/*
 * Checks that a dropped file, with every link resolved, is a regular file inside the resolved
 * watched folder and notes its device and inode. openChecked later opens that resolved path and
 * compares the identity again, so a file swapped in between the check and the open is refused.
 * Each failure leaves a reason in why and returns nothing.
 */
#include "platform/ContainedFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace pellucor::platform {
namespace {

std::optional<std::string> realPath(const std::string& path) {
    // realpath with a null buffer allocates the result with malloc, which is why std::free
    // releases it.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

}  // namespace

std::optional<CheckedFile> resolveInside(const std::string& path, const std::string& folder, std::string& why) {
    const std::optional<std::string> file = realPath(path);
    if (!file) {
        // errno is read right after the failing realpath, before anything else can change it.
        why = std::strerror(errno);
        return std::nullopt;
    }
    const std::optional<std::string> root = realPath(folder);
    if (!root) {
        why = "the watched folder: " + std::string(std::strerror(errno));
        return std::nullopt;
    }
    // The trailing slash keeps a folder "/data/in" from accepting "/data/inbox/x"; the folder
    // itself has no trailing slash and is refused.
    const std::string prefix = root->back() == '/' ? *root : *root + "/";
    if (file->compare(0, prefix.size(), prefix) != 0) {
        why = "it leads outside the watched folder";
        return std::nullopt;
    }
    struct stat st {};
    // Directories, devices and sockets inside the folder are refused here.
    if (::stat(file->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "it is not a regular file";
        return std::nullopt;
    }
    return CheckedFile{*file,
                       FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}};
}

UniqueFd openChecked(const std::string& path, const FileIdentity& expected, std::string& why) {
    // O_NOFOLLOW makes open fail with ELOOP when the last component has become a link.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) {
        why = errno == ELOOP ? "it was replaced by a link after it was checked" : std::strerror(errno);
        return {};
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        why = std::strerror(errno);
        return {};
    }
    // The identity comes from fstat on the opened descriptor, so it describes what was actually
    // opened.
    if (FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)} != expected) {
        why = "it was replaced by another file after it was checked";
        return {};
    }
    return fd;
}

}  // namespace pellucor::platform
