#pragma once
// The watcher's change source: first every file already in the tree, reported as added, so that
// a watcher that starts (or starts again after a stop, a crash, or a queue that forgot its jobs)
// queues what arrived while nobody watched; then the changes as they come.
//
// Where the changes come from: inotify (the `inner` source) on a local tree; on a tree that
// other machines write to (NFS, SMB: inotify sees only this machine's writes) or when asked, a
// look at the whole tree every poll interval, reporting files that are new or whose size or time
// changed as modified. Either way the monitor's completeness check decides when a file is whole.
//
// Threads: as platform::ChangeSource (Open and Close on the owner's, Read on the monitor's
// worker, Wake from any).
#include "platform/DirectoryChangeSource.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace pellucor::farm {

class TreeChangeSource final : public platform::ChangeSource {
public:
    // inner: the changes between looks; null to look every pollInterval instead.
    TreeChangeSource(std::unique_ptr<platform::ChangeSource> inner, std::chrono::milliseconds pollInterval);

    void Open(const std::string& directory, bool watchSubtree, std::uint32_t notifyFilter) override;
    bool Read(std::span<std::uint8_t> buffer, std::uint32_t& bytesReturned) override;
    void Wake() override;
    std::vector<std::string> TakeProblems() override;
    void Close() override;

private:
    struct Seen {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type changed;
        friend bool operator==(const Seen&, const Seen&) = default;
    };
    // Every regular file of the tree that is new or changed since the look before becomes a
    // record of `action` (the first look reports them all).
    void look(std::uint32_t action);
    // Waits a poll interval; false when woken to stop.
    bool waitForNextLook();

    std::unique_ptr<platform::ChangeSource> inner_;
    std::chrono::milliseconds pollInterval_;
    std::string directory_;
    bool subtree_ = false;
    std::map<std::string, Seen> seen_;
    std::deque<std::pair<std::uint32_t, std::string>> pending_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = false;
};

}  // namespace pellucor::farm
