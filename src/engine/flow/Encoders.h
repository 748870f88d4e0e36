#pragma once
// Opens the encoders a plan names, set exactly as the plan says. Job thread; the contexts are
// then owned by the stage that encodes.
#include "engine/FfmpegOwners.h"
#include "engine/plan/CodecTable.h"
#include "engine/plan/JobPlan.h"

#include <string>

namespace pellucor::engine {

// x264 and x265 run frame threads of their own and keep every core busy with them (the codec
// table says which encoders do).
inline bool encoderFillsEveryCore(VideoCodec codec) { return Video(codec).fillsEveryCore; }

// Pixel format the video encoder takes (and the scaler must deliver).
AVPixelFormat encoderPixelFormat(const VideoPlan& plan);

// Which pass of a two-pass job an encoder runs (0: the only one) and the file its statistics
// are written to by the first and read from by the second.
struct EncoderPass {
    int number = 0;
    std::string statsFile;
};

// `globalHeader`: the container wants codec headers once, outside the packets (MP4, MOV, FLV).
// `threads`: slice threads for encoders that have them.
CodecContextPtr openVideoEncoder(const VideoPlan& plan, bool globalHeader, int threads, const EncoderPass& pass = {});
CodecContextPtr openAudioEncoder(const AudioPlan& plan, bool globalHeader);

// Samples per frame the audio encoder wants; PCM takes any, so the plan's or a convenient size.
int audioFrameSize(const AVCodecContext* encoder, const AudioPlan& plan);

}  // namespace pellucor::engine
