#include "farm/QueueWatcher.h"

#include "conversion/ConversionLog.h"
#include "farm/JobFields.h"
#include "hotdir/uHotDir.h"
#include "settings/cdSettings.h"
#include "text/VisibleText.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace pellucor::farm {

namespace {
constexpr int kLongestWaitTicks = 60;  // 30 s at one tick each 500 ms
}

QueueWatcher::QueueWatcher(Scheduler& scheduler, hotdir::DirectoryMonitor& monitor, TcdSettings& settings,
                           JobQueue& queue)
    : scheduler_(scheduler), monitor_(monitor), settings_(settings), queue_(queue) {}

QueueWatcher::~QueueWatcher() {
    End();
    monitor_.OnFileReady = nullptr;
    monitor_.OnProblem = nullptr;
}

hotdir::RunRefusal QueueWatcher::Run(const hotdir::HotDirFolders& folders) {
    const hotdir::RunRefusal refusal = hotdir::HotDirMode::CheckFolders(folders);
    if (refusal != hotdir::RunRefusal::None) return refusal;
    monitor_.OnProblem = [this](const std::string& text) {
        log(conversion::ErrorLine(text));
        if (OnProblem) OnProblem(text::VisibleText(text));
    };
    monitor_.Start(folders.inDir, ".avi", folders.subDir, [this](const std::string& path) { FileReady(path); });
    folders_ = folders;
    settings_.Indir = folders.inDir;
    settings_.OutDir = folders.outDir;
    settings_.LogDir = folders.logDir;
    settings_.SubDir = folders.subDir;
    timer_ = scheduler_.startTimer(std::chrono::milliseconds(500), [this] { Tick(); });
    return hotdir::RunRefusal::None;
}

void QueueWatcher::End() {
    if (timer_) scheduler_.stopTimer(timer_);
    timer_ = 0;
    monitor_.Stop();
}

void QueueWatcher::FileReady(const std::string& path) { ready_.push_back(path); }

void QueueWatcher::log(const std::string& line) {
    if (OnLogLine) OnLogLine(line);
    const std::string why = conversion::AppendToDayLog(line, folders_.logDir);
    if (!why.empty() && OnProblem) OnProblem(why);
}

void QueueWatcher::Tick() {
    if (waitTicks_ > 0) {
        --waitTicks_;
        return;
    }
    while (!ready_.empty()) {
        const std::string path = ready_.front();
        std::error_code ec;
        const std::filesystem::path file(path);
        const auto size = std::filesystem::file_size(file, ec);
        if (ec) {  // gone since it was complete: nothing to send
            log(conversion::ErrorLine("'" + path + "' is not queued: " + ec.message()));
            ready_.pop_front();
            continue;
        }
        const auto modified = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::filesystem::last_write_time(file, ec).time_since_epoch())
                                  .count();
        try {
            if (!groupReady_) queue_.ensureGroup();
            groupReady_ = true;
            queue_.add(JobFieldsFor(hotdir::RelativeFileName(path, folders_.inDir), static_cast<std::int64_t>(size),
                                    modified, settings_));
        } catch (const RedisError& e) {
            if (!unreachable_) {
                unreachable_ = true;
                const std::string text = "The queue " + queue_.address().text() + " cannot be reached (" + e.what() +
                                         "); the ready files wait and are sent when it can be";
                log(conversion::ErrorLine(text));
                if (OnProblem) OnProblem(text::VisibleText(text));
            }
            backoffTicks_ = std::clamp(backoffTicks_ * 2, 2, kLongestWaitTicks);
            waitTicks_ = backoffTicks_;
            return;
        }
        if (unreachable_ && OnProblem)
            OnProblem("The queue " + queue_.address().text() + " can be reached again; the waiting files are sent");
        unreachable_ = false;
        backoffTicks_ = 0;
        ready_.pop_front();
        log("Queued: " + text::VisibleText(path));
    }
}

}  // namespace pellucor::farm
