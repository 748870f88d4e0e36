/*
 * Keeps the inotify watches of a root directory and, when subtree, of each directory below it, as
 * a map from watch descriptor to the folder's path relative to the root, where the root itself is
 * "". walk lists folders, adds watches to new subdirectories and reports every entry to a
 * callback. Folders below the root whose watch is refused are collected for takeRefused.
 * renameTree and removeTree keep the map in step with moved or deleted folders, and relativeDir
 * turns an event's descriptor back into its folder.
 */
#include "platform/InotifyWatchTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace pellucor::platform {

namespace {
struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Seconds decide first, nanoseconds only on a tie: {5 s, 900 ns} is not later than {6 s, 0 ns}.
bool later(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}
}  // namespace

InotifyWatchTree::InotifyWatchTree(int inotifyFd, std::string root, std::uint32_t mask, bool subtree, AddWatch addWatch)
    : fd_(inotifyFd),
      root_(std::move(root)),
      mask_(mask),
      subtree_(subtree),
      addWatch_(addWatch ? std::move(addWatch) : AddWatch(&::inotify_add_watch)) {}

// With root "/data", "a/b" gives "/data/a/b"; with root "/" it gives "/a/b", with no doubled
// slash.
std::string InotifyWatchTree::fullPath(const std::string& rel) const {
    if (rel.empty()) return root_;
    return root_.empty() || root_.back() == '/' ? root_ + rel : root_ + "/" + rel;
}

// The character after the prefix must be '/', so "a/b" lies under "a" but "ab" does not.
bool InotifyWatchTree::underOrAt(const std::string& path, const std::string& dir) {
    return path == dir ||
           (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/');
}

bool InotifyWatchTree::watchDir(const std::string& rel) {
    // The root may be given through a symbolic link; links met inside the tree are not
    // followed, so a link cannot make the tree loop or leave itself.
    const std::uint32_t mask = mask_ | IN_ONLYDIR | (rel.empty() ? 0 : IN_DONT_FOLLOW);
    const int wd = addWatch_(fd_, fullPath(rel).c_str(), mask);
    if (wd < 0) {
        // emplace_back may allocate and change errno, so the add's own error is saved and put back
        // for the caller.
        const int error = errno;
        if (!rel.empty()) refused_.emplace_back(rel, error);
        errno = error;
        return false;
    }
    dirs_[wd] = rel;  // a directory watched again keeps its descriptor; its name is refreshed
    return true;
}

void InotifyWatchTree::walk(const std::string& start, const Found& found) {
    // Iterative, so a deep tree cannot exhaust the worker's stack.
    std::vector<std::string> todo{start};
    while (!todo.empty()) {
        const std::string rel = std::move(todo.back());
        todo.pop_back();
        const std::string dirPath = fullPath(rel);
        std::unique_ptr<DIR, DirCloser> dir(::opendir(dirPath.c_str()));
        if (!dir) continue;  // gone again already: its removal is reported by its parent
        while (const dirent* entry = ::readdir(dir.get())) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
            const std::string relName = join(rel, entry->d_name);
            struct stat st {};
            if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            const bool isDir = S_ISDIR(st.st_mode);
            // A folder is listed only after its watch exists, so files made during the listing
            // still raise events; a refused folder is not descended into.
            if (isDir && subtree_ && watchDir(relName)) todo.push_back(relName);
            // Directories are reported too, with whichever of ctime and mtime is later.
            if (found) found(relName, isDir, later(st.st_ctim, st.st_mtim) ? st.st_ctim : st.st_mtim);
        }
    }
}

// Hands over the refusals collected so far and leaves the list empty.
std::vector<std::pair<std::string, int>> InotifyWatchTree::takeRefused() { return std::exchange(refused_, {}); }

void InotifyWatchTree::renameTree(const std::string& from, const std::string& to) {
    // Rewrites the prefix: moving "a" to "x/a" turns "a/b" into "x/a/b".
    for (auto& [wd, rel] : dirs_)
        if (underOrAt(rel, from)) rel = to + rel.substr(from.size());
}

void InotifyWatchTree::removeTree(const std::string& rel) {
    for (auto it = dirs_.begin(); it != dirs_.end();) {
        if (underOrAt(it->second, rel)) {
            ::inotify_rm_watch(fd_, it->first);
            // erase returns the next entry, so the loop goes on without skipping any.
            it = dirs_.erase(it);
        } else {
            ++it;
        }
    }
}

// nullptr for a descriptor no longer in the map, for example after removeTree dropped it.
const std::string* InotifyWatchTree::relativeDir(int wd) const {
    const auto it = dirs_.find(wd);
    return it == dirs_.end() ? nullptr : &it->second;
}

}  // namespace pellucor::platform
