#pragma once
// What a file holds, for a person choosing a profile: its length, its picture (size, shape on
// screen, frame rate, scan) and each sound track (codec, rate, channels, language), read without
// converting anything. Any thread; the window asks on a worker thread, since reading a file and
// looking at its pictures take their time.
#include "engine/VideoEditTypes.h"

#include <string>
#include <vector>

namespace pellucor::engine {

struct MediaFacts {
    double seconds = 0;                   // 0 when the file does not say
    int width = 0, height = 0;            // 0 without a picture that can be decoded
    int shapeWidth = 0, shapeHeight = 0;  // the picture's shape on screen, reduced (4:3, 16:9, 40:17)
    int rateNum = 0, rateDen = 0;         // frames per second; 0 when the file does not say
    // As the stream's header says, else as sampled pictures show when they were looked at;
    // Unknown when neither told.
    PictureSteps::Scan scan = PictureSteps::Scan::Unknown;
    bool scanUndetermined = false;  // pictures were looked at and told neither way
    std::vector<SoundTrack> sound;  // every sound track in the file's order
};

// Throws EngineError when the file cannot be read as media. With `lookAtPictures`, the scan of a
// file whose header does not tell is found by sampling its pictures as a conversion does.
MediaFacts ProbeMedia(const std::string& path, bool lookAtPictures);

}  // namespace pellucor::engine
