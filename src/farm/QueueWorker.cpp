#include "farm/QueueWorker.h"

#include "conversion/ConversionLog.h"
#include "conversion/OutputName.h"
#include "conversion/StartJob.h"
#include "engine/EngineError.h"
#include "engine/JobsAtOnce.h"
#include "engine/VideoEdit.h"
#include "engine/files/TemporaryOutput.h"
#include "farm/FinishLog.h"
#include "farm/JobCheck.h"
#include "farm/JobFields.h"
#include "farm/JobPaths.h"
#include "farm/TreeMarker.h"
#include "platform/ContainedFile.h"
#include "settings/cdSettings.h"
#include "text/FileNameText.h"
#include "text/VisibleText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sstream>

namespace pellucor::farm {

namespace {
constexpr int kSeenEveryTicks = 20;  // 5 s
constexpr int kRetryTicks = 8;       // 2 s
constexpr std::chrono::hours kForgetWorkersAfter{1};

int ticksOf(std::chrono::milliseconds time) {
    return static_cast<int>(std::max<long long>(1, time.count() / QueueWorker::TickInterval.count()));
}
}  // namespace

QueueWorker::QueueWorker(Scheduler& scheduler, engine::VideoEdit& edit, JobQueue& queue, WorkerFolders folders,
                         std::string name, WorkerTimes times)
    : scheduler_(scheduler),
      edit_(edit),
      queue_(queue),
      folders_(std::move(folders)),
      name_(std::move(name)),
      times_(times),
      runner_(conversion::JobLog::DayLog, [this](const std::vector<std::string>& lines) { log(lines); }) {
    edit_.HoldOutput(true);  // into place only once the queue says the job is still ours
}

QueueWorker::~QueueWorker() {
    if (timer_) scheduler_.stopTimer(timer_);
}

void QueueWorker::Start() {
    reach([&] {
        queue_.ensureGroup();
        queue_.seen(name_, problem_, kForgetWorkersAfter);
    });
    timer_ = scheduler_.startTimer(TickInterval, [this] { Tick(); });
}

template <class F>
bool QueueWorker::reach(F&& operation) {
    try {
        operation();
    } catch (const RedisError& e) {
        if (e.kind() == RedisError::Kind::Refused) {
            if (OnProblem) OnProblem(text::VisibleText(e.what()));
            Stop();
            return false;
        }
        if (!unreachable_ && OnProblem)
            OnProblem("The queue " + queue_.address().text() + " cannot be reached (" + text::VisibleText(e.what()) +
                      "); trying again");
        unreachable_ = true;
        waitTicks_ = kRetryTicks;
        return false;
    }
    if (unreachable_ && OnProblem) OnProblem("The queue " + queue_.address().text() + " can be reached again");
    unreachable_ = false;
    return true;
}

void QueueWorker::log(const std::vector<std::string>& lines) {
    const std::string why = conversion::LogAndTell(lines, folders_.logDir, OnLogLine);
    if (!why.empty() && OnProblem) OnProblem(why);
}

void QueueWorker::setProblem(const std::string& text) {
    if (text == problem_) return;
    problem_ = text;
    if (!text.empty() && OnProblem) OnProblem(text::VisibleText(text));
    ticksSinceSeen_ = kSeenEveryTicks;  // the queue's list of workers hears of it at once
}

void QueueWorker::Tick() {
    if (stopping_) return;
    ++ticksSinceWriteCheck_;
    if (++ticksSinceSeen_ >= kSeenEveryTicks) {
        ticksSinceSeen_ = 0;
        reach([&] { queue_.seen(name_, text::VisibleText(problem_), kForgetWorkersAfter); });
    }
    if (job_ && halt_ == Halt::None) renewOrHalt();
    if (waitTicks_ > 0) {
        --waitTicks_;
        return;
    }
    // What the queue has not heard yet comes first: left pending, the job would be handed out
    // and converted once more.
    if (ending_ && !converting_) return tellEnding();
    if (!job_ && (!MayTake || MayTake())) takeJob();
}

void QueueWorker::renewOrHalt() {
    if (converting_ && halt_ == Halt::None && ++ticksSinceProgress_ >= ticksOf(times_.stallTimeout)) {
        runner_.failed("'" + job_->job.field("path") + "' made no progress for " +
                       std::to_string(times_.stallTimeout.count() / 1000) +
                       " s; its conversion is ended and the job given back");
        halt_ = Halt::Stalled;
        reach([&] { queue_.giveBack(job_->job, name_, true); });  // at once: the engine may not end
        edit_.Stop();
        return;
    }
    // Every third of the claim timeout: two renewals may fail before anyone takes it over.
    if (++ticksSinceRenew_ < ticksOf(times_.claimTimeout / 3)) return;
    bool mine = true;
    if (!reach([&] { mine = queue_.renew(job_->job, name_); })) return;
    ticksSinceRenew_ = 0;
    if (mine) return;
    // Taken over (this worker was thought dead), or its file queued anew: the other job's now.
    if (OnProblem)
        OnProblem("'" + text::VisibleText(job_->job.field("path")) +
                  "' is no longer this worker's job (taken over, or its file queued again); its conversion ends");
    halt_ = Halt::Lost;
    if (!converting_) return jobDone();
    ending_.reset();
    edit_.Stop();
}

std::string QueueWorker::shareProblem() {
    const std::string tree = queue_.tree();
    if (tree.empty()) return "the queue names no tree yet: waiting for its watcher";
    for (const std::string& folder : {folders_.inDir, folders_.outDir, folders_.logDir}) {
        const std::optional<TreeMarker> marker = ReadMarker(folder);
        if (!marker || marker->tree != tree)
            return "the folder " + folder + " is not the tree of the queue " + queue_.address().text() + " (no " +
                   kMarkerName + " of its watcher there): is the share mounted? No job is taken until it is";
    }
    return {};
}

std::string QueueWorker::writeProblem() {
    // A file made and removed in each folder, at most every few seconds while all is well.
    if (problem_.empty() && ticksSinceWriteCheck_ < kSeenEveryTicks) return {};
    ticksSinceWriteCheck_ = 0;
    std::string probeName = std::string(kMarkerName) + "-probe-" + name_;
    std::replace(probeName.begin(), probeName.end(), '/', '-');
    for (const std::string& folder : {folders_.outDir, folders_.logDir}) {
        const std::string probe = text::JoinPath(folder, probeName);
        std::FILE* file = std::fopen(probe.c_str(), "w");
        if (!file)
            return "cannot write into the folder " + folder + " (" + std::strerror(errno) +
                   "); no job is taken until it can";
        std::fclose(file);
        std::remove(probe.c_str());
    }
    return {};
}

void QueueWorker::takeJob() {
    std::string problem;
    std::optional<TakenJob> taken;
    std::vector<ParkedJob> parked;
    const bool reached = reach([&] {
        problem = shareProblem();
        if (problem.empty()) problem = writeProblem();
        if (problem.empty()) taken = queue_.take(name_, times_.claimTimeout, &parked);
    });
    for (const ParkedJob& p : parked)
        log({conversion::ErrorLine("A job from the queue is parked: '" + p.path + "' was " + p.reason)});
    if (!reached) return;
    setProblem(problem);
    if (!problem.empty()) {
        waitTicks_ = kRetryTicks;
        return;
    }
    if (!taken) return;
    job_ = std::move(taken);
    ticksSinceRenew_ = 0;
    halt_ = Halt::None;
    startJob();
}

void QueueWorker::startJob() {
    const QueuedJob& job = job_->job;
    TcdSettings profile;
    profile.AutoLoad = false;
    profile.RegistryKey.clear();
    std::string why = CheckJob(job, profile);
    if (why.empty() && !job_->hasRecord) why = "no watcher of this queue queued it";
    if (why.empty() && job.field("tree") != queue_.tree()) why = "it was queued from another tree";
    if (!why.empty()) {
        log({conversion::ErrorLine("A job from the queue is refused and parked: " + why)});
        return endWith({Ending::Kind::Park, why, {}, {}});
    }
    if (job_->finish) return endWith({Ending::Kind::Converted, {}, {}, job_->finish});  // converted already

    const std::string source = text::JoinPath(folders_.inDir, job.field("path"));
    const std::optional<platform::CheckedFile> checked = platform::resolveInside(source, folders_.inDir, why);
    const std::optional<FileVersion> version = checked ? VersionOf(checked->path) : std::nullopt;
    std::error_code ec;
    if (!checked && std::filesystem::symlink_status(source, ec).type() == std::filesystem::file_type::not_found) {
        // The share is mounted (its marker is there), the file is not: deleted or renamed since it
        // was queued, for every worker alike. A renamed one is queued anew under its new name.
        why = "its file is gone (deleted or renamed after it was queued)";
        log({conversion::ErrorLine("A job from the queue is parked: '" + source + "': " + why)});
        return endWith({Ending::Kind::Park, why, {}, {}});
    }
    if (!checked || !version || *version != FileVersion{job.field("size"), job.field("modified")}) {
        // Not what was queued: replaced (the watcher queues the new one, and this job is dropped
        // then), unreadable or out of this machine's sight. Never done here: back to the queue,
        // where this worker's other jobs come first.
        const std::string reason = !checked ? why : !version ? "it cannot be read" : "it changed since it was queued";
        setProblem("cannot convert '" + source + "': " + reason + "; the job is given back");
        waitTicks_ = kRetryTicks;
        return endWith({Ending::Kind::GiveBack, {}, {}, {}});
    }
    setProblem({});
    const std::optional<std::string> output = OutputInside(folders_.outDir, job.field("output"), why);
    if (!output) {
        log({conversion::ErrorLine("A job from the queue is refused and parked: " + why)});
        return endWith({Ending::Kind::Park, why, {}, {}});
    }
    ticksSinceProgress_ = 0;
    lastPercent_ = -1;
    converting_ = runner_.start(edit_, profile, source, *output, &*checked);
    allows_ = converting_ ? engine::JobsAtOnce(edit_.CurrentJobRequest()) : 1;
    if (!converting_) endWith({Ending::Kind::Failed, {}, {}, {}});
}

void QueueWorker::endWith(Ending ending) {
    ending_ = std::move(ending);
    tellEnding();
}

void QueueWorker::tellEnding() {
    Ending& e = *ending_;
    if (e.kind == Ending::Kind::Converted && !e.finish) {
        const std::optional<FileVersion> now = VersionOf(runner_.source());
        if (!now || *now != FileVersion{job_->job.field("size"), job_->job.field("modified")}) {
            // Replaced (or gone) while it was read: the watcher queues what is there now.
            discardConversion(e, "its file changed while it was converted; the job is given back");
            e = Ending{Ending::Kind::GiveBackUncounted, {}, {}, {}};
        } else {
            std::optional<FinishRecord> finish;
            FinishRecord record = NewFinishRecord(folders_.logDir, e.lines);
            record.held = std::string(text::FileNamePart(e.held));
            if (!reach([&] { finish = queue_.converted(job_->job, name_, record); })) return;
            if (!finish) {
                discardConversion(e, "the job is no longer this worker's (taken over, or its file queued again)");
                return jobDone();
            }
            e.finish = std::move(finish);
        }
    }
    if (e.kind == Ending::Kind::Converted && !e.written) {
        if (!placeOutput(*e.finish) || !writeFinish(*e.finish)) return;
        e.written = true;
    }
    const bool told = reach([&] {
        switch (e.kind) {
        case Ending::Kind::Converted: queue_.end(job_->job, name_, true); break;
        case Ending::Kind::Failed: queue_.end(job_->job, name_, false); break;
        case Ending::Kind::GiveBack: queue_.giveBack(job_->job, name_, true); break;
        case Ending::Kind::GiveBackUncounted: queue_.giveBack(job_->job, name_, false); break;
        case Ending::Kind::Park: queue_.park(job_->job, name_, e.reason); break;
        }
    });
    if (told) jobDone();
}

void QueueWorker::discardConversion(const Ending& ending, const std::string& why) {
    if (!ending.held.empty()) engine::discardTemporary(ending.held);
    // What the job wrote before its closing lines, when they were held, then why it ends here.
    std::vector<std::string> lines(
        ending.lines.begin(), std::find_if(ending.lines.begin(), ending.lines.end(),
                                           [](const std::string& line) { return line.rfind("Save to: ", 0) == 0; }));
    lines.push_back(conversion::ErrorLine("The conversion of '" + runner_.source() + "' is not kept: " + why));
    log(lines);
}

bool QueueWorker::placeOutput(const FinishRecord& finish) {
    if (finish.held.empty()) return true;
    std::string why;
    const std::optional<std::string> output = OutputInside(folders_.outDir, job_->job.field("output"), why);
    if (!output || !engine::isTemporaryNameOf(finish.held, *output)) {
        if (OnProblem)
            OnProblem("The queue's Finish record of '" + text::VisibleText(job_->job.field("path")) +
                      "' names no finished file of its output; nothing is moved");
        return true;
    }
    const std::string held = (std::filesystem::path(*output).parent_path() / finish.held).string();
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(held, ec))) return true;  // in place already
    try {
        engine::commitTemporary(held, *output);
    } catch (const std::exception& e) {
        // The job stays this worker's and pending; the next tick tries again.
        if (OnProblem) OnProblem(text::VisibleText(e.what()));
        waitTicks_ = kRetryTicks;
        return false;
    }
    return true;
}

