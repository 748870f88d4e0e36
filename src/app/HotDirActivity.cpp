#include "app/HotDirActivity.h"

#include "conversion/TimeLeft.h"

namespace pellucor::app {

void HotDirActivity::jobStarted(const std::string& source, Clock::time_point now) { job_ = Job{source, 0, now, {}}; }

void HotDirActivity::jobProgress(const std::string& source, int percent, Clock::time_point now) {
    if (!job_ || job_->source != source) return;  // a late report of a job that is over
    job_->percent = percent;
    const double elapsed = std::chrono::duration<double>(now - job_->started).count();
    job_->secondsLeft = conversion::SecondsLeft(percent / 100.0, elapsed);
}

void HotDirActivity::jobEnded(const std::string& source, hotdir::FileState state, std::time_t when) {
    if (job_ && job_->source == source) job_.reset();
    const std::string day = conversion::LogDay(when);
    if (day != day_) {
        day_ = day;
        counts_ = {};
    }
    if (state == hotdir::FileState::Converted) ++counts_.converted;
    if (state == hotdir::FileState::Failed) ++counts_.failed;
}

void HotDirActivity::logged(const std::string& line) {
    lines_.push_back({line, conversion::KindOfLine(line)});
    ++logged_;
    while (lines_.size() > kKeptLines) lines_.pop_front();
}

HotDirActivity::Counts HotDirActivity::today(std::time_t now) const {
    return conversion::LogDay(now) == day_ ? counts_ : Counts{};
}

}  // namespace pellucor::app
