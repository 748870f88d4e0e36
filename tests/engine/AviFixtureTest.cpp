// The AVI generator every other test relies on: what it writes is what was asked for, as a
// reader sees it, and impossible requests are refused with a reason instead of a bad file.
#include "Probe.h"
#include "fixtures/AviFixture.h"
#include "fixtures/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pellucor::test {
namespace {

using fixtures::AviSpec;

// Each case pairs a spec with what the probe must report: codec names, the frame rate as a
// fraction, and an empty string where that kind of stream must be absent.
TEST(AviFixture, WritesTheStreamsAsked) {
    fixtures::TempDir dir;
    struct Case {
        const char* name;
        AviSpec spec;
        const char* video;
        const char* rate;
        const char* audio;
    } cases[] = {
        {"defaults", AviSpec{}, "mjpeg", "25/1", "pcm_s16le"},
        {"mpeg4 and mp3 at 29.97",
         [] {
             // Starts from the defaults and changes only what the case is about, so the checks
             // below that read c.spec still compare against every default it keeps.
             AviSpec s;
             s.video = AviSpec::Video::MPEG4;
             s.audio = AviSpec::Audio::MP3;
             // 29.97 is asked as the exact fraction 30000/1001, which is also the text expected
             // back in r_frame_rate.
             s.fpsNum = 30000;
             s.fpsDen = 1001;
             s.width = 320;
             s.height = 240;
             return s;
         }(),
         "mpeg4", "30000/1001", "mp3"},
        {"video only",
         [] {
             AviSpec s;
             s.audio = AviSpec::Audio::None;
             return s;
         }(),
         "mjpeg", "25/1", ""},
        {"audio only, mono 22050",
         [] {
             AviSpec s;
             // With no video, the expected codec and rate are empty, so the spec's width and
             // height are never compared for this case.
             s.video = AviSpec::Video::None;
             s.channels = 1;
             s.sampleRate = 22050;
             return s;
         }(),
         "", "", "pcm_s16le"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {  // an ASSERT ends this case only
            // Each case writes its own file, named after the case, in the same temporary folder.
            const auto path = dir / (std::string(c.name) + ".avi");
            // writeAvi returns the path it wrote, as a string, and that must be the path asked
            // for.
            EXPECT_EQ(fixtures::writeAvi(path, c.spec), path.string()) << c.name;
            const Probed p = probe(path.string());
            ASSERT_TRUE(p.readable) << c.name;
            EXPECT_EQ(p.formatName, "avi") << c.name;
            // The written length may differ from the asked seconds by up to a tenth of a second.
            EXPECT_NEAR(p.duration, c.spec.seconds, 0.1) << c.name;
            const ProbedStream* v = p.first("video");
            // An empty expected codec means the stream must be absent. The ASSERT ends the case
            // when presence disagrees, so the field checks below run only on a stream that was
            // expected.
            ASSERT_EQ(v != nullptr, *c.video != 0) << c.name;
            if (v) {
                EXPECT_EQ(v->get("codec_name"), c.video) << c.name;
                EXPECT_EQ(v->integer("width"), c.spec.width) << c.name;
                EXPECT_EQ(v->integer("height"), c.spec.height) << c.name;
                EXPECT_EQ(v->get("r_frame_rate"), c.rate) << c.name;
            }
            const ProbedStream* a = p.first("audio");
            ASSERT_EQ(a != nullptr, *c.audio != 0) << c.name;
            if (a) {
                EXPECT_EQ(a->get("codec_name"), c.audio) << c.name;
                EXPECT_EQ(a->integer("sample_rate"), c.spec.sampleRate) << c.name;
                EXPECT_EQ(a->integer("channels"), c.spec.channels) << c.name;
            }
        }();
    }
}

TEST(AviFixture, ThePictureMoves) {
    fixtures::TempDir dir;
    const std::string path = fixtures::writeAvi(dir / "moving.avi", AviSpec{});
    // Two greyscale pictures, at 0 and 0.5 seconds, both at 160x120. The default clip must change
    // between them.
    const auto first = greyFrame(path, 0.0, 160, 120);
    const auto later = greyFrame(path, 0.5, 160, 120);
    // An empty result means no picture was read at that time. Stopping here keeps such a failure
    // from being reported as a mere difference.
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(later.empty());
    EXPECT_NE(first, later) << "a still picture cannot show dropped or repeated frames";
}

TEST(AviFixture, WritesThePixelShapeAsked) {
    fixtures::TempDir dir;
    AviSpec spec;
    spec.width = 720;
    spec.height = 576;
    // 64:45 on 720x576 gives a shown picture of 720×64 by 576×45, which is 46080 by 25920 and
    // reduces to the 16:9 checked below.
    spec.sarNum = 64;
    spec.sarDen = 45;
    // A fifth of a second keeps both encodes short.
    spec.seconds = 0.2;
    // Both codecs use the same spec and file name. Only the video codec changes, and the second
    // write replaces the first file.
    for (const auto video : {AviSpec::Video::MJPEG, AviSpec::Video::MPEG4}) {
        spec.video = video;
        const Probed p = probe(fixtures::writeAvi(dir / "wide.avi", spec));
        const ProbedStream* v = p.first("video");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->get("sample_aspect_ratio"), "64:45") << v->get("codec_name");
        EXPECT_EQ(v->get("display_aspect_ratio"), "16:9") << v->get("codec_name");
    }
}

TEST(AviFixture, AVariableRateTimesEachPictureByItsOwnTicks) {
    fixtures::TempDir dir;
    AviSpec spec;
    spec.fpsNum = 60;
    spec.variableRate = true;
    const std::string path = fixtures::writeAvi(dir / "variable.avi", spec);
    std::vector<double> expected;
    // At 60 ticks a second the gaps repeat 2, 3, 4, 3, so start ticks run 0, 2, 5, 9, 12, 14 and
    // on. Twelve ticks per cycle give 20 pictures below tick 60, the last at tick 57.
    const int ticks[] = {2, 3, 4, 3};
    for (int at = 0, i = 0; at < 60; at += ticks[i++ % 4]) expected.push_back(at / 60.0);
    const std::vector<double> times = pictureTimes(path);
    ASSERT_EQ(times.size(), expected.size());
    // Each time must match its tick over 60 to within a microsecond; for example, picture 3 must
    // be at 9/60 = 0.15 s.
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], expected[i], 1e-6) << "picture " << i;
    EXPECT_EQ(distinctPictures(path), static_cast<int>(times.size())) << "every picture differs from the last";
}

