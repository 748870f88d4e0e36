/*
 * Names sound tracks and writes one log line per track from the language file's messages.
 * SoundLines describes each track by codec, and by rate and channels when it can be decoded. It
 * then places that in the message for the track's fate, inside SoundLine.
 */
#include "conversion/SoundText.h"

#include "lang/StringTable.h"
#include "text/VisibleText.h"

namespace pellucor::conversion {

using lang::Message;
using Fate = engine::SoundTrack::Fate;

std::string SoundTrackName(std::size_t index, const engine::SoundTrack& track) {
    // The number shown is index + 1, so the track at index 0 shows 1.
    std::string name = lang::Text(Message::SoundTrackName, {std::to_string(index + 1)});
    std::string about = track.language;
    if (!track.title.empty()) about += (about.empty() ? "" : ", ") + track.title;
    if (!about.empty()) name += " (" + text::VisibleText(about) + ")";
    return name;
}

std::vector<std::string> SoundLines(const std::string& source, const std::vector<engine::SoundTrack>& tracks,
                                    bool everyTrack) {
    std::vector<std::string> lines;
    // Without SoundLine words in the language file no line is made for any track.
    if (lang::Text(Message::SoundLine).empty()) return lines;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const engine::SoundTrack& t = tracks[i];
        // Without everyTrack, kept and undecodable tracks are skipped, so a conversion's log tells
        // only of tracks left out for another reason.
        if (!everyTrack && (t.fate == Fate::Kept || t.fate == Fate::NotDecodable)) continue;
        std::string is = text::VisibleText(t.codec);
        if (t.fate != Fate::NotDecodable)
            is += " " + std::to_string(t.sampleRate) + " Hz " + std::to_string(t.channels) + " ch";
        const std::string name = SoundTrackName(i, t);
        std::string part;
        switch (t.fate) {
        case Fate::Kept: part = lang::Text(Message::SoundKept, {name, is, t.becomes}); break;
        case Fate::OutputHoldsOne: part = lang::Text(Message::SoundOutputHoldsOne, {name, is}); break;
        case Fate::NotDecodable: part = lang::Text(Message::SoundNotDecodable, {name, is}); break;
        case Fate::NoSoundInProfile: part = lang::Text(Message::SoundNoSoundInProfile, {name, is}); break;
        }
        lines.push_back(lang::Text(Message::SoundLine, {text::VisibleText(source), part}));
    }
    return lines;
}

}  // namespace pellucor::conversion
