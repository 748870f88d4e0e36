#include "engine/plan/PictureShape.h"

#include "engine/plan/VideoChoice.h"

#include <algorithm>
#include <initializer_list>
#include <cmath>

namespace pellucor::engine {
namespace {

Fraction nearest(std::initializer_list<Fraction> candidates, double value) {
    Fraction best = *candidates.begin();
    for (Fraction f : candidates)
        if (std::fabs(f.value() - value) < std::fabs(best.value() - value)) best = f;
    return reduced(best);
}

// MPEG-1 knows fourteen pixel shapes, given as height over width in ten-thousandths; the encoder
// writes the nearest.
Fraction nearestMpeg1Shape(Fraction wanted) {
    return nearest({{10000, 10000},
                    {10000, 6735},
                    {10000, 7031},
                    {10000, 7615},
                    {10000, 8055},
                    {10000, 8437},
                    {10000, 8935},
                    {10000, 9157},
                    {10000, 9815},
                    {10000, 10255},
                    {10000, 10695},
                    {10000, 10950},
                    {10000, 11575},
                    {10000, 12015}},
                   wanted.value());
}

// MPEG-2 knows the display shapes 4:3, 16:9 and 2.21:1 (and square pixels); the encoder writes
// the nearest.
Fraction nearestMpeg2Shape(Fraction wanted, int width, int height) {
    const Fraction shown = nearest({{4, 3}, {16, 9}, {221, 100}}, wanted.value() * width / height);
    return sampleAspectFor(shown, width, height);
}

// MPEG-4 Part 2 writes a shape of its own as two 8-bit numbers: the nearest such fraction.
Fraction nearestByteShape(Fraction wanted) {
    wanted = reduced(wanted);
    if (wanted.num <= 255 && wanted.den <= 255) return wanted;
    Fraction best{1, 1};
    for (int den = 1; den <= 255; ++den) {
        const int num = static_cast<int>(std::lround(wanted.value() * den));
        if (num >= 1 && num <= 255 &&
            std::fabs(static_cast<double>(num) / den - wanted.value()) < std::fabs(best.value() - wanted.value()))
            best = Fraction{num, den};
    }
    return reduced(best);
}

}  // namespace

std::optional<Fraction> storedPixelShape(VideoCodec codec, Fraction wanted, int width, int height) {
    if (wanted.num == wanted.den) return Fraction{1, 1};
    Fraction stored = wanted;
    switch (codec) {
    case VideoCodec::Flv1:
    case VideoCodec::Wmv2: return std::nullopt;
    case VideoCodec::Mpeg1: stored = nearestMpeg1Shape(wanted); break;
    case VideoCodec::Mpeg2: stored = nearestMpeg2Shape(wanted, width, height); break;
    case VideoCodec::Mpeg4: stored = nearestByteShape(wanted); break;
    default: break;  // H.264, H.265 and JPEG keep 16-bit shapes, as sampleAspectFor makes them
    }
    if (std::fabs(stored.value() / wanted.value() - 1) > 0.01) return std::nullopt;
    return stored;
}

ShapedFrame sourceShapedFrame(VideoCodec codec, const SourceFacts& source, int maxWidth, int maxHeight) {
    const Fraction sar = source.sampleAspect.valid() ? reduced(source.sampleAspect) : Fraction{1, 1};
    const double shownWidth = source.width * sar.value();
    double scale = 1;
    if (maxWidth > 0) scale = std::min(scale, maxWidth / std::max<double>(source.width, shownWidth));
    if (maxHeight > 0) scale = std::min(scale, static_cast<double>(maxHeight) / source.height);

    ShapedFrame frame;
    frame.width = static_cast<int>(std::lround(source.width * scale));
    frame.height = static_cast<int>(std::lround(source.height * scale));
    legalFrameSize(codec, frame.width, frame.height);
    // Square pixels stay square; another shape is worked out again for the even size, so the
    // display shape stays the source's.
    const Fraction wanted = sar.num == sar.den
                                ? sar
                                : sampleAspectFor(reduced(Fraction{source.width * sar.num, source.height * sar.den}),
                                                  frame.width, frame.height);
    if (const auto stored = storedPixelShape(codec, wanted, frame.width, frame.height)) {
        frame.sampleAspect = *stored;
        return frame;
    }
    frame.width = static_cast<int>(std::lround(shownWidth * scale));
    legalFrameSize(codec, frame.width, frame.height);
    return frame;
}

}  // namespace pellucor::engine
