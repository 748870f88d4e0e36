/*
 * Runs a worker thread that turns change records into waiters, and a main-thread timer that looks
 * at every waiter and moves complete files to the hub's ready queue. Waiting (a list) and byPath_
 * (an index into it) are changed only under the hub's WaitLock, and always together. Messages from
 * the source are collected by the worker and handed to OnProblem by the check. The constructor
 * starts the timer before the worker; the destructor joins the worker before stopping the timer
 * and clearing the list.
 */
#include "hotdir/WaitThread.h"

#include "hotdir/ChangeDecoder.h"
#include "hotdir/MonitorHub.h"
#include "hotdir/PathText.h"
#include "hotdir/uHotDir.h"
#include "platform/DirectoryChangeSource.h"
#include "text/FileNameText.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace pellucor::hotdir {

using namespace platform;

TWaitThread::TWaitThread(DirectoryMonitor& monitor, MonitorHub& hub, ChangeSource& source,
                         std::array<std::uint8_t, ChangeBufferSize>& changeBuffer, const FileProbes& probes,
                         std::string directory, int stableChecks, std::string extFilter)
    : monitor_(monitor),
      hub_(hub),
      source_(source),
      ChangeBuffer(changeBuffer),
      probes_(probes),
      directory_(std::move(directory)),
      StableChecks(stableChecks),
      ExtFilter(std::move(extFilter)) {
    // The timer starts before the thread does, so if starting the thread throws, the catch below
    // can stop the timer and leave nothing running that points at this object.
    CheckTimer = hub_.scheduler().startTimer(CheckInterval, [this] { CheckWaiting(); });
    // Last, so the worker sees every field in place before its first record.
    try {
        thread_ = std::thread([this] { Execute(); });
    } catch (...) {
        hub_.scheduler().stopTimer(CheckTimer);
        throw;
    }
}

TWaitThread::~TWaitThread() {
    // The caller has already woken the source, so Read returns false and the join ends.
    if (thread_.joinable()) thread_.join();
    hub_.scheduler().stopTimer(CheckTimer);
    std::lock_guard lock(hub_.WaitLock());
    while (!Waiting.empty()) RemoveWaiter(Waiting.back().FileName);
}

void TWaitThread::Execute() {
    for (;;) {
        // Problems are moved under the lock into problems_; the main-thread check passes them on,
        // so OnProblem never runs on this thread.
        if (std::vector<std::string> problems = source_.TakeProblems(); !problems.empty()) {
            std::lock_guard lock(hub_.WaitLock());
            std::move(problems.begin(), problems.end(), std::back_inserter(problems_));
        }
        // Zeroed before every read, so stale bytes of a longer earlier read can never be
        // mistaken for records.
        std::fill(ChangeBuffer.begin(), ChangeBuffer.end(), std::uint8_t{0});
        std::uint32_t bytesReturned = 0;
        // A false result, such as when the source is woken, ends the thread.
        if (!source_.Read(ChangeBuffer, bytesReturned)) return;  // woken: the monitor stops
        ProcessChanges(ChangeBuffer, bytesReturned,
                       [this](std::uint32_t action, std::string_view name) { HandleChange(action, name); });
    }
}

void TWaitThread::HandleChange(std::uint32_t action, std::string_view name) {
    // Removals and old names of renames are ignored; a file that disappears leaves through the
    // check's existence probe.
    if (action != FILE_ACTION_ADDED && action != FILE_ACTION_MODIFIED && action != FILE_ACTION_RENAMED_NEW_NAME) return;
    const std::string path = text::JoinPath(directory_, name);
    if (!text::PassesExtensionFilter(path, ExtFilter)) return;
    std::lock_guard lock(hub_.WaitLock());
    // A file that changes many times gets one waiter; later records change nothing, and the check
    // judges it by size alone.
    if (byPath_.find(path) == byPath_.end()) AddWaiter(path);
}

void TWaitThread::AddFiles(const std::vector<std::string>& paths) {
    std::lock_guard lock(hub_.WaitLock());
    // The check looks last to first, and files complete in the same pass become ready in the
    // order it finds them: the first of these goes last.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it)
        if (byPath_.find(*it) == byPath_.end()) AddWaiter(*it);
}

void TWaitThread::AddWaiter(const std::string& path) {
    // The size at the moment the file is noticed is what the first look compares against, with no
    // good looks yet.
    Waiting.push_back(TfileWaiter{path, probes_.FileSizeOf(path), 0});
    // std::list iterators stay valid when other elements are erased, so the index can hold them.
    byPath_[path] = std::prev(Waiting.end());
}

void TWaitThread::RemoveWaiter(const std::string& path) {
    const auto found = byPath_.find(path);
    if (found == byPath_.end()) return;
    Waiting.erase(found->second);
    byPath_.erase(found);
}

void TWaitThread::CheckWaiting() {
    std::vector<std::string> problems;
    {
        std::lock_guard lock(hub_.WaitLock());
        checkWaitingLocked();
        // Swapping hands over every pending message and leaves problems_ empty; OnProblem then
        // runs after the lock is released.
        problems.swap(problems_);
    }
    for (const std::string& text : problems)
        if (monitor_.OnProblem) monitor_.OnProblem(text);
}

void TWaitThread::checkWaitingLocked() {
    // The loop walks from the back. Before erasing, it is moved one step forward, so the next --it
    // lands on the element before the one removed.
    for (auto it = Waiting.end(); it != Waiting.begin();) {
        --it;
        TfileWaiter& waiter = *it;
        // Copied: RemoveWaiter frees the waiter whose name it is given.
        const std::string path = waiter.FileName;
        // A vanished file is dropped without notice.
        if (!probes_.FileExists(path)) {
            it = std::next(it);
            RemoveWaiter(path);
            continue;
        }
        const std::int64_t size = probes_.FileSizeOf(path);
        // With StableChecks 5 and a size of 100 when noticed, five looks of 100 that can open it
        // deny-write make it ready at the fifth look, about 2.5 s later. A size of 0, a change of
        // size or a file still open for writing resets the count.
        if (size != 0 && size == waiter.LastSize && probes_.CanOpenDenyWrite(path)) {
            if (++waiter.StableCount >= StableChecks) {
                it = std::next(it);
                hub_.AppendReady(path, &monitor_);
                RemoveWaiter(path);
            }
        } else {
            // The new size becomes the baseline, so a growing file needs five unchanged looks
            // after it stops growing.
            waiter.LastSize = size;
            waiter.StableCount = 0;
        }
    }
}

std::size_t TWaitThread::WaitingCount() {
    std::lock_guard lock(hub_.WaitLock());
    return Waiting.size();
}

}  // namespace pellucor::hotdir
