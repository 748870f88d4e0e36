/*
 * Turns profile text and numbers into the picture side of a plan. Constraint and rate-mode names
 * are matched after trimming and lower-casing, and device constraints map to fixed limits. Frame
 * size, picture placement, MPEG-4 level, frame rate and rate control are each worked out by a
 * separate pure function. chooseFrameSize runs legalFrameSize last, so even a size shrunk for a
 * device ends up even and within the codec's sides, and fitPictureInShape builds on fitPicture. A
 * function that changes what was asked pushes a note rather than failing.
 */
#include "engine/plan/VideoChoice.h"

#include "text/Blanks.h"

#include "text/AsciiCase.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

namespace pellucor::engine {

// Blanks around the text and letter case do not matter; any other spelling, the empty string
// included, gives nullopt, so a caller can tell unknown text from None.
std::optional<Constraint> constraintFromText(std::string_view text) {
    const std::string t = text::AsciiLower(text::TrimBlanks(text));
    if (t == "ntsc") return Constraint::Ntsc;
    if (t == "pal") return Constraint::Pal;
    if (t == "ipod") return Constraint::IPod;
    if (t == "ipod nano") return Constraint::IPodNano;
    if (t == "iphone") return Constraint::IPhone;
    if (t == "film") return Constraint::Film;
    if (t == "hd") return Constraint::Hd;
    if (t == "at most") return Constraint::AtMost;
    if (t == "none") return Constraint::None;
    return std::nullopt;
}

const DeviceLimits* deviceLimits(Constraint c) {
    // Apple's published video limits for MPEG-4: Simple Profile, 2.5 Mbit/s, 30 frames/s;
    // 480x480 on the video iPod, 640x480 on the iPod nano and the iPhone.
    static const DeviceLimits ipod{480, 480, 2500000, 30.0};
    // The iPod nano and the iPhone share this one entry; both objects are static, so the returned
    // pointer stays valid for the program's life.
    static const DeviceLimits wide{640, 480, 2500000, 30.0};
    switch (c) {
    case Constraint::IPod: return &ipod;
    case Constraint::IPodNano:
    case Constraint::IPhone: return &wide;
    // Every constraint that is not a device, None, AtMost, Ntsc and Pal among them, gives nullptr,
    // which callers take as no device limit.
    default: return nullptr;
    }
}

void chooseFrameSize(VideoCodec codec, int wantWidth, int wantHeight, const SourceFacts& source,
                     const DeviceLimits* device, int& width, int& height, std::vector<std::string>& notes) {
    // Each side falls back to the source's on its own, so 0x480 keeps the source's width and asks
    // for 480 lines.
    width = wantWidth > 0 ? wantWidth : source.width;
    height = wantHeight > 0 ? wantHeight : source.height;
    // The asked size is kept so that a change made below, by the device or by legalFrameSize, can
    // be noted.
    const int askedW = width, askedH = height;
    if (device && (width > device->maxWidth || height > device->maxHeight)) {
        // One scale for both sides keeps the proportions: 1280x720 within 640x480 gives min(0.5,
        // 0.667) = 0.5, so 640x360; the casts truncate.
        const double scale =
            std::min(static_cast<double>(device->maxWidth) / width, static_cast<double>(device->maxHeight) / height);
        width = static_cast<int>(width * scale);
        height = static_cast<int>(height * scale);
    }
    // This runs after the device scaling, so a scaled odd side such as 641 still ends at 640.
    legalFrameSize(codec, width, height);
    if (width != askedW || height != askedH)
        notes.push_back("frame size " + std::to_string(askedW) + "x" + std::to_string(askedH) + " -> " +
                        std::to_string(width) + "x" + std::to_string(height) +
                        (device ? ": within the device's limits, even sizes" : ": the encoder needs even sizes"));
}

void legalFrameSize(VideoCodec codec, int& width, int& height) {
    const VideoCodecRow& row = Video(codec);
    // Dividing by 2 and multiplying by 2 rounds an odd side down to even (721 -> 720) before the
    // clamp to the codec row's range.
    width = std::clamp(width / 2 * 2, row.smallestSide, row.largestSide);
    height = std::clamp(height / 2 * 2, row.smallestSide, row.largestSide);
}

Fraction sampleAspectFor(Fraction displayAspect, int width, int height) {
    // The sample aspect is the display aspect times height over width: 16:9 in 720x576 gives
    // 9216/6480, and the gcd of 144 reduces it to 64/45. 64-bit products keep large frames from
    // overflowing.
    std::int64_t num = static_cast<std::int64_t>(displayAspect.num) * height;
    std::int64_t den = static_cast<std::int64_t>(displayAspect.den) * width;
    const std::int64_t g = std::gcd(num, den);
    if (g > 1) {
        num /= g;
        den /= g;
    }
    while (num > 65535 || den > 65535) {  // keep it representable in every header
        // Halving both terms, rounding up, keeps the ratio close while shrinking them toward 16
        // bits; each pass roughly halves the larger term, so the loop ends.
        num = (num + 1) / 2;
        den = (den + 1) / 2;
    }
    // max with 1 keeps a term from reaching zero, and reduced runs again because halving can leave
    // a common factor.
    return reduced(
        Fraction{static_cast<int>(std::max<std::int64_t>(num, 1)), static_cast<int>(std::max<std::int64_t>(den, 1))});
}

PictureRect fitPicture(int srcWidth, int srcHeight, Fraction srcSampleAspect, int width, int height,
                       Fraction sampleAspect) {
    // Without a usable source size or aspect, the whole frame is the picture.
    if (srcWidth <= 0 || srcHeight <= 0 || !srcSampleAspect.valid() || !sampleAspect.valid())
        return PictureRect{0, 0, width, height};
    // Display aspect of the source, and the width the frame's pixels give it at full height.
    const double srcDisplay = srcWidth * srcSampleAspect.value() / srcHeight;
    const double fullHeightWidth = height * srcDisplay / sampleAspect.value();
    int w = width, h = height;
    // If the source at full height fits the width, the bars go left and right; otherwise the width
    // is full and the height shrinks. A 4:3 source in a square-pixel 1280x720 frame is 720 x 1.333
    // = 960 wide, so w = 960.
    if (fullHeightWidth <= width)
        w = static_cast<int>(std::lround(fullHeightWidth));
    else
        h = static_cast<int>(std::lround(width * sampleAspect.value() / srcDisplay));
    // A bar of a pixel or two is rounding, not a different shape: fill the frame instead.
    if (width - w < 4) w = width;
    if (height - h < 4) h = height;
    w = std::max(2, w / 2 * 2);
    h = std::max(2, h / 2 * 2);
    // Half of the spare room, rounded down to even, keeps the offset even for chroma: 320 spare
    // gives 160, and 322 spare also gives 160.
    const int x = (width - w) / 4 * 2;
    const int y = (height - h) / 4 * 2;
    return PictureRect{x, y, w, h};
}

PictureRect fitPictureInShape(int srcWidth, int srcHeight, Fraction srcSampleAspect, int width, int height,
                              Fraction displayAspect) {
    int w = width, h = height;
    // An invalid display aspect leaves the whole frame as the shape.
    if (displayAspect.valid()) {
        // A shape wider than the frame keeps the full width and cuts the height: 16:9 in 720x576
        // gives round(720 / 1.778) = 405, made even to 404.
        if (displayAspect.value() * height > width)
            h = std::clamp(static_cast<int>(std::lround(width / displayAspect.value())) / 2 * 2, 2, height);
        else
            w = std::clamp(static_cast<int>(std::lround(height * displayAspect.value())) / 2 * 2, 2, width);
    }
    // The source is fitted with square pixels into the shape, then the shape's own centring offset
    // is added, so the rectangle is in frame coordinates.
    PictureRect inner = fitPicture(srcWidth, srcHeight, srcSampleAspect, w, h, Fraction{1, 1});
    inner.x += (width - w) / 4 * 2;
    inner.y += (height - h) / 4 * 2;
    return inner;
}

int mpeg4LevelFor(bool advancedSimple, int width, int height, Fraction frameRate, std::int64_t peakBitRate) {
    struct Level {
        int level;
        std::int64_t macroblocksPerFrame, macroblocksPerSecond, kbps;
    };
    // ISO/IEC 14496-2 Annex N, Simple and Advanced Simple Profile.
    static constexpr Level simple[] = {
        {1, 99, 1485, 64},      {2, 396, 5940, 128},    {3, 396, 11880, 384},
        {4, 1200, 36000, 4000}, {5, 1620, 40500, 8000}, {6, 3600, 108000, 12000},
    };
    static constexpr Level advanced[] = {
        {1, 99, 2970, 128},    {2, 396, 5940, 384},   {3, 396, 11880, 768},
        {7, 396, 11880, 1500}, {4, 792, 23760, 3000}, {5, 1620, 48600, 8000},
    };
    // Rows are searched in table order and the first that holds all three limits wins. Advanced
    // Simple lists level 7 between 3 and 4 because its limits fall between theirs.
    const std::span<const Level> levels = advancedSimple ? std::span<const Level>(advanced) : simple;
    // Macroblocks are 16x16 and a partial one counts in full: 720x576 is 45 x 36 = 1620 a frame.
    const std::int64_t perFrame = static_cast<std::int64_t>((width + 15) / 16) * ((height + 15) / 16);
    // An unknown frame rate is taken as 30.
    const double rate = frameRate.valid() ? frameRate.value() : 30.0;
    // The small subtraction stops a product such as 396 x 30, if floating point left it a hair
    // above 11880, from rounding up to 11881 and missing level 3.
    const auto perSecond = static_cast<std::int64_t>(std::ceil(perFrame * rate - 1e-6));
    for (const Level& l : levels)
        if (perFrame <= l.macroblocksPerFrame && perSecond <= l.macroblocksPerSecond && peakBitRate <= l.kbps * 1000)
            return l.level;
    return levels.back().level;
}

Fraction legalFrameRate(VideoCodec codec, Fraction wanted, std::vector<std::string>& notes) {
    // An invalid wanted rate becomes 25/1 and, because it is invalid, is not noted.
    Fraction out = wanted.valid() ? reduced(wanted) : Fraction{25, 1};
    if (codec == VideoCodec::Mpeg1 || codec == VideoCodec::Mpeg2) {
        static const Fraction standard[] = {{24000, 1001}, {24, 1}, {25, 1},       {30000, 1001},
                                            {30, 1},       {50, 1}, {60000, 1001}, {60, 1}};
        Fraction best = standard[0];
        for (const Fraction& f : standard) {
            const double d = std::fabs(f.value() - out.value());
            const double bd = std::fabs(best.value() - out.value());
            // A tie between two standard rates goes to the higher one, and 1e-9 absorbs
            // floating-point noise: 24.5 is 0.5 from both 24 and 25 and becomes 25.
            if (d < bd - 1e-9 || (std::fabs(d - bd) <= 1e-9 && f.value() > best.value())) best = f;
        }
        out = best;
    } else if (out.num > 65535 || out.den > 65535) {
        out = frameRateOf(out.value()).value_or(Fraction{25, 1});
        if (out.num > 65535) out = Fraction{static_cast<int>(std::lround(out.value())), 1};
    }
    // The comparison is with the reduced wanted rate, so 50/2 coming back as 25/1 counts as no
    // change.
    if (wanted.valid() && !(out == reduced(wanted)))
        notes.push_back("frame rate " + std::to_string(wanted.num) + "/" + std::to_string(wanted.den) + " -> " +
                        std::to_string(out.num) + "/" + std::to_string(out.den) +
                        ": the nearest rate the codec can signal");
    return out;
}

std::optional<RateMode> rateModeFromText(std::string_view text) {
    const std::string t = text::AsciiLower(text::TrimBlanks(text));
    if (t == "mvbr") return RateMode::Mvbr;
    if (t == "cbr") return RateMode::Cbr;
    if (t == "vbr") return RateMode::Vbr;
    return std::nullopt;
}

RateControl rateControlFor(RateMode mode, std::int64_t target, std::int64_t peak, int bufferMillis, int quality) {
    RateControl rc;
    if (mode == RateMode::Quality) {
        // 100 -> quantiser 2 (best the MPEG family offers), 0 -> 31 (worst).
        rc.quality = std::clamp(31 - std::clamp(quality, 0, 100) * 29 / 100, 2, 31);
        return rc;
    }
    rc.bitRate = target;
    // The tolerance stays FFmpeg's own (4 Mbit), as the ffmpeg tool leaves it. A quarter of a
    // second's bits held MP4 preset 0 at 85 to 95 % of the tool's rate with the same peak and
    // buffer, and its picture below the tool's: the rate control raised the quantiser whenever the
    // running total got that little ahead of the target (bench/results.md).
    // FFmpeg stops at quantiser 2, so simple or small pictures fall far short of a generous
    // target; quantiser 1 lets the rate control spend what was asked for.
    rc.minQuantiser = 1;
    // The buffer holds bufferMillis of the target, at least 100 ms: 2 Mbit/s with 500 ms gives 1
    // Mbit.
    const std::int64_t buffer = target * std::max(bufferMillis, 100) / 1000;
    switch (mode) {
    case RateMode::Mvbr:
        // Mvbr ignores bufferMillis: its buffer is one second at the target.
        rc.maxRate = target * 3 / 2;
        rc.bufferSize = target;
        break;
    case RateMode::Cbr:
        rc.minRate = rc.maxRate = target;
        rc.bufferSize = buffer;
        break;
    case RateMode::PeakVbr:
        // A peak at or below the target makes PeakVbr the same as Vbr.
        if (peak > target) {
            rc.maxRate = peak;
            rc.bufferSize = buffer;
        }
        break;
    case RateMode::Vbr:
    case RateMode::Quality: break;
    }
    return rc;
}

}  // namespace pellucor::engine
