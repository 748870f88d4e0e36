// Every preset of every format converts a small AVI into a file that ffprobe reads with the
// codec, frame size, frame rate, sample rate and channels the preset asks for.
#include "EngineRun.h"
#include "PresetJobs.h"
#include "Probe.h"
#include "fixtures/AviFixture.h"
#include "fixtures/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>

namespace pellucor::test {
namespace {

struct Expected {
    OutputFormat page;
    int index;
    const char* video;  // codec name, "" for none
    int width, height;
    const char* rate;
    const char* audio;
    int sampleRate, channels;
    int packetSize;  // disc multiplex: the file is made of packs of this size; 0 otherwise
};

// The top-level boxes of an MP4 or QuickTime file, in file order.
std::vector<std::string> topLevelBoxes(const std::string& path) {
    const std::string bytes = fixtures::readFile(path);
    std::vector<std::string> boxes;
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        std::uint64_t size = 0;
        for (int i = 0; i < 4; ++i) size = size << 8 | static_cast<unsigned char>(bytes[at + i]);
        if (size == 1 && at + 16 <= bytes.size()) {
            size = 0;
            for (int i = 8; i < 16; ++i) size = size << 8 | static_cast<unsigned char>(bytes[at + i]);
        }
        boxes.push_back(bytes.substr(at + 4, 4));
        if (size < 8) break;
        at += size;
    }
    return boxes;
}

std::string nameOf(const Expected& e) { return presets::nameOf(e.page) + "_" + std::to_string(e.index); }

// The source is 160x120 at 25 frames/s with 44.1 kHz stereo, so "Original" sizes are 160x120, and
// the H.264 and H.265 presets, which never enlarge it, keep its size and rate.
const Expected kPresets[] = {
    {presets::Mpeg, 0, "mpeg1video", 160, 120, "30000/1001", "mp2", 44100, 2, 0},
    {presets::Mpeg, 1, "mpeg2video", 160, 120, "30000/1001", "mp2", 44100, 2, 0},
    {presets::Mpeg, 2, "mpeg2video", 720, 480, "30000/1001", "mp2", 48000, 2, 2048},  // DVD NTSC
    {presets::Mpeg, 3, "mpeg2video", 720, 576, "25/1", "mp2", 48000, 2, 2048},        // DVD PAL
    {presets::Mpeg, 4, "mpeg2video", 480, 480, "30000/1001", "mp2", 44100, 2, 2324},  // SVCD NTSC
    {presets::Mpeg, 5, "mpeg2video", 480, 576, "25/1", "mp2", 44100, 2, 2324},        // SVCD PAL
    {presets::Mpeg, 6, "mpeg1video", 352, 240, "30000/1001", "mp2", 44100, 2, 2324},  // VCD NTSC
    {presets::Mpeg, 7, "mpeg1video", 352, 288, "25/1", "mp2", 44100, 2, 2324},        // VCD PAL
    {presets::Mp4, 0, "mpeg4", 640, 480, "30/1", "aac", 48000, 2, 0},
    {presets::Mp4, 1, "mpeg4", 320, 240, "24/1", "aac", 48000, 2, 0},
    {presets::Mp4, 2, "mpeg4", 320, 240, "24/1", "aac", 48000, 2, 0},
    {presets::Mp4, 3, "mpeg4", 320, 240, "24/1", "aac", 48000, 2, 0},
    {presets::Mp4, 4, "h264", 160, 120, "25/1", "aac", 48000, 2, 0},
    {presets::Mp4, 5, "h264", 160, 120, "25/1", "aac", 48000, 2, 0},
    {presets::Mp4, 6, "h264", 160, 120, "25/1", "aac", 48000, 2, 0},
    {presets::Mp4, 7, "hevc", 160, 120, "25/1", "aac", 48000, 2, 0},
    {presets::Wmv, 0, "wmv2", 320, 240, "30000/1001", "wmav2", 44100, 2, 0},
    {presets::Wmv, 1, "wmv2", 640, 480, "30/1", "wmav2", 44100, 2, 0},
    {presets::Wmv, 2, "wmv2", 320, 240, "30000/1001", "wmav2", 44100, 2, 0},
    {presets::Wmv, 3, "wmv2", 640, 480, "30000/1001", "wmav2", 44100, 2, 0},
    {presets::Wmv, 4, "wmv2", 640, 480, "30000/1001", "wmav2", 44100, 2, 0},
    {presets::Wmv, 5, "wmv2", 320, 240, "30000/1001", "wmav2", 44100, 2, 0},
    {presets::Flv, 0, "flv1", 160, 120, "25/1", "mp3", 44100, 2, 0},
    {presets::Flv, 1, "flv1", 160, 120, "25/1", "mp3", 22050, 2, 0},
    {presets::Flv, 2, "flv1", 160, 120, "25/1", "mp3", 22050, 2, 0},
    {presets::Flv, 3, "flv1", 160, 120, "25/1", "mp3", 11025, 2, 0},
    {presets::Mov, 0, "mpeg4", 640, 480, "25/1", "mp2", 48000, 2, 0},
    {presets::Mov, 1, "mpeg4", 352, 288, "25/1", "mp3", 44100, 2, 0},
    {presets::Mov, 2, "mpeg4", 160, 120, "25/1", "mp3", 44100, 2, 0},
    {presets::Mov, 3, "mpeg4", 176, 144, "25/1", "mp3", 44100, 2, 0},
    {presets::Mov, 4, "mpeg4", 160, 120, "25/1", "mp3", 44100, 2, 0},
    {presets::Mov, 5, "h264", 160, 120, "25/1", "aac", 48000, 2, 0},
    {presets::Mp3, 0, "", 0, 0, "", "mp3", 44100, 2, 0},
    {presets::Mp3, 1, "", 0, 0, "", "mp3", 48000, 2, 0},
    {presets::Mp3, 2, "", 0, 0, "", "mp3", 44100, 2, 0},
    {presets::Mp3, 3, "", 0, 0, "", "mp3", 48000, 2, 0},
    {presets::Webm, 0, "vp9", 160, 120, "25/1", "opus", 48000, 2, 0},
    {presets::Webm, 1, "av1", 160, 120, "25/1", "opus", 48000, 2, 0},
    {presets::Webm, 2, "vp9", 160, 120, "25/1", "opus", 48000, 2, 0},
};

class PresetConversion : public ::testing::TestWithParam<Expected> {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<fixtures::TempDir>();
        source_ = fixtures::writeAvi(folder_->path() / "clip.avi", fixtures::AviSpec{});
    }
    static void TearDownTestSuite() { folder_.reset(); }
    static std::unique_ptr<fixtures::TempDir> folder_;
    static std::string source_;
};
std::unique_ptr<fixtures::TempDir> PresetConversion::folder_;
std::string PresetConversion::source_;

