/*
 * Estimates the time still needed by scaling the elapsed time by the ratio of work left to work
 * done, and writes a number of seconds as a clock string.
 */
#include "conversion/TimeLeft.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pellucor::conversion {

std::optional<double> SecondsLeft(double fractionDone, double elapsedSeconds) {
    if (!(fractionDone > 0) || !(elapsedSeconds >= 0.2)) return std::nullopt;
    if (fractionDone >= 1.0) return 0.0;
    // The rate so far is assumed to hold. For example, 0.25 done after 30 s gives 30 × 0.75 / 0.25
    // = 90 s left.
    return elapsedSeconds * (1.0 - fractionDone) / fractionDone;
}

std::string ClockText(double seconds) {
    const long total = std::lround(std::max(0.0, seconds));
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

}  // namespace pellucor::conversion
