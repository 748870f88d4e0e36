// The footage people really have, made with the ffmpeg tool's filters: a DV camcorder tape (720x576,
// interlaced bottom field first, flagged, 16:9 pixels 64:45), a capture card's Motion JPEG (640x480,
// interlaced top field first, nothing flagged), a 4:3 rip of a wide film between black bars, a
// fade from black and a plain progressive clip. Each goes through the presets a user would pick,
// and the outputs are judged with ffprobe, idet, cropdetect and PSNR as any reader finds them.
#include "EngineRun.h"
#include "PresetJobs.h"
#include "Probe.h"
#include "fixtures/AviFixture.h"
#include "fixtures/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace pellucor::test {
namespace {

using Scan = engine::PictureSteps::Scan;
using Fields = engine::PictureSteps::Fields;

class Footage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<fixtures::TempDir>();
        const auto& dir = folder_->path();
        // 50 pictures a second woven into 25 frames, the earlier one in the bottom field, as a PAL
        // camcorder records; the DV encoder flags them interlaced.
        dv_ = madeByFfmpeg(
            dir / "tape.avi",
            "-f lavfi -i testsrc2=s=720x576:r=50:d=2 -f lavfi -i sine=r=48000:d=2 "
            "-vf tinterlace=mode=interleave_bottom,setfield=bff,setsar=64/45 -c:v dvvideo -pix_fmt yuv420p "
            "-flags +ildct -field_order bb -top 0 -c:a pcm_s16le -ac 2");
        // 59.94 pictures a second woven into 29.97 frames, the earlier one on top, with the card's
        // 4:2:2 colour woven line by line too; Motion JPEG flags nothing. The test pattern's hard
        // edges are softened as a lens would: moving fast, they look combed to idet even when
        // progressive.
        mjpeg_ = madeByFfmpeg(dir / "capture.avi",
                              "-f lavfi -i testsrc2=s=640x480:r=60000/1001:d=2 "
                              "-vf format=yuv422p,gblur=sigma=1.5,tinterlace=mode=interleave_top,setfield=prog "
                              "-c:v mjpeg -q:v 3 -pix_fmt yuvj422p");
        // Progressive pictures with the soft edges a lens gives (the test pattern's hard ones, moving
        // fast, look combed to idet): a 2.35:1 film in a 4:3 frame, and a fade in from black.
        letterboxed_ = madeByFfmpeg(
            dir / "film.avi", "-f lavfi -i testsrc2=s=640x272:r=25:d=2 -vf gblur=sigma=1.5,pad=640:480:0:104:black "
                              "-c:v mjpeg -q:v 3 -pix_fmt yuvj420p");
        fade_ =
            madeByFfmpeg(dir / "fade.avi",
                         "-f lavfi -i testsrc2=s=640x480:r=25:d=4 -vf gblur=sigma=1.5,fade=in:0:75 -c:v mjpeg -q:v 3 "
                         "-pix_fmt yuvj420p");
        progressive_ = fixtures::writeAvi(dir / "clip.avi", fixtures::AviSpec{});
        // The letterboxed film with a smaller clip joined on (a capture split and glued back):
        // the file's header gives the first part's 640x480 throughout.
        madeByFfmpeg(dir / "film-part.avi",
                     "-f lavfi -i testsrc2=s=640x272:r=25:d=4 -vf gblur=sigma=1.5,pad=640:480:0:104:black "
                     "-c:v mjpeg -q:v 3 -pix_fmt yuvj420p");
        madeByFfmpeg(dir / "small-part.avi",
                     "-f lavfi -i testsrc2=s=320x240:r=25:d=4 -vf gblur=sigma=1.5 -c:v mjpeg -q:v 3 -pix_fmt yuvj420p");
        std::ofstream(dir / "parts.txt") << "file 'film-part.avi'\nfile 'small-part.avi'\n";
        joined_ =
            madeByFfmpeg(dir / "joined.avi", "-f concat -safe 0 -i '" + (dir / "parts.txt").string() + "' -c copy");
    }
    static void TearDownTestSuite() { folder_.reset(); }

    // Converts `source` with preset `index` of `format`; the output's path, or "" on failure.
    static std::string convert(const std::string& source, OutputFormat format, int index, const std::string& name,
                               engine::PictureSteps& picture) {
        const std::string dest = (folder_->path() / (name + presets::extensionOf(format))).string();
        EngineRun run;
        presets::configure(run.edit, format, index, source, dest);
        run.edit.Start();
        EXPECT_TRUE(run.waitForEnd()) << name << ": the job never ended";
        EXPECT_TRUE(run.stopped() && run.edit.LastJobCompleted()) << name << ": " << run.describe();
        picture = run.edit.LastJobPicture();
        return run.edit.LastJobCompleted() ? dest : "";
    }

    static std::unique_ptr<fixtures::TempDir> folder_;
    static std::string dv_, mjpeg_, letterboxed_, fade_, progressive_, joined_;
};
std::unique_ptr<fixtures::TempDir> Footage::folder_;
std::string Footage::dv_, Footage::mjpeg_, Footage::letterboxed_, Footage::fade_, Footage::progressive_,
    Footage::joined_;

