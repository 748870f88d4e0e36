#pragma once
// The watcher of a farm: Hot Directories Mode's folder checks and complete-file rule, but each
// complete file becomes a job in the queue instead of a conversion here, with a "Queued:" line in
// the day's log. While the queue cannot be reached the ready files wait here in order and are
// sent when it can be again (tried after 1, 2, 4 ... at most 30 seconds); the user hears of it
// once, on standard error and in the log. No ready file is lost while the watcher runs.
//
// Borrows the scheduler, the monitor, the settings and the queue from its owner. Main thread.
#include "farm/JobQueue.h"
#include "hotdir/HotDirMode.h"
#include "platform/Scheduler.h"

#include <deque>
#include <functional>
#include <string>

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

    // The checks of Run; then watching, the folders stored in the settings (as Run stores them).
    hotdir::RunRefusal Run(const hotdir::HotDirFolders& folders);
    void End();

    // The monitor's complete file.
    void FileReady(const std::string& path);
    // One tick of the 500 ms timer: the waiting files to the queue, in order, as far as it takes
    // them. Public so that tests drive it.
    void Tick();
    std::size_t Waiting() const { return ready_.size(); }

private:
    void log(const std::string& line);

    Scheduler& scheduler_;
    hotdir::DirectoryMonitor& monitor_;
    TcdSettings& settings_;
    JobQueue& queue_;
    hotdir::HotDirFolders folders_;
    Scheduler::TimerId timer_ = 0;
    std::deque<std::string> ready_;
    bool groupReady_ = false;
    bool unreachable_ = false;
    int waitTicks_ = 0;  // ticks to let pass before the next try
    int backoffTicks_ = 0;
};

}  // namespace pellucor::farm
