#include "engine/plan/JobPlanner.h"

#include "text/Blanks.h"
#include "text/IntegerText.h"

#include "engine/plan/AudioChoice.h"
#include "engine/plan/CodecTable.h"
#include "engine/plan/ContainerChoice.h"
#include "engine/EngineError.h"
#include "engine/plan/PictureShape.h"
#include "engine/plan/PictureSurvey.h"
#include "engine/plan/PictureTiming.h"
#include "engine/plan/VideoChoice.h"
#include "engine/plan/WmvSettings.h"
#include "text/AsciiCase.h"

#include <algorithm>
#include <cmath>
#include <map>

// What the component makes of its settings. docs/engine-parameters.md is the reference for
// every property and parameter; the defaults per container are defaultsFor below, and the
// nearest-legal rules for codecs, sizes, rates and audio live in VideoChoice, ContainerChoice and
// AudioChoice.

namespace pellucor::engine {
namespace {

using FormatDefaults = ProfileDefaults;

const FormatDefaults& defaultsFor(Muxer m) { return Container(m).defaults; }

// The parameter list as name -> value, names upper-cased, the last of a repeated name winning.
class Params {
public:
    explicit Params(const std::vector<std::pair<std::string, std::string>>& list) {
        for (const auto& [name, value] : list) {
            values_[text::AsciiUpper(text::TrimBlanks(name))] = value;
        }
    }
    std::string_view text(const char* name) const {
        auto it = values_.find(name);
        return it == values_.end() ? std::string_view{} : text::TrimBlanks(it->second);
    }
    // A whole number, or the default when the text is empty or not a number (noted).
    std::int64_t number(const char* name, std::int64_t fallback, std::vector<std::string>& notes) const {
        const std::string_view t = text(name);
        if (t.empty()) return fallback;
        if (auto n = text::ParseInteger(t)) return *n;
        if (auto d = parseDecimal(t)) return static_cast<std::int64_t>(*d);
        notes.push_back(std::string(name) + " '" + std::string(t) + "' is not a number: " + std::to_string(fallback));
        return fallback;
    }

private:
    std::map<std::string, std::string> values_;
};

int gopFor(Constraint c) {
    switch (c) {
    case Constraint::Ntsc: return 18;
    case Constraint::Pal:
    case Constraint::Hd: return 15;
    default: return 12;
    }
}

// The codecs of the web (H.264, H.265, VP9, AV1), as streaming players want them: a key frame
// at least every two seconds for seeking, the average at the target with a cap (peak 1.5x,
// buffer 2x the target) that keeps a player's buffer from running dry.
// At constant quality the encoder spends what each picture needs, the peak and its buffer (one
// second at the peak) the only cap.
void planStreaming(VideoPlan& v) {
    const double fps = v.frameRate.valid() ? v.frameRate.value() : 25.0;
    v.gopSize = std::max(1, static_cast<int>(std::floor(2.0 * fps)));
    v.scanOffset = false;
    if (v.rate.constantQuality > 0) {
        const RateControl asked = v.rate;
        v.rate = RateControl{};
        v.rate.constantQuality = asked.constantQuality;
        v.rate.maxRate = asked.maxRate;
        v.rate.bufferSize = asked.maxRate;
        return;
    }
    const std::int64_t target = v.rate.bitRate;
    v.rate = RateControl{};
    v.rate.bitRate = target;
    v.rate.maxRate = target * 3 / 2;
    v.rate.bufferSize = target * 2;
    v.rate.tolerance = target / 4;
}

// H.264 and H.265 streamed, with B-frames where the profile has them. H.264 is High Profile, or
// what the device constraints name (the video iPods Baseline 3.0, the iPhone Main 3.1); H.265
// Main. The level is left to the encoder, which takes the lowest that the size, rate and buffer fit.
void planAvc(Constraint constraint, VideoPlan& v) {
    planStreaming(v);
    if (v.codec == VideoCodec::H265) {
        v.profile = 1;  // FF_PROFILE_HEVC_MAIN
        v.maxBFrames = 4;
        return;
    }
    switch (constraint) {
    case Constraint::IPod:
    case Constraint::IPodNano:
        v.profile = 66;  // FF_PROFILE_H264_BASELINE
        v.level = 30;
        v.maxBFrames = 0;
        break;
    case Constraint::IPhone:
        v.profile = 77;  // FF_PROFILE_H264_MAIN
        v.level = 31;
        v.maxBFrames = 2;
        break;
    default:
        v.profile = 100;  // FF_PROFILE_H264_HIGH
        v.maxBFrames = 3;
    }
}

TvNorm tvNormFor(Constraint c) {
    return c == Constraint::Ntsc ? TvNorm::Ntsc : c == Constraint::Pal ? TvNorm::Pal : TvNorm::None;
}

// VIDEO_BITRATE and VIDEO_BITRATE_MODE, the target capped at a device's limit.
RateControl chosenRateControl(const Params& p, const FormatDefaults& def, const DeviceLimits* device,
                              std::vector<std::string>& notes) {
    std::int64_t target = p.number("VIDEO_BITRATE", def.videoKbps, notes) * 1000;
    if (target <= 0) target = def.videoKbps * 1000LL;
    if (device && target > device->maxBitRate) {
        notes.push_back("video bit rate " + std::to_string(target / 1000) + " kbit/s -> " +
                        std::to_string(device->maxBitRate / 1000) + " kbit/s: the device's limit");
        target = device->maxBitRate;
    }
    const std::string_view modeText = p.text("VIDEO_BITRATE_MODE");
    auto mode = rateModeFromText(modeText);
    if (!mode && !modeText.empty())
        notes.push_back("VIDEO_BITRATE_MODE '" + std::string(modeText) + "' is unknown: MVBR");
    return rateControlFor(mode.value_or(RateMode::Mvbr), target);
}

// VIDEO_QUALITY and VIDEO_PEAK_BITRATE: constant quality on the encoder's own scale, the peak
// (kbit/s; 0 or none: no cap, a device's limit where it has one) capping it. A codec without
// such a mode keeps the average bit rate.
void planConstantQuality(const Params& p, const DeviceLimits* device, VideoPlan& v, std::vector<std::string>& notes) {
    const std::int64_t asked = p.number("VIDEO_QUALITY", 0, notes);
    if (asked <= 0) return;
    const VideoCodecRow& row = Video(v.codec);
    if (row.worstQuality == 0) {
        notes.push_back(std::string("VIDEO_QUALITY ignored: ") + row.encoder +
                        " has no constant-quality mode; the average bit rate holds");
        return;
    }
    const int quality = static_cast<int>(std::clamp<std::int64_t>(asked, row.bestQuality, row.worstQuality));
    if (quality != asked)
        notes.push_back("video quality " + std::to_string(asked) + " -> " + std::to_string(quality) + ": " +
                        row.encoder + "'s scale ends there");
    std::int64_t peak = std::max<std::int64_t>(0, p.number("VIDEO_PEAK_BITRATE", 0, notes)) * 1000;
    if (device && (peak == 0 || peak > device->maxBitRate)) peak = device->maxBitRate;
    v.rate = RateControl{};
    v.rate.constantQuality = quality;
    v.rate.maxRate = peak;
}

// VIDEO_PASSES 2: the average bit rate of H.264 and H.265 in two passes.
void planPasses(const Params& p, VideoPlan& v, std::vector<std::string>& notes) {
    if (p.number("VIDEO_PASSES", 1, notes) < 2) return;
    if ((v.codec != VideoCodec::H264 && v.codec != VideoCodec::H265) || v.rate.constantQuality > 0) {
        notes.push_back("VIDEO_PASSES ignored: two passes are for the average bit rate of H.264 and H.265");
        return;
    }
    v.rate.twoPass = true;
}

// A VCD, SVCD or DVD has one multiplex, frame rate, GOP and rate window; they replace the
// chosen ones.
void applyDiscTarget(const DiscTarget& disc, JobPlan& plan) {
    VideoPlan& v = plan.video;
    plan.container.muxer = disc.muxer;
    plan.container.packetSize = disc.packetSize;
    plan.container.muxRate = disc.muxRate;
    plan.container.preloadMicros = disc.preloadMicros;
    if (!(reduced(v.frameRate) == disc.frameRate))
        plan.notes.push_back("frame rate -> " + std::to_string(disc.frameRate.num) + "/" +
                             std::to_string(disc.frameRate.den) + ": a " + disc.name + " has no other");
    v.frameRate = disc.frameRate;
    useConstantRate(v);
    v.gopSize = disc.gopSize;
    if (disc.minVideoRate) {
        if (v.rate.bitRate != disc.minVideoRate)
            plan.notes.push_back("video bit rate -> " + std::to_string(disc.minVideoRate / 1000) +
                                 " kbit/s constant: a " + disc.name + " has no other");
        v.rate = rateControlFor(RateMode::Cbr, disc.minVideoRate);
    } else {
        v.rate.bitRate = std::min(v.rate.bitRate, disc.maxVideoRate);
        v.rate.maxRate = disc.maxVideoRate;
        v.rate.minRate = 0;
    }
    v.rate.bufferSize = disc.bufferSize;
    v.scanOffset = disc.scanOffset;
}

// ASPECT_RATIO: "1:1" is square pixels whatever the frame size, or, where the frame is the
// source's (`shaped`), the source's own shape; another ratio is the display aspect of the whole
// frame. The source's picture is fitted into that shape, with bars.
void planAspect(const Params& p, const FormatDefaults& def, const DiscTarget* discTarget, const ShapedFrame* shaped,
                const SourceFacts& source, VideoPlan& v, std::vector<std::string>& notes) {
    const bool disc = discTarget != nullptr;
    const std::string_view aspectText =
        p.text("ASPECT_RATIO").empty() ? std::string_view(def.aspect) : p.text("ASPECT_RATIO");
    auto aspect = parseRatio(aspectText);
    if (!aspect) notes.push_back("ASPECT_RATIO '" + std::string(aspectText) + "' is not a ratio: square pixels");
    const bool square = !aspect || aspect->num == aspect->den;
    if (square && shaped && !disc) {
        v.sampleAspect = shaped->sampleAspect;
        v.picture = PictureRect{0, 0, v.width, v.height};
        return;
    }
    // A disc has no square pixels at its sizes: players take 4:3 or 16:9 only, so "1:1" there is
    // the 4:3 screen, or for the source's own frame the nearer of the two. A DVD takes a wide
    // source as 16:9 (anamorphic: every player shows it full width); VCD and SVCD players know
    // 4:3 only, so a wide source is letterboxed there.
    if (disc && square) {
        const double middle = (16.0 / 9 + 4.0 / 3) / 2;
        const bool wide = shaped ? shaped->sampleAspect.value() * v.width / v.height > middle
                                 : discTarget->muxer == Muxer::Dvd &&
                                       source.sampleAspect.value() * source.width / source.height > middle;
        aspect = wide ? Fraction{16, 9} : Fraction{4, 3};
    }
    if (v.codec == VideoCodec::Flv1) {
        // FLV stores no pixel shape: the frame keeps square pixels and shows the chosen shape.
        v.sampleAspect = Fraction{1, 1};
        v.picture = fitPictureInShape(source.width, source.height, source.sampleAspect, v.width, v.height,
                                      square ? Fraction{v.width, v.height} : *aspect);
    } else {
        v.sampleAspect = square && !disc ? Fraction{1, 1} : sampleAspectFor(*aspect, v.width, v.height);
        v.picture = fitPicture(source.width, source.height, source.sampleAspect, v.width, v.height, v.sampleAspect);
    }
}

// The frame from WIDTH and HEIGHT, or the source's own frame (sourceShapedFrame) when both are 0
// ("Original") or they are the most the At most constraint allows; a device's limit holds either
// way. Returns the source's frame when it is one.
std::optional<ShapedFrame> planFrameSize(const Params& p, const FormatDefaults& def, Constraint constraint,
                                         const DeviceLimits* device, const SourceFacts& source, VideoPlan& v,
                                         std::vector<std::string>& notes) {
    const auto asked = [&](const char* name, int fallback) {
        return static_cast<int>(std::clamp<std::int64_t>(p.number(name, fallback, notes), 0, 8192));
    };
    const int w = asked("WIDTH", def.width), h = asked("HEIGHT", def.height);
    if ((w > 0 || h > 0) && constraint != Constraint::AtMost) {
        chooseFrameSize(v.codec, w, h, source, device, v.width, v.height, notes);
        return std::nullopt;
    }
    const ShapedFrame shaped = device ? sourceShapedFrame(v.codec, source, device->maxWidth, device->maxHeight)
                                      : sourceShapedFrame(v.codec, source, w, h);
    v.width = shaped.width;
    v.height = shaped.height;
    if (shaped.width != source.width || shaped.height != source.height)
        notes.push_back("frame size " + std::to_string(source.width) + "x" + std::to_string(source.height) + " -> " +
                        std::to_string(shaped.width) + "x" + std::to_string(shaped.height) +
                        ": the source's display shape, within the most asked");
    return shaped;
}

// The video of Format_IndStr_Standard_MPEG, whatever its codec: size, frame rate, rate control,
// GOP and B-frames by constraint, a disc's fixed values, shape, then profile and level.
void planVideo(const Params& p, const FormatDefaults& def, Constraint constraint, const SourceFacts& source,
               JobPlan& plan) {
    VideoPlan& v = plan.video;
    auto& notes = plan.notes;
    const DeviceLimits* device = deviceLimits(constraint);

    const std::optional<ShapedFrame> shaped = planFrameSize(p, def, constraint, device, source, v, notes);
    planTiming(p.text("FRAMERATE"), def.frameRate, constraint, device, source, plan.container.muxer, v, notes);
    v.rate = chosenRateControl(p, def, device, notes);
    planConstantQuality(p, device, v, notes);
    v.gopSize = gopFor(constraint);

    const bool mpegFamily =
        v.codec == VideoCodec::Mpeg1 || v.codec == VideoCodec::Mpeg2 || v.codec == VideoCodec::Mpeg4;
    if ((constraint == Constraint::Film || constraint == Constraint::Hd) && mpegFamily) v.maxBFrames = 2;
    if (device && v.codec == VideoCodec::Mpeg4) {
        v.profile = 0;  // FF_PROFILE_MPEG4_SIMPLE
        v.level = (v.width <= 352 && v.height <= 288 && v.rate.bitRate <= 384000) ? 3 : 5;
    }

    const DiscTarget* disc = (plan.container.muxer == Muxer::Mpeg || plan.container.muxer == Muxer::Vob)
                                 ? discTargetFor(v.codec, v.width, v.height, tvNormFor(constraint))
                                 : nullptr;
    if (disc) {
        applyDiscTarget(*disc, plan);
    } else if (v.codec == VideoCodec::Mpeg1 || v.codec == VideoCodec::Mpeg2) {
        // The largest buffer an MPEG-2 Main Profile decoder has (and MPEG-1 players in practice).
        v.rate.bufferSize = std::min<std::int64_t>(v.rate.bufferSize, 1835008);
    }
    planAspect(p, def, disc, shaped ? &*shaped : nullptr, source, v, notes);

    if (v.codec == VideoCodec::H264 || v.codec == VideoCodec::H265) planAvc(constraint, v);
    if (v.codec == VideoCodec::Vp9 || v.codec == VideoCodec::Av1) planStreaming(v);
    planPasses(p, v, notes);

    // Strict players read the level to decide whether they can play the file: signal the one
    // the picture really needs rather than the encoder's default (level 1, a thumbnail's).
    if (v.codec == VideoCodec::Mpeg4 && !device) {
        const bool advancedSimple = v.maxBFrames > 0;  // what the encoder signals with B-frames
        v.profile = advancedSimple ? 15 : 0;           // FF_PROFILE_MPEG4_ADVANCED_SIMPLE : _SIMPLE
        v.level =
            mpeg4LevelFor(advancedSimple, v.width, v.height, v.frameRate, std::max(v.rate.maxRate, v.rate.bitRate));
    }
}

// The extensions of every container with video: "(.mpeg, .mpg, ... .avi)".
std::string videoExtensions() {
    std::string list;
    for (const ContainerRow& row : Containers()) {
        if (row.video.empty()) continue;
        for (const char* ext : row.extensions) list += (list.empty() ? "(" : ", ") + std::string(ext);
    }
    return list + ")";
}

JobPlan planStandard(const JobRequest& r, const SourceFacts& source) {
    const auto muxer = muxerForExtension(r.Output_File_Name);
    if (!muxer || acceptedVideo(*muxer).empty())
        throw EngineError(Error_Settings, "The output name '" + r.Output_File_Name +
                                              "' has no extension this format writes " + videoExtensions());
    JobPlan plan;
    plan.container.muxer = *muxer;
    const Params p(r.params);
    const FormatDefaults& def = defaultsFor(*muxer);

    auto constraint = constraintFromText(p.text("CONSTRAINT"));
    if (!constraint && !p.text("CONSTRAINT").empty())
        plan.notes.push_back("CONSTRAINT '" + std::string(p.text("CONSTRAINT")) + "' is unknown: None");
    if (!constraint && p.text("CONSTRAINT").empty()) constraint = constraintFromText(def.constraint);

    if (source.hasVideo) {
        auto codec = videoCodecFromText(p.text("OUTPUT_FORMAT"));
        if (!codec) codec = videoCodecFromText(p.text("VIDEO_FORMAT"));
        VideoCodec c = codec.value_or(*videoCodecFromText(def.codec));
        if (*muxer == Muxer::Mpeg && c == VideoCodec::Mpeg2) plan.container.muxer = Muxer::Vob;
        if (!accepts(plan.container.muxer, c)) {
            const VideoCodec fallback = acceptedVideo(plan.container.muxer).front();
            plan.notes.push_back(std::string("video codec ") + codecName(c) + " -> " + codecName(fallback) + ": " +
                                 muxerName(plan.container.muxer) + " does not carry it");
            c = fallback;
        }
        plan.video.codec = c;
        plan.video.fullRange = c == VideoCodec::Mjpeg;
        planVideo(p, def, constraint.value_or(Constraint::None), source, plan);
    } else if (*muxer == Muxer::Mpeg && videoCodecFromText(p.text("OUTPUT_FORMAT")) == VideoCodec::Mpeg2) {
        plan.container.muxer = Muxer::Vob;
    }

    if (source.hasAudio) {
        const std::string_view codecText = p.text("AUDIO_FORMAT");
        auto codec = audioCodecFromText(codecText);
        if (!codec && !codecText.empty())
            plan.notes.push_back("AUDIO_FORMAT '" + std::string(codecText) + "' is unknown: the container's default");
        AudioPlan wanted;
        wanted.codec = codec.value_or(audioCodecFromText(def.audio).value_or(AudioCodec::None));
        wanted.channels = static_cast<int>(p.number("AUDIO_CHANNELS", def.channels, plan.notes));
        if (wanted.channels <= 0) wanted.channels = def.channels;
        wanted.sampleRate = static_cast<int>(
            std::clamp<std::int64_t>(p.number("AUDIO_SAMPLE_RATE", def.sampleRate, plan.notes), 0, 192000));
        if (wanted.sampleRate <= 0) wanted.sampleRate = def.sampleRate;
        wanted.bitRate = p.number("AUDIO_BITRATE", def.audioKbps, plan.notes) * 1000;
        if (wanted.bitRate <= 0) wanted.bitRate = def.audioKbps * 1000LL;
        const DiscTarget* disc = nullptr;
        if (plan.video.codec != VideoCodec::None) {
            disc = discTargetFor(plan.video.codec, plan.video.width, plan.video.height,
                                 tvNormFor(constraint.value_or(Constraint::None)));
            if (disc && disc->muxer != plan.container.muxer) disc = nullptr;
        }
        plan.audio = legalAudio(plan.container.muxer, disc, wanted, plan.notes);
    }
    return plan;
}

AudioPlan audioFromProperties(const JobRequest& r, std::vector<std::string>& notes) {
    AudioPlan a;
    auto codec = audioCodecFromText(r.Audio_Codec);
    if (!codec) {
        if (!text::TrimBlanks(r.Audio_Codec).empty())
            notes.push_back("Audio_Codec '" + r.Audio_Codec + "' is unknown: PCM");
        codec = AudioCodec::PcmS16le;
    }
    a.codec = *codec;
    if (a.codec == AudioCodec::PcmS16le && r.Audio_BPS > 0 && r.Audio_BPS <= 8) a.codec = AudioCodec::PcmU8;
    a.channels = r.Audio_Channels > 0 ? r.Audio_Channels : 2;
    a.sampleRate = r.Audio_SampleRate > 0 ? r.Audio_SampleRate : 44100;
    static const std::map<AudioCodec, int> kbps{
        {AudioCodec::Mp2, 224}, {AudioCodec::Mp3, 192}, {AudioCodec::Ac3, 192}, {AudioCodec::Aac, 160}};
    a.bitRate = kbps.count(a.codec) ? kbps.at(a.codec) * 1000LL : 0;
    return a;
}

JobPlan planAvi(const JobRequest& r, const SourceFacts& source) {
    JobPlan plan;
    plan.container.muxer = Muxer::Avi;
    if (source.hasVideo) {
        VideoPlan& v = plan.video;
        v.codec = VideoCodec::Mjpeg;
        v.fullRange = true;
        chooseFrameSize(v.codec, 0, 0, source, nullptr, v.width, v.height, plan.notes);
        v.sampleAspect = source.sampleAspect.valid() ? source.sampleAspect : Fraction{1, 1};
        v.picture = PictureRect{0, 0, v.width, v.height};
        v.frameRate =
            legalFrameRate(v.codec, source.frameRate.valid() ? source.frameRate : Fraction{25, 1}, plan.notes);
        useConstantRate(v);
        v.rate.quality = 3;  // Motion JPEG has no bit-rate control worth the name; fixed quality
        v.gopSize = 1;
    }
    if (source.hasAudio) {
        plan.audio = legalAudio(Muxer::Avi, nullptr, audioFromProperties(r, plan.notes), plan.notes);
    }
    return plan;
}

JobPlan planMp3(const JobRequest& r, const SourceFacts& source) {
    if (!source.hasAudio && !source.undecodableAudio.empty())
        throw EngineError(Error_Nothing, "The source's sound (" + source.undecodableAudio +
                                             ") cannot be decoded, so there is nothing to put into an MP3 file");
    if (!source.hasAudio)
        throw EngineError(Error_Nothing, "The source has no audio, so there is nothing to put into an MP3 file");
    JobPlan plan;
    plan.container.muxer = Muxer::Mp3;
    AudioPlan a;
    a.codec = AudioCodec::Mp3;
    // The sample width means nothing to MP3; the presets use 8 for "small" and 16 for "best".
    a.vbrQuality = r.Audio_BPS == 8 ? 5 : 2;
    a.channels = r.Audio_Channels > 0 ? r.Audio_Channels : 2;
    a.sampleRate = r.Audio_SampleRate > 0 ? r.Audio_SampleRate : 44100;
    plan.audio = legalAudio(Muxer::Mp3, nullptr, a, plan.notes);
    return plan;
}

// What becomes of the source's fields: an interlaced MPEG-2 output (DVD, SVCD, the MPEG-2 page)
// keeps them, encoded interlaced in their own order, and scaled field by field into a picture
// whose rows go in fours; every other output is progressive, so its pictures are deinterlaced,
// one picture per frame (25i gives 25p, as players show it, at the bit rate's cost per picture).
void planFields(const SourceFacts& source, const std::optional<PictureRect>& crop, JobPlan& plan) {
    VideoPlan& v = plan.video;
    PictureSteps& steps = plan.pictureSteps;
    const ScanFinding scan = findScan(source);
    steps.width = source.width;
    steps.height = source.height;
    steps.fromPictures = scan.fromPictures;
    steps.mixed = scan.mixed;
    steps.undetermined = scan.undetermined;
    steps.scan = scan.order == FieldOrder::TopFirst      ? PictureSteps::Scan::TopFieldFirst
                 : scan.order == FieldOrder::BottomFirst ? PictureSteps::Scan::BottomFieldFirst
                                                         : PictureSteps::Scan::Progressive;
    if (crop) {
        v.crop = *crop;
        v.cropFrom = PictureRect{0, 0, source.width, source.height};
        steps.croppedWidth = crop->width;
        steps.croppedHeight = crop->height;
    }
    v.sourceFields = scan.order;
    if (scan.order != FieldOrder::Progressive) {
        if (v.codec == VideoCodec::Mpeg2) {
            v.fields = scan.order;
            v.picture.height -= v.picture.height % 4;
            v.picture.y -= v.picture.y % 4;
            steps.fields = PictureSteps::Fields::KeptInterlaced;
        } else {
            v.deinterlace = true;
            steps.fields = PictureSteps::Fields::Deinterlaced;
        }
    }
    steps.wideDisc = plan.container.muxer == Muxer::Dvd && v.sampleAspect.value() * v.width / v.height > 1.6;
}

// The output's sound tracks: every track that can be decoded, in the source's order, where the
// container holds several; FLV, MP3 and the VCD multiplex hold one, the source's default track,
// else its first.
void planSound(const SourceFacts& source, JobPlan& plan) {
    plan.sound = source.sound;
    const Muxer m = plan.container.muxer;
    const bool holdsOne = m == Muxer::Flv || m == Muxer::Mp3 || m == Muxer::Vcd;
    SoundTrack* chosen = nullptr;
    for (SoundTrack& t : plan.sound)
        if (t.fate == SoundTrack::Fate::Kept && (!chosen || (t.sourceDefault && !chosen->sourceDefault))) chosen = &t;
    const std::string becomes = plan.audio.codec != AudioCodec::None ? describe(plan.audio) : std::string();
    for (SoundTrack& t : plan.sound) {
        if (t.fate != SoundTrack::Fate::Kept) continue;
        if (plan.audio.codec == AudioCodec::None)
            t.fate = SoundTrack::Fate::NoSoundInProfile;
        else if (holdsOne && &t != chosen)
            t.fate = SoundTrack::Fate::OutputHoldsOne;
        else
            t.becomes = becomes;
    }
}

}  // namespace

JobPlan planJob(const JobRequest& request, const SourceFacts& source) {
    // A video file with sound alone, where the source has pictures that cannot be decoded, would
    // pass for a conversion; every format but MP3 takes the picture.
    if (!source.hasVideo && !source.undecodableVideo.empty() && request.Output_Format != Format_MP3)
        throw EngineError(Error_Input, "The source's video (" + source.undecodableVideo +
                                           ") cannot be decoded, so there is no picture to convert");
    if (!source.hasVideo && !source.hasAudio)
        throw EngineError(Error_Nothing, "The source holds neither video nor audio that can be decoded");
    // Without its bars the source is planned as the picture it really is: an output that keeps
    // the source's shape takes the cropped shape, a fixed frame letterboxes the cropped picture.
    const std::optional<PictureRect> crop = source.hasVideo && cropWanted(request) ? findCrop(source) : std::nullopt;
    SourceFacts shown = source;
    if (crop) {
        shown.width = crop->width;
        shown.height = crop->height;
    }
    JobPlan plan;
    switch (request.Output_Format) {
    case Format_IndStr_Standard_MPEG: plan = planStandard(request, shown); break;
    case Format_WMV: plan = planWmv(request, shown); break;
    case Format_AVI: plan = planAvi(request, shown); break;
    case Format_MP3: plan = planMp3(request, shown); break;
    default:
        throw EngineError(Error_Settings,
                          "Unknown output format " + std::to_string(static_cast<int>(request.Output_Format)));
    }
    if (plan.video.codec == VideoCodec::None && plan.audio.codec == AudioCodec::None)
        throw EngineError(Error_Nothing,
                          "Nothing to convert: the source has no video and the profile asks for no audio");
    if (plan.video.codec != VideoCodec::None) planFields(source, crop, plan);
    planSound(source, plan);
    return plan;
}

}  // namespace pellucor::engine
