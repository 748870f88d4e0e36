#pragma once
// What a job would write, without writing it: the source is opened and read as far as its
// streams, the request planned, and the plan described ("mp4: video libx264 1280x720 ... ; audio
// aac 48000 Hz 2 ch 128 kbit/s"), followed by the planner's notes. For checking a long batch
// before it runs. Any thread.
#include "engine/JobRequest.h"

#include <string>
#include <vector>

namespace pellucor::engine {

// Throws EngineError, as the job would fail, when the source cannot be read or the request
// cannot be written.
// The source's pictures are sampled as the job would sample them; `picture` and `sound`, when
// given, are told what the job would find and do with the picture and each sound track.
std::string DescribeJob(const JobRequest& request, const std::string& source, PictureSteps* picture = nullptr,
                        std::vector<SoundTrack>* sound = nullptr);

}  // namespace pellucor::engine
