/*
 * Keeps the Hot Directory's running jobs in the order they started, found by source path. It also
 * keeps the counts of ended jobs for one log day, and a tail of log lines capped at kKeptLines.
 * The counts begin again whenever a job ends on a day other than the one they are of.
 */
#include "app/HotDirActivity.h"

#include "conversion/TimeLeft.h"

#include <algorithm>

namespace pellucor::app {

HotDirActivity::Job* HotDirActivity::running(const std::string& source) {
    const auto it = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.source == source; });
    return it == jobs_.end() ? nullptr : &*it;
}

void HotDirActivity::jobStarted(const std::string& source, Clock::time_point now) {
    jobs_.push_back(Job{source, 0, now, {}});
}

void HotDirActivity::jobProgress(const std::string& source, int percent, Clock::time_point now) {
    Job* job = running(source);
    if (!job) return;  // a late report of a job that is over
    job->percent = percent;
    const double elapsed = std::chrono::duration<double>(now - job->started).count();
    // SecondsLeft gets the fraction done (for example 25 per cent becomes 0.25) and the seconds
    // since the job started.
    job->secondsLeft = conversion::SecondsLeft(percent / 100.0, elapsed);
}

void HotDirActivity::jobEnded(const std::string& source, hotdir::FileState state, std::time_t when) {
    // The pointer difference gives the job's index for erase. An end with no running job is still
    // counted.
    if (const Job* job = running(source)) jobs_.erase(jobs_.begin() + (job - jobs_.data()));
    const std::string day = conversion::LogDay(when);
    // The counts are reset only when an end arrives; today() hides the counts of an earlier day in
    // the meantime.
    if (day != day_) {
        day_ = day;
        counts_ = {};
    }
    if (state == hotdir::FileState::Converted) ++counts_.converted;
    if (state == hotdir::FileState::Failed) ++counts_.failed;
}

void HotDirActivity::logged(const std::string& line) {
    lines_.push_back({line, conversion::KindOfLine(line)});
    // Counted before the trim, so the total keeps growing after the oldest lines are dropped.
    ++logged_;
    while (lines_.size() > kKeptLines) lines_.pop_front();
}

HotDirActivity::Counts HotDirActivity::today(std::time_t now) const {
    return conversion::LogDay(now) == day_ ? counts_ : Counts{};
}

}  // namespace pellucor::app
