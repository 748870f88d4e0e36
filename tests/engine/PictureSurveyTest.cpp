// What the planner makes of a source's scan and black bars: the rules over sampled pictures
// (interlaced or not, which field first, which bars), and the plan that follows from them for
// each kind of output (deinterlaced, kept interlaced, 16:9 DVD, cropped or not).
#include "engine/plan/JobPlanner.h"
#include "engine/plan/PictureSurvey.h"

#include <gtest/gtest.h>

#include <functional>

namespace pellucor::engine {
namespace {

// Samples in which the decoder's flags decide: of pictures looked at, interlaced carry the
// interlaced flag and topFirst the top-first flag, with no judged counts set. flagged(96, 96, 0)
// is every picture interlaced and none top first, which the survey reads as bottom first.
PictureSamples flagged(int pictures, int interlaced, int topFirst) {
    PictureSamples s;
    // Eight samples, the count that dvTape's eight areas later match; pictures counts what was
    // looked at across them.
    s.samples = 8;
    s.pictures = pictures;
    s.flaggedInterlaced = interlaced;
    s.flaggedTopFirst = topFirst;
    return s;
}

// Samples judged picture by picture, as idet would: counts of top first, bottom first, progressive
// and undetermined, with pictures as their sum, so the four cover every picture looked at.
PictureSamples judged(int tff, int bff, int progressive, int undetermined) {
    PictureSamples s;
    s.samples = 8;
    s.pictures = tff + bff + progressive + undetermined;
    s.topFirst = tff;
    s.bottomFirst = bff;
    s.progressive = progressive;
    s.undetermined = undetermined;
    return s;
}

// Each row gives an optional order from the header and optional samples, and expects the order
// found and how it was reached. The header wins outright; flags on every picture decide next; only
// then do the judged counts.
TEST(PictureSurvey, ScanComesFromTheHeaderThenTheFlagsThenThePictures) {
    struct Case {
        const char* name;
        std::optional<FieldOrder> declared;
        std::optional<PictureSamples> samples;
        FieldOrder order;
        // fromPictures is true when the survey went to the judged counts, even when they then
        // decided nothing; undetermined means the order was left progressive for lack of evidence.
        bool fromPictures, mixed, undetermined;
    } cases[] = {
        {"the header's order wins over pictures that say otherwise", FieldOrder::TopFirst, judged(0, 90, 0, 6),
         FieldOrder::TopFirst, false, false, false},
        {"a header saying progressive is believed", FieldOrder::Progressive, judged(90, 0, 0, 6),
         FieldOrder::Progressive, false, false, false},
        {"DV: the decoder flags every picture interlaced, bottom first", std::nullopt, flagged(96, 96, 0),
         FieldOrder::BottomFirst, false, false, false},
        {"flags on a few pictures only do not decide", std::nullopt, flagged(96, 10, 10), FieldOrder::Progressive, true,
         false, true},
        {"no flags: idet sees top field first", std::nullopt, judged(80, 2, 0, 14), FieldOrder::TopFirst, true, false,
         false},
        {"no flags: idet sees bottom field first", std::nullopt, judged(3, 70, 1, 22), FieldOrder::BottomFirst, true,
         false, false},
        {"no flags: idet sees progressive", std::nullopt, judged(1, 0, 90, 5), FieldOrder::Progressive, true, false,
         false},
        {"half and half is mixed, and taken as interlaced", std::nullopt, judged(40, 0, 40, 16), FieldOrder::TopFirst,
         true, true, false},
        {"one in four interlaced is still progressive", std::nullopt, judged(20, 0, 60, 16), FieldOrder::Progressive,
         true, false, false},
        {"a still picture tells nothing: left as it is", std::nullopt, judged(3, 0, 2, 91), FieldOrder::Progressive,
         true, false, true},
        {"not sampled: left as it is", std::nullopt, std::nullopt, FieldOrder::Progressive, false, false, true},
    };
    // Worked rows: judged(40, 0, 40, 16) has 40 of 96 interlaced and is mixed, taken as top first;
    // judged(20, 0, 60, 16) has 20 of 96 and stays progressive; judged(3, 0, 2, 91) is mostly
    // undetermined and decides nothing.
    for (const auto& c : cases) {
        // Only the scan inputs are set; findScan reads declaredFields and samples here.
        SourceFacts source;
        source.hasVideo = true;
        source.declaredFields = c.declared;
        source.samples = c.samples;
        const ScanFinding found = findScan(source);
        EXPECT_EQ(found.order, c.order) << c.name;
        EXPECT_EQ(found.fromPictures, c.fromPictures) << c.name;
        EXPECT_EQ(found.mixed, c.mixed) << c.name;
        EXPECT_EQ(found.undetermined, c.undetermined) << c.name;
    }
}

// A source with one sample per area given: samples is the number of areas, so a single area is a
// single sample, as in the "not enough" row.
SourceFacts sampledAreas(int width, int height, std::vector<PictureRect> areas) {
    SourceFacts s;
    s.hasVideo = true;
    s.width = width;
    s.height = height;
    PictureSamples samples;
    samples.samples = static_cast<int>(areas.size());
    samples.areas = std::move(areas);
    s.samples = samples;
    return s;
}

// findCrop crops only bars that every usable sample shows: black samples count for nothing, the
// union of the rest is taken with its rows widened to multiples of four, and too few usable
// samples, thin edges or a small area give no crop.
TEST(PictureSurvey, CropsOnlyTheBarsEverySampleShows) {
    // x, y, width, height: 104 rows of bar above and below, 104 + 272 + 104 = 480.
    const PictureRect film{0, 104, 640, 272};  // a 2.35:1 film in a 4:3 frame
    // An all-zero rect is a sample with no picture in it, e.g. a frame of a fade.
    const PictureRect black{};
    // Union row worked: the samples reach from row 103 down to rows 373 and 376; the top widens to
    // 100, the bottom 376 is already a multiple of four, so y 100 and height 276; columns 2 to 639
    // stay the full 640. With 3 black of 5 samples, nothing is decided.
    struct Case {
        const char* name;
        SourceFacts source;
        std::optional<PictureRect> crop;
    } cases[] = {
        {"letterboxed film", sampledAreas(640, 480, {film, film, film, film, film, film, film, film}), film},
        {"a black sample (a fade) counts for nothing",
         sampledAreas(640, 480, {black, black, film, film, film, film, film, film}), film},
        {"a dark scene shows less, the others show the whole film",
         sampledAreas(640, 480, {{40, 160, 500, 120}, film, film, film, film, film, film, film}), film},
        {"the union of all samples, widened to rows in fours; two dark columns are no bars",
         sampledAreas(640, 480, {{3, 103, 636, 270}, {2, 106, 637, 270}}), PictureRect{0, 100, 640, 276}},
        {"a fade from black over a full picture keeps all of it",
         sampledAreas(640, 480, {black, {200, 180, 240, 120}, {60, 40, 520, 400}, {0, 0, 640, 480}}), std::nullopt},
        {"thin dark edges (DV's 8 columns) are left", sampledAreas(720, 576, {{8, 0, 704, 576}, {8, 0, 704, 576}}),
         std::nullopt},
        {"pillarbox: 4:3 in a 16:9 frame", sampledAreas(1280, 720, {{160, 0, 960, 720}, {160, 0, 960, 720}}),
         PictureRect{160, 0, 960, 720}},
        {"a lamp in the night in every sample is not a picture's edge",
         sampledAreas(640, 480, {{300, 200, 40, 40}, {300, 200, 40, 40}, {300, 200, 40, 40}}), std::nullopt},
        {"mostly black samples decide nothing", sampledAreas(640, 480, {black, black, black, film, film}),
         std::nullopt},
        {"one sample is not enough", sampledAreas(640, 480, {film}), std::nullopt},
        {"nothing sampled, nothing cropped",
         [] {
             SourceFacts s;
             s.hasVideo = true;
             s.width = 640;
             s.height = 480;
             return s;
         }(),
         std::nullopt},
    };
    // EXPECT_EQ on optionals compares presence, then the rect.
    for (const auto& c : cases) EXPECT_EQ(findCrop(c.source), c.crop) << c.name;
}

// CROP defaults to on; "Off" or "0" turns it off, names and values are matched without regard to
// surrounding spaces or letter case, and the last CROP wins.
TEST(PictureSurvey, CropParameterTurnsItOff) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> params;
        bool wanted;
    } cases[] = {
        {{}, true},
        {{{"CROP", "Automatic"}}, true},
        {{{"CROP", "Off"}}, false},
        {{{" crop ", " off "}}, false},
        {{{"CROP", "0"}}, false},
        {{{"CROP", "Off"}, {"CROP", "Automatic"}}, true},  // the last one wins, as for every parameter
    };
    for (const auto& c : cases) {
        JobRequest r;
        r.params = c.params;
        // Labels the row with the last value given, or "none" for the empty list.
        EXPECT_EQ(cropWanted(r), c.wanted) << (c.params.empty() ? "none" : c.params.back().second);
    }
}

