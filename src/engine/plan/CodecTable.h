#pragma once
// The engine's one table of what it writes: each container (its FFmpeg muxer, the extensions
// that ask for it, the video and audio it carries, default first) and each encoder (its FFmpeg
// name, the profile texts that name it, what a note calls it, how it uses the cores). A new
// container or codec is a row here; the choices (ContainerChoice, VideoChoice, AudioChoice), the
// encoders (flow/Encoders) and the muxer (files/OutputFile) read it. Constant data; any thread.
#include "engine/plan/JobPlan.h"

#include <optional>
#include <span>
#include <string_view>

namespace pellucor::engine {

// What the standard parameter list means where it leaves a value out (JobPlanner).
struct ProfileDefaults {
    const char* codec;
    const char* aspect;
    const char* audio;
    const char* constraint;
    int width, height;
    const char* frameRate;
    int videoKbps, channels, sampleRate, audioKbps;
};

struct ContainerRow {
    Muxer muxer;
    const char* name;                         // the FFmpeg muxer: "mp4"
    std::span<const char* const> extensions;  // output names that ask for it: ".mp4", ".m4v"
    // What the container carries, its default first. The lists are ours, not FFmpeg's: they
    // leave out what FFmpeg would write but players commonly refuse or misread (PCM in MPEG-1
    // system streams, MP2 in MP4, which readers take for MP3).
    std::span<const VideoCodec> video;
    std::span<const AudioCodec> audio;
    ProfileDefaults defaults;
    // It stores each picture's own time, so a source's variable rate can stay variable.
    bool picturesKeepTheirTimes;
};

// An option of the encoder itself, set by name: {"preset", "medium"}.
struct EncoderOption {
    const char* name;
    const char* value;
};

struct VideoCodecRow {
    VideoCodec codec;
    const char* encoder;                 // the FFmpeg encoder: "libx264"
    std::span<const char* const> names;  // profile texts, lower case: "h264", "h.264", "avc"
    // It runs threads of its own that keep every core busy (x264, x265, libvpx with row
    // threads, SVT-AV1): one such job at a time, and the encoder picks its thread count.
    bool fillsEveryCore;
    // Its speed and quality settings. The speed presets were chosen by quality per second on two
    // cores (bench/results.md).
    std::span<const EncoderOption> options;
    // The frame sizes its headers and its encoder take, in pixels a side (MPEG-1 and MPEG-2 hold
    // 12-bit sizes; SVT-AV1 takes nothing below 64).
    int smallestSide, largestSide;
    // Its constant-quality scale (x264's and x265's CRF, libvpx's and SVT-AV1's crf): the best
    // and the worst value; both 0 for an encoder without such a mode.
    int bestQuality, worstQuality;
};

struct AudioCodecRow {
    AudioCodec codec;
    const char* encoder;                 // "libmp3lame"
    const char* caption;                 // for notes: "MP3"
    std::span<const char* const> names;  // profile texts, lower case: "mp3"
};

const ContainerRow& Container(Muxer muxer);
std::span<const ContainerRow> Containers();  // every row, in the order of Muxer
const VideoCodecRow& Video(VideoCodec codec);
const AudioCodecRow& Audio(AudioCodec codec);

// The container an output name's extension asks for (ASCII case ignored); nullopt for others.
std::optional<Muxer> muxerForExtension(std::string_view fileName);
// The codec a profile text names (blanks around and letter case ignored); nullopt for empty or
// unknown texts. Video also takes any text that starts "windows media video" for WMV.
std::optional<VideoCodec> videoCodecFromText(std::string_view text);
std::optional<AudioCodec> audioCodecFromText(std::string_view text);

}  // namespace pellucor::engine