TEST_P(PresetConversion, WritesWhatThePresetAsksFor) {
    const Expected& e = GetParam();
    const std::string dest = (folder_->path() / (nameOf(e) + presets::extensionOf(e.page))).string();
    EngineRun run;
    presets::configure(run.edit, e.page, e.index, source_, dest);
    run.edit.Start();
    ASSERT_TRUE(run.waitForEnd()) << nameOf(e) << ": the job never ended";
    ASSERT_TRUE(run.stopped()) << nameOf(e) << ": " << run.describe();
    EXPECT_TRUE(run.edit.LastJobCompleted()) << nameOf(e);

    const Probed p = probe(dest);
    ASSERT_TRUE(p.readable) << nameOf(e) << ": ffprobe cannot read " << dest;
    EXPECT_NEAR(p.duration, 1.0, 0.2) << nameOf(e);
    const ProbedStream* v = p.first("video");
    if (*e.video) {
        ASSERT_NE(v, nullptr) << nameOf(e) << ": no video stream";
        EXPECT_EQ(v->get("codec_name"), e.video) << nameOf(e);
        EXPECT_EQ(v->integer("width"), e.width) << nameOf(e);
        EXPECT_EQ(v->integer("height"), e.height) << nameOf(e);
        EXPECT_EQ(v->get("r_frame_rate"), e.rate) << nameOf(e);
    } else {
        EXPECT_EQ(v, nullptr) << nameOf(e) << ": an audio format with a video stream";
    }
    const ProbedStream* a = p.first("audio");
    ASSERT_NE(a, nullptr) << nameOf(e) << ": no audio stream";
    EXPECT_EQ(a->get("codec_name"), e.audio) << nameOf(e);
    EXPECT_EQ(a->integer("sample_rate"), e.sampleRate) << nameOf(e);
    EXPECT_EQ(a->integer("channels"), e.channels) << nameOf(e);
    if (e.video == std::string("h264") || e.video == std::string("hevc")) {
        // What browsers and phones play: High or Main profile, 4:2:0, Apple's tag for H.265.
        EXPECT_EQ(v->get("profile"), e.video == std::string("h264") ? "High" : "Main") << nameOf(e);
        EXPECT_EQ(v->get("pix_fmt"), "yuv420p") << nameOf(e);
        if (e.video == std::string("hevc")) {
            EXPECT_EQ(v->get("codec_tag_string"), "hvc1") << nameOf(e);
        }
    }
    if (e.page == presets::Mp4 || e.page == presets::Mov) {  // the index first, so playing starts at once
        const std::vector<std::string> boxes = topLevelBoxes(dest);
        const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
        ASSERT_NE(moov, boxes.end()) << nameOf(e);
        EXPECT_LT(moov, std::find(boxes.begin(), boxes.end(), "mdat")) << nameOf(e) << ": moov after mdat";
    }
    if (e.page == presets::Webm) {  // a WebM file, not any Matroska: its EBML header says "webm"
        EXPECT_EQ(p.formatName, "matroska,webm") << nameOf(e);
        EXPECT_NE(fixtures::readFile(dest).substr(0, 64).find("\x42\x82\x84webm"), std::string::npos) << nameOf(e);
        EXPECT_EQ(v->get("pix_fmt"), "yuv420p") << nameOf(e);
    }
    if (e.packetSize) {  // disc multiplexes are cut into packs of the disc's sector payload
        EXPECT_EQ(std::filesystem::file_size(dest) % e.packetSize, 0u) << nameOf(e);
    }
    if (e.page == presets::Mpeg && e.packetSize == 2048) {  // only the DVD multiplex writes navigation packs
        EXPECT_NE(p.first("data"), nullptr) << nameOf(e) << ": no DVD navigation packets";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPreset, PresetConversion, ::testing::ValuesIn(kPresets),
                         [](const auto& info) { return nameOf(info.param); });

// The presets at "Original frame size" show a 16:9 DVD copy (720x576 pixels, each 64:45 wide) at
// 16:9 without bars: MPEG-1 and MPEG-2 write its pixel shape, FLV, which cannot, has square pixels
// at the display size.
TEST(OriginalSizePresets, ShowAnAnamorphicSourceAtItsShapeWithoutBars) {
    fixtures::TempDir dir;
    fixtures::AviSpec wide;
    wide.width = 720;
    wide.height = 576;
    wide.sarNum = 64;
    wide.sarDen = 45;
    wide.seconds = 0.5;
    const std::string source = fixtures::writeAvi(dir / "wide.avi", wide);
    struct Case {
        OutputFormat page;
        int index;
        int width;
    } cases[] = {{presets::Mpeg, 0, 720}, {presets::Mpeg, 1, 720}, {presets::Flv, 0, 1024}, {presets::Mov, 2, 720}};
    for (const Case& c : cases) {
        const std::string name = presets::nameOf(c.page) + " " + std::to_string(c.index);
        const std::string dest = (dir / ("out" + presets::extensionOf(c.page))).string();
        EngineRun run;
        presets::configure(run.edit, c.page, c.index, source, dest);
        run.edit.Start();
        ASSERT_TRUE(run.waitForEnd()) << name;
        ASSERT_TRUE(run.stopped()) << name << ": " << run.describe();
        const Probed p = probe(dest);
        const ProbedStream* v = p.first("video");
        ASSERT_NE(v, nullptr) << name;
        EXPECT_EQ(v->integer("width"), c.width) << name;
        EXPECT_EQ(v->integer("height"), 576) << name;
        const std::string shape = v->get("display_aspect_ratio");
        EXPECT_TRUE(shape == "16:9" || (c.width == 1024 && shape == "N/A")) << name << ": " << shape;
        EXPECT_EQ(picturedArea(dest), (Rect{c.width, 576, 0, 0})) << name << ": bars in the picture";
    }
}

// The bytes of a file's first video stream.
long long videoBytes(const std::string& path) {
    const std::string sizes =
        commandOutput("ffprobe -v error -select_streams v:0 -show_entries packet=size -of csv=p=0 "
                      "'file:" +
                      path + "'");
    long long total = 0;
    std::istringstream lines(sizes);
    for (long long size = 0; lines >> size;) total += size;
    return total;
}

// A rate window is spent as the ffmpeg tool spends it: MPEG-4 in MP4 preset 0 (1150 kbit/s, peak
// 1725, buffer 1150, a key frame every 12) writes as many bits as the tool given the same four,
// and so as good a picture.
TEST(PresetRates, Mp4Preset0SpendsWhatTheFfmpegToolSpendsWithTheSameRateWindow) {
    fixtures::TempDir dir;
    fixtures::AviSpec spec;
    spec.width = 640;
    spec.height = 480;
    spec.fpsNum = 30;
    spec.seconds = 10;
    spec.picture = fixtures::AviSpec::Picture::Natural;
    spec.audio = fixtures::AviSpec::Audio::None;
    const std::string source = fixtures::writeAvi(dir / "natural.avi", spec);
    const std::string ours = (dir / "ours.mp4").string(), tools = (dir / "tool.mp4").string();
    EngineRun run;
    presets::configure(run.edit, presets::Mp4, 0, source, ours);
    run.edit.Start();
    ASSERT_TRUE(run.waitForEnd());
    ASSERT_TRUE(run.stopped()) << run.describe();
    commandOutput("ffmpeg -nostdin -v error -y -i 'file:" + source +
                  "' -c:v mpeg4 -b:v 1150k -maxrate 1725k -bufsize 1150k -g 12 -bf 0 -an 'file:" + tools + "'");
    const long long mine = videoBytes(ours), theirs = videoBytes(tools);
    ASSERT_GT(theirs, 0) << "the ffmpeg tool wrote nothing";
    EXPECT_NEAR(static_cast<double>(mine) / static_cast<double>(theirs), 1.0, 0.02)
        << mine << " bytes of video against the ffmpeg tool's " << theirs;
}

}  // namespace
}  // namespace pellucor::test
