/*
 * Builds the plan for a Windows Media output: an ASF container with wmv2 video and wmav2 audio.
 * Each stream is planned only when the source has it and, in custom mode, only when the profile
 * marks it present. Video takes its size from the source's shaped frame or the custom sides, its
 * rate from the custom value, the TV system or the source, and its rate control from the custom
 * mode. Audio starts at 128 kbit/s, 44100 Hz stereo, takes whatever parseWmaFormat finds, and
 * legalAudio settles it. Every substitution is added to the plan's notes.
 */
#include "engine/plan/WmvSettings.h"

#include "text/Blanks.h"

#include "text/AsciiCase.h"

#include "engine/plan/AudioChoice.h"
#include "engine/plan/ContainerChoice.h"
#include "engine/plan/PictureShape.h"
#include "engine/plan/PictureTiming.h"
#include "engine/plan/VideoChoice.h"

#include <algorithm>
#include <cmath>

namespace pellucor::engine {
namespace {

// The number that ends just before `unit` in `part`, e.g. "128" in "128 kbps".
std::optional<double> numberBefore(std::string_view part, std::string_view unit) {
    // Only the first place the unit appears counts; without the unit there is no number.
    const auto at = part.find(unit);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view head = text::TrimBlanks(part.substr(0, at));
    std::size_t start = head.size();
    while (start > 0 && ((head[start - 1] >= '0' && head[start - 1] <= '9') || head[start - 1] == '.')) --start;
    return parseDecimal(head.substr(start));
}

// The profile names Windows Media codecs FFmpeg cannot write (Windows Media Video 9, the Windows
// Media Audio 9 and 10 family): the note says what the file really holds.
void noteCodecWritten(const std::string& named, const char* written, const char* encoder,
                      std::vector<std::string>& notes) {
    const std::string_view name = text::TrimBlanks(named);
    // There is no note when the profile names no codec, or names the written codec or the encoder
    // itself in any letter case.
    if (name.empty() || text::EqualsNoCase(name, written) || text::EqualsNoCase(name, encoder)) return;
    notes.push_back("'" + std::string(name) + "' is written as " + written + " (" + encoder +
                    "), the only Windows Media encoder FFmpeg has");
}

}  // namespace

std::optional<WmaFormat> parseWmaFormat(std::string_view text) {
    // Lower-casing once lets the unit searches below match "Kbps" or "KHz".
    const std::string lower = text::AsciiLower(text);
    WmaFormat f;
    bool any = false;
    std::string_view rest = lower;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const std::string_view part = text::TrimBlanks(rest.substr(0, comma));
        // The last part has no comma, which empties rest and ends the loop.
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        // Every check runs on every part, so one part may give several facts, and a later part
        // replaces a value an earlier one set.
        if (auto kbps = numberBefore(part, "kbps"); kbps && *kbps > 0) {
            f.bitRate = std::llround(*kbps * 1000);
            any = true;
        }
        if (auto khz = numberBefore(part, "khz"); khz && *khz > 0) {
            // Windows Media shortens 44.1 to "44" and 22.05 to "22": take the nearest real rate.
            static const std::vector<int> rates{8000,  11025, 12000, 16000, 22050, 24000,
                                                32000, 44100, 48000, 88200, 96000};
            // The rate is snapped to the list: "44 khz" is 44000, nearest 44100; "22 khz" is
            // 22000, nearest 22050.
            f.sampleRate = nearestOf(rates, static_cast<int>(std::lround(*khz * 1000)));
            any = true;
        }
        // Only one channel layout is taken from a part, in this order, so a part naming both
        // "stereo" and "5.1" gives 2.
        if (part.find("mono") != std::string_view::npos)
            f.channels = 1, any = true;
        else if (part.find("stereo") != std::string_view::npos)
            f.channels = 2, any = true;
        else if (part.find("5.1") != std::string_view::npos)
            f.channels = 6, any = true;
        else if (part.find("7.1") != std::string_view::npos)
            f.channels = 8, any = true;
    }
    // Zeros in the result mean that fact was not given; text giving no fact at all is nullopt, so
    // the caller can note it.
    if (!any) return std::nullopt;
    return f;
}