// The idet verdicts of a progressive output: hardly a picture combed.
void expectNotCombed(const std::string& file, const std::string& name) {
    const FieldCounts f = fieldCounts(file);
    ASSERT_GE(f.progressive, 0) << name << ": idet read nothing";
    EXPECT_LE(f.interlaced() * 10, f.progressive)
        << name << ": " << f.topFirst << " TFF, " << f.bottomFirst << " BFF, " << f.progressive << " progressive";
}

TEST_F(Footage, InterlacedSourcesAreDeinterlacedForProgressiveOutputs) {
    struct Case {
        const char* name;
        const std::string* source;
        OutputFormat format;
        int index;
        Scan scan;
        bool fromPictures;
        int width, height;
        const char* rate;
    } cases[] = {
        {"DV to H.264", &dv_, presets::Mp4, 4, Scan::BottomFieldFirst, false, 720, 576, "25/1"},
        {"capture card to H.264", &mjpeg_, presets::Mp4, 4, Scan::TopFieldFirst, true, 640, 480, "30000/1001"},
        {"DV to WMV", &dv_, presets::Wmv, 1, Scan::BottomFieldFirst, false, 640, 480, "30/1"},
    };
    for (const auto& c : cases) {
        engine::PictureSteps picture;
        const std::string out = convert(*c.source, c.format, c.index, c.name, picture);
        ASSERT_FALSE(out.empty()) << c.name;
        EXPECT_EQ(picture.scan, c.scan) << c.name;
        EXPECT_EQ(picture.fromPictures, c.fromPictures) << c.name;
        EXPECT_EQ(picture.fields, Fields::Deinterlaced) << c.name;
        const Probed p = probe(out);
        const ProbedStream* v = p.first("video");
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(v->integer("width"), c.width) << c.name;
        EXPECT_EQ(v->integer("height"), c.height) << c.name;
        EXPECT_EQ(v->get("r_frame_rate"), c.rate) << c.name << ": one picture per frame";
        expectNotCombed(out, c.name);
    }
}

TEST_F(Footage, InterlacedSourcesStayInterlacedOnDvdInTheirFieldOrder) {
    struct Case {
        const char* name;
        const std::string* source;
        int index;  // of the MPEG page
        int width, height;
        const char* aspect;
        const char* fieldOrder;  // as ffprobe names it
        bool topFirst;
        bool wide;
    } cases[] = {
        {"DV onto DVD PAL", &dv_, 3, 720, 576, "16:9", "bb", false, true},
        {"DV onto DVD NTSC", &dv_, 2, 720, 480, "16:9", "bb", false, true},
        {"capture card onto DVD NTSC", &mjpeg_, 2, 720, 480, "4:3", "tt", true, false},
        {"capture card onto SVCD PAL", &mjpeg_, 5, 480, 576, "4:3", "tt", true, false},
    };
    for (const auto& c : cases) {
        engine::PictureSteps picture;
        const std::string out = convert(*c.source, presets::Mpeg, c.index, c.name, picture);
        ASSERT_FALSE(out.empty()) << c.name;
        EXPECT_EQ(picture.fields, Fields::KeptInterlaced) << c.name;
        EXPECT_EQ(picture.wideDisc, c.wide) << c.name;
        const Probed p = probe(out);
        const ProbedStream* v = p.first("video");
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(v->integer("width"), c.width) << c.name;
        EXPECT_EQ(v->integer("height"), c.height) << c.name;
        EXPECT_EQ(v->get("display_aspect_ratio"), c.aspect) << c.name;
        EXPECT_EQ(v->get("field_order"), c.fieldOrder) << c.name;
        // The pictures themselves in that order: the fields were neither blended nor swapped.
        const FieldCounts f = fieldCounts(out);
        const int right = c.topFirst ? f.topFirst : f.bottomFirst, wrong = c.topFirst ? f.bottomFirst : f.topFirst;
        EXPECT_GT(right, 10 * (wrong + f.progressive) + 10)
            << c.name << ": " << f.topFirst << " TFF, " << f.bottomFirst << " BFF, " << f.progressive << " progressive";
    }
}

