#include "farm/QueueWorker.h"
#include "text/FileNameText.h"

#include "conversion/ConversionLog.h"
#include "conversion/OutputName.h"
#include "conversion/StartJob.h"
#include "engine/VideoEdit.h"
#include "farm/JobFields.h"
#include "platform/ContainedFile.h"
#include "settings/cdSettings.h"
#include "text/VisibleText.h"

#include <unistd.h>

#include <ctime>
#include <filesystem>

namespace pellucor::farm {

namespace {
std::string now() { return conversion::LongTimeText(std::time(nullptr)); }
constexpr int kSeenEveryTicks = 20;  // 5 s
constexpr int kRetryTicks = 8;       // 2 s
}  // namespace

std::string WorkerName() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) std::snprintf(host, sizeof host, "worker");
    return std::string(host) + "-" + std::to_string(::getpid());
}

QueueWorker::QueueWorker(Scheduler& scheduler, engine::VideoEdit& edit, JobQueue& queue, WorkerFolders folders,
                         std::string name, std::chrono::milliseconds claimTimeout)
    : scheduler_(scheduler),
      edit_(edit),
      queue_(queue),
      folders_(std::move(folders)),
      name_(std::move(name)),
      claimTimeout_(claimTimeout) {}

QueueWorker::~QueueWorker() {
    if (timer_) scheduler_.stopTimer(timer_);
}

void QueueWorker::Start() {
    reach([&] {
        queue_.ensureGroup();
        queue_.seen(name_);
    });
    timer_ = scheduler_.startTimer(TickInterval, [this] { Tick(); });
}

template <class F>
bool QueueWorker::reach(F&& operation) {
    try {
        operation();
    } catch (const RedisError& e) {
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

void QueueWorker::log(const std::string& line) {
    if (OnLogLine) OnLogLine(line);
    const std::string why = conversion::AppendToDayLog(line, folders_.logDir);
    if (!why.empty() && OnProblem) OnProblem(why);
}

void QueueWorker::Tick() {
    if (stopping_) return;
    if (++ticksSinceSeen_ >= kSeenEveryTicks) {
        ticksSinceSeen_ = 0;
        reach([&] { queue_.seen(name_); });
    }
    if (job_) {
        // Renewed every third of the claim timeout: two renewals may fail before anyone takes it.
        const auto every = std::max<long long>(1, claimTimeout_.count() / 3 / TickInterval.count());
        if (++ticksSinceRenew_ >= every && reach([&] { queue_.renew(job_->id, name_); })) ticksSinceRenew_ = 0;
        return;
    }
    if (waitTicks_ > 0) {
        --waitTicks_;
        return;
    }
    // A finished job whose acknowledgement did not reach the queue is acknowledged before any
    // other is taken; left pending, it would be handed out and converted once more.
    if (unacked_ && !reach([&] { acknowledge(*unacked_); })) return;
    unacked_.reset();
    std::optional<QueuedJob> job;
    if (reach([&] { job = queue_.take(name_, claimTimeout_, std::chrono::milliseconds(200)); }) && job) startJob(*job);
}

void QueueWorker::startJob(const QueuedJob& job) {
    job_ = job;
    ticksSinceRenew_ = 0;
    const std::string relative = job.field("path");
    const std::string source = text::JoinPath(folders_.inDir, relative);
    const auto slash = relative.rfind('/');
    TcdSettings profile;
    profile.AutoLoad = false;
    profile.RegistryKey.clear();
    ApplyJobProfile(job, profile);
    output_ = text::AddTrailingSlash(folders_.outDir) +
              (slash == std::string::npos ? std::string() : relative.substr(0, slash + 1)) +
              conversion::BuildOutputName(relative, CurrentFormat(profile));
    log("Start: [" + now() + "]");
    log(conversion::LoadLine(source));
    std::string why;
    const std::optional<platform::CheckedFile> checked = platform::resolveInside(source, folders_.inDir, why);
    if (!checked) {
        log(conversion::ErrorLine("'" + source + "' is not converted: " + why));
        endJob(false);
        return;
    }
    try {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(output_).parent_path(), ec);
        conversion::StartJob(edit_, profile, checked->path, output_, checked->identity);
    } catch (const std::exception& e) {
        log(conversion::ErrorLine(e.what()));
        endJob(false);
    }
}

void QueueWorker::endJob(bool converted) {
    const Ended ended{job_->id, converted};
    job_.reset();
    if (!reach([&] { acknowledge(ended); })) unacked_ = ended;
}

void QueueWorker::acknowledge(const Ended& ended) {
    // A job another worker took over is that worker's to count.
    if (queue_.owns(ended.id, name_)) queue_.finish(ended.id, ended.converted);
}

void QueueWorker::VideoEditError(int /*code*/, const std::string& text) {
    if (!job_) return;
    if (stopping_) return VideoEditStop();
    log(conversion::ErrorLine(text));
    endJob(false);
}

void QueueWorker::VideoEditStop() {
    if (!job_) return;
    if (stopping_) {
        reach([&] { queue_.giveBack(*job_); });
        job_.reset();
        if (OnStopped) OnStopped();
        return;
    }
    if (!edit_.LastJobCompleted()) {  // stopped from outside: back to the queue
        reach([&] { queue_.giveBack(*job_); });
        job_.reset();
        return;
    }
    bool mine = false;
    if (!reach([&] { mine = queue_.owns(job_->id, name_); })) {
        // Nobody can say whether the job is still ours: it stays pending, and after the claim
        // timeout it is handed out again and done once more, its Finish written then.
        job_.reset();
        return;
    }
    if (mine) {
        log(conversion::SaveLine(output_));
        log("Finish: [" + now() + "]");
    } else if (OnProblem) {
        OnProblem("'" + text::VisibleText(job_->field("path")) +
                  "' was taken over by another worker; its Finish is theirs");
    }
    endJob(true);
}

void QueueWorker::Stop() {
    stopping_ = true;
    if (timer_) scheduler_.stopTimer(timer_);
    timer_ = 0;
    if (job_ && edit_.IsRunning()) {
        edit_.Stop();  // the stop event gives the job back
        return;
    }
    if (job_) reach([&] { queue_.giveBack(*job_); });
    job_.reset();
    if (unacked_) reach([&] { acknowledge(*unacked_); });
    unacked_.reset();
    if (OnStopped) OnStopped();
}

}  // namespace pellucor::farm