JobPlan planWmv(const JobRequest& r, const SourceFacts& source) {
    JobPlan plan;
    plan.container.muxer = Muxer::Asf;
    // With an external profile there is no profile file to read on this system; the custom
    // numbers (all zero by design) then stand for "as the source", with both streams present.
    const bool custom = r.WMV_Mode == VF_WM_CustomSettings;

    // Outside custom mode, the video stream is planned whenever the source has one.
    if (source.hasVideo && (!custom || r.WMV_Custom_Video_StreamPresent)) {
        VideoPlan& v = plan.video;
        v.codec = VideoCodec::Wmv2;
        if (custom) noteCodecWritten(r.WMV_Custom_Video_Codec, "Windows Media Video 8", "wmv2", plan.notes);
        // ASF players ignore stored pixel shapes, so square pixels (and bars, in a frame of another
        // shape) keep the picture true; the source's own size is its display size.
        if (r.WMV_Custom_Video_Width <= 0 && r.WMV_Custom_Video_Height <= 0) {
            const ShapedFrame shaped = sourceShapedFrame(v.codec, source, 0, 0);
            v.width = shaped.width;
            v.height = shaped.height;
        } else {
            chooseFrameSize(v.codec, r.WMV_Custom_Video_Width, r.WMV_Custom_Video_Height, source, nullptr, v.width,
                            v.height, plan.notes);
        }
        v.picture = fitPicture(source.width, source.height, source.sampleAspect, v.width, v.height, v.sampleAspect);
        // A custom rate that frameRateOf cannot read falls back to the TV system: PAL 25, NTSC
        // 30000/1001, otherwise the source's rate or 25.
        std::optional<Fraction> rate = frameRateOf(r.WMV_Custom_Video_FrameRate);
        if (!rate) {
            if (r.WMV_Custom_Video_TVSystem == VF_TS_PAL)
                rate = Fraction{25, 1};
            else if (r.WMV_Custom_Video_TVSystem == VF_TS_NTSC)
                rate = Fraction{30000, 1001};
            else
                rate = source.frameRate.valid() ? source.frameRate : Fraction{25, 1};
        }
        // legalFrameRate settles a rate wmv2 can signal and notes any change; the stream is then
        // held at a constant rate.
        v.frameRate = legalFrameRate(v.codec, *rate, plan.notes);
        useConstantRate(v);
        // Custom bit rates are in kbit/s, and 0 or less means 512 kbit/s; 0 or less for the buffer
        // means 1000 ms.
        const std::int64_t target = (r.WMV_Custom_Video_Bitrate > 0 ? r.WMV_Custom_Video_Bitrate : 512) * 1000LL;
        const int bufferMillis = r.WMV_Custom_Video_Buffer_Size > 0 ? r.WMV_Custom_Video_Buffer_Size : 1000;
        // A custom mode outside these four cases leaves v.rate untouched.
        switch (r.WMV_Custom_Video_Mode) {
        case VF_SM_CBR: v.rate = rateControlFor(RateMode::Cbr, target, 0, bufferMillis); break;
        case VF_SM_VBR_Quality:
            v.rate = rateControlFor(RateMode::Quality, target, 0, bufferMillis, r.WMV_Custom_Video_Quality);
            break;
        case VF_SM_VBR_Bitrate: v.rate = rateControlFor(RateMode::Vbr, target); break;
        case VF_SM_VBR_PeakBitrate:
            v.rate = rateControlFor(RateMode::PeakVbr, target, r.WMV_Custom_Video_PeakBitRate * 1000LL, bufferMillis);
            break;
        }
        // The key-frame interval is in seconds.
        const double keySeconds = r.WMV_Custom_Video_KeyFrameInterval;
        // Seconds times frames a second, rounded, at least 1: 5 s at 30000/1001 is lround(149.85)
        // = 150; no interval gives 12.
        v.gopSize = keySeconds > 0 ? std::max(1, static_cast<int>(std::lround(keySeconds * v.frameRate.value()))) : 12;
    }

    if (source.hasAudio && (!custom || r.WMV_Custom_Audio_StreamPresent)) {
        AudioPlan wanted;
        wanted.codec = AudioCodec::Wmav2;
        if (custom) noteCodecWritten(r.WMV_Custom_Audio_Codec, "Windows Media Audio 2", "wmav2", plan.notes);
        wanted.bitRate = 128000;
        wanted.sampleRate = 44100;
        wanted.channels = 2;
        // Blank format text keeps the defaults without a note; text with no usable fact keeps them
        // with one.
        if (!text::TrimBlanks(r.WMV_Custom_Audio_Format).empty()) {
            if (auto f = parseWmaFormat(r.WMV_Custom_Audio_Format)) {
                // Only the facts the text names replace the defaults: "Quality 90, 44 kHz, stereo
                // VBR" keeps 128000 bit/s.
                if (f->bitRate) wanted.bitRate = f->bitRate;
                if (f->sampleRate) wanted.sampleRate = f->sampleRate;
                if (f->channels) wanted.channels = f->channels;
            } else {
                plan.notes.push_back("WMV audio format '" + r.WMV_Custom_Audio_Format +
                                     "' names no rate or channels: 128 kbit/s, 44100 Hz, stereo");
            }
        }
        // legalAudio, for ASF and with no device, settles the wanted audio and notes its changes.
        plan.audio = legalAudio(Muxer::Asf, nullptr, wanted, plan.notes);
    }
    return plan;
}

}  // namespace pellucor::engine
