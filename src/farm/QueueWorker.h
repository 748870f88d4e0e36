#pragma once
// A worker of a farm: takes one job at a time from the queue, converts the file (found under this
// machine's own mount of the shared input folder) into the mirrored output tree with the same job
// builder and engine as the window, writes Start, Load, Save to and Finish (or an error) into the
// day's log, and acknowledges the job.
//
// While a job runs the worker renews its claim every third of the claim timeout, so a long
// conversion is never taken from a live worker; a worker that dies stops renewing and another
// takes the job over after the timeout. Before it writes Finish the worker checks the job is still
// its own, so the log has one Finish per file even when a job was converted twice (the output is
// renamed into place only when whole, so two runs leave one whole file). A job that ends while
// the queue cannot be reached is acknowledged once it can be, before another is taken. Stop()
// ends the running job and gives it back to the queue at once.
//
// Borrows everything from its owner. Main thread: the ticks and the component's events.
#include "farm/JobQueue.h"
#include "platform/Scheduler.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace pellucor::engine {
class VideoEdit;
}

namespace pellucor::farm {

struct WorkerFolders {
    std::string inDir, outDir, logDir;  // where this machine mounts the shared folders
};

class QueueWorker {
public:
    static constexpr std::chrono::milliseconds TickInterval{250};

    QueueWorker(Scheduler& scheduler, engine::VideoEdit& edit, JobQueue& queue, WorkerFolders folders, std::string name,
                std::chrono::milliseconds claimTimeout);
    ~QueueWorker();
    QueueWorker(const QueueWorker&) = delete;
    QueueWorker& operator=(const QueueWorker&) = delete;

    std::function<void(const std::string& text)> OnProblem;
    std::function<void(const std::string& line)> OnLogLine;
    // Called once Stop() has given the running job back (or at once when none runs).
    std::function<void()> OnStopped;

    void Start();
    void Stop();
    void Tick();  // public so that tests drive it

    // The component's events.
    void VideoEditError(int code, const std::string& text);
    void VideoEditStop();

    bool Busy() const { return job_.has_value(); }
    const std::string& Name() const { return name_; }

private:
    struct Ended {
        std::string id;
        bool converted = false;
    };

    void startJob(const QueuedJob& job);
    void endJob(bool converted);
    void acknowledge(const Ended& ended);
    void log(const std::string& line);
    // Runs a queue operation; a queue that cannot be reached is said once and tried again later.
    template <class F>
    bool reach(F&& operation);

    Scheduler& scheduler_;
    engine::VideoEdit& edit_;
    JobQueue& queue_;
    WorkerFolders folders_;
    std::string name_;
    std::chrono::milliseconds claimTimeout_;
    Scheduler::TimerId timer_ = 0;
    std::optional<QueuedJob> job_;
    std::optional<Ended> unacked_;  // finished while the queue could not be reached
    std::string output_;
    int ticksSinceRenew_ = 0;
    int ticksSinceSeen_ = 0;
    int waitTicks_ = 0;
    bool unreachable_ = false;
    bool stopping_ = false;
};

// This machine's name and the process id: "host-1234".
std::string WorkerName();

}  // namespace pellucor::farm
