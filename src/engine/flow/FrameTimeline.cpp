#include "engine/flow/FrameTimeline.h"

#include <algorithm>
#include <cmath>

namespace pellucor::engine {

// A source at exactly the ceiling whose times are whole milliseconds (30 a second: 33, 34 and
// 33 ms apart) is not faster than the ceiling: the gap it must keep allows a few per cent.
constexpr double kGapAllowance = 0.97;

FrameTimeline::FrameTimeline(const VideoPlan& plan)
    : timing_(plan.timing),
      rate_(plan.frameRate),
      timeBase_(plan.timeBase),
      shortestGap_(plan.ceiling.valid() ? kGapAllowance / plan.ceiling.value() : 0.0) {}

std::int64_t FrameTimeline::slotAt(double seconds) const {
    // Nearest slot: a source at exactly the output rate maps frame k to slot k even when its
    // timestamps carry rounding noise.
    return static_cast<std::int64_t>(std::llround(std::max(0.0, seconds) * rate_.num / rate_.den));
}

FrameTimeline::Run FrameTimeline::fillTo(std::int64_t slot) {
    const Run run{next_, std::max<std::int64_t>(0, slot - next_)};
    next_ += run.count;
    return run;
}

FrameTimeline::Run FrameTimeline::placeHeld() {
    // Timestamps that go back, or a picture sooner than the ceiling allows, lose the picture.
    if (placed_ && (heldSeconds_ <= lastSeconds_ || heldSeconds_ - lastSeconds_ < shortestGap_)) return {};
    const auto tick = static_cast<std::int64_t>(std::llround(heldSeconds_ / timeBase_.value()));
    lastTick_ = placed_ ? std::max(lastTick_ + 1, tick) : 0;
    placed_ = true;
    lastSeconds_ = heldSeconds_;
    return Run{lastTick_, 1};
}

FrameTimeline::Run FrameTimeline::arrive(double seconds) {
    Run run;
    if (timing_ == Timing::Constant)
        run = fillTo(slotAt(seconds));
    else if (holding_)
        run = placeHeld();
    holding_ = true;
    heldSeconds_ = seconds;
    return run;
}

FrameTimeline::Run FrameTimeline::finish(double seconds) {
    if (!holding_) return {};
    holding_ = false;
    if (timing_ == Timing::Source) return placeHeld();
    std::int64_t slot = slotAt(seconds);
    if (next_ == 0) slot = std::max<std::int64_t>(slot, 1);
    return fillTo(slot);
}

}  // namespace pellucor::engine
