#pragma once
// Folders of a watched tree that the kernel refused to watch: inotify_add_watch failed (the
// fs.inotify.max_user_watches limit, no permission). Nothing reports what changes in them, so
// they are listed again on every rescan, and a file that is new or has changed since the listing
// before is reported. Their sub-folders are offered to the caller, who tries to watch them.
//
// Part of DirectoryChangeSource; used only on the thread that reads the inotify descriptor.
#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace pellucor::platform {

class UnwatchedFolders {
public:
    struct Handlers {
        // A file (name relative to the watched root) that is new or changed since the last look.
        std::function<void(const std::string& rel)> changedFile;
        // A sub-folder met for the first time; report: whether what it holds is new.
        std::function<void(const std::string& rel, bool report)> newSubFolder;
    };

    // fullPath turns a name relative to the watched root into a path.
    explicit UnwatchedFolders(std::function<std::string(const std::string& rel)> fullPath);

    // Adds folder rel and lists it at once. report: its files are new (a folder that just
    // appeared) and are reported; otherwise they count as known (the tree as it was at the start).
    void add(const std::string& rel, bool report, const Handlers& handlers);
    bool contains(const std::string& rel) const { return folders_.count(rel) != 0; }

    // Lists every folder again. Folders that are gone are forgotten.
    void rescan(const Handlers& handlers);

    bool empty() const { return folders_.empty(); }
    std::size_t size() const { return folders_.size(); }
    void clear() { folders_.clear(); }

private:
    struct FileState {
        long long size;
        timespec modified;
    };
    struct Folder {
        std::map<std::string, FileState> files;  // by name within the folder
        std::set<std::string> subFolders;
    };
    // False when the folder is gone.
    bool list(const std::string& rel, Folder& folder, bool report, const Handlers& handlers);

    std::function<std::string(const std::string&)> fullPath_;
    std::map<std::string, Folder> folders_;
};

}  // namespace pellucor::platform