TEST(AviFixture, RefusesImpossibleRequests) {
    fixtures::TempDir dir;
    struct Case {
        const char* name;
        AviSpec spec;
        std::filesystem::path file;
    } cases[] = {
        {"nothing asked",
         [] {
             AviSpec s;
             s.video = AviSpec::Video::None;
             s.audio = AviSpec::Audio::None;
             return s;
         }(),
         dir / "a.avi"},
        {"odd width",
         [] {
             AviSpec s;
             s.width = 161;
             return s;
         }(),
         dir / "b.avi"},
        {"no duration",
         [] {
             AviSpec s;
             s.seconds = 0;
             return s;
         }(),
         dir / "c.avi"},
        {"zero frame rate",
         [] {
             AviSpec s;
             s.fpsNum = 0;
             return s;
         }(),
         dir / "d.avi"},
        {"no pixel shape",
         [] {
             AviSpec s;
             // A zero denominator leaves the sample aspect ratio with no value.
             s.sarDen = 0;
             return s;
         }(),
         dir / "f.avi"},
        {"unwritable place", AviSpec{}, dir / "missing" / "e.avi"},
    };
    // Each case must throw std::runtime_error whose text names writeAvi. Returning normally is a
    // failure, and an exception of any other type leaves the loop and fails the test.
    for (const auto& c : cases) {
        try {
            fixtures::writeAvi(c.file, c.spec);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("writeAvi"), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace pellucor::test
