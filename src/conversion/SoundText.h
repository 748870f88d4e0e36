#pragma once
// The lines of what becomes of a source's sound tracks, in the language file's words: "Sound:
// film.avi: track 2 (ger, Kommentar): mp3 22050 Hz 1 ch, not kept: the output holds one sound
// track". A dry run says it of every track; the log of a conversion says it of each track that
// was left out of the output (one that cannot be decoded is named by the warning line instead).
// Named by its source as the Picture line is. Any thread once the string table is loaded.
#include "engine/VideoEditTypes.h"

#include <string>
#include <vector>

namespace pellucor::conversion {

// "track 2 (ger, Kommentar)": the track's number from 1, its language and title where it has them.
std::string SoundTrackName(std::size_t index, const engine::SoundTrack& track);

// A line per track: every one (`everyTrack`), or those a conversion's log tells of.
std::vector<std::string> SoundLines(const std::string& source, const std::vector<engine::SoundTrack>& tracks,
                                    bool everyTrack);

}  // namespace pellucor::conversion
