#pragma once
// The log's line of what a conversion found of its source's picture and did about it, in the
// language file's words: "Picture: tape.avi: interlaced, bottom field first: deinterlaced; 16:9
// kept", "Picture: film.avi: progressive; cropped 640x480 to 640x272". It names its source as the
// warning line does (the memo a name, the day log a path), so a block of lines stays one file's.
// Written after the Load line of the memo and the day log, and by a dry run. Any thread once the
// string table is loaded.
#include "engine/VideoEditTypes.h"

#include <string>

namespace pellucor::conversion {

// "" for a job without video, for a progressive source taken as it is (nothing found worth a word,
// nothing done), and where the language file lacks the line's words.
std::string PictureLine(const std::string& source, const engine::PictureSteps& steps);

}  // namespace pellucor::conversion
