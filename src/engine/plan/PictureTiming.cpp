/*
 * Decides the output frame rate and how picture times are written. planTiming reads FRAMERATE
 * through rateAsked; a fixed rate, unless the constraint is AtMost, is capped by the device, made
 * legal and written at a constant rate. Otherwise the asked rate and the device form a ceiling,
 * sourceRateWithin divides the source rate under it, and keepsSourceTiming chooses between the
 * source's time base and a constant one.
 */
#include "engine/plan/PictureTiming.h"

#include "engine/VideoEditTypes.h"

#include "text/AsciiCase.h"
#include "text/Blanks.h"

#include <cmath>

namespace pellucor::engine {
namespace {

std::string text(Fraction f) { return std::to_string(f.num) + "/" + std::to_string(f.den); }

// What FRAMERATE asks for: the source's rate, or a rate.
struct RateAsked {
    bool source = false;
    Fraction rate;
};

RateAsked rateAsked(std::string_view asked, const char* defaultRate, std::vector<std::string>& notes) {
    asked = text::TrimBlanks(asked);
    // Any text reading as zero, such as "0" or "0,0", also means the source's rate; an unreadable
    // text yields nullopt, which never equals 0.0.
    if (text::EqualsNoCase(asked, kSameAsSource) || parseDecimal(asked) == 0.0) return {true, {}};
    if (auto rate = parseFrameRate(asked)) return {false, *rate};
    // An empty text takes the default without a note.
    if (!asked.empty()) notes.push_back("FRAMERATE '" + std::string(asked) + "' is not a frame rate: " + defaultRate);
    return {false, parseFrameRate(defaultRate).value_or(Fraction{25, 1})};
}

// A device plays at most its rate; the NTSC family keeps its 1000/1001.
Fraction withinDevice(Fraction rate, const DeviceLimits& device) {
    if (rate.value() <= device.maxFrameRate + 0.01) return rate;
    const int most = static_cast<int>(device.maxFrameRate);
    // maxFrameRate is truncated: with 30, 60000/1001 becomes 30000/1001 and 50/1 becomes 30/1.
    return rate.den == 1001 ? Fraction{most * 1000, 1001} : Fraction{most, 1};
}

}  // namespace

Fraction sourceRateWithin(Fraction sourceRate, Fraction ceiling) {
    if (!ceiling.valid() || sourceRate.value() <= ceiling.value() * (1 + 1e-9)) return reduced(sourceRate);
    // The smallest whole divisor that reaches the ceiling: 50/1 under 24/1 gives 2.08, so 3 and
    // 50/3; the 1e-6 keeps an exact multiple from rounding up.
    const int divisor = static_cast<int>(std::ceil(sourceRate.value() / ceiling.value() - 1e-6));
    return reduced(Fraction{sourceRate.num, sourceRate.den * divisor});
}

bool keepsSourceTiming(Muxer muxer, VideoCodec codec, Fraction sourceTimeBase) {
    if (!Container(muxer).picturesKeepTheirTimes || !sourceTimeBase.valid()) return false;
    switch (codec) {
    case VideoCodec::Mpeg1:
    case VideoCodec::Mpeg2: return false;
    // The time base's denominator must fit in 16 bits here.
    case VideoCodec::Mpeg4: return sourceTimeBase.den <= 65535;
    default: return true;
    }
}

void useConstantRate(VideoPlan& v) {
    v.timing = Timing::Constant;
    // The time base is the inverse rate, e.g. 30000/1001 gives 1001/30000.
    v.timeBase = Fraction{v.frameRate.den, v.frameRate.num};
    v.ceiling = Fraction{};
}

void planTiming(std::string_view frameRateText, const char* defaultRate, Constraint constraint,
                const DeviceLimits* device, const SourceFacts& source, Muxer muxer, VideoPlan& v,
                std::vector<std::string>& notes) {
    const RateAsked asked = rateAsked(frameRateText, defaultRate, notes);
    if (!asked.source) {
        if (constraint != Constraint::AtMost) {
            v.frameRate = legalFrameRate(v.codec, device ? withinDevice(asked.rate, *device) : asked.rate, notes);
            useConstantRate(v);
            return;
        }
        // AtMost turns the asked rate into a ceiling on the source's rate.
        v.ceiling = asked.rate;
    }
    if (device)
        v.ceiling =
            v.ceiling.valid() ? withinDevice(v.ceiling, *device) : Fraction{static_cast<int>(device->maxFrameRate), 1};
    // An unknown source rate counts as 25/1.
    const Fraction sourceRate = source.frameRate.valid() ? source.frameRate : Fraction{25, 1};
    const Fraction kept = sourceRateWithin(sourceRate, v.ceiling);
    if (!(kept == reduced(sourceRate)))
        notes.push_back("the source's frame rate " + text(sourceRate) + " -> " + text(kept) + ": at most " +
                        text(v.ceiling) + ", every picture shown as long as the others");
    v.frameRate = legalFrameRate(v.codec, kept, notes);
    if (!keepsSourceTiming(muxer, v.codec, source.timeBase)) {
        useConstantRate(v);
        return;
    }
    v.timing = Timing::Source;
    v.timeBase = source.timeBase;
}

}  // namespace pellucor::engine
