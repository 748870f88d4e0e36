#pragma once
// A frame that shows the source as it was filmed: its own display shape, no bars, never more
// pixels a side than the source has. Where the codec stores a pixel shape, the frame keeps the
// source's stored size and writes its pixel shape; where it cannot (FLV; WMV, whose players
// ignore it; MPEG-1 and MPEG-2 for shapes their short tables miss by more than 1 %), the frame
// has square pixels at the source's display size. Pure functions; any thread.
#include "engine/plan/JobPlan.h"

#include <optional>

namespace pellucor::engine {

struct ShapedFrame {
    int width = 0, height = 0;
    Fraction sampleAspect{1, 1};
    friend bool operator==(const ShapedFrame&, const ShapedFrame&) = default;
};

// The pixel shape `codec` writes when asked for `wanted` in a width x height frame, if what it
// writes shows the frame within 1 % of the display shape `wanted` gives it; nullopt if not.
std::optional<Fraction> storedPixelShape(VideoCodec codec, Fraction wanted, int width, int height);

// The source's frame as above, shrunk (never enlarged) with its shape kept until both its stored
// and its shown size fit within maxWidth x maxHeight (0: no limit); even sizes.
ShapedFrame sourceShapedFrame(VideoCodec codec, const SourceFacts& source, int maxWidth, int maxHeight);

}  // namespace pellucor::engine
