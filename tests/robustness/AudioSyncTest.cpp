// Picture and sound stay together when the sound is damaged. Each source carries a white flash
// and a beep at the same moment (8.0 s); its sound chunks between 3 and 4 s are zeroed, as a
// damaged download or a bad disc leaves them. Converted with the presets users pick, the beep
// must come with the flash, and the sound must last as long as the picture. Both are measured
// on the output by the ffmpeg tool (signalstats for the flash, silencedetect for the beep), in
// the output's own timeline, so any start offset of either track counts.
#include "BrokenAvi.h"
#include "EngineRun.h"
#include "Probe.h"
#include "conversion/StartJob.h"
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

// Every number that follows `key` in text, in order.
std::vector<double> numbersAfter(const std::string& text, const std::string& key) {
    std::vector<double> out;
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
        out.push_back(std::atof(text.c_str() + at + key.size()));
    return out;
}

// When the first white picture is shown.
std::optional<double> flashTime(const fs::path& file) {
    const std::string out =
        commandOutput("ffmpeg -nostdin -v error -i 'file:" + file.string() +
                      "' -an -vf 'signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=-' -f null - "
                      "2>/dev/null");
    const std::vector<double> times = numbersAfter(out, "pts_time:");
    const std::vector<double> levels = numbersAfter(out, "YAVG=");
    for (std::size_t i = 0; i < std::min(times.size(), levels.size()); ++i)
        if (levels[i] > 180) return times[i];
    return std::nullopt;
}

// When the first sound after the silence starts.
std::optional<double> beepTime(const fs::path& file) {
    const std::string out = commandOutput("ffmpeg -nostdin -i 'file:" + file.string() +
                                          "' -vn -af silencedetect=noise=-30dB:d=0.05 -f null - 2>&1");
    const std::vector<double> ends = numbersAfter(out, "silence_end: ");
    if (ends.empty()) return std::nullopt;
    return ends.front();
}

// Where each kind of track ends: the latest packet end (pts + duration), in seconds.
std::map<std::string, double> trackEnds(const fs::path& file) {
    const std::string out =
        commandOutput("ffprobe -v error -show_entries stream=index,codec_type:packet=stream_index,pts_time,"
                      "duration_time -of csv 'file:" +
                      file.string() + "'");
    std::map<int, std::string> kinds;
    std::map<int, double> byStream;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string v; std::getline(fields, v, ',');) f.push_back(v);
        if (f.size() >= 3 && f[0] == "stream") kinds[std::atoi(f[1].c_str())] = f[2];
        if (f.size() >= 4 && f[0] == "packet" && f[2] != "N/A") {
            double& end = byStream[std::atoi(f[1].c_str())];
            end = std::max(end, std::atof(f[2].c_str()) + (f[3] == "N/A" ? 0.0 : std::atof(f[3].c_str())));
        }
    }
    std::map<std::string, double> ends;
    for (const auto& [index, end] : byStream) ends[kinds[index]] = std::max(ends[kinds[index]], end);
    return ends;
}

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

std::string convert(const fs::path& source, const fs::path& destination, int format, int preset) {
    TcdSettings settings;  // a fresh account's; RegistryKey is empty, nothing is saved
    settings.PageIndex = format;
    ApplyPreset(settings, format, preset);
    EngineRun job;
    job.edit.Video_Preview_Enabled = false;
    conversion::StartJob(job.edit, settings, source.string(), destination.string());
    if (!job.waitForEnd()) return "the job never ended";
    return job.failed() ? job.errorText : std::string();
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
        int format, preset;
        const char* extension;
    } targets[] = {{"MP4", FormatMP4, 0, ".mp4"}, {"DVD PAL", FormatMPEG, 3, ".mpeg"}, {"MP3", FormatMP3, 0, ".mp3"}};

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
                ASSERT_EQ(convert(source, output, t.format, t.preset), "");
                const std::optional<double> beep = beepTime(output);
                ASSERT_TRUE(beep) << "no beep found";
                const std::map<std::string, double> ends = trackEnds(output);
                if (t.format == FormatMP3) {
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
    ASSERT_EQ(convert(source, output, FormatMP4, 0), "");
    const std::map<std::string, double> ends = trackEnds(output);
    EXPECT_NEAR(ends.at("video"), 10.0, 0.1);
    EXPECT_NEAR(ends.at("audio"), 0.2, 0.1);
}

}  // namespace
}  // namespace pellucor::test
