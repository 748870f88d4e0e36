/*
 * Runs conversions side by side, each in a JobSlot that pairs a component with a JobRunner. The
 * first slot uses the owner's component; idle makes further components on demand, keeps them in
 * made_ and routes their events to the new slot. A slot is busy from a successful start until its
 * first error or stop event, and events that arrive while it is not busy are dropped. Each busy
 * slot records how many jobs its encoder request allows, which decides whether there is room when
 * jobs is kByEncoder.
 */
#include "conversion/JobSlots.h"

#include "engine/JobsAtOnce.h"
#include "engine/VideoEdit.h"

#include <algorithm>

namespace pellucor::conversion {

JobSlot::JobSlot(engine::VideoEdit& edit, SlotEvents& mode, JobLog style, JobRunner::Write write)
    : edit(edit), job(style, std::move(write)), mode_(mode) {}

bool JobSlot::start(const TcdSettings& profile, const std::string& source, const std::string& output, int item,
                    const platform::CheckedFile* checked) {
    item_ = item;
    abandoned_ = false;
    busy_ = job.start(edit, profile, source, output, checked);
    // A slot whose job did not start counts as allowing 1.
    allows_ = busy_ ? engine::JobsAtOnce(edit.CurrentJobRequest()) : 1;
    return busy_;
}

// Clearing the input list and asking the component to stop leaves the slot busy until the stop
// event arrives, so the mode still counts the job as pending until then.
void JobSlot::abandon() {
    if (!busy_) return;
    abandoned_ = true;
    edit.Input_Clear_List();
    edit.Stop();
    job.release();
}

void JobSlot::VideoEditStart() {
    if (busy_) mode_.jobStarted(*this);
}

void JobSlot::VideoEditProgress(int percent) {
    if (busy_) mode_.jobProgress(*this, percent);
}

void JobSlot::VideoEditError(int /*code*/, const std::string& text) {
    if (!busy_) return;
    // busy_ drops before the mode hears of the end, so the mode already sees this slot as free.
    busy_ = false;
    mode_.jobFailed(*this, text);
}

void JobSlot::VideoEditStop() {
    if (!busy_) return;
    busy_ = false;
    mode_.jobStopped(*this);
}

JobSlots::JobSlots(Scheduler& scheduler, engine::VideoEdit& first, SlotEvents& mode, JobLog style,
                   JobRunner::Write write)
    : scheduler_(scheduler), mode_(mode), style_(style), write_(std::move(write)) {
    slots_.push_back(std::make_unique<JobSlot>(first, mode_, style_, write_));
}

JobSlots::~JobSlots() {
    // The components first: each waits for its job's end, and no event reaches a slot after.
    made_.clear();
}

void JobSlots::setJobs(int jobs) {
    // A value below kByEncoder is raised to it.
    jobs_ = std::max(jobs, kByEncoder);
    for (const auto& slot : slots_) slot->job.holdLines(wanted() > 1);
}

int JobSlots::wanted() const { return jobs_ == kByEncoder ? engine::CoreCount() : jobs_; }

// With jobs 2 and two busy slots there is no room and the result is nullptr. With one busy slot,
// the first slot that is not busy is returned; when every slot is busy, a new one is made unless
// wanted() slots already exist.
JobSlot* JobSlots::idle() {
    std::vector<int> allows;
    for (const auto& slot : slots_)
        if (slot->busy()) allows.push_back(slot->allows());
    const bool room = jobs_ == kByEncoder ? engine::RoomForAnother(allows) : static_cast<int>(allows.size()) < jobs_;
    if (!room) return nullptr;
    for (const auto& slot : slots_)
        if (!slot->busy()) return slot.get();
    if (static_cast<int>(slots_.size()) >= wanted()) return nullptr;
    made_.push_back(MakeComponent ? MakeComponent() : std::make_unique<engine::VideoEdit>(scheduler_));
    // Only components made by default get their preview turned off; one from MakeComponent is left
    // as it was made.
    if (!MakeComponent) made_.back()->Video_Preview_Enabled = false;
    slots_.push_back(std::make_unique<JobSlot>(*made_.back(), mode_, style_, write_));
    // A new slot holds its lines as setJobs set the existing ones.
    slots_.back()->job.holdLines(wanted() > 1);
    RouteJobEvents(*made_.back(), *slots_.back());
    return slots_.back().get();
}

bool JobSlots::busy() const {
    return std::any_of(slots_.begin(), slots_.end(), [](const auto& slot) { return slot->busy(); });
}

bool JobSlots::converting(const std::string& source) const {
    return std::any_of(slots_.begin(), slots_.end(),
                       [&](const auto& slot) { return slot->busy() && slot->job.source() == source; });
}

void JobSlots::abandonAll() {
    for (const auto& slot : slots_) slot->abandon();
}

}  // namespace pellucor::conversion
