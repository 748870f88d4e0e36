// The picture as it was filmed, judged by the ffmpeg tools: a 25 fps, a 23.976 fps, a variable-rate,
// a 16:9 anamorphic 720x576 and a 50 fps source through every H.264 and H.265 preset and through
// the custom MP4 page at "Same as source" and "Original". Each output keeps the source's pictures
// at their times (none repeated; above a preset's highest rate every second one), its display
// shape (within 1 %), has no bars, and is never larger than the source or the preset's frame.
#include "EngineRun.h"
#include "Probe.h"
#include "conversion/StartJob.h"
#include "engine/plan/NumberText.h"
#include "engine/VideoEditTypes.h"
#include "fixtures/AviFixture.h"
#include "fixtures/TempDir.h"
#include "settings/Presets.h"
#include "settings/cdSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>

namespace pellucor::test {
namespace {

using fixtures::AviSpec;

struct Source {
    const char* name;
    AviSpec spec;
};

AviSpec spec(int width, int height, int fpsNum, int fpsDen) {
    AviSpec s;
    s.width = width;
    s.height = height;
    s.fpsNum = fpsNum;
    s.fpsDen = fpsDen;
    s.seconds = 1.0;
    return s;
}

const Source kSources[] = {
    {"rate25", spec(640, 480, 25, 1)},
    {"film", spec(960, 540, 24000, 1001)},
    {"variable",
     [] {
         AviSpec s = spec(320, 240, 60, 1);
         s.variableRate = true;
         return s;
     }()},
    {"anamorphic",
     [] {
         AviSpec s = spec(720, 576, 25, 1);
         s.sarNum = 64;
         s.sarDen = 45;
         return s;
     }()},
    {"rate50", spec(320, 240, 50, 1)},
};

// A profile as the main window's list or the custom page leaves it in the settings, and the most
// it allows: frame (0: the source's) and frame rate (0: any).
struct Profile {
    const char* name;
    OutputFormat format;
    int preset;  // the custom page when it is the format's preset count
    int maxWidth, maxHeight;
    double maxRate;
};

const Profile kProfiles[] = {
    {"mp4_h264", OutputFormat::MP4, 4, 0, 0, 30},          {"mp4_h264_720p", OutputFormat::MP4, 5, 1280, 720, 60},
    {"mp4_h264_360p", OutputFormat::MP4, 6, 640, 360, 30}, {"mp4_h265", OutputFormat::MP4, 7, 0, 0, 30},
    {"mov_h264", OutputFormat::MOV, 5, 0, 0, 30},          {"mp4_custom", OutputFormat::MP4, 8, 0, 0, 0},
};

void PrintTo(const Profile& p, std::ostream* out) { *out << p.name; }
void PrintTo(const Source& s, std::ostream* out) { *out << s.name; }

void select(TcdSettings& s, const Profile& p) {
    s.PageIndex = IndexOf(p.format);
    PresetSelection(s, p.format) = p.preset;
    ApplyPreset(s, p.format, p.preset);
    if (p.preset < PresetCount(p.format)) return;
    // The custom MP4 page as the editor writes it: Original frame size, square pixels meaning the
    // source's own, the source's frame rate, MPEG-4 Part 2.
    s.MP4FrameSize = "Original";
    s.MP4Width = s.MP4Height = "0";
    s.MP4AspectRatio = "1:1";
    s.MP4FrameRate = std::string(engine::kSameAsSource);
    s.MP4Compression = "MPEG4";
    s.MP4constraint = "None";
    s.MP4TragetBitrate = "2048";
}

// Shown width over height; "N/A" or "0:1" pixels are square.
double shownAspect(const ProbedStream& v) {
    int num = 0, den = 0;
    if (std::sscanf(v.get("sample_aspect_ratio").c_str(), "%d:%d", &num, &den) != 2 || num <= 0 || den <= 0)
        num = den = 1;
    return static_cast<double>(v.integer("width")) * num / den / v.integer("height");
}

double shownWidth(const ProbedStream& v) { return shownAspect(v) * v.integer("height"); }

class PictureAsFilmed : public ::testing::TestWithParam<std::tuple<Profile, Source>> {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<fixtures::TempDir>();
        for (const Source& s : kSources) fixtures::writeAvi(folder_->path() / (std::string(s.name) + ".avi"), s.spec);
    }
    static void TearDownTestSuite() { folder_.reset(); }
    static std::unique_ptr<fixtures::TempDir> folder_;
};
std::unique_ptr<fixtures::TempDir> PictureAsFilmed::folder_;

TEST_P(PictureAsFilmed, KeepsRateShapeAndSize) {
    const auto& [profile, source] = GetParam();
    const std::string from = (folder_->path() / (std::string(source.name) + ".avi")).string();
    const std::string to =
        (folder_->path() / (std::string(profile.name) + "_" + source.name + Traits(profile.format).extension)).string();
    TcdSettings settings;
    select(settings, profile);
    EngineRun run;
    conversion::StartJob(run.edit, settings, from, to);
    ASSERT_TRUE(run.waitForEnd()) << "the job never ended";
    ASSERT_TRUE(run.stopped()) << run.describe();

    const Probed original = probe(from), out = probe(to);
    const ProbedStream* in = original.first("video");
    const ProbedStream* v = out.first("video");
    ASSERT_NE(in, nullptr);
    ASSERT_NE(v, nullptr) << to;

    // The rate and each picture's time: every source picture once at its own time, or above the
    // profile's highest rate every second one (the variable source's pictures are at least 1/30 s
    // apart).
    const double rate = static_cast<double>(source.spec.fpsNum) / source.spec.fpsDen;
    const int step =
        profile.maxRate && !source.spec.variableRate ? static_cast<int>(std::ceil(rate / profile.maxRate - 1e-9)) : 1;
    const std::vector<double> inTimes = pictureTimes(from), outTimes = pictureTimes(to);
    ASSERT_FALSE(outTimes.empty());
    ASSERT_EQ(outTimes.size(), (inTimes.size() + step - 1) / step) << "pictures dropped or repeated";
    for (std::size_t i = 0; i < outTimes.size(); ++i)
        EXPECT_NEAR(outTimes[i] - outTimes[0], inTimes[i * step] - inTimes[0], 0.5 / rate) << "picture " << i;
    if (!source.spec.variableRate) {
        const auto kept = reduced(engine::Fraction{source.spec.fpsNum, source.spec.fpsDen * step});
        EXPECT_EQ(v->get("avg_frame_rate"), std::to_string(kept.num) + "/" + std::to_string(kept.den));
    }
    EXPECT_EQ(distinctPictures(to), static_cast<int>(outTimes.size())) << "mpdecimate found repeated pictures";

    // The display shape, within 1 %, and no bars.
    EXPECT_NEAR(shownAspect(*v) / shownAspect(*in), 1.0, 0.01)
        << v->get("width") << "x" << v->get("height") << " pixels " << v->get("sample_aspect_ratio");
    EXPECT_EQ(picturedArea(to), (Rect{v->integer("width"), v->integer("height"), 0, 0})) << "bars in the picture";

    // Never enlarged, within the preset's frame, and the source's own size where that fits.
    EXPECT_LE(v->integer("width"), in->integer("width"));
    EXPECT_LE(v->integer("height"), in->integer("height"));
    EXPECT_LE(shownWidth(*v), shownWidth(*in) + 1);
    if (profile.maxWidth) {
        EXPECT_LE(shownWidth(*v), profile.maxWidth + 1);
        EXPECT_LE(v->integer("height"), profile.maxHeight);
    }
    const bool fits =
        !profile.maxWidth || (shownWidth(*in) <= profile.maxWidth && in->integer("height") <= profile.maxHeight);
    if (fits) {
        EXPECT_EQ(v->integer("width"), in->integer("width"));
        EXPECT_EQ(v->integer("height"), in->integer("height"));
    }
}

INSTANTIATE_TEST_SUITE_P(AddedPresetsAndCustomPage, PictureAsFilmed,
                         ::testing::Combine(::testing::ValuesIn(kProfiles), ::testing::ValuesIn(kSources)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace pellucor::test
