#pragma once
// Finds the fixture's mark (a white flash and a beep at the same moment, AviSpec::markAt) in a
// converted file, and where its tracks end, as read by the ffmpeg tool in the output's own
// timeline, so any start offset of either track counts.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace pellucor::test {

// When the first white picture is shown.
std::optional<double> flashTime(const std::filesystem::path& file);

// When the first sound after the silence starts.
std::optional<double> beepTime(const std::filesystem::path& file);

// How many seconds of the sound are silent, in stretches of 50 ms and more.
double silentSeconds(const std::filesystem::path& file);

// Where each kind of track ("video", "audio") ends: the latest packet end (pts + duration), in seconds.
std::map<std::string, double> trackEnds(const std::filesystem::path& file);

}  // namespace pellucor::test
