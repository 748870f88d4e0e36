#pragma once
// Whether a job from the queue is one the program could have made. Anyone who can write to the
// queue can add a job by hand; a worker converts only what the window and the profile editor
// could have asked for: a plain relative source path to an .avi file, an output name with the
// format's extension inside the output folder, numbers where numbers belong, and profile values
// within what the editor's lists offer (frame sizes up to 1440*1080, frame rates up to 60 or
// "Same as source", video bit rates up to 15000 kbps, audio bit rates up to 320 kbps, 8000 to
// 48000 Hz). The peak bit rates, typed in the editor, are held to 100000 kbps. Everything else
// is refused, with one short reason.
#include "farm/JobQueue.h"

#include <string>

namespace pellucor {
class TcdSettings;
}

namespace pellucor::farm {

// "" when the job is sound, its profile then written into settings (a scratch object, never
// saved); else why it is refused, short enough for one log line.
std::string CheckJob(const QueuedJob& job, TcdSettings& settings);

}  // namespace pellucor::farm