// A DV camcorder tape captured to AVI: 720x576, pixels 64:45 (16:9), 25 interlaced frames/s,
// bottom field first, flagged by the decoder.
SourceFacts dvTape() {
    // 64:45 pixels make 720 columns display as 720 × 64 / 45 = 1024, and 1024x576 is 16:9.
    SourceFacts s;
    s.hasVideo = s.hasAudio = true;
    s.width = 720;
    s.height = 576;
    s.sampleAspect = {64, 45};
    s.frameRate = {25, 1};
    s.timeBase = {1, 25};
    s.sampleRate = 48000;
    s.channels = 2;
    // All 96 flagged interlaced, none top first: bottom first from the flags; the eight full-frame
    // areas give no crop.
    PictureSamples samples = flagged(96, 96, 0);
    samples.areas.assign(8, PictureRect{0, 0, 720, 576});
    s.samples = samples;
    return s;
}

// A capture card's file: 640x480 at 29.97, no flags, idet sees top field first; and a
// progressive 4:3 DVD rip with a 2.35:1 film between bars.
SourceFacts tvCapture() {
    // Built on dvTape so the sound facts carry over; the video facts are replaced.
    SourceFacts s = dvTape();
    s.width = 640;
    s.height = 480;
    s.sampleAspect = {1, 1};
    s.frameRate = {30000, 1001};
    // The time base is the reciprocal of the frame rate, one tick per frame.
    s.timeBase = {1001, 30000};
    // No flags, so the judged counts decide: 90 top first of 96.
    PictureSamples samples = judged(90, 0, 0, 6);
    samples.areas.assign(8, PictureRect{0, 0, 640, 480});
    s.samples = samples;
    return s;
}

