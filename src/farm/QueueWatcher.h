#pragma once
// The watcher of a farm: Hot Directories Mode's folder checks and complete-file rule, but each
// complete file becomes a job in the queue instead of a conversion here, with a "Queued:" line in
// the day's log. One watcher per queue and per tree: it holds a lease in the queue that names it
// and its tree (renewed every 5 s, lapsing 30 s after it stops renewing), and marks the roots of
// its folders with the tree's token (TreeMarker.h) for the workers to check.
//
// Nothing is lost across stops: at start the tree's existing files are looked at like new ones
// (TreeChangeSource) and every complete file whose version the queue does not know is queued; a
// queue that forgot everything (a Redis restarted without its data) is noticed by the missing
// tree token and the tree is looked at again. The queue adds each version of a file once, so a
// second look or a re-sent add queues nothing twice. While the queue cannot be reached the ready
// files wait here in order and are sent when it can be again (tried after 1, 2, 4 ... at most 30
// seconds); the user hears of it once, on standard error and in the log.
//
// Borrows the scheduler, the monitor, the settings and the queue from its owner. Main thread.
#include "farm/JobQueue.h"
#include "hotdir/HotDirMode.h"
#include "platform/Scheduler.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace pellucor {
class TcdSettings;
}

namespace pellucor::hotdir {
class DirectoryMonitor;
}

namespace pellucor::farm {

class QueueWatcher {
public:
    QueueWatcher(Scheduler& scheduler, hotdir::DirectoryMonitor& monitor, TcdSettings& settings, JobQueue& queue);
    ~QueueWatcher();
    QueueWatcher(const QueueWatcher&) = delete;
    QueueWatcher& operator=(const QueueWatcher&) = delete;

    std::function<void(const std::string& text)> OnProblem;  // shown to the user
    std::function<void(const std::string& line)> OnLogLine;  // every line as it goes to the log
    // Another watcher holds the queue now: this one has stopped watching.
    std::function<void()> OnLeaseLost;

    // The folder checks, the tree's marker and the queue's lease, then watching. "" when it
    // runs, else why it does not (another watcher holds the queue, the tree is another queue's,
    // the queue serves a tree whose marker the folder lacks). newTree: a tree of its own, new,
    // even where the queue served another (whose files it then forgets).
    std::string Run(const hotdir::HotDirFolders& folders, bool newTree = false);
    // Stops watching and gives up the lease.
    void End();

    // The monitor's complete file.
    void FileReady(const std::string& path);
    // One tick of the 500 ms timer: the lease, then the waiting files to the queue, in order, as
    // far as it takes them. Public so that tests drive it.
    void Tick();
    // The complete files not yet in the queue.
    std::vector<std::string> Waiting() const;
    // Another watcher took the queue: what this one has not sent is that one's to queue.
    bool LeaseLost() const { return lost_; }

private:
    std::string takeLease();
    std::string otherTree() const;  // why a folder without the queue's tree's marker is refused
    void keepLease();
    struct Ready {
        std::string path;
        std::string request;  // the same for each sending of its add, so a late reply is known
    };
    void send(const Ready& file);
    void unreachable(const RedisError& e);
    void log(const std::string& line);
    void problem(const std::string& text);

    Scheduler& scheduler_;
    hotdir::DirectoryMonitor& monitor_;
    TcdSettings& settings_;
    JobQueue& queue_;
    hotdir::HotDirFolders folders_;
    std::string tree_;     // the token of the tree
    std::string holder_;   // this watcher, as its lease names it
    std::string session_;  // a random token of this run, the start of its requests' names
    Scheduler::TimerId timer_ = 0;
    std::deque<Ready> ready_;
    bool leased_ = false;
    bool newTree_ = false;  // until the queue has this tree
    bool lost_ = false;
    bool unreachable_ = false;
    int waitTicks_ = 0;  // ticks to let pass before the next try
    int backoffTicks_ = 0;
    int ticksToLease_ = 0;
    int ticksToForget_ = 0;
    unsigned long long requests_ = 0;
};

}  // namespace pellucor::farm
