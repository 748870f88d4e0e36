#pragma once
// What the Hot Directory page tells a watcher at a glance: the file being converted with its per
// cent and the time left, the day's counts of converted and failed files, and the latest lines
// of the day log with errors and warnings told apart. HotDirMode's observation hooks feed it;
// the page, the status bar and the tray icon's tooltip show it, whether the window is shown or
// hidden in the notification area. Plain data; main thread only, like the mode.
#include "conversion/ConversionLog.h"
#include "hotdir/HotDirMode.h"

#include <chrono>
#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace pellucor::app {

class HotDirActivity {
public:
    using Clock = std::chrono::steady_clock;
    // The lines kept for the page: enough to scroll back through a busy hour.
    static constexpr std::size_t kKeptLines = 200;

    struct Job {
        std::string source;
        int percent = 0;
        Clock::time_point started;
        std::optional<double> secondsLeft;  // none until it can be told
    };
    struct Line {
        std::string text;  // as the day log holds it: names already visible text
        conversion::LineKind kind;
    };
    struct Counts {
        int converted = 0;
        int failed = 0;
    };

    void jobStarted(const std::string& source, Clock::time_point now);
    void jobProgress(const std::string& source, int percent, Clock::time_point now);
    // A file's conversion ended at when; it counts for that day, as its lines do in the day log.
    void jobEnded(const std::string& source, hotdir::FileState state, std::time_t when);
    void logged(const std::string& line);
    // End: no job runs any more (one that End stopped tells no end of its own).
    void stopped() { jobs_.clear(); }

    // The job shown: the earliest started of those still running (several run when the mode is
    // allowed more than one at once); nullptr when none runs.
    const Job* job() const { return jobs_.empty() ? nullptr : &jobs_.front(); }
    // The counts of the day of now: zero on a day that has seen no end yet.
    Counts today(std::time_t now) const;
    const std::deque<Line>& lines() const { return lines_; }
    // How many lines it was told so far, also those no longer kept: a view sees whether new ones came.
    std::size_t linesLogged() const { return logged_; }

private:
    Job* running(const std::string& source);

    std::vector<Job> jobs_;  // in the order they started
    std::string day_;        // the day the counts are of (conversion::LogDay)
    Counts counts_;
    std::deque<Line> lines_;
    std::size_t logged_ = 0;
};

}  // namespace pellucor::app
