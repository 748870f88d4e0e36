#pragma once
// A worker of a farm: takes one job at a time from the queue, converts the file (found under this
// machine's own mount of the shared input folder) into the output name the job carries with the
// same job builder and engine as the window, writes Start, Load, Save to and Finish (or an error)
// into the day's log, and ends the job in the queue.
//
// Before it takes a job the worker checks that its three folders carry the marker of the tree
// the queue serves (TreeMarker.h) and that it can write into the output and log folders: a share
// that is not mounted, or one this machine may not write, takes no jobs, and the worker says why
// on standard error and in the queue's list of workers. A job is checked before anything is read
// (JobCheck.h); a job the program could not have made, or whose file is gone from the mounted
// share, is parked with one log line. A source the worker cannot see, or one that changed since
// it was queued, is given back, and so is a job the engine could not write: those are this
// machine's faults or passing ones, never the file's.
//
// While a job runs the worker renews its claim every third of the claim timeout, and only while
// the job is still its own: a worker whose job was taken over (it was thought dead) stops
// converting it. A worker that dies stops renewing and another takes its job over after the
// timeout. A conversion whose progress stands still for the stall timeout is ended and the job
// given back; a job handed out five times is parked. The finished file waits beside the output
// under its temporary name until the queue has recorded the Finish, which it does only while the
// job is still this worker's and its file's version the one queued last; only then does the file
// go into place, else it is removed with a log line. So a worker that lost its job, or converted
// a version since replaced, never puts its file over a newer one. The Finish is written only once
// (FinishLog.h), so a job converted twice still leaves one file and one Finish line. What the
// worker could not tell the queue (it could not be reached) is told before another job is taken.
// Stop() ends the running job and gives it back at once.
// Several workers in one process are a WorkerPool, each its own consumer of the queue.
//
// Borrows everything from its owner. Main thread: the ticks and the component's events.
#include "conversion/JobEvents.h"
#include "conversion/JobRunner.h"
#include "farm/JobQueue.h"
#include "platform/Scheduler.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pellucor::engine {
class VideoEdit;
}

namespace pellucor::farm {

struct WorkerFolders {
    std::string inDir, outDir, logDir;  // where this machine mounts the shared folders
};

struct WorkerTimes {
    std::chrono::milliseconds claimTimeout{std::chrono::seconds(60)};
    std::chrono::milliseconds stallTimeout{std::chrono::minutes(15)};
};

class QueueWorker : public conversion::JobEvents {
public:
    static constexpr std::chrono::milliseconds TickInterval{250};

    QueueWorker(Scheduler& scheduler, engine::VideoEdit& edit, JobQueue& queue, WorkerFolders folders, std::string name,
                WorkerTimes times);
    ~QueueWorker();
    QueueWorker(const QueueWorker&) = delete;
    QueueWorker& operator=(const QueueWorker&) = delete;

    std::function<void(const std::string& text)> OnProblem;
    std::function<void(const std::string& line)> OnLogLine;
    // Called once Stop() has given the running job back (or at once when none runs); also when
    // the queue refuses this worker's login, which trying again cannot mend.
    std::function<void()> OnStopped;
    // Asked before each job is taken: whether one more may run now (none when empty).
    std::function<bool()> MayTake;
    // Hold each job's lines and write them together at its end (JobRunner::holdLines): other
    // workers of this process write theirs meanwhile.
    void HoldLines(bool hold) { runner_.holdLines(hold); }

    void Start();
    void Stop();
    void Tick();  // public so that tests drive it

    // The component's events.
    void VideoEditProgress(int percent) override;
    void VideoEditStart() override;
    void VideoEditError(int code, const std::string& text) override;
    void VideoEditStop() override;

    bool Busy() const { return job_.has_value(); }
    bool Converting() const { return converting_; }
    // How many jobs at once the conversion's encoder allows (engine::JobsAtOnce).
    int Allows() const { return allows_; }
    const std::string& Name() const { return name_; }

private:
    // What is left to tell the queue about the job once its conversion is over.
    struct Ending {
        enum class Kind { Converted, Failed, GiveBack, GiveBackUncounted, Park } kind;
        std::string reason;                  // Park
        std::vector<std::string> lines;      // Converted: what the Finish record says
        std::optional<FinishRecord> finish;  // Converted: set once the queue has it
        bool written = false;                // Converted: the Finish is in the log
        std::string held{};                  // Converted here: the finished file, not yet in place
    };
    // Why the worker ended the conversion itself.
    enum class Halt { None, Lost, Stalled, Stopping };

    void takeJob();
    void startJob();
    void startConversion(const std::string& source);
    void endWith(Ending ending);
    void tellEnding();
    bool writeFinish(const FinishRecord& finish);
    bool placeOutput(const FinishRecord& finish);
    void discardConversion(const Ending& ending, const std::string& why);
    void jobDone();
    void renewOrHalt();
    void conversionOver();
    std::string shareProblem();
    std::string writeProblem();
    void setProblem(const std::string& text);
    void log(const std::vector<std::string>& lines);  // one record of the day log
    // Runs a queue operation; a queue that cannot be reached is said once and tried again later.
    template <class F>
    bool reach(F&& operation);

    Scheduler& scheduler_;
    engine::VideoEdit& edit_;
    JobQueue& queue_;
    WorkerFolders folders_;
    std::string name_;
    WorkerTimes times_;
    Scheduler::TimerId timer_ = 0;
    std::optional<TakenJob> job_;  // from its taking until the queue knows how it ended
    std::optional<Ending> ending_;
    bool converting_ = false;
    int allows_ = 1;
    Halt halt_ = Halt::None;
    conversion::JobRunner runner_;  // the job's conversion and its day-log lines
    std::string problem_;           // what keeps this worker from taking jobs
    int ticksSinceRenew_ = 0;
    int ticksSinceProgress_ = 0;
    int lastPercent_ = -1;
    int ticksSinceSeen_ = 0;
    int ticksSinceWriteCheck_ = 1 << 20;  // none yet: the first take checks
    int waitTicks_ = 0;
    bool unreachable_ = false;
    bool stopping_ = false;
};

}  // namespace pellucor::farm
