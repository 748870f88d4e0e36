#pragma once
// The components a mode converts with, one job on each, and how many of them may run at once.
//
// The first component is the owner's: its events reach the mode through the mode's JobEvents, as
// the owner routes them (the window shares its one component between the batch and the hot
// directory). Each further one is made here the first time the mode may run that many jobs, and
// its events come straight to its slot. They stay until the mode goes: a stopped job still
// reports its end.
//
// How many at once: a number, or kByEncoder: one per core, and none beside a job whose encoder
// fills every core itself (engine::JobsAtOnce). When more than one may run, each job's lines are
// held and written together at its end (JobRunner::holdLines).
//
// Main thread only, like the component's events.
#include "conversion/JobEvents.h"
#include "conversion/JobRunner.h"
#include "platform/Scheduler.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pellucor::conversion {

class JobSlot;

// What a mode does with its slots' events; each comes only while the slot has a job.
class SlotEvents {
public:
    virtual ~SlotEvents() = default;
    virtual void jobStarted(JobSlot& slot) = 0;
    virtual void jobProgress(JobSlot& slot, int percent) = 0;
    virtual void jobFailed(JobSlot& slot, const std::string& text) = 0;  // busy() is false again
    virtual void jobStopped(JobSlot& slot) = 0;                          // busy() is false again
};

// One component and the job on it.
class JobSlot : public JobEvents {
public:
    JobSlot(engine::VideoEdit& edit, SlotEvents& mode, JobLog style, JobRunner::Write write);

    // Starts a job for the mode's item (a row, an entry of the table of files), as
    // JobRunner::start; false when it could not be built (its lines written, no event follows).
    bool start(const TcdSettings& profile, const std::string& source, const std::string& output, int item,
               const platform::CheckedFile* checked = nullptr);
    // Asks the running job to end: its events still come, the lines held so far are written now,
    // and abandoned() says the mode has let the job go.
    void abandon();

    bool busy() const { return busy_; }
    bool abandoned() const { return abandoned_; }
    int item() const { return item_; }
    // How many jobs at once the running job's encoder allows (engine::JobsAtOnce).
    int allows() const { return allows_; }

    engine::VideoEdit& edit;
    JobRunner job;
    int itemsBefore = 0;  // the mode's: how many items it had when the job started

    void VideoEditStart() override;
    void VideoEditProgress(int percent) override;
    void VideoEditError(int code, const std::string& text) override;
    void VideoEditStop() override;

private:
    SlotEvents& mode_;
    bool busy_ = false;
    bool abandoned_ = false;
    int item_ = -1;
    int allows_ = 1;
};

class JobSlots {
public:
    static constexpr int kByEncoder = 0;

    JobSlots(Scheduler& scheduler, engine::VideoEdit& first, SlotEvents& mode, JobLog style, JobRunner::Write write);
    ~JobSlots();
    JobSlots(const JobSlots&) = delete;
    JobSlots& operator=(const JobSlots&) = delete;

    // Makes the further components: the engine without preview pictures unless the owner says
    // otherwise (tests put recorders there, the command line adds its progress line).
    std::function<std::unique_ptr<engine::VideoEdit>()> MakeComponent;

    // How many at once from the next job on: a number (at least 1) or kByEncoder.
    void setJobs(int jobs);
    // A slot that may start a job now: one without a job, while fewer run than are allowed;
    // nullptr otherwise.
    JobSlot* idle();
    bool busy() const;  // a job has not reported its end
    // A job not yet ended converts source (and so writes its output: a source keeps its name).
    bool converting(const std::string& source) const;
    void abandonAll();
    JobSlot& first() { return *slots_.front(); }
    const JobSlot& first() const { return *slots_.front(); }
    const std::vector<std::unique_ptr<JobSlot>>& all() const { return slots_; }

private:
    int wanted() const;

    Scheduler& scheduler_;
    SlotEvents& mode_;
    JobLog style_;
    JobRunner::Write write_;
    std::vector<std::unique_ptr<engine::VideoEdit>> made_;
    std::vector<std::unique_ptr<JobSlot>> slots_;
    int jobs_ = 1;
};

}  // namespace pellucor::conversion
