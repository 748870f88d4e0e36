#pragma once
// How long a conversion still needs, reckoned from how far it got in how long, and how such a
// time is written ("1:05", "1:02:05"). The command line's progress line and the Hot Directory
// page tell it alike. Any thread.
#include <optional>
#include <string>

namespace pellucor::conversion {

// The seconds left when fractionDone (0 to 1) took elapsedSeconds; nothing while nothing is done
// or too little time has passed to tell (under a fifth of a second).
std::optional<double> SecondsLeft(double fractionDone, double elapsedSeconds);

// "m:ss" below an hour, "h:mm:ss" from an hour on; negative times count as 0.
std::string ClockText(double seconds);

}  // namespace pellucor::conversion