bool QueueWorker::writeFinish(const FinishRecord& finish) {
    FinishWrite wrote = FinishWrite::LockBusy;
    try {
        wrote = WriteFinishOnce(folders_.logDir, finish);
    } catch (const std::runtime_error& why) {
        // The job stays this worker's and pending; the next tick tries again.
        if (OnProblem) OnProblem(text::VisibleText(why.what()));
        waitTicks_ = kRetryTicks;
        return false;
    }
    if (wrote == FinishWrite::LockBusy) return false;  // another writer is in the log: the next tick
    if (wrote == FinishWrite::There || !OnLogLine) return true;
    std::istringstream lines(finish.text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        OnLogLine(line);
    }
    return true;
}

void QueueWorker::jobDone() {
    runner_.release();  // the lines of a job given back, taken over or stopped
    ending_.reset();
    job_.reset();
    ticksSinceWriteCheck_ = kSeenEveryTicks;  // looked at again before the next job
    if (stopping_ && OnStopped) OnStopped();
}

void QueueWorker::VideoEditProgress(int percent) {
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    ticksSinceProgress_ = 0;
}

void QueueWorker::VideoEditStart() {
    // The source was read as media: only now is its loading a success.
    if (converting_ && halt_ == Halt::None) runner_.started();
}

void QueueWorker::VideoEditError(int code, const std::string& text) {
    if (!converting_) return;
    if (halt_ == Halt::None) {
        runner_.failed(text);
        if (code == engine::Error_Output) {
            // This machine's fault (a folder it may not write, a full disk), not the file's: another
            // worker may convert it. Counted, so that an output no machine can write is parked.
            setProblem(text + "; the job is given back");
            waitTicks_ = kRetryTicks;
            ending_ = Ending{Ending::Kind::GiveBack, {}, {}, {}};
        } else {
            ending_ = Ending{Ending::Kind::Failed, {}, {}, {}};
        }
    }
    conversionOver();
}

