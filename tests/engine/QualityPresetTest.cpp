// The constant-quality presets spend bits where the picture needs them: a still picture gets far
// fewer than a busy one, a small one far fewer than a large one, and a picture too busy for any
// rate still keeps to the peak and buffer (and so the level) the preset promises players.
// Sources are made with the ffmpeg tool's filters; the outputs are read back with ffprobe.
#include "EngineRun.h"
#include "PresetJobs.h"
#include "Probe.h"
#include "fixtures/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace pellucor::test {
namespace {

std::string made(const std::filesystem::path& file, const std::string& lavfi) {
    return madeByFfmpeg(file, "-f lavfi -i '" + lavfi + "' -r 25 -c:v ffv1");
}

class QualityPresets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<fixtures::TempDir>();
        const auto& dir = folder_->path();
        // Two seconds of the test pattern with grain: standing still (one picture repeated, the
        // grain too), moving (fresh grain in every picture) at 720x576 and at 320x240, and a
        // storm of grain no rate holds at this quality.
        still_ = made(dir / "still.avi",
                      "testsrc2=s=720x576:r=1:d=1,loop=loop=49:size=1:start=0,setpts=N/25/TB,noise=alls=12");
        busy_ = made(dir / "busy.avi", "testsrc2=s=720x576:r=25:d=2,noise=alls=12:allf=t");
        small_ = made(dir / "small.avi", "testsrc2=s=320x240:r=25:d=2,noise=alls=12:allf=t");
        storm_ = made(dir / "storm.avi", "testsrc2=s=720x576:r=25:d=2,noise=alls=60:allf=t+u");
    }
    static void TearDownTestSuite() { folder_.reset(); }

    // Converts `source` with preset `index` of `format`; the output's size in bytes, 0 on failure.
    static std::string convert(const std::string& source, OutputFormat format, int index, const std::string& name) {
        const std::string dest = (folder_->path() / (name + presets::extensionOf(format))).string();
        EngineRun run;
        presets::configure(run.edit, format, index, source, dest);
        run.edit.Start();
        EXPECT_TRUE(run.waitForEnd()) << name << ": the job never ended";
        EXPECT_TRUE(run.stopped() && run.edit.LastJobCompleted()) << name << ": " << run.describe();
        return run.edit.LastJobCompleted() ? dest : "";
    }
    static std::uintmax_t bytes(const std::string& path) {
        std::error_code ec;
        return path.empty() ? 0 : std::filesystem::file_size(path, ec);
    }

    static std::unique_ptr<fixtures::TempDir> folder_;
    static std::string still_, busy_, small_, storm_;
};
std::unique_ptr<fixtures::TempDir> QualityPresets::folder_;
std::string QualityPresets::still_, QualityPresets::busy_, QualityPresets::small_, QualityPresets::storm_;

struct Preset {
    OutputFormat format;
    int index;
};

std::string nameOf(const Preset& p) { return presets::nameOf(p.format) + "_" + std::to_string(p.index); }

TEST_F(QualityPresets, TheRateFollowsThePicture) {
    // H.264, H.265, VP9 and AV1: a fixed rate gave all three sources about the same size.
    for (const Preset& p :
         {Preset{presets::Mp4, 4}, Preset{presets::Mp4, 7}, Preset{presets::Webm, 0}, Preset{presets::Webm, 1}}) {
        SCOPED_TRACE(nameOf(p));
        const auto still = bytes(convert(still_, p.format, p.index, nameOf(p) + "_still"));
        const auto busy = bytes(convert(busy_, p.format, p.index, nameOf(p) + "_busy"));
        const auto small = bytes(convert(small_, p.format, p.index, nameOf(p) + "_small"));
        ASSERT_GT(still, 0u);
        ASSERT_GT(small, 0u);
        EXPECT_LT(still * 4, busy) << "a still picture got " << still << " bytes, a busy one " << busy;
        EXPECT_LT(small * 3, busy) << "320x240 got " << small << " bytes, 720x576 " << busy;
    }
}

// Bits of the packets from any one to any later one: at most the buffer and what the peak brings
// in while they are decoded, as a player's buffer receives them.
void expectWithinPeak(const std::vector<Packet>& packets, double peakBits, double bufferBits) {
    ASSERT_FALSE(packets.empty());
    double worst = 0;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        double sum = 0;
        for (std::size_t j = i; j < packets.size(); ++j) {
            sum += 8.0 * static_cast<double>(packets[j].bytes);
            const double allowed = bufferBits + peakBits * (packets[j].decodeTime - packets[i].decodeTime);
            worst = std::max(worst, sum / allowed);
        }
    }
    EXPECT_LE(worst, 1.02) << "the packets overran the buffer by " << (worst - 1) * 100 << " %";
}

TEST_F(QualityPresets, ABusyPictureKeepsThePeakAndTheLevel) {
    // The storm is 720x576 at 25 pictures a second: H.264 level 3.0 by its size and rate, which
    // holds a peak of 12.5 Mbit/s at High Profile; H.265 level 3 holds 6 Mbit/s.
    struct Case {
        Preset preset;
        double peakKbps;
        const char* codec;
        const char* profile;
        int mostLevel;  // as the stream says: H.264 level x 10, H.265 level x 30
    } cases[] = {
        {{presets::Mp4, 4}, 8000, "h264", "High", 30}, {{presets::Mp4, 5}, 10000, "h264", "High", 30},
        {{presets::Mp4, 6}, 2500, "h264", "High", 30}, {{presets::Mp4, 7}, 6000, "hevc", "Main", 90},
        {{presets::Mov, 5}, 8000, "h264", "High", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.preset));
        const std::string out = convert(storm_, c.preset.format, c.preset.index, nameOf(c.preset) + "_storm");
        ASSERT_FALSE(out.empty());
        const Probed probed = probe(out);
        const ProbedStream* video = probed.first("video");
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->get("codec_name"), c.codec);
        EXPECT_EQ(video->get("profile"), c.profile);
        EXPECT_GT(video->integer("level"), 0);
        EXPECT_LE(video->integer("level"), c.mostLevel);
        expectWithinPeak(videoPackets(out), c.peakKbps * 1000, c.peakKbps * 1000);
    }
    // VP9 and AV1 cap their constant quality by the rate their average keeps to over the file;
    // in its first seconds it runs over (on these two: libvpx 9.6 Mbit/s, SVT-AV1 6.7, against
    // 32 uncapped).
    for (const auto& [preset, capKbps] :
         {std::pair{Preset{presets::Webm, 0}, 6000.0}, {Preset{presets::Webm, 1}, 6000.0}}) {
        SCOPED_TRACE(nameOf(preset));
        const std::string out = convert(storm_, preset.format, preset.index, nameOf(preset) + "_storm");
        ASSERT_FALSE(out.empty());
        double bits = 0;
        const std::vector<Packet> packets = videoPackets(out);
        for (const Packet& p : packets) bits += 8.0 * static_cast<double>(p.bytes);
        EXPECT_LE(bits / 2.0, capKbps * 1000 * 1.7) << "the average over the two seconds";
    }
}

}  // namespace
}  // namespace pellucor::test