// Built on tvCapture, then 25 fps, judged progressive, and every sample showing the 2.35:1 film
// between bars.
SourceFacts letterboxedRip() {
    SourceFacts s = tvCapture();
    s.frameRate = {25, 1};
    s.timeBase = {1, 25};
    PictureSamples samples = judged(0, 0, 90, 6);
    samples.areas.assign(8, PictureRect{0, 104, 640, 272});
    s.samples = samples;
    return s;
}

// A Standard MPEG request whose container follows the file's extension.
JobRequest job(const std::string& file, std::vector<std::pair<std::string, std::string>> params) {
    JobRequest r;
    r.Output_Format = Format_IndStr_Standard_MPEG;
    r.Output_File_Name = file;
    r.params = std::move(params);
    return r;
}

// The parameters the presets write (settings/Presets).
const std::vector<std::pair<std::string, std::string>> kDvdPal{
    {"OUTPUT_FORMAT", "MPEG2"}, {"CONSTRAINT", "PAL"}, {"WIDTH", "720"}, {"HEIGHT", "576"}, {"ASPECT_RATIO", "1:1"}};
// NTSC DVD: as kDvdPal at 720x480.
const std::vector<std::pair<std::string, std::string>> kDvdNtsc{
    {"OUTPUT_FORMAT", "MPEG2"}, {"CONSTRAINT", "NTSC"}, {"WIDTH", "720"}, {"HEIGHT", "480"}, {"ASPECT_RATIO", "1:1"}};
// PAL SVCD: 480x576 on the same MPEG-2 PAL settings.
const std::vector<std::pair<std::string, std::string>> kSvcdPal{
    {"OUTPUT_FORMAT", "MPEG2"}, {"CONSTRAINT", "PAL"}, {"WIDTH", "480"}, {"HEIGHT", "576"}, {"ASPECT_RATIO", "1:1"}};
