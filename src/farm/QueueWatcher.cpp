#include "farm/QueueWatcher.h"

#include "conversion/ConversionLog.h"
#include "conversion/OutputName.h"
#include "farm/JobFields.h"
#include "farm/ProcessName.h"
#include "farm/TreeMarker.h"
#include "hotdir/uHotDir.h"
#include "platform/Processes.h"
#include "settings/cdSettings.h"
#include "text/FileNameText.h"
#include "text/VisibleText.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace pellucor::farm {

namespace {

constexpr int kLongestWaitTicks = 60;    // 30 s at one tick each 500 ms
constexpr int kLeaseEveryTicks = 10;     // 5 s
constexpr int kForgetEveryTicks = 7200;  // an hour
constexpr std::chrono::seconds kLeaseLife{30};

// The lease's holder of a process on this machine that no longer runs: its lease need not be
// waited out. Holders read "host <tab> pid <tab> folder".
bool leftByDeadProcessHere(const std::string& holder) {
    const auto tab = holder.find('\t');
    if (tab == std::string::npos || holder.substr(0, tab) != platform::HostName()) return false;
    return !platform::ProcessRuns(std::atol(holder.c_str() + tab + 1));
}

std::string describe(const std::string& holder) {
    std::string text = holder;
    std::replace(text.begin(), text.end(), '\t', ' ');
    return "host, process and folder: " + text::VisibleText(text);
}

}  // namespace

QueueWatcher::QueueWatcher(Scheduler& scheduler, hotdir::DirectoryMonitor& monitor, TcdSettings& settings,
                           JobQueue& queue)
    : scheduler_(scheduler), monitor_(monitor), settings_(settings), queue_(queue) {}

QueueWatcher::~QueueWatcher() {
    End();
    monitor_.OnFileReady = nullptr;
    monitor_.OnProblem = nullptr;
}

std::string QueueWatcher::Run(const hotdir::HotDirFolders& folders, bool newTree) {
    if (hotdir::HotDirMode::CheckFolders(folders) != hotdir::RunRefusal::None)
        return "the input, output and log folders must exist, the output outside the input";
    const std::string queueName = queue_.address().stream;
    const std::optional<TreeMarker> marker = ReadMarker(folders.inDir);
    if (marker && marker->queue != queueName)
        return "the folder " + folders.inDir + " is watched for the queue " + marker->queue + " (its " + kMarkerName +
               "); one queue per tree";
    folders_ = folders;
    tree_ = marker && !newTree ? marker->tree : NewTreeToken();
    newTree_ = newTree;
    session_ = NewTreeToken();
    holder_ = platform::HostName() + "\t" + std::to_string(platform::ThisProcessId()) + "\t" + folders.inDir;
    if (std::string why = takeLease(); !why.empty()) return why;
    for (const std::string& folder : {folders.inDir, folders.outDir, folders.logDir}) {
        std::string why;
        if (!WriteMarker(folder, {queueName, tree_}, why)) return why;
    }
    monitor_.OnProblem = [this](const std::string& text) {
        log(conversion::ErrorLine(text));
        problem(text);
    };
    monitor_.Start(folders.inDir, ".avi", folders.subDir, [this](const std::string& path) { FileReady(path); });
    settings_.Indir = folders.inDir;
    settings_.OutDir = folders.outDir;
    settings_.LogDir = folders.logDir;
    settings_.SubDir = folders.subDir;
    timer_ = scheduler_.startTimer(std::chrono::milliseconds(500), [this] { Tick(); });
    return {};
}

std::string QueueWatcher::takeLease() {
    try {
        Lease lease = queue_.lease(holder_, kLeaseLife, "", tree_, newTree_);
        if (lease.state == Lease::State::Held && leftByDeadProcessHere(lease.holder))
            lease = queue_.lease(holder_, kLeaseLife, lease.holder, tree_, newTree_);
        if (lease.state == Lease::State::Held)
            return "the queue " + queue_.address().text() + " has a watcher already (" + describe(lease.holder) +
                   "); one watcher per queue. If it has stopped, its lease ends in " +
                   std::to_string((lease.millisLeft + 999) / 1000) + " s";
        if (lease.state == Lease::State::OtherTree) return otherTree();
        leased_ = true;
        newTree_ = false;
    } catch (const RedisError& e) {
        if (e.kind() == RedisError::Kind::Refused) return e.what();
        unreachable(e);  // watching starts; the lease is taken before the first file is sent
    }
    return {};
}

std::string QueueWatcher::otherTree() const {
    return "the queue " + queue_.address().text() + " serves a tree whose " + kMarkerName + " the folder " +
           folders_.inDir +
           " lacks: is the share mounted? Started here, the watcher would take the folder for a new tree and "
           "every file of the old one would be queued and converted again once it is back. To start a new "
           "tree on purpose, give --new-tree";
}

