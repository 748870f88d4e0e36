#pragma once
// What one conversion will produce, decided before any FFmpeg object exists.
//
// The planner (JobPlanner) turns the component's properties and parameter texts, together
// with what the source holds, into this plain description; the transcoder only carries it out.
// Keeping the decisions here, free of FFmpeg types, lets the parameter rules be read and tested
// on their own. Plain values; copied freely between threads.
#include "engine/plan/NumberText.h"
#include "engine/VideoEditTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pellucor::engine {

enum class VideoCodec { None, Mpeg1, Mpeg2, Mpeg4, Flv1, Wmv2, Mjpeg, H264, H265, Vp9, Av1 };
enum class AudioCodec { None, Mp2, Mp3, Aac, Ac3, PcmS16le, PcmS16be, PcmU8, Wmav2, Opus };
// The FFmpeg muxer of each kind of output; Mpeg is the MPEG-1 system stream, Vob the MPEG-2
// program stream, Vcd/Svcd/Dvd the disc multiplexes.
enum class Muxer { Mpeg, Vob, Vcd, Svcd, Dvd, Mp4, Mov, Flv, Asf, Avi, Mp3, Webm };

// The FFmpeg names of the table's rows (CodecTable): encoder ("" for None) and muxer.
const char* codecName(VideoCodec c);
const char* codecName(AudioCodec c);
const char* muxerName(Muxer m);

struct PictureRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

// Bit rates in bit/s. Zero means "not set" (the encoder's own behaviour).
struct RateControl {
    std::int64_t bitRate = 0;
    std::int64_t minRate = 0;
    std::int64_t maxRate = 0;
    std::int64_t bufferSize = 0;  // bits
    std::int64_t tolerance = 0;   // how far the running average may stray, bits; 0 for FFmpeg's own
    int quality = 0;              // > 0: constant quantiser 1..31 instead of a bit rate
    int minQuantiser = 0;         // finest quantiser the rate control may use, 0 = encoder's (2)
    // > 0: constant quality on the encoder's own scale (x264's and x265's CRF, libvpx's and
    // SVT-AV1's crf) instead of a target; maxRate and bufferSize, where set, cap it.
    int constantQuality = 0;
    // The average bit rate in two passes (H.264 and H.265): the first pass's statistics steer the
    // second to the size asked.
    bool twoPass = false;
};

// How the output's pictures get their times.
enum class Timing {
    Constant,  // exactly frameRate: source pictures are repeated or dropped as the two clocks drift
    Source,    // each source picture once, at its own time: a variable rate stays variable
};

// The order of a picture's two fields in time, or none (progressive).
enum class FieldOrder { Progressive, TopFirst, BottomFirst };

struct VideoPlan {
    VideoCodec codec = VideoCodec::None;
    int width = 0, height = 0;    // encoded frame size, even
    Fraction sampleAspect{1, 1};  // shape of one encoded pixel
    PictureRect picture;          // where the source goes; the rest is black
    Fraction frameRate;           // exact output rate; with Timing::Source the rate it averages
    Timing timing = Timing::Constant;
    Fraction timeBase;  // seconds per tick of the pictures' times: 1/frameRate for Timing::Constant
    Fraction ceiling;   // Timing::Source: a picture sooner than 1/ceiling after the last is dropped
    RateControl rate;
    int gopSize = 12;
    int maxBFrames = 0;
    int profile = -99, level = -99;  // FF_PROFILE_UNKNOWN / FF_LEVEL_UNKNOWN unless a device asks
    bool scanOffset = false;         // SVCD players want the scan offset in MPEG-2 headers
    bool fullRange = false;          // MJPEG is full-range JPEG colour
    // What happens to the source's pictures before they are scaled into `picture`: the part of
    // them kept (width 0: all of it) when they have the size the bars were found in (`cropFrom`;
    // a picture of another size mid-file is taken whole), and whether their fields are woven
    // into one picture each (bwdif, one picture per frame; the source's field order in
    // `sourceFields`).
    PictureRect crop;
    PictureRect cropFrom;
    bool deinterlace = false;
    FieldOrder sourceFields = FieldOrder::Progressive;
    // How the output is encoded: interlaced with this field order (scaled field by field), or
    // progressive.
    FieldOrder fields = FieldOrder::Progressive;
};

struct AudioPlan {
    AudioCodec codec = AudioCodec::None;
    int sampleRate = 0;
    int channels = 0;
    std::int64_t bitRate = 0;  // bit/s; 0 for PCM and for quality-based MP3
    int vbrQuality = -1;       // LAME VBR quality 0 (best) .. 9, -1 for a bit rate
    int frameSamples = 0;      // PCM samples per packet, 0 = the usual 1024
};

struct ContainerPlan {
    Muxer muxer = Muxer::Avi;
    int packetSize = 0;               // bytes, 0 = muxer default
    std::int64_t muxRate = 0;         // bit/s, 0 = muxer default
    std::int64_t preloadMicros = -1;  // -1 = muxer default
};

struct JobPlan {
    ContainerPlan container;
    VideoPlan video;
    AudioPlan audio;
    // One line per value the planner replaced with the nearest one that works ("audio sample
    // rate 22050 Hz -> 44100 Hz: FLV takes MP3 only at 11025, 22050 and 44100 Hz"). Written to
    // standard error when Debug_Mode is on.
    std::vector<std::string> notes;
    // What was found of the source's picture and done about it, for the log.
    PictureSteps pictureSteps;
    // The source's sound tracks in its order, each with what becomes of it; the kept ones are all
    // written with `audio`.
    std::vector<SoundTrack> sound;
};

// One line saying what the plan writes, for Debug_Mode.
std::string describe(const JobPlan& plan);
// What a sound track is written as ("aac 48000 Hz 2 ch 160 kbit/s").
std::string describe(const AudioPlan& audio);

// What pictures sampled over the source showed (files/PictureSampler), for the scan and crop
// rules (plan/PictureSurvey).
struct PictureSamples {
    int samples = 0;  // stretches of pictures looked at
    // Pictures the decoder flagged interlaced, and of those, top field first.
    int pictures = 0, flaggedInterlaced = 0, flaggedTopFirst = 0;
    // FFmpeg's idet over the same pictures, judging several pictures together.
    int topFirst = 0, bottomFirst = 0, progressive = 0, undetermined = 0;
    // Per stretch, the smallest rectangle holding everything that was not black (cropdetect);
    // width 0 for a stretch that was black throughout.
    std::vector<PictureRect> areas;
};

// What the planner needs to know about the source.
struct SourceFacts {
    bool hasVideo = false;
    int width = 0, height = 0;
    Fraction sampleAspect{1, 1};
    Fraction frameRate;  // invalid when the source does not say
    Fraction timeBase;   // seconds per tick of the video's timestamps
    // The field order the stream's header declares; nullopt when it says nothing.
    std::optional<FieldOrder> declaredFields;
    std::optional<PictureSamples> samples;  // when sampled
    bool hasAudio = false;                  // some sound track can be decoded
    int sampleRate = 0;                     // of the first such track
    int channels = 0;
    // Every sound track in the source's order; those that cannot be decoded have Fate::NotDecodable.
    std::vector<SoundTrack> sound;
    // A kind of stream the source has but cannot be decoded (hasVideo or hasAudio is then false):
    // its codec tag as the file names it ("codec tag XVQZ"); empty when there is none such.
    std::string undecodableVideo, undecodableAudio;
};

}  // namespace pellucor::engine