// H.264 under "At most": 1280x720 and 60 fps are ceilings, not fixed values, as the
// letterboxed-rip row shows by keeping 640x272.
const std::vector<std::pair<std::string, std::string>> kH264{{"OUTPUT_FORMAT", "H264"}, {"CONSTRAINT", "At most"},
                                                             {"WIDTH", "1280"},         {"HEIGHT", "720"},
                                                             {"FRAMERATE", "60"},       {"ASPECT_RATIO", "1:1"}};

// Each row plans a job from a request and source facts and checks what becomes of fields, pixel
// shape and bars: interlaced sources keep their fields on the disc formats and are deinterlaced
// for H.264, and cropping follows findCrop unless CROP is off.
TEST(PictureSurvey, PlansWhatBecomesOfFieldsAndBars) {
    using Scan = PictureSteps::Scan;
    using Fields = PictureSteps::Fields;
    struct Case {
        const char* name;
        JobRequest request;
        SourceFacts source;
        std::function<void(const JobPlan&)> check;
    } cases[] = {
        {"DV onto DVD PAL: the same raster, 16:9, fields kept bottom first", job("d.mpeg", kDvdPal), dvTape(),
         [](const JobPlan& p) {
             EXPECT_EQ(p.container.muxer, Muxer::Dvd);
             // The DV raster already matches DVD PAL, so no scaling and no bars.
             EXPECT_EQ(p.video.width, 720);
             EXPECT_EQ(p.video.height, 576);
             EXPECT_EQ(p.video.sampleAspect, (Fraction{64, 45}));
             EXPECT_EQ(p.video.picture, (PictureRect{0, 0, 720, 576}));
             EXPECT_EQ(p.video.fields, FieldOrder::BottomFirst);
             EXPECT_FALSE(p.video.deinterlace);
             // scan records what the source was, fields what the plan does with it.
             EXPECT_EQ(p.pictureSteps.scan, Scan::BottomFieldFirst);
             EXPECT_EQ(p.pictureSteps.fields, Fields::KeptInterlaced);
             EXPECT_TRUE(p.pictureSteps.wideDisc);
         }},
        {"DV onto DVD NTSC: 16:9, scaled field by field", job("d.mpeg", kDvdNtsc), dvTape(),
         [](const JobPlan& p) {
             // 720 × 32 / 27 = 853.3, and 853.3 / 480 = 16 / 9: the NTSC 16:9 shape.
             EXPECT_EQ(p.video.sampleAspect, (Fraction{32, 27}));
             EXPECT_EQ(p.video.picture, (PictureRect{0, 0, 720, 480}));
             EXPECT_EQ(p.video.fields, FieldOrder::BottomFirst);
         }},
        {"DV onto SVCD: letterboxed into 4:3, fields kept, bars in rows of four", job("s.mpeg", kSvcdPal), dvTape(),
         [](const JobPlan& p) {
             EXPECT_EQ(p.container.muxer, Muxer::Svcd);
             // SVCD's 4:3 pixels: 480 × 8 / 5 = 768, 768 / 576 = 4 / 3, so the 16:9 picture is
             // letterboxed inside it.
             EXPECT_EQ(p.video.sampleAspect, (Fraction{8, 5}));
             // Picture height and top come in rows of four, and the picture is shorter than the
             // frame.
             EXPECT_EQ(p.video.picture.height % 4, 0);
             EXPECT_EQ(p.video.picture.y % 4, 0);
             EXPECT_LT(p.video.picture.height, 576);
             EXPECT_EQ(p.video.fields, FieldOrder::BottomFirst);
             EXPECT_FALSE(p.pictureSteps.wideDisc);
         }},
        {"DV to H.264: deinterlaced, one picture per frame", job("a.mp4", kH264), dvTape(),
         [](const JobPlan& p) {
             // Deinterlaced for H.264: sourceFields keeps the source's order while fields becomes
             // progressive, and the rate stays 25, one picture per frame.
             EXPECT_TRUE(p.video.deinterlace);
             EXPECT_EQ(p.video.sourceFields, FieldOrder::BottomFirst);
             EXPECT_EQ(p.video.fields, FieldOrder::Progressive);
             EXPECT_EQ(p.video.frameRate, (Fraction{25, 1}));
             EXPECT_EQ(p.pictureSteps.fields, Fields::Deinterlaced);
         }},
        {"a capture card's file to H.264: found top first in the pictures, deinterlaced", job("a.mp4", kH264),
         tvCapture(),
         [](const JobPlan& p) {
             EXPECT_TRUE(p.video.deinterlace);
             EXPECT_EQ(p.video.sourceFields, FieldOrder::TopFirst);
             EXPECT_EQ(p.pictureSteps.scan, Scan::TopFieldFirst);
             // The order came from judged pictures, not from flags or a header.
             EXPECT_TRUE(p.pictureSteps.fromPictures);
         }},
        {"a capture card's file onto DVD NTSC: 4:3, fields kept top first", job("d.mpeg", kDvdNtsc), tvCapture(),
         [](const JobPlan& p) {
             // 720 × 8 / 9 = 640, and 640 / 480 is 4:3: the capture fills a 4:3 NTSC DVD with no
             // wide flag.
             EXPECT_EQ(p.video.sampleAspect, (Fraction{8, 9}));
             EXPECT_EQ(p.video.fields, FieldOrder::TopFirst);
             EXPECT_FALSE(p.pictureSteps.wideDisc);
         }},
        {"a letterboxed rip to H.264: the film alone, at its own shape", job("a.mp4", kH264), letterboxedRip(),
         [](const JobPlan& p) {
             // Cropped to the film and not enlarged: 640x272 is within the 1280x720 ceiling.
             EXPECT_EQ(p.video.crop, (PictureRect{0, 104, 640, 272}));
             EXPECT_EQ(p.video.width, 640);
             EXPECT_EQ(p.video.height, 272);
             EXPECT_FALSE(p.video.deinterlace);
             EXPECT_EQ(p.pictureSteps.scan, Scan::Progressive);
             EXPECT_EQ(p.pictureSteps.croppedWidth, 640);
             EXPECT_EQ(p.pictureSteps.croppedHeight, 272);
         }},
        {"CROP Off keeps the bars",
         [] {
             // CROP Off is appended after the preset's parameters, none of which is CROP.
             JobRequest r = job("a.mp4", kH264);
             r.params.emplace_back("CROP", "Off");
             return r;
         }(),
         letterboxedRip(),
         [](const JobPlan& p) {
             // No crop (width 0) leaves all 480 rows.
             EXPECT_EQ(p.video.crop.width, 0);
             EXPECT_EQ(p.video.height, 480);
             EXPECT_EQ(p.pictureSteps.croppedWidth, 0);
         }},
        {"a letterboxed rip onto a DVD: the cropped film is wide, so a 16:9 DVD", job("d.mpeg", kDvdPal),
         letterboxedRip(),
         [](const JobPlan& p) {
             // Cropped first; the wide film then picks a 16:9 DVD, 64:45 pixels.
             EXPECT_EQ(p.video.crop, (PictureRect{0, 104, 640, 272}));
             EXPECT_EQ(p.video.sampleAspect, (Fraction{64, 45}));
             EXPECT_LT(p.video.picture.height, 576);  // 2.35:1 is wider still than 16:9
             EXPECT_EQ(p.video.fields, FieldOrder::Progressive);
         }},
        {"a progressive source without bars is taken as it is", job("a.mp4", kH264),
         [] {
             // letterboxedRip always sets samples, so the optional holds a value here; every area
             // now is the full frame.
             SourceFacts s = letterboxedRip();
             s.samples->areas.assign(8, PictureRect{0, 0, 640, 480});
             return s;
         }(),
         [](const JobPlan& p) {
             EXPECT_FALSE(p.video.deinterlace);
             EXPECT_EQ(p.video.crop.width, 0);
             EXPECT_EQ(p.video.fields, FieldOrder::Progressive);
             EXPECT_EQ(p.pictureSteps.fields, Fields::Untouched);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(planJob(c.request, c.source));
    }
}

}  // namespace
}  // namespace pellucor::engine
