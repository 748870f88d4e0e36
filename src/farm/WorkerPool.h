#pragma once
// Several workers in one process, so that one machine converts several jobs at once: each is a
// QueueWorker with a component of its own and its own name in the queue ("host-1234",
// "host-1234/2", ...), so each keeps the farm's promise exactly as a worker process does. How
// many take jobs: a number, or conversion::JobSlots::kByEncoder: one per core, and none beside a
// job whose encoder fills every core itself (engine::JobsAtOnce). With more than one, each job's
// lines are written together at its end.
//
// Borrows the scheduler and the queue; owns the workers and their components. Main thread only.
#include "farm/QueueWorker.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pellucor::farm {

class WorkerPool {
public:
    // makeComponent: one component per worker.
    WorkerPool(Scheduler& scheduler, std::function<std::unique_ptr<engine::VideoEdit>()> makeComponent, JobQueue& queue,
               const WorkerFolders& folders, const std::string& name, WorkerTimes times, int jobs);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // As the workers say them; a problem the others said just before is said once.
    std::function<void(const std::string& text)> OnProblem;
    std::function<void(const std::string& line)> OnLogLine;
    // Once every worker has stopped: after Stop(), or when the queue refused a login (then the
    // others are stopped too: they would be refused alike). refused: the latter.
    std::function<void(bool refused)> OnStopped;

    void Start();
    void Stop();
    const std::string& Name() const { return workers_.front()->Name(); }

private:
    void stopped();
    bool mayTake() const;

    std::vector<std::unique_ptr<engine::VideoEdit>> components_;
    std::vector<std::unique_ptr<QueueWorker>> workers_;
    int jobs_;
    int stoppedCount_ = 0;
    bool stopping_ = false;  // Stop() was called
    bool refused_ = false;   // by a worker whose login the queue refused
    std::string lastProblem_;
};

}  // namespace pellucor::farm
