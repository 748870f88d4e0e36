/*
 * Builds the one-line text summaries of a plan for the debug log: the muxer, then the video when
 * it has a codec, then the audio when it has one, the whole-plan text reusing the audio summary.
 */
#include "engine/plan/JobPlan.h"

#include "engine/plan/CodecTable.h"

#include <algorithm>
#include <sstream>

namespace pellucor::engine {

namespace {

const char* fieldOrderName(FieldOrder f) {
    return f == FieldOrder::TopFirst      ? "top field first"
           : f == FieldOrder::BottomFirst ? "bottom field first"
                                          : "progressive";
}

}  // namespace

std::string describe(const JobPlan& p) {
    std::ostringstream out;
    out << muxerName(p.container.muxer) << ":";
    if (p.video.codec != VideoCodec::None) {
        const VideoPlan& v = p.video;
        out << " video " << codecName(v.codec) << " " << v.width << "x" << v.height << " (picture " << v.picture.width
            << "x" << v.picture.height << " at " << v.picture.x << "," << v.picture.y << ", pixels "
            << v.sampleAspect.num << ":" << v.sampleAspect.den << ") " << v.frameRate.num << "/" << v.frameRate.den
            << " fps" << (v.timing == Timing::Source ? " (the source's timing)" : "") << ", ";
        // A crop width of 0 means the whole picture is kept, so nothing is written for it.
        if (v.crop.width > 0)
            out << "cropped to " << v.crop.width << "x" << v.crop.height << " at " << v.crop.x << "," << v.crop.y
                << ", ";
        if (v.deinterlace) out << "deinterlaced (" << fieldOrderName(v.sourceFields) << "), ";
        if (v.fields != FieldOrder::Progressive) out << "interlaced " << fieldOrderName(v.fields) << ", ";
        // Only one rate mode is written, in this precedence: constant quantiser, constant quality
        // with a peak, constant quality alone, else the average bit rate. Rates are divided by
        // 1000 in integers and the buffer stays in bits, so constantQuality 23 with maxRate
        // 6000000 and bufferSize 6000000 reads "quality 23 (peak 6000 kbit/s, buffer 6000000)".
        if (v.rate.quality)
            out << "quantiser " << v.rate.quality;
        else if (v.rate.constantQuality && v.rate.maxRate)
            out << "quality " << v.rate.constantQuality << " (peak " << v.rate.maxRate / 1000 << " kbit/s, buffer "
                << v.rate.bufferSize << ")";
        else if (v.rate.constantQuality)
            out << "quality " << v.rate.constantQuality << " (no peak)";
        else
            out << v.rate.bitRate / 1000 << " kbit/s (peak " << v.rate.maxRate / 1000 << ", buffer "
                << v.rate.bufferSize << ", finest quantiser " << v.rate.minQuantiser << ")"
                << (v.rate.twoPass ? " in two passes" : "");
        out << ", GOP " << v.gopSize << ", B-frames " << v.maxBFrames << ";";
    }
    if (p.audio.codec != AudioCodec::None) {
        // Only tracks still marked Kept count, and the count shows only above one.
        const int kept = static_cast<int>(std::count_if(
            p.sound.begin(), p.sound.end(), [](const SoundTrack& t) { return t.fate == SoundTrack::Fate::Kept; }));
        out << " audio " << describe(p.audio);
        if (kept > 1) out << " (" << kept << " tracks)";
    }
    return out.str();
}

std::string describe(const AudioPlan& a) {
    std::ostringstream out;
    out << codecName(a.codec) << " " << a.sampleRate << " Hz " << a.channels << " ch ";
    // A VBR quality of 0 or more wins over the bit rate; -1 selects the bit rate.
    if (a.vbrQuality >= 0)
        out << "VBR quality " << a.vbrQuality;
    else
        out << a.bitRate / 1000 << " kbit/s";
    return out.str();
}

}  // namespace pellucor::engine
