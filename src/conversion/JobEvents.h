#pragma once
// The component's events, as the batch run, the hot directory and a farm worker take them, and
// the one way the command line routes them there.
#include <string>

namespace pellucor::engine {
class VideoEdit;
}

namespace pellucor::conversion {

class JobEvents {
public:
    virtual ~JobEvents() = default;
    virtual void VideoEditStart() = 0;
    virtual void VideoEditProgress(int percent) = 0;
    virtual void VideoEditError(int code, const std::string& text) = 0;
    virtual void VideoEditStop() = 0;
};

// Sends edit's events to target. At a job's end (OnError, OnStop) the component's input list is
// cleared first, so nothing of that job is added to the next.
void RouteJobEvents(engine::VideoEdit& edit, JobEvents& target);

}  // namespace pellucor::conversion