void QueueWatcher::keepLease() {
    const Lease lease = queue_.lease(holder_, kLeaseLife, "", tree_, newTree_);
    if (lease.state == Lease::State::OtherTree) {
        // The queue could not be reached at start: said now, and nothing of the tree is sent.
        log(conversion::ErrorLine(otherTree()));
        lost_ = true;
        End();
        if (OnLeaseLost) OnLeaseLost();
        return;
    }
    if (lease.state == Lease::State::Held) {
        // Said once, in the log and so on standard output: nothing of the queue is this one's now.
        log(conversion::ErrorLine("Another watcher has taken the queue " + queue_.address().text() + " (" +
                                  describe(lease.holder) + "); this one stops watching"));
        lost_ = true;
        End();
        if (OnLeaseLost) OnLeaseLost();
        return;
    }
    if (lease.state == Lease::State::New && leased_) {
        const std::string text = "The queue " + queue_.address().text() +
                                 " forgot its jobs (a Redis restarted without appendonly?); the tree is looked at "
                                 "again and every file the queue does not know is queued";
        log(conversion::ErrorLine(text));
        problem(text);
        monitor_.Stop();
        monitor_.Start();
    }
    leased_ = true;
    newTree_ = false;
}

void QueueWatcher::End() {
    if (timer_) scheduler_.stopTimer(timer_);
    timer_ = 0;
    monitor_.Stop();
    if (!leased_) return;
    leased_ = false;
    try {
        queue_.lease(holder_, std::chrono::milliseconds(0), "", tree_);
    } catch (const RedisError&) {
        // It lapses by itself.
    }
}

void QueueWatcher::FileReady(const std::string& path) {
    ready_.push_back({path, session_ + "-" + std::to_string(++requests_)});
}

std::vector<std::string> QueueWatcher::Waiting() const {
    std::vector<std::string> paths;
    for (const Ready& file : ready_) paths.push_back(file.path);
    return paths;
}

void QueueWatcher::log(const std::string& line) {
    const std::string why = conversion::LogAndTell({line}, folders_.logDir, OnLogLine);
    if (!why.empty() && OnProblem) OnProblem(why);
}

void QueueWatcher::problem(const std::string& text) {
    if (OnProblem) OnProblem(text::VisibleText(text));
}

void QueueWatcher::unreachable(const RedisError& e) {
    if (!unreachable_) {
        unreachable_ = true;
        const std::string text = "The queue " + queue_.address().text() + " cannot be reached (" + e.what() +
                                 "); the ready files wait and are sent when it can be";
        log(conversion::ErrorLine(text));
        problem(text);
    }
    backoffTicks_ = std::clamp(backoffTicks_ * 2, 2, kLongestWaitTicks);
    waitTicks_ = backoffTicks_;
}

void QueueWatcher::send(const Ready& ready) {
    const std::string& path = ready.path;
    const std::optional<FileVersion> version = VersionOf(path);
    if (!version) {  // gone since it was complete: nothing to send
        log(conversion::ErrorLine("'" + path + "' is not queued: it is gone"));
        return;
    }
    const std::string relative = conversion::RelativeFileName(path, folders_.inDir);
    const std::string output = conversion::MirroredOutput(path, folders_.inDir, "", CurrentFormat(settings_));
    const std::string extension(text::ExtensionOf(output));
    const JobFile file{relative,  version->size, version->modified, output.substr(0, output.size() - extension.size()),
                       extension, ready.request};
    const Added added = queue_.add(file, JobFieldsFor(relative, *version, tree_, settings_));
    if (added.queued) log("Queued: " + text::VisibleText(path));
}

void QueueWatcher::Tick() {
    if (lost_) return;
    if (waitTicks_ > 0) {
        --waitTicks_;
        return;
    }
    try {
        if (!leased_ || --ticksToLease_ <= 0) {
            keepLease();
            ticksToLease_ = kLeaseEveryTicks;
            if (!timer_) return;  // another watcher has the queue
        }
        if (--ticksToForget_ <= 0) {
            queue_.forgetGone([this](const std::string& relative) {
                std::error_code ec;
                return !std::filesystem::exists(text::JoinPath(folders_.inDir, relative), ec) && !ec;
            });
            ticksToForget_ = kForgetEveryTicks;
        }
        while (!ready_.empty()) {
            send(ready_.front());
            ready_.pop_front();
        }
    } catch (const RedisError& e) {
        unreachable(e);
        return;
    }
    if (unreachable_)
        problem("The queue " + queue_.address().text() + " can be reached again; the waiting files are sent");
    unreachable_ = false;
    backoffTicks_ = 0;
}

}  // namespace pellucor::farm
