/*
 * Builds one worker per job slot, each with its own component, and routes the workers' callbacks
 * into the pool. Problems are passed on unless they repeat the last one, and log lines are passed
 * straight through. Each stop is counted. Stop() sets stopping_ first, so a worker that stops
 * while it is unset is taken as refused and stops the others. OnStopped fires when the count
 * reaches the number of workers.
 */
#include "farm/WorkerPool.h"

#include "conversion/JobEvents.h"
#include "conversion/JobSlots.h"
#include "engine/JobsAtOnce.h"
#include "engine/VideoEdit.h"

namespace pellucor::farm {

WorkerPool::WorkerPool(Scheduler& scheduler, std::function<std::unique_ptr<engine::VideoEdit>()> makeComponent,
                       JobQueue& queue, const WorkerFolders& folders, const std::string& name, WorkerTimes times,
                       int jobs)
    : jobs_(jobs) {
    // With kByEncoder there is one worker per core; otherwise jobs is the count itself.
    const int count = jobs == conversion::JobSlots::kByEncoder ? engine::CoreCount() : jobs;
    for (int i = 0; i < count; ++i) {
        components_.push_back(makeComponent());
        workers_.push_back(std::make_unique<QueueWorker>(scheduler, *components_.back(), queue, folders,
                                                         i == 0 ? name : name + "/" + std::to_string(i + 1), times));
        QueueWorker& worker = *workers_.back();
        conversion::RouteJobEvents(*components_.back(), worker);
        // Lines are held until a job's end only when more than one worker could interleave them.
        worker.HoldLines(count > 1);
        worker.MayTake = [this] { return mayTake(); };
        worker.OnProblem = [this](const std::string& text) {
            // Only a text equal to the one just before is dropped, so A, B, A is said three times.
            if (text == lastProblem_) return;
            lastProblem_ = text;
            if (OnProblem) OnProblem(text);
        };
        worker.OnLogLine = [this](const std::string& line) {
            if (OnLogLine) OnLogLine(line);
        };
        worker.OnStopped = [this] { stopped(); };
    }
}

WorkerPool::~WorkerPool() {
    // The workers first: they borrow the components, whose ends wait for their jobs.
    workers_.clear();
    components_.clear();
}

void WorkerPool::Start() {
    for (const auto& worker : workers_)
        if (!stopping_) worker->Start();  // a refused login stops them all
}

void WorkerPool::Stop() {
    stopping_ = true;
    for (const auto& worker : workers_) worker->Stop();
}

void WorkerPool::stopped() {
    if (!stopping_) {
        // A worker stopped by itself: its login was refused, and the others' would be.
        refused_ = true;
        Stop();
    }
    // This counts after any Stop() above has been called, so OnStopped can receive refused_ ==
    // true.
    if (++stoppedCount_ == static_cast<int>(workers_.size()) && OnStopped) OnStopped(refused_);
}

bool WorkerPool::mayTake() const {
    std::vector<int> allows;
    for (const auto& worker : workers_)
        if (worker->Converting()) allows.push_back(worker->Allows());
    // A fixed job count always allows taking. kByEncoder asks RoomForAnother with the Allows() of
    // the workers that are converting at the moment.
    return jobs_ != conversion::JobSlots::kByEncoder || engine::RoomForAnother(allows);
}

}  // namespace pellucor::farm
