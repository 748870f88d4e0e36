// Picture and sound stay together when the sound is damaged. Each source carries a white flash
// and a beep at the same moment (8.0 s); its sound chunks between 3 and 4 s are zeroed, as a
// damaged download or a bad disc leaves them. Converted with the presets users pick, the beep
// must come with the flash, and the sound must last as long as the picture. Both are measured
// on the output by the ffmpeg tool (signalstats for the flash, silencedetect for the beep), in
// the output's own timeline, so any start offset of either track counts.
#include "BrokenAvi.h"
#include "ConvertFile.h"
#include "Marks.h"
#include "Probe.h"
#include "fixtures/AviFixture.h"
#include "fixtures/TempDir.h"
#include "settings/Presets.h"
#include "settings/cdSettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <cstring>
#include <iostream>
#include <filesystem>
#include <optional>
#include <sstream>

namespace pellucor::test {
namespace {

namespace fs = std::filesystem;
using fixtures::AviSpec;

constexpr double kMark = 8.0;

// Zeroes the data of the sound chunks that start between from and to seconds.
std::string zeroSound(const std::string& bytes, double chunkSeconds, double from, double to) {
    std::string damaged = bytes;
    int index = 0;
    for (const RiffChunk& chunk : riffChunks(bytes)) {
        if (chunk.id != "01wb") continue;
        const double start = index++ * chunkSeconds;
        if (start >= from && start < to) std::memset(damaged.data() + chunk.offset, 0, chunk.size);
    }
    return damaged;
}

struct Source {
    const char* name;
    AviSpec::Video video;
    AviSpec::Audio audio;
    bool bFrames;
    double chunkSeconds;  // one sound chunk's length
    bool damaged;
};

TEST(AudioSync, TheBeepComesWithTheFlashAndTheSoundLastsAsLongAsThePicture) {
    fixtures::TempDir dir;
    const Source sources[] = {
        {"MPEG-4 + AC3", AviSpec::Video::MPEG4, AviSpec::Audio::AC3, false, 1536.0 / 44100, false},
        {"MPEG-4 + AC3, sound 3-4 s zeroed", AviSpec::Video::MPEG4, AviSpec::Audio::AC3, false, 1536.0 / 44100, true},
        {"MPEG-4 + MP3, sound 3-4 s zeroed", AviSpec::Video::MPEG4, AviSpec::Audio::MP3, false, 1152.0 / 44100, true},
        {"MPEG-4 with B-frames + AC3, sound 3-4 s zeroed", AviSpec::Video::MPEG4, AviSpec::Audio::AC3, true,
         1536.0 / 44100, true},
    };
    struct Target {
        const char* name;
        OutputFormat format;
        int preset;
        const char* extension;
    } targets[] = {{"MP4", OutputFormat::MP4, 0, ".mp4"},
                   {"DVD PAL", OutputFormat::MPEG, 3, ".mpeg"},
                   {"MP3", OutputFormat::MP3, 0, ".mp3"},
                   {"WebM VP9", OutputFormat::WEBM, 0, ".webm"},
                   {"WebM AV1", OutputFormat::WEBM, 1, ".webm"}};

    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        [&] {  // an ASSERT ends this case only
            AviSpec spec;
            spec.seconds = 10;
            spec.video = s.video;
            spec.audio = s.audio;
            spec.bFrames = s.bFrames;
            spec.markAt = kMark;
            const fs::path source = dir / (std::string(s.name) + ".avi");
            fixtures::writeAvi(source, spec);
            if (s.damaged) fixtures::writeFile(source, zeroSound(fixtures::readFile(source), s.chunkSeconds, 3.0, 4.0));
            for (const Target& t : targets) {
                SCOPED_TRACE(std::string(s.name) + " to " + t.name);
                const fs::path output = dir / (std::string(s.name) + " " + t.name + t.extension);
                ASSERT_EQ(convertFile(source, output, t.format, t.preset).error, "");
                const std::optional<double> beep = beepTime(output);
                ASSERT_TRUE(beep) << "no beep found";
                const std::map<std::string, double> ends = trackEnds(output);
                if (t.format == OutputFormat::MP3) {
                    EXPECT_NEAR(*beep, kMark, 0.08) << "the damaged stretch did not become silence of its length";
                    EXPECT_NEAR(ends.at("audio"), spec.seconds, 0.1);
                    continue;
                }
                const std::optional<double> flash = flashTime(output);
                ASSERT_TRUE(flash) << "no flash found";
                EXPECT_NEAR(*beep, *flash, 0.08) << "beep at " << *beep << " s, flash at " << *flash << " s";
                std::cout << "[   INFO   ] " << s.name << " to " << t.name
                          << ": beep - flash = " << std::lround((*beep - *flash) * 1000)
                          << " ms, sound end - picture end = "
                          << std::lround((ends.at("audio") - ends.at("video")) * 1000) << " ms\n";
                EXPECT_NEAR(ends.at("audio"), ends.at("video"), 0.1)
                    << "sound ends at " << ends.at("audio") << " s, picture at " << ends.at("video") << " s";
            }
        }();
    }
}

// A file whose pictures are far apart in time (its header says two seconds a picture, so five
// pictures span ten seconds) keeps that timeline, as the ffmpeg tool does: each picture stays
// on screen until the next, and the sound starts with the first.
TEST(AudioSync, PicturesFarApartKeepTheirTimeline) {
    fixtures::TempDir dir;
    AviSpec spec;
    spec.seconds = 0.2;  // five pictures at 25 a second
    const fs::path source = dir / "slow.avi";
    fixtures::writeAvi(source, spec);
    std::string bytes = fixtures::readFile(source);
    for (const RiffChunk& chunk : riffChunks(bytes)) {
        if (chunk.id != "strh" || bytes.compare(chunk.offset, 4, "vids") != 0) continue;
        const std::uint32_t slower = 50;  // dwScale: 50/25 s a picture
        std::memcpy(bytes.data() + chunk.offset + 20, &slower, 4);
    }
    fixtures::writeFile(source, bytes);
    const fs::path output = dir / "slow.mp4";
    ASSERT_EQ(convertFile(source, output, OutputFormat::MP4, 0).error, "");
    const std::map<std::string, double> ends = trackEnds(output);
    EXPECT_NEAR(ends.at("video"), 10.0, 0.1);
    EXPECT_NEAR(ends.at("audio"), 0.2, 0.1);
}

}  // namespace
}  // namespace pellucor::test
