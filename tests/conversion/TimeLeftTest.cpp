// The time a conversion still needs, and how a time is written.
#include "conversion/TimeLeft.h"

#include <gtest/gtest.h>

namespace pellucor::conversion {
namespace {

// The cases fit elapsed × (1 − done) / done: a quarter in 10 s gives 10 × 0.75 / 0.25 = 30. There
// is no answer when nothing is done, when too little time has passed (0.1 s), or when done is
// negative.
TEST(TimeLeft, FromHowFarItGotInHowLong) {
    struct Case {
        const char* name;
        double done, elapsed;
        std::optional<double> left;
    } cases[] = {
        {"a quarter in 10 s", 0.25, 10, 30},
        {"half in a minute", 0.5, 60, 60},
        {"all done", 1.0, 12, 0},
        {"nothing done yet", 0, 5, std::nullopt},
        {"too soon to tell", 0.5, 0.1, std::nullopt},
        {"nonsense", -0.5, 10, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> left = SecondsLeft(c.done, c.elapsed);
        ASSERT_EQ(left.has_value(), c.left.has_value()) << c.name;
        if (left) {
            EXPECT_DOUBLE_EQ(*left, *c.left) << c.name;
        }
    }
}

// The fraction is dropped, as with 5.4 giving "0:05". Hours appear only from 3600 s on, as with
// 3725 giving "1:02:05", and a negative time shows as "0:00".
TEST(TimeLeft, ClockText) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "0:00"}, {5.4, "0:05"}, {65, "1:05"}, {3599.4, "59:59"}, {3725, "1:02:05"}, {-3, "0:00"}};
    for (const auto& c : cases) EXPECT_EQ(ClockText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace pellucor::conversion
