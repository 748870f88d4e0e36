#pragma once
// When the output's pictures are shown: the frame rate FRAMERATE asks for ("0" and "Same as
// source" keep the source's), the ceiling a profile may set on the source's rate, and whether
// each picture keeps its own time (Timing::Source) or a constant rate is held.
// Pure functions; any thread.
#include "engine/plan/JobPlan.h"
#include "engine/plan/VideoChoice.h"

#include <string>
#include <string_view>
#include <vector>

namespace pellucor::engine {

// The source's rate brought within `ceiling` (none when not valid): divided by the smallest
// whole number that does it, so that every second (or third ...) picture is kept and each
// picture kept stands as long as every other. 50 within 30 is 25, 59.94 is 29.97.
Fraction sourceRateWithin(Fraction sourceRate, Fraction ceiling);

// MP4 and MOV store each picture's own time; the codec must take the source's ticks (MPEG-4
// counts them in 16 bits) and have rates of its own choosing (MPEG-1 and MPEG-2 have a list).
bool keepsSourceTiming(Muxer muxer, VideoCodec codec, Fraction sourceTimeBase);

// Timing::Constant at the plan's frame rate, one tick a picture.
void useConstantRate(VideoPlan& v);

// The frame rate and timing of a standard profile's video. FRAMERATE: "0" or "Same as source"
// (any letter case) is the source's rate, a number is that rate, empty or nonsense the format's
// `defaultRate`. Under the At most constraint the number is a ceiling on the source's rate; a
// device's limit is one too. A rate that is the source's keeps the source's timing where the
// container and codec can (keepsSourceTiming); any other is held constant. MPEG-1 and MPEG-2
// take the nearest standard rate. What changed is noted.
void planTiming(std::string_view frameRateText, const char* defaultRate, Constraint constraint,
                const DeviceLimits* device, const SourceFacts& source, Muxer muxer, VideoPlan& v,
                std::vector<std::string>& notes);

}  // namespace pellucor::engine
