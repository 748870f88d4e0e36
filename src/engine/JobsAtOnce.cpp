#include "engine/JobsAtOnce.h"

#include "engine/flow/Encoders.h"
#include "engine/plan/JobPlanner.h"

#include <algorithm>
#include <exception>
#include <thread>

namespace pellucor::engine {

int CoreCount() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

int JobsAtOnce(const JobRequest& request) {
    // The encoder follows from the profile alone; a camera clip with sound stands in for the source.
    SourceFacts source;
    source.hasVideo = true;
    source.width = 640;
    source.height = 480;
    source.frameRate = {25, 1};
    source.hasAudio = true;
    source.sampleRate = 44100;
    source.channels = 2;
    try {
        return encoderFillsEveryCore(planJob(request, source).video.codec) ? 1 : CoreCount();
    } catch (const std::exception&) {
        return CoreCount();  // a job that cannot be planned ends at once and keeps no core busy
    }
}

bool RoomForAnother(const std::vector<int>& allowsOfRunning) {
    const int running = static_cast<int>(allowsOfRunning.size());
    return running < CoreCount() &&
           std::all_of(allowsOfRunning.begin(), allowsOfRunning.end(), [&](int allows) { return running < allows; });
}

}  // namespace pellucor::engine
