/*
 * Keeps, for each folder it holds, the size and modification time of every file and the set of
 * sub-folders as last listed, and compares each new listing with them. Both add and rescan go
 * through list, which reports new or changed files, replaces the stored listing, and then offers
 * sub-folders not seen before. Folders that no longer exist are dropped from folders_. Handlers
 * run inside these calls and may call add again, which is why rescan works from a copy of the
 * names.
 */
#include "platform/UnwatchedFolders.h"

#include <dirent.h>
#include <fcntl.h>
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

std::string join(const std::string& rel, const std::string& name) { return rel.empty() ? name : rel + "/" + name; }
}  // namespace

UnwatchedFolders::UnwatchedFolders(std::function<std::string(const std::string&)> fullPath)
    : fullPath_(std::move(fullPath)) {}

void UnwatchedFolders::add(const std::string& rel, bool report, const Handlers& handlers) {
    // A folder already held is not listed again, so a second add with report true reports nothing.
    if (contains(rel)) return;
    // operator[] creates an empty Folder, so the first listing treats every file and every
    // sub-folder as new.
    Folder& folder = folders_[rel];
    if (!list(rel, folder, report, handlers)) folders_.erase(rel);
}

void UnwatchedFolders::rescan(const Handlers& handlers) {
    // Handlers may add folders meanwhile; those were listed as they were added.
    std::vector<std::string> names;
    // Folders that handlers add during the loop are not in this copy, so each of them is listed
    // only once, when it is added.
    for (const auto& entry : folders_) names.push_back(entry.first);
    for (const std::string& rel : names) {
        const auto it = folders_.find(rel);
        if (it != folders_.end() && !list(rel, it->second, true, handlers)) folders_.erase(rel);
    }
}

bool UnwatchedFolders::list(const std::string& rel, Folder& folder, bool report, const Handlers& handlers) {
    std::unique_ptr<DIR, DirCloser> dir(::opendir(fullPath_(rel).c_str()));
    if (!dir) return errno != ENOENT && errno != ENOTDIR;  // gone; unreadable ones stay and are tried again
    std::map<std::string, FileState> files;
    std::set<std::string> subFolders;
    std::vector<std::string> newSubFolders;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        struct stat st {};
        // AT_SYMLINK_NOFOLLOW makes a link to a folder count as a file, so it is never entered. An
        // entry that cannot be stat'ed is left out of files, so it is reported again once it can
        // be.
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const std::string name = entry->d_name;
        if (S_ISDIR(st.st_mode)) {
            subFolders.insert(name);
            if (folder.subFolders.count(name) == 0) newSubFolders.push_back(name);
            continue;
        }
        const FileState now{static_cast<long long>(st.st_size), st.st_mtim};
        const auto before = folder.files.find(name);
        // Any difference in size or in modification time, down to the nanosecond, counts as a
        // change: e.g. a file that stays at 100 bytes but gets a new mtime is reported.
        const bool changed = before == folder.files.end() || before->second.size != now.size ||
                             before->second.modified.tv_sec != now.modified.tv_sec ||
                             before->second.modified.tv_nsec != now.modified.tv_nsec;
        if (changed && report && handlers.changedFile) handlers.changedFile(join(rel, name));
        files.emplace(name, now);
    }
    folder.files = std::move(files);  // names that went are forgotten
    folder.subFolders = std::move(subFolders);
    // The directory stream is closed before the handlers run, so a handler that lists other
    // folders does not hold this one open.
    dir.reset();
    // Last: the handler may add folders, which must not move `folder` while it is used above.
    for (const std::string& name : newSubFolders)
        if (handlers.newSubFolder) handlers.newSubFolder(join(rel, name), report);
    return true;
}

}  // namespace pellucor::platform
