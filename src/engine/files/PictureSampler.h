#pragma once
// Looks at the source's pictures before the job plans: eight stretches of twelve pictures spread
// over the file (a short file is cut into such stretches from its start), each through FFmpeg's
// idet (interlaced or not, which field first) and cropdetect (where the black bars are), with
// the decoder's own interlace flags counted too. The file is opened a second time, so the job's
// own reading is not disturbed. Runs on the job's thread (or the caller's, for a dry run); about
// a hundred pictures decoded, whatever the file's length.
#include "engine/JobControl.h"
#include "engine/plan/JobPlan.h"
#include "platform/ContainedFile.h"

#include <optional>
#include <string>

namespace pellucor::engine {

// Throws EngineError when the file cannot be opened or decoded at all.
PictureSamples samplePictures(const std::string& path, const std::optional<platform::FileIdentity>& identity,
                              JobControl& control);

}  // namespace pellucor::engine
