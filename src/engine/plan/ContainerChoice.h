#pragma once
// What each container can carry (from the codec table), and the disc multiplexes (VCD, SVCD,
// DVD) with the numbers `ffmpeg -target` uses for them. Pure tables; any thread.
#include "engine/plan/CodecTable.h"
#include "engine/plan/JobPlan.h"

#include <span>
#include <vector>

namespace pellucor::engine {

// What the container carries, its default first (its row of the codec table).
std::span<const VideoCodec> acceptedVideo(Muxer m);
std::span<const AudioCodec> acceptedAudio(Muxer m);
bool accepts(Muxer m, VideoCodec c);
bool accepts(Muxer m, AudioCodec c);

enum class TvNorm { None, Ntsc, Pal };

// One disc standard for one TV norm.
struct DiscTarget {
    const char* name;  // "DVD NTSC", for notes
    Muxer muxer;
    VideoCodec codec;
    TvNorm norm;
    int width, height;
    Fraction frameRate;
    int gopSize;
    std::int64_t maxVideoRate;  // bit/s
    std::int64_t minVideoRate;  // bit/s; equal to max for the constant-rate VCD
    std::int64_t bufferSize;    // bits
    bool scanOffset;
    std::vector<AudioCodec> audio;  // accepted audio, default first
    std::vector<int> sampleRates;   // accepted rates, default first
    std::int64_t audioBitRate;      // forced audio bit rate (VCD), 0 = free
    int packetSize;
    std::int64_t muxRate;        // 0 = muxer default
    std::int64_t preloadMicros;  // -1 = muxer default
};

// The disc whose codec, frame size and norm these are, or nullptr.
const DiscTarget* discTargetFor(VideoCodec codec, int width, int height, TvNorm norm);

}  // namespace pellucor::engine
