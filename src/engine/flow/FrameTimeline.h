#pragma once
// Gives each source picture its place among the output's pictures, as the plan's timing says.
//
// Timing::Constant holds an exact output rate over a source whose frames come at another rate,
// or irregularly: output frame n shows the source frame that is on screen at n / rate, so source
// frames are repeated or dropped as the two clocks drift. Timing::Source keeps each source
// picture once at its own time, counted in the plan's ticks; only a picture that comes sooner
// after the last one kept than the plan's ceiling allows is dropped. Either way the first picture
// starts the output at 0: a source that starts late is shown from its first picture.
//
// Times are seconds from the source's start. Pure; used by one thread.
#include "engine/plan/JobPlan.h"

#include <cstdint>

namespace pellucor::engine {

class FrameTimeline {
public:
    explicit FrameTimeline(const VideoPlan& plan);

    // Output pictures `first` to `first + count - 1`, their times in the plan's ticks.
    struct Run {
        std::int64_t first = 0, count = 0;
        friend bool operator==(const Run&, const Run&) = default;
    };

    // A source frame that starts at `seconds` arrives. Returns the output pictures the frame
    // held until now fills; for the first frame (Timing::Constant), those before it that this
    // frame fills itself. An empty run means the held frame is dropped.
    Run arrive(double seconds);

    // The source ended at `seconds`: the output pictures the held frame fills. At least one
    // output picture comes out of a source that had any frame.
    Run finish(double seconds);

private:
    std::int64_t slotAt(double seconds) const;
    Run fillTo(std::int64_t slot);
    Run placeHeld();

    Timing timing_;
    Fraction rate_, timeBase_;
    double shortestGap_;  // Timing::Source: seconds a kept picture must follow the last one by
    bool holding_ = false;
    std::int64_t next_ = 0;  // Timing::Constant: the next output slot
    double heldSeconds_ = 0;
    bool placed_ = false;  // Timing::Source: a picture has been given its time
    double lastSeconds_ = 0;
    std::int64_t lastTick_ = 0;
};

}  // namespace pellucor::engine