TEST_F(Footage, DvOntoDvdPalIsAsCloseToTheSourceAsTheFfmpegToolGetsIt) {
    engine::PictureSteps picture;
    const std::string ours = convert(dv_, presets::Mpeg, 3, "dvd-pal", picture);
    ASSERT_FALSE(ours.empty());
    // The ffmpeg tool's own interlaced DVD with the preset's rate control (4000 kbit/s, a quarter
    // of it as tolerance, the finest quantiser allowed): no scaling, fields kept. Encoded
    // progressive it loses 1.5 dB on this clip; blended fields lose more.
    const std::string reference =
        madeByFfmpeg(folder_->path() / "reference.mpg", "-i '" + dv_ +
                                                            "' -target pal-dvd -b:v 4000k -bt 1000k -qmin 1 -lmin 118 "
                                                            "-flags +ildct+ilme -top 0 -aspect 16:9");
    const double ourPsnr = psnr(ours, dv_), theirs = psnr(reference, dv_);
    ASSERT_GT(theirs, 20.0) << "the reference could not be measured";
    EXPECT_GT(ourPsnr, theirs - 0.5) << "ours " << ourPsnr << " dB, the ffmpeg tool's " << theirs << " dB";
}

TEST_F(Footage, BlackBarsAreCroppedAndPictureIsNeverLost) {
    struct Case {
        const char* name;
        const std::string* source;
        int width, height;  // of the output
        int croppedHeight;  // what the job says it cropped to, 0 for nothing
    } cases[] = {
        {"a letterboxed film", &letterboxed_, 640, 272, 272},
        {"a fade from black", &fade_, 640, 480, 0},
    };
    for (const auto& c : cases) {
        engine::PictureSteps picture;
        const std::string out = convert(*c.source, presets::Mp4, 4, c.name, picture);
        ASSERT_FALSE(out.empty()) << c.name;
        EXPECT_EQ(picture.croppedHeight, c.croppedHeight) << c.name;
        EXPECT_EQ(picture.scan, Scan::Progressive) << c.name;
        EXPECT_EQ(picture.fields, Fields::Untouched) << c.name;
        const Probed p = probe(out);
        const ProbedStream* v = p.first("video");
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(v->integer("width"), c.width) << c.name;
        EXPECT_EQ(v->integer("height"), c.height) << c.name;
        // Nothing black left at the edges, and all of the picture there.
        EXPECT_EQ(picturedArea(out), (Rect{c.width, c.height, 0, 0})) << c.name;
    }
}

// The bars are found in the pictures of the file's own size, and cut from those alone: the
// smaller part, which has none, is taken whole (the crop once failed the whole job on it).
TEST_F(Footage, AFileThatChangesSizeIsCroppedWhereItHasBars) {
    engine::PictureSteps picture;
    const std::string out = convert(joined_, presets::Mp4, 4, "joined", picture);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(picture.croppedHeight, 272);
    const Probed p = probe(out);
    const ProbedStream* v = p.first("video");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->integer("width"), 640);
    EXPECT_EQ(v->integer("height"), 272);
    EXPECT_EQ(pictureTimes(out).size(), 200u) << "every picture of both parts";
}

TEST_F(Footage, AProgressiveSourceIsTakenAsItIs) {
    engine::PictureSteps picture;
    const std::string out = convert(progressive_, presets::Mp4, 4, "progressive", picture);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(picture.scan, Scan::Progressive);
    EXPECT_EQ(picture.fields, Fields::Untouched);
    EXPECT_EQ(picture.croppedWidth, 0);
    const Probed p = probe(out);
    const ProbedStream* v = p.first("video");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->integer("width"), 160);
    EXPECT_EQ(v->integer("height"), 120);
    EXPECT_EQ(v->get("field_order"), "progressive");
}

}  // namespace
}  // namespace pellucor::test
