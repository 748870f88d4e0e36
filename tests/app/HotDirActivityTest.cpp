// What the Hot Directory page is told of the mode at work, without a window: with several files
// converting at once it shows the earliest still running, each file's progress stays its own, and
// the day's counts follow the ends.
#include "app/HotDirActivity.h"

#include <gtest/gtest.h>

namespace pellucor::app {
namespace {

using namespace std::chrono_literals;

TEST(HotDirActivity, ShowsTheEarliestRunningJobWhileSeveralRun) {
    HotDirActivity activity;
    const HotDirActivity::Clock::time_point t0{};
    const std::time_t noon = 1797170400;  // a day's middle, so the counts stay on one day
    EXPECT_EQ(activity.job(), nullptr);

    activity.jobStarted("/in/a.avi", t0);
    activity.jobStarted("/in/b.avi", t0 + 1s);
    ASSERT_NE(activity.job(), nullptr);
    EXPECT_EQ(activity.job()->source, "/in/a.avi");

    // Progress of the second does not move the first.
    activity.jobProgress("/in/b.avi", 50, t0 + 3s);
    EXPECT_EQ(activity.job()->percent, 0);
    activity.jobProgress("/in/a.avi", 25, t0 + 4s);
    EXPECT_EQ(activity.job()->percent, 25);
    ASSERT_TRUE(activity.job()->secondsLeft.has_value());
    EXPECT_NEAR(*activity.job()->secondsLeft, 12.0, 0.01);  // a quarter in 4 s: 12 s left

    // When the first ends, the one still running is shown with its own progress.
    activity.jobEnded("/in/a.avi", hotdir::FileState::Converted, noon);
    ASSERT_NE(activity.job(), nullptr);
    EXPECT_EQ(activity.job()->source, "/in/b.avi");
    EXPECT_EQ(activity.job()->percent, 50);

    // A late report of a job that is over changes nothing.
    activity.jobProgress("/in/a.avi", 90, t0 + 5s);
    EXPECT_EQ(activity.job()->source, "/in/b.avi");

    activity.jobEnded("/in/b.avi", hotdir::FileState::Failed, noon);
    EXPECT_EQ(activity.job(), nullptr);
    EXPECT_EQ(activity.today(noon).converted, 1);
    EXPECT_EQ(activity.today(noon).failed, 1);

    activity.jobStarted("/in/c.avi", t0 + 6s);
    activity.stopped();
    EXPECT_EQ(activity.job(), nullptr);
}

}  // namespace
}  // namespace pellucor::app
