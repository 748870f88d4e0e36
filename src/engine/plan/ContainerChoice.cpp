/*
 * Answers what a container carries by reading its codec-table row, and finds the disc standard
 * that matches a plan's codec, frame size and TV norm. The disc rows live in one function-local
 * static built on first use, so the pointers discTargetFor hands out stay valid for the rest of
 * the program.
 */
#include "engine/plan/ContainerChoice.h"

#include <algorithm>
#include <array>

namespace pellucor::engine {

// The span views the table's constant row, so it outlives the call; an empty one is a container
// with no video, which the planner refuses as an output name.
std::span<const VideoCodec> acceptedVideo(Muxer m) { return Container(m).video; }

std::span<const AudioCodec> acceptedAudio(Muxer m) { return Container(m).audio; }

bool accepts(Muxer m, VideoCodec c) {
    const auto& list = acceptedVideo(m);
    return std::find(list.begin(), list.end(), c) != list.end();
}

bool accepts(Muxer m, AudioCodec c) {
    const auto& list = acceptedAudio(m);
    return std::find(list.begin(), list.end(), c) != list.end();
}

namespace {

// The numbers of `ffmpeg -target vcd|svcd|dvd`, which follow the disc standards.
const std::vector<DiscTarget>& discTargets() {
    using A = AudioCodec;
    // Fields follow DiscTarget's order: the VCD rows give equal minimum and maximum video rates
    // and a forced audio bit rate, while the SVCD and DVD rows leave the minimum and audio rate at
    // 0 (free) and the preload at -1 (muxer default).
    static const std::vector<DiscTarget> targets{
        {"VCD NTSC",
         Muxer::Vcd,
         VideoCodec::Mpeg1,
         TvNorm::Ntsc,
         352,
         240,
         {30000, 1001},
         18,
         1150000,
         1150000,
         327680,
         false,
         {A::Mp2},
         {44100},
         224000,
         2324,
         1411200,
         440000},
        {"VCD PAL",
         Muxer::Vcd,
         VideoCodec::Mpeg1,
         TvNorm::Pal,
         352,
         288,
         {25, 1},
         15,
         1150000,
         1150000,
         327680,
         false,
         {A::Mp2},
         {44100},
         224000,
         2324,
         1411200,
         440000},
        {"SVCD NTSC",
         Muxer::Svcd,
         VideoCodec::Mpeg2,
         TvNorm::Ntsc,
         480,
         480,
         {30000, 1001},
         18,
         2516000,
         0,
         1835008,
         true,
         {A::Mp2},
         {44100},
         0,
         2324,
         0,
         -1},
        {"SVCD PAL",
         Muxer::Svcd,
         VideoCodec::Mpeg2,
         TvNorm::Pal,
         480,
         576,
         {25, 1},
         15,
         2516000,
         0,
         1835008,
         true,
         {A::Mp2},
         {44100},
         0,
         2324,
         0,
         -1},
        {"DVD NTSC",
         Muxer::Dvd,
         VideoCodec::Mpeg2,
         TvNorm::Ntsc,
         720,
         480,
         {30000, 1001},
         18,
         9000000,
         0,
         1835008,
         false,
         {A::Mp2, A::Ac3, A::PcmS16be},
         {48000},
         0,
         2048,
         10080000,
         -1},
        {"DVD PAL",
         Muxer::Dvd,
         VideoCodec::Mpeg2,
         TvNorm::Pal,
         720,
         576,
         {25, 1},
         15,
         9000000,
         0,
         1835008,
         false,
         {A::Mp2, A::Ac3, A::PcmS16be},
         {48000},
         0,
         2048,
         10080000,
         -1},
    };
    return targets;
}

}  // namespace

const DiscTarget* discTargetFor(VideoCodec codec, int width, int height, TvNorm norm) {
    // The first match wins, and TvNorm::None matches nothing, since every row names NTSC or PAL;
    // Mpeg2 at 720x576 with Pal gives the DVD PAL row, Mpeg2 at 704x576 gives nullptr.
    for (const auto& t : discTargets())
        if (t.codec == codec && t.width == width && t.height == height && t.norm == norm) return &t;
    return nullptr;
}

}  // namespace pellucor::engine