void QueueWorker::VideoEditStop() {
    if (!converting_) return;
    if (halt_ == Halt::None && edit_.LastJobCompleted())
        ending_ = Ending{Ending::Kind::Converted,
                         {},
                         runner_.closingLines(edit_.LastJobDamage(), edit_.LastJobPicture(), edit_.LastJobSound()),
                         {},
                         false,
                         edit_.HeldOutput()};
    else if (halt_ == Halt::None)
        ending_ = Ending{Ending::Kind::GiveBack, {}, {}, {}};  // stopped from outside
    else if (!edit_.HeldOutput().empty())
        engine::discardTemporary(edit_.HeldOutput());  // done just as it was ended: not wanted
    conversionOver();
}

void QueueWorker::conversionOver() {
    converting_ = false;
    if (!ending_) return jobDone();  // lost to another worker, or given back already
    tellEnding();
    if (stopping_ && ending_ && OnStopped) OnStopped();  // the queue is away: the claim lapses
}

void QueueWorker::Stop() {
    if (stopping_) return;
    stopping_ = true;
    if (timer_) scheduler_.stopTimer(timer_);
    timer_ = 0;
    if (converting_) {
        if (halt_ == Halt::None) ending_ = Ending{Ending::Kind::GiveBackUncounted, {}, {}, {}};
        halt_ = Halt::Stopping;
        edit_.Stop();  // the stop event gives the job back
        return;
    }
    if (!ending_) {
        if (OnStopped) OnStopped();
        return;
    }
    tellEnding();  // says it has stopped once the queue knows
    if (ending_ && OnStopped) OnStopped();
}

}  // namespace pellucor::farm
