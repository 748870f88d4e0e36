// The planner's reading of parameter texts, without running FFmpeg: numbers whatever the
// locale, exact frame rates, containers by extension, disc multiplexes, fallbacks to values
// the encoders accept, pictures that keep their shape, and the drop/repeat timeline.
#include "engine/plan/AudioChoice.h"
#include "engine/plan/JobPlanner.h"
#include "engine/EngineError.h"
#include "engine/flow/FrameTimeline.h"
#include "engine/plan/NumberText.h"
#include "engine/plan/PictureShape.h"
#include "engine/plan/PictureTiming.h"
#include "engine/plan/VideoChoice.h"
#include "engine/plan/WmvSettings.h"

#include <gtest/gtest.h>

#include <functional>

namespace pellucor::engine {
namespace {

// parseDecimal reads a plain decimal with '.' or ',' as separator whatever the locale: surrounding
// spaces, a sign and a bare leading separator are accepted; empty text, letters, a second
// separator of either kind, a lone separator and exponents give nullopt.
TEST(NumberText, DecimalsReadWithEitherSeparator) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"29.97", 29.97},
        {"29,97", 29.97},
        {" 25 ", 25.0},
        {"0.5", 0.5},
        {".5", 0.5},
        {"-2.5", -2.5},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1,2.3", std::nullopt},
        {"12a", std::nullopt},
        {".", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        [&] {  // an ASSERT ends this case only
            const auto got = parseDecimal(c.text);
            // Presence first, so neither optional is dereferenced unless both hold a value.
            ASSERT_EQ(got.has_value(), c.value.has_value()) << "'" << c.text << "'";
            if (got) {
                // DOUBLE_EQ allows a few units in the last place, so "29,97" must read to the same
                // double as "29.97".
                EXPECT_DOUBLE_EQ(*got, *c.value) << "'" << c.text << "'";
            }
        }();
    }
}

TEST(NumberText, FrameRateTextsBecomeExactFractions) {
    struct Case {
        const char* text;
        std::optional<Fraction> rate;
    } cases[] = {
        {"29.97", Fraction{30000, 1001}},
        {"29,97", Fraction{30000, 1001}},
        {"23.979", Fraction{24000, 1001}},
        {"23.976", Fraction{24000, 1001}},
        {"59.94", Fraction{60000, 1001}},
        {"25", Fraction{25, 1}},
        {"30", Fraction{30, 1}},
        {"12.5", Fraction{25, 2}},
        {"0", std::nullopt},
        {"", std::nullopt},
        {"fast", std::nullopt},
        {"-25", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseFrameRate(c.text), c.rate) << "'" << c.text << "'";
}

// Ratios are read with ':' or '/' or as one decimal, turned into integers and reduced: "2.21:1" →
// 221/100; "1.85" → 185/100 → 37/20 by the common factor 5; "8:6" → 4/3; a zero second term gives
// nullopt.
TEST(NumberText, RatiosReduce) {
    struct Case {
        const char* text;
        std::optional<Fraction> ratio;
    } cases[] = {
        {"4:3", Fraction{4, 3}}, {"16:9", Fraction{16, 9}}, {"2.21:1", Fraction{221, 100}}, {"1:1", Fraction{1, 1}},
        {"8:6", Fraction{4, 3}}, {"16/9", Fraction{16, 9}}, {"1.85", Fraction{37, 20}},     {"", std::nullopt},
        {"4:0", std::nullopt},   {"wide", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseRatio(c.text), c.ratio) << "'" << c.text << "'";
}

// parseWmaFormat reads a WMA format label: the kbps figure × 1000 (0 for a quality VBR), the kHz
// figure as the rate it names (44 → 44100, 22 and 22.05 → 22050, 48 → 48000, 8 → 8000), and mono,
// stereo or 5.1 as 1, 2 or 6 channels; a label without these parts gives nullopt.
TEST(WmaFormatText, NamesRateChannelsAndBitRate) {
    struct Case {
        const char* text;
        std::int64_t bitRate;
        int rate, channels;
        bool parsed;
    } cases[] = {
        {"128 kbps, 44 kHz, stereo CBR", 128000, 44100, 2, true},
        {"  64 kbps, 22.05 kHz, mono CBR", 64000, 22050, 1, true},
        {"32 kbps, 22 kHz, mono CBR", 32000, 22050, 1, true},
        {"192 kbps, 48 kHz, stereo CBR", 192000, 48000, 2, true},
        {"Quality 90, 44 kHz, stereo VBR", 0, 44100, 2, true},
        {"5 kbps, 8 kHz, mono CBR", 5000, 8000, 1, true},
        {"440 kbps, 48 kHz, 5.1 channel 24 bit CBR", 440000, 48000, 6, true},
        {"", 0, 0, 0, false},
        {"high quality", 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        [&] {  // an ASSERT ends this case only
            const auto f = parseWmaFormat(c.text);
            ASSERT_EQ(f.has_value(), c.parsed) << "'" << c.text << "'";
            // Nothing more to check for the rows that must not parse.
            if (!f) return;
            EXPECT_EQ(f->bitRate, c.bitRate) << "'" << c.text << "'";
            EXPECT_EQ(f->sampleRate, c.rate) << "'" << c.text << "'";
            EXPECT_EQ(f->channels, c.channels) << "'" << c.text << "'";
        }();
    }
}

// A constant-rate plan: the frame rate, then whatever useConstantRate sets from it.
VideoPlan constantRate(Fraction rate) {
    VideoPlan v;
    v.frameRate = rate;
    useConstantRate(v);
    return v;
}

// A plan that keeps the source's timing in ticks of timeBase, with an optional ceiling; a default
// Fraction is no ceiling.
VideoPlan sourceTimed(Fraction timeBase, Fraction ceiling) {
    VideoPlan v;
    v.timing = Timing::Source;
    v.timeBase = timeBase;
    v.ceiling = ceiling;
    return v;
}

TEST(FrameTimeline, PlacesEachSourceFrameAsTheTimingSays) {
    // Source frame times in; the output pictures each source frame fills out, as {first, count}
    // per arrival (for the frame held until then), then at finish.
    using Run = FrameTimeline::Run;
    // Worked rows: from 25 to 50, each arrival 0.04 s later places the held frame for 0.04 × 50 =
    // 2 pictures; a first frame at 0.2 s pads 0.2 × 25 = 5 pictures of it at once; a gap of 0.4 s
    // holds the frame for 10.
    struct Case {
        const char* name;
        VideoPlan plan;
        std::vector<double> times;
        double end;
        std::vector<Run> runs;
    } cases[] = {
        {"same rate", constantRate({25, 1}), {0.0, 0.04, 0.08}, 0.12, {{0, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {"25 to 50 repeats every frame",
         constantRate({50, 1}),
         {0.0, 0.04, 0.08},
         0.12,
         {{0, 0}, {0, 2}, {2, 2}, {4, 2}}},
        {"50 to 25 drops every second frame",
         constantRate({25, 1}),
         {0.0, 0.02, 0.04, 0.06},
         0.08,
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
        {"late start is padded with the first picture",
         constantRate({25, 1}),
         {0.2, 0.24},
         0.28,
         {{0, 5}, {5, 1}, {6, 1}}},
        {"a gap repeats the frame before it", constantRate({25, 1}), {0.0, 0.4}, 0.44, {{0, 0}, {0, 10}, {10, 1}}},
        {"timestamps going back drop the frame",
         constantRate({25, 1}),
         {0.0, 0.04, 0.02},
         0.08,
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {"a single short frame still gives one frame", constantRate({25, 1}), {0.0}, 0.001, {{0, 0}, {0, 1}}},
        {"source timing keeps every time, uneven gaps too",
         sourceTimed({1, 60}, {}),
         {0.0, 2 / 60.0, 5 / 60.0, 9 / 60.0},
         0.2,
         {{0, 0}, {0, 1}, {2, 1}, {5, 1}, {9, 1}}},
        {"source timing starts the output at 0", sourceTimed({1, 25}, {}), {0.2, 0.24}, 0.28, {{0, 0}, {0, 1}, {6, 1}}},
        {"a ceiling of 30 keeps every second frame of 60",
         sourceTimed({1, 60}, {30, 1}),
         {0.0, 1 / 60.0, 2 / 60.0, 3 / 60.0, 4 / 60.0},
         5 / 60.0,
         {{0, 0}, {0, 1}, {0, 0}, {2, 1}, {0, 0}, {4, 1}}},
        {"30 a second in whole milliseconds is within a ceiling of 30",
         sourceTimed({1, 1000}, {30, 1}),
         {0.0, 0.033, 0.067, 0.1},
         0.133,
         {{0, 0}, {0, 1}, {33, 1}, {67, 1}, {100, 1}}},
        {"source timing drops a frame whose time goes back",
         sourceTimed({1, 25}, {}),
         {0.0, 0.08, 0.04},
         0.12,
         {{0, 0}, {0, 1}, {2, 1}, {0, 0}}},
        {"source timing of a single frame gives one frame", sourceTimed({1, 25}, {}), {0.5}, 0.54, {{0, 0}, {0, 1}}},
    };
    // Source-timed rows place frames at their tick: 2/60, 5/60 and 9/60 at 1/60 land at 2, 5 and
    // 9; the first frame is moved to tick 0 while later ones keep their own, 0.24 × 25 = 6; a
    // ceiling of 30 over 60 gives an empty run for every second frame; 33 and 34 ms gaps pass a 30
    // fps ceiling.
    for (const auto& c : cases) {
        // A fresh timeline per row, so no held frame carries over.
        FrameTimeline timeline(c.plan);
        std::vector<Run> got;
        // arrive returns the run for the frame held until now, so the first arrival places nothing
        // unless the start needs padding.
        for (double t : c.times) got.push_back(timeline.arrive(t));
        // finish places the last held frame up to end; a frame shorter than one picture still gets
        // one.
        got.push_back(timeline.finish(c.end));
        // Counts must match before runs are compared index by index.
        ASSERT_EQ(got.size(), c.runs.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            // An empty run places nothing: where it would have started does not matter.
            EXPECT_EQ(got[i].count, c.runs[i].count) << c.name << ", run " << i;
            if (c.runs[i].count) {
                EXPECT_EQ(got[i].first, c.runs[i].first) << c.name << ", run " << i;
            }
        }
    }
}

// fitPicture returns where the source's picture sits in a w×h frame of sar-shaped pixels so its
// display shape is kept, centred between bars. 160x120 into square 720x480: 480 high is 640 wide,
// x = (720 - 640) / 2 = 40; into 640x480 of 4:3 pixels a 4:3 picture needs 480 stored columns, x =
// 80.
TEST(PictureFit, KeepsTheSourceShapeWithBars) {
    // Anamorphic DV: 720 × 10 / 11 = 654.5 displayed by 480; at 640 wide that is 640 × 480 / 654.5
    // = 469.3 rows, planned as 468, y = (480 - 468) / 2 = 6.
    struct Case {
        const char* name;
        int srcW, srcH;
        Fraction srcSar;
        int w, h;
        Fraction sar;
        PictureRect expect;
    } cases[] = {
        {"same shape fills", 160, 120, {1, 1}, 640, 480, {1, 1}, {0, 0, 640, 480}},
        {"4:3 into square 720x480 is pillarboxed", 160, 120, {1, 1}, 720, 480, {1, 1}, {40, 0, 640, 480}},
        {"16:9 into 4:3 is letterboxed", 320, 180, {1, 1}, 640, 480, {1, 1}, {0, 60, 640, 360}},
        {"4:3 into a 4:3 DVD frame fills", 160, 120, {1, 1}, 720, 480, {8, 9}, {0, 0, 720, 480}},
        {"4:3 into a 16:9 frame of 4:3 pixels", 160, 120, {1, 1}, 640, 480, {4, 3}, {80, 0, 480, 480}},
        {"anamorphic DV keeps its display shape", 720, 480, {10, 11}, 640, 480, {1, 1}, {0, 6, 640, 468}},
    };
    for (const auto& c : cases) EXPECT_EQ(fitPicture(c.srcW, c.srcH, c.srcSar, c.w, c.h, c.sar), c.expect) << c.name;
}

// legalAudio replaces each value a muxer and codec refuse with the nearest they accept, and notes
// is non-empty whenever something changed, except PCM in MOV, where only the byte order changes
// and no note is written.
TEST(AudioChoice, RefusedValuesBecomeTheNearestAccepted) {
    // Worked rows: MP2 at 22.05 kHz tops out at 160 kbit/s; 200 kbit/s at 44.1 kHz goes to 192;
    // WMA is held to 48 kHz at most and 24 kbit/s at least; AAC at 8000 Hz mono is held to 48000
    // bit/s, six bits per sample.
    struct Case {
        const char* name;
        Muxer muxer;
        AudioPlan wanted;
        AudioCodec codec;
        int rate, channels;
        std::int64_t bitRate;
        bool noted;
    } cases[] = {
        {"MP3 in FLV at 48 kHz",
         Muxer::Flv,
         {AudioCodec::Mp3, 48000, 2, 128000},
         AudioCodec::Mp3,
         44100,
         2,
         128000,
         true},
        {"MP3 in FLV at 16 kHz",
         Muxer::Flv,
         {AudioCodec::Mp3, 16000, 2, 64000},
         AudioCodec::Mp3,
         11025,
         2,
         64000,
         true},
        {"MP2 at 22.05 kHz keeps to 160 kbit/s",
         Muxer::Mpeg,
         {AudioCodec::Mp2, 22050, 2, 224000},
         AudioCodec::Mp2,
         22050,
         2,
         160000,
         true},
        {"MP2 odd bit rate", Muxer::Mpeg, {AudioCodec::Mp2, 44100, 2, 200000}, AudioCodec::Mp2, 44100, 2, 192000, true},
        {"MP2 in FLV becomes MP3",
         Muxer::Flv,
         {AudioCodec::Mp2, 44100, 2, 128000},
         AudioCodec::Mp3,
         44100,
         2,
         128000,
         true},
        {"PCM in MP4 becomes AAC",
         Muxer::Mp4,
         {AudioCodec::PcmS16le, 48000, 2, 128000},
         AudioCodec::Aac,
         48000,
         2,
         128000,
         true},
        {"MP2 in MP4 becomes MP3",
         Muxer::Mp4,
         {AudioCodec::Mp2, 44100, 2, 224000},
         AudioCodec::Mp3,
         44100,
         2,
         224000,
         true},
        {"PCM in MOV is big-endian, no note",
         Muxer::Mov,
         {AudioCodec::PcmS16le, 44100, 2, 0},
         AudioCodec::PcmS16be,
         44100,
         2,
         0,
         false},
        {"PCM in an MPEG-1 system stream becomes MP2",
         Muxer::Mpeg,
         {AudioCodec::PcmS16le, 44100, 2, 224000},
         AudioCodec::Mp2,
         44100,
         2,
         224000,
         true},
        {"WMA above 48 kHz",
         Muxer::Asf,
         {AudioCodec::Wmav2, 96000, 2, 128000},
         AudioCodec::Wmav2,
         48000,
         2,
         128000,
         true},
        {"WMA below 24 kbit/s",
         Muxer::Asf,
         {AudioCodec::Wmav2, 22050, 1, 5000},
         AudioCodec::Wmav2,
         22050,
         1,
         24000,
         true},
        {"six channels become two",
         Muxer::Asf,
         {AudioCodec::Wmav2, 48000, 6, 192000},
         AudioCodec::Wmav2,
         48000,
         2,
         192000,
         true},
        {"AC3 at 22.05 kHz", Muxer::Mp4, {AudioCodec::Ac3, 22050, 2, 192000}, AudioCodec::Ac3, 32000, 2, 192000, true},
        {"AAC bit rate capped by the frame size",
         Muxer::Mp4,
         {AudioCodec::Aac, 8000, 1, 320000},
         AudioCodec::Aac,
         8000,
         1,
         48000,
         true},
        {"accepted values stay",
         Muxer::Mp4,
         {AudioCodec::Aac, 48000, 2, 128000},
         AudioCodec::Aac,
         48000,
         2,
         128000,
         false},
    };
    for (const auto& c : cases) {
        // Starts empty for each row, so the check below sees only this row's notes.
        std::vector<std::string> notes;
        const AudioPlan got = legalAudio(c.muxer, nullptr, c.wanted, notes);
        EXPECT_EQ(got.codec, c.codec) << c.name;
        EXPECT_EQ(got.sampleRate, c.rate) << c.name;
        EXPECT_EQ(got.channels, c.channels) << c.name;
        EXPECT_EQ(got.bitRate, c.bitRate) << c.name;
        // Only whether a note was written is checked, not its text.
        EXPECT_EQ(!notes.empty(), c.noted) << c.name;
    }
}

// A source like the test fixtures: 160x120, 25 frames/s, 44.1 kHz stereo.
SourceFacts clip() {
    // The base for the other sources here; anamorphic() and sized() change only the frame and its
    // timing.
    SourceFacts s;
    s.hasVideo = s.hasAudio = true;
    s.width = 160;
    s.height = 120;
    s.frameRate = {25, 1};
    s.timeBase = {1, 25};
    s.sampleRate = 44100;
    s.channels = 2;
    return s;
}

// A DVD copy of a 16:9 film: 720x576 pixels each 64:45 wide, 25 frames/s.
SourceFacts anamorphic() {
    // 720 × 64 / 45 = 1024 displayed columns, and 1024x576 is 16:9; rows expect FLV and WMV to
    // write it square at that size.
    SourceFacts s = clip();
    s.width = 720;
    s.height = 576;
    s.sampleAspect = {64, 45};
    return s;
}

// clip() with another frame, and the rate and time base left at 25 fps unless given.
SourceFacts sized(int width, int height, Fraction rate = {25, 1}, Fraction timeBase = {1, 25}) {
    SourceFacts s = clip();
    s.width = width;
    s.height = height;
    s.frameRate = rate;
    s.timeBase = timeBase;
    return s;
}

// Standard MPEG output, the container following the file's extension.
JobRequest standard(const std::string& file, std::vector<std::pair<std::string, std::string>> params) {
    JobRequest r;
    r.Output_Format = Format_IndStr_Standard_MPEG;
    r.Output_File_Name = file;
    r.params = std::move(params);
    return r;
}

// Which sound tracks an output keeps: every one that can be decoded where the container holds
// several; the source's default (else its first decodable) where it holds one; none, each said,
// where the profile writes no sound.
TEST(Planner, KeepsEverySoundTrackTheOutputHolds) {
    using Fate = SoundTrack::Fate;
    // One source for all rows; only its sound tracks change.
    SourceFacts source = clip();
    // A 44.1 kHz stereo track; fate is passed in too, and a track given NotDecodable is expected
    // to stay so and be passed over.
    auto track = [](int stream, const char* codec, bool isDefault, Fate fate = Fate::Kept) {
        SoundTrack t;
        t.stream = stream;
        t.codec = codec;
        t.sampleRate = 44100;
        t.channels = 2;
        t.sourceDefault = isDefault;
        t.fate = fate;
        return t;
    };
    // WMV custom settings with the audio stream off: a profile that writes no sound.
    JobRequest wmvWithoutSound;
    wmvWithoutSound.Output_Format = Format_WMV;
    wmvWithoutSound.Output_File_Name = "a.wmv";
    wmvWithoutSound.WMV_Mode = VF_WM_CustomSettings;
    wmvWithoutSound.WMV_Custom_Video_StreamPresent = true;
    wmvWithoutSound.WMV_Custom_Audio_StreamPresent = false;
    // FLV holds one track: the first when none is the default, else the default; VCD passes over
    // the undecodable default and keeps the first mp2, the second getting OutputHoldsOne.
    struct Case {
        const char* name;
        JobRequest request;
        std::vector<SoundTrack> tracks;
        std::vector<Fate> fates;
    } cases[] = {
        {"MP4 keeps all",
         standard("a.mp4", {}),
         {track(1, "mp3", false), track(2, "ac3", false)},
         {Fate::Kept, Fate::Kept}},
        {"DVD keeps all",
         standard("a.mpg", {{"OUTPUT_FORMAT", "MPEG2"}, {"CONSTRAINT", "PAL"}, {"WIDTH", "720"}, {"HEIGHT", "576"}}),
         {track(1, "mp3", false), track(2, "ac3", false), track(3, "mp2", false)},
         {Fate::Kept, Fate::Kept, Fate::Kept}},
        {"FLV keeps the first",
         standard("a.flv", {}),
         {track(1, "mp3", false), track(2, "ac3", false)},
         {Fate::Kept, Fate::OutputHoldsOne}},
        {"FLV keeps the default",
         standard("a.flv", {}),
         {track(1, "mp3", false), track(2, "ac3", true)},
         {Fate::OutputHoldsOne, Fate::Kept}},
        {"VCD keeps the first it can decode",
         standard("a.mpg", {{"OUTPUT_FORMAT", "MPEG1"}, {"CONSTRAINT", "PAL"}, {"WIDTH", "352"}, {"HEIGHT", "288"}}),
         {track(1, "codec tag 0x7A7A", true, Fate::NotDecodable), track(2, "mp2", false), track(3, "mp2", false)},
         {Fate::NotDecodable, Fate::Kept, Fate::OutputHoldsOne}},
        {"no sound in the profile",
         wmvWithoutSound,
         {track(1, "mp3", false), track(2, "ac3", false)},
         {Fate::NoSoundInProfile, Fate::NoSoundInProfile}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the tracks of the shared source for this row.
        source.sound = c.tracks;
        const JobPlan plan = planJob(c.request, source);
        // The container is checked only for the disc rows, found by their name's prefix.
        if (std::string(c.name).starts_with("DVD")) {
            EXPECT_EQ(plan.container.muxer, Muxer::Dvd);
        }
        if (std::string(c.name).starts_with("VCD")) {
            EXPECT_EQ(plan.container.muxer, Muxer::Vcd);
        }
        // One entry per source track, in the same order, before any indexing.
        ASSERT_EQ(plan.sound.size(), c.fates.size());
        for (std::size_t i = 0; i < c.fates.size(); ++i) {
            EXPECT_EQ(plan.sound[i].fate, c.fates[i]) << i;
            // becomes is empty exactly for tracks not kept.
            EXPECT_EQ(plan.sound[i].becomes.empty(), c.fates[i] != Fate::Kept) << i;
        }
    }
}

// Each row plans a request against a source and checks what its parameters became.
TEST(Planner, ReadsTheParametersOfEachFormat) {
    struct Case {
        const char* name;
        JobRequest request;
        SourceFacts source;
        std::function<void(const JobPlan&)> check;
    } cases[] = {
        {"empty texts give the MP4 defaults",
         standard("a.mp4", {{"WIDTH", ""}, {"FRAMERATE", ""}, {"AUDIO_FORMAT", ""}}), clip(),
         [](const JobPlan& p) {
             EXPECT_EQ(p.container.muxer, Muxer::Mp4);
             EXPECT_EQ(p.video.codec, VideoCodec::Mpeg4);
             // Empty texts are as if not given: MP4 defaults of 640x480, 30 fps, MP3 at 48 kHz and
             // 1150 kbit/s.
             EXPECT_EQ(p.video.width, 640);
             EXPECT_EQ(p.video.height, 480);
             EXPECT_EQ(p.video.frameRate, (Fraction{30, 1}));
             EXPECT_EQ(p.audio.codec, AudioCodec::Mp3);
             EXPECT_EQ(p.audio.sampleRate, 48000);
             EXPECT_EQ(p.video.rate.bitRate, 1150000);
         }},
        {"MPEG1 in .mpeg is an MPEG-1 system stream",
         standard("a.mpeg", {{"OUTPUT_FORMAT", "MPEG1"}, {"VIDEO_FORMAT", "MPEG2"}}), clip(),
         [](const JobPlan& p) {
             // OUTPUT_FORMAT decides the codec over VIDEO_FORMAT; with no WIDTH the source's 160
             // is kept, and the rate becomes 30000/1001 although the source runs at 25.
             EXPECT_EQ(p.container.muxer, Muxer::Mpeg);
             EXPECT_EQ(p.video.codec, VideoCodec::Mpeg1);
             EXPECT_EQ(p.video.width, 160);
             EXPECT_EQ(p.video.frameRate, (Fraction{30000, 1001}));
         }},
        {"MPEG2 at DVD PAL size is a DVD",
         standard("a.MPEG", {{"OUTPUT_FORMAT", "MPEG2"},
                             {"CONSTRAINT", "PAL"},
                             {"WIDTH", "720"},
                             {"HEIGHT", "576"},
                             {"FRAMERATE", "25"},
                             {"VIDEO_BITRATE", "4000"},
                             {"AUDIO_SAMPLE_RATE", "44100"}}),
         clip(),
         [](const JobPlan& p) {
             EXPECT_EQ(p.container.muxer, Muxer::Dvd);
             // DVD stream values: 2048-byte packs, mux rate 10080000, GOP 15 at PAL, peak 9 Mbit/s
             // and a buffer of 1835008 = 224 × 8192.
             EXPECT_EQ(p.container.packetSize, 2048);
             EXPECT_EQ(p.container.muxRate, 10080000);
             EXPECT_EQ(p.video.gopSize, 15);
             EXPECT_EQ(p.video.rate.maxRate, 9000000);
             EXPECT_EQ(p.video.rate.bufferSize, 1835008);
             EXPECT_EQ(p.audio.sampleRate, 48000);  // a DVD has no 44.1 kHz
         }},
        {"VCD NTSC holds its constant rate and 29.97",
         standard("v.mpg", {{"OUTPUT_FORMAT", "MPEG1"},
                            {"CONSTRAINT", "NTSC"},
                            {"WIDTH", "352"},
                            {"HEIGHT", "240"},
                            {"FRAMERATE", "30"},
                            {"VIDEO_BITRATE", "2000"},
                            {"AUDIO_BITRATE", "128"}}),
         clip(),
         [](const JobPlan& p) {
             EXPECT_EQ(p.container.muxer, Muxer::Vcd);
             // VCD NTSC fixes what it carries: 30 asked becomes 30000/1001, the video is held at
             // 1150000 both ways although 2000 was asked, audio 128 becomes 224000, packets are
             // 2324 bytes, GOP 18, and the changes leave notes.
             EXPECT_EQ(p.video.frameRate, (Fraction{30000, 1001}));
             EXPECT_EQ(p.video.rate.minRate, 1150000);
             EXPECT_EQ(p.video.rate.maxRate, 1150000);
             EXPECT_EQ(p.video.gopSize, 18);
             EXPECT_EQ(p.audio.bitRate, 224000);
             EXPECT_EQ(p.container.packetSize, 2324);
             EXPECT_FALSE(p.notes.empty());
         }},
        {"MPEG2 at VCD size is no disc",
         standard("v.mpeg", {{"OUTPUT_FORMAT", "MPEG2"}, {"CONSTRAINT", "NTSC"}, {"WIDTH", "352"}, {"HEIGHT", "240"}}),
         clip(), [](const JobPlan& p) { EXPECT_EQ(p.container.muxer, Muxer::Vob); }},
        {"SVCD PAL sets the scan offset",
         standard("s.mpeg", {{"OUTPUT_FORMAT", "MPEG2"}, {"CONSTRAINT", "PAL"}, {"WIDTH", "480"}, {"HEIGHT", "576"}}),
         clip(),
         [](const JobPlan& p) {
             EXPECT_EQ(p.container.muxer, Muxer::Svcd);
             // SVCD PAL: scan offset on, peak 2516000.
             EXPECT_TRUE(p.video.scanOffset);
             EXPECT_EQ(p.video.rate.maxRate, 2516000);
         }},
        {"MPEG rates snap to the standard ones", standard("a.mpeg", {{"FRAMERATE", "15"}}), clip(),
         [](const JobPlan& p) {
             // 15 is no MPEG rate; the plan takes 24000/1001, the lowest in the MPEG-1/2
             // frame-rate table.
             EXPECT_EQ(p.video.frameRate, (Fraction{24000, 1001}));
         }},
        {"framerate 0 keeps the source's", standard("a.mp4", {{"FRAMERATE", "0"}}), clip(),
         [](const JobPlan& p) {
             // 0 means the source's rate, 25 here.
             EXPECT_EQ(p.video.frameRate, (Fraction{25, 1}));
         }},
        {"23.979 is film NTSC", standard("a.mov", {{"FRAMERATE", "23.979"}}), clip(),
         [](const JobPlan& p) {
             EXPECT_EQ(p.video.frameRate, (Fraction{24000, 1001}));
         }},
        {"odd sizes become even", standard("a.mp4", {{"WIDTH", "321"}, {"HEIGHT", "239"}}), clip(),
         [](const JobPlan& p) {
             // Odd sizes are rounded down to even: 321 → 320, 239 → 238.
             EXPECT_EQ(p.video.width, 320);
             EXPECT_EQ(p.video.height, 238);
         }},
        {"16:9 display aspect on 640x480 gives wide pixels", standard("a.mp4", {{"ASPECT_RATIO", "16:9"}}), clip(),
         [](const JobPlan& p) {
             // 16:9 on 640x480 needs pixels 4:3 wide, 640 × 4 / 3 = 853.3 by 480; the 4:3 source
             // then fills 480 columns, x = (640 - 480) / 2 = 80.
             EXPECT_EQ(p.video.sampleAspect, (Fraction{4, 3}));
             EXPECT_EQ(p.video.picture, (PictureRect{80, 0, 480, 480}));
         }},
        {"a DVD's 1:1 is the 4:3 screen, the picture letterboxed as for 4:3",
         standard("d.mpeg", {{"OUTPUT_FORMAT", "MPEG2"},
                             {"CONSTRAINT", "PAL"},
                             {"WIDTH", "720"},
                             {"HEIGHT", "576"},
                             {"ASPECT_RATIO", "1:1"}}),
         clip(),
         [](const JobPlan& p) {
             EXPECT_EQ(p.container.muxer, Muxer::Dvd);
             // On a DVD 1:1 means the 4:3 screen: 720 × 16 / 15 = 768, 768 / 576 = 4 / 3, so the
             // 4:3 source fills the frame.
             EXPECT_EQ(p.video.sampleAspect, (Fraction{16, 15}));
             EXPECT_EQ(p.video.picture, (PictureRect{0, 0, 720, 576}));
         }},
        {"an SVCD's 1:1 is 4:3 too",
         standard("s.mpeg", {{"OUTPUT_FORMAT", "MPEG2"},
                             {"CONSTRAINT", "NTSC"},
                             {"WIDTH", "480"},
                             {"HEIGHT", "480"},
                             {"ASPECT_RATIO", "1:1"}}),
         clip(),
         [](const JobPlan& p) {
             // 480 × 4 / 3 = 640 by 480: 4:3 on an NTSC SVCD frame.
             EXPECT_EQ(p.video.sampleAspect, (Fraction{4, 3}));
         }},
        {"a DVD's 16:9 stays 16:9",
         standard("d.mpeg", {{"OUTPUT_FORMAT", "MPEG2"},
                             {"CONSTRAINT", "NTSC"},
                             {"WIDTH", "720"},
                             {"HEIGHT", "480"},
                             {"ASPECT_RATIO", "16:9"}}),
         clip(),
         [](const JobPlan& p) {
             // 720 × 32 / 27 = 853.3 by 480: 16:9 on NTSC.
             EXPECT_EQ(p.video.sampleAspect, (Fraction{32, 27}));
         }},
        {"1:1 off a disc stays square pixels", standard("a.mpeg", {{"ASPECT_RATIO", "1:1"}}), clip(),
         [](const JobPlan& p) {
             // Outside the disc formats 1:1 is taken literally.
             EXPECT_EQ(p.video.sampleAspect, (Fraction{1, 1}));
         }},
        {"FLV at 16:9 keeps square pixels and shows the 4:3 source unsqueezed inside the 16:9 shape",
         standard("a.flv", {{"ASPECT_RATIO", "16:9"}, {"WIDTH", "320"}, {"HEIGHT", "240"}}), clip(),
         [](const JobPlan& p) {
             EXPECT_EQ(p.video.sampleAspect, (Fraction{1, 1}));
             // The 16:9 shape inside 320x240 square pixels is 320x180 at y = 30; the 4:3 source,
             // 180 high, is 240 wide, x = (320 - 240) / 2 = 40.
             EXPECT_EQ(p.video.picture, (PictureRect{40, 30, 240, 180}));
         }},
        {"FLV at 4:3 fills its 4:3 frame",
         standard("a.flv", {{"ASPECT_RATIO", "4:3"}, {"WIDTH", "320"}, {"HEIGHT", "240"}}), clip(),
         [](const JobPlan& p) {
             EXPECT_EQ(p.video.sampleAspect, (Fraction{1, 1}));
             EXPECT_EQ(p.video.picture, (PictureRect{0, 0, 320, 240}));
         }},
        {"MP4 at 640x480 and 1150 kbit/s signals Simple Profile level 4a", standard("a.mp4", {}), clip(),
         [](const JobPlan& p) {
             // Level follows frame size, rate and bit rate: 640x480 at 1150 kbit/s is 4, 176x144
             // at 15 fps and 40 kbit/s is 1, 1280x720 at 5000 kbit/s is 6.
             EXPECT_EQ(p.video.profile, 0);
             EXPECT_EQ(p.video.level, 4);
         }},
        {"a small MP4 stays at level 1",
         standard("a.mp4", {{"WIDTH", "176"}, {"HEIGHT", "144"}, {"FRAMERATE", "15"}, {"VIDEO_BITRATE", "40"}}), clip(),
         [](const JobPlan& p) { EXPECT_EQ(p.video.level, 1); }},
        {"a 720p MOV is level 6", standard("a.mov", {{"WIDTH", "1280"}, {"HEIGHT", "720"}, {"VIDEO_BITRATE", "5000"}}),
         clip(), [](const JobPlan& p) { EXPECT_EQ(p.video.level, 6); }},
        {"B-frames signal Advanced Simple Profile at its own level", standard("f.mp4", {{"CONSTRAINT", "Film"}}),
         clip(),
         [](const JobPlan& p) {
             // B-frames (Film) move the stream to profile 15, whose level for the same frame is 5.
             EXPECT_EQ(p.video.profile, 15);
             EXPECT_EQ(p.video.level, 5);
         }},
        {"H.264 in MP4: High Profile, a key frame every two seconds, the average capped for streaming",
         standard("a.mp4", {{"OUTPUT_FORMAT", "H264"},
                            {"FRAMERATE", "30"},
                            {"VIDEO_BITRATE", "2048"},
                            {"CONSTRAINT", "None"},
                            {"WIDTH", "0"},
                            {"HEIGHT", "0"}}),
         clip(),
         [](const JobPlan& p) {
             EXPECT_EQ(p.video.codec, VideoCodec::H264);
             EXPECT_EQ(p.video.profile, 100);
             EXPECT_EQ(p.video.level, -99) << "left to the encoder, which takes the lowest that fits";
             // A key frame every two seconds: 2 × 30 = 60.
             EXPECT_EQ(p.video.gopSize, 60);
             EXPECT_EQ(p.video.maxBFrames, 3);
             EXPECT_EQ(p.video.rate.bitRate, 2048000);
             // Peak 1.5 × the 2048000 average = 3072000, buffer twice the average = 4096000.
             EXPECT_EQ(p.video.rate.maxRate, 3072000);
             EXPECT_EQ(p.video.rate.bufferSize, 4096000);
             // WIDTH and HEIGHT 0 keep the source's 160.
             EXPECT_EQ(p.video.width, 160);
         }},
        {"H.264 for the iPod: Baseline 3.0 without B-frames",
         standard("i.mp4", {{"OUTPUT_FORMAT", "H264"}, {"CONSTRAINT", "iPod"}}), clip(),
         [](const JobPlan& p) {
             // The device constraint fixes profile and level and allows no B-frames.
             EXPECT_EQ(p.video.profile, 66);
             EXPECT_EQ(p.video.level, 30);
             EXPECT_EQ(p.video.maxBFrames, 0);
         }},
        {"H.264 for the iPhone: Main 3.1", standard("i.mp4", {{"OUTPUT_FORMAT", "H264"}, {"CONSTRAINT", "iPhone"}}),
         clip(),
         [](const JobPlan& p) {
             EXPECT_EQ(p.video.profile, 77);
             EXPECT_EQ(p.video.level, 31);
         }},
        {"H.265 in MOV: Main, 25 fps gives a key frame every 50", standard("a.mov", {{"OUTPUT_FORMAT", "h.265"}}),
         clip(),
         [](const JobPlan& p) {
             // Read in any case and with the dot, "h.265"; GOP 2 × 25 = 50 at the source's rate.
             EXPECT_EQ(p.video.codec, VideoCodec::H265);
             EXPECT_EQ(p.video.profile, 1);
             EXPECT_EQ(p.video.gopSize, 50);
         }},
        {"H.264 is not for FLV", standard("a.flv", {{"OUTPUT_FORMAT", "H264"}}), clip(),
         [](const JobPlan& p) { EXPECT_EQ(p.video.codec, VideoCodec::Flv1); }},
        {"MVBR: peak and buffer around the target",
         standard("a.mp4", {{"VIDEO_BITRATE_MODE", "MVBR"}, {"VIDEO_BITRATE", "1000"}}), clip(),
         [](const JobPlan& p) {
             EXPECT_EQ(p.video.rate.bitRate, 1000000);
             // MVBR: peak 1.5 × target, buffer equal to the target, tolerance left at 0 and the
             // lowest quantiser at 1.
             EXPECT_EQ(p.video.rate.maxRate, 1500000);
             EXPECT_EQ(p.video.rate.bufferSize, 1000000);
             EXPECT_EQ(p.video.rate.tolerance, 0) << "FFmpeg's own, as the ffmpeg tool leaves it";
             EXPECT_EQ(p.video.rate.minQuantiser, 1);
         }},
        {"CBR holds the rate", standard("a.mp4", {{"VIDEO_BITRATE_MODE", "CBR"}, {"VIDEO_BITRATE", "800"}}), clip(),
         [](const JobPlan& p) {
             // CBR: minimum and maximum both at the target.
             EXPECT_EQ(p.video.rate.minRate, 800000);
             EXPECT_EQ(p.video.rate.maxRate, 800000);
         }},
        {"iPod keeps Simple Profile within its limits",
         standard("i.mp4", {{"CONSTRAINT", "iPod"},
                            {"WIDTH", "640"},
                            {"HEIGHT", "480"},
                            {"VIDEO_BITRATE", "4000"},
                            {"FRAMERATE", "60"}}),
         clip(),
         [](const JobPlan& p) {
             EXPECT_EQ(p.video.profile, 0);
             EXPECT_EQ(p.video.maxBFrames, 0);
             // The device constraint wins over the size, rate and bit rate asked: at most 480 in
             // each direction and still 4:3, 2500000 bit/s, 30 fps and no B-frames.
             EXPECT_LE(p.video.width, 480);
             EXPECT_LE(p.video.height, 480);
             EXPECT_EQ(p.video.width * 3, p.video.height * 4);
             EXPECT_EQ(p.video.rate.bitRate, 2500000);
             EXPECT_EQ(p.video.frameRate, (Fraction{30, 1}));
         }},
        {"Film uses B-frames", standard("f.mp4", {{"CONSTRAINT", "Film"}}), clip(),
         [](const JobPlan& p) { EXPECT_EQ(p.video.maxBFrames, 2); }},
        {"FLV ignores a codec it cannot carry", standard("a.flv", {{"OUTPUT_FORMAT", "MPEG2"}}), clip(),
         [](const JobPlan& p) {
             EXPECT_EQ(p.video.codec, VideoCodec::Flv1);
             // The codec asked is replaced by FLV's own, and the change noted.
             EXPECT_FALSE(p.notes.empty());
         }},
        {"AUDIO_FORMAT None leaves audio out", standard("a.mp4", {{"AUDIO_FORMAT", "None"}}), clip(),
         [](const JobPlan& p) { EXPECT_EQ(p.audio.codec, AudioCodec::None); }},
        {"nonsense numbers fall back to the default", standard("a.mp4", {{"VIDEO_BITRATE", "lots"}, {"WIDTH", "wide"}}),
         clip(),
         [](const JobPlan& p) {
             // Each unreadable number falls back to its default and leaves one note, two in all.
             EXPECT_EQ(p.video.rate.bitRate, 1150000);
             EXPECT_EQ(p.video.width, 640);
             EXPECT_EQ(p.notes.size(), 2u);
         }},
        {"parameter names in any case, the last one wins", standard("a.mp4", {{"width", "320"}, {"WIDTH", "480"}}),
         clip(), [](const JobPlan& p) { EXPECT_EQ(p.video.width, 480); }},
        {"H.264 at constant quality: the peak and a second's buffer cap it",
         standard("q.mp4", {{"OUTPUT_FORMAT", "H264"}, {"VIDEO_QUALITY", "22"}, {"VIDEO_PEAK_BITRATE", "8000"}}),
         clip(),
         [](const JobPlan& p) {
             EXPECT_EQ(p.video.rate.constantQuality, 22);
             // Constant quality: no average, the asked peak as the cap and a buffer of one second
             // at that peak, 8000000; describe() says so.
             EXPECT_EQ(p.video.rate.bitRate, 0);
             EXPECT_EQ(p.video.rate.maxRate, 8000000);
             EXPECT_EQ(p.video.rate.bufferSize, 8000000);
             EXPECT_NE(describe(p).find("quality 22 (peak 8000 kbit/s"), std::string::npos) << describe(p);
         }},
        {"VP9 and AV1 quality on their own scale, without a peak when none is asked",
         standard("q.webm", {{"OUTPUT_FORMAT", "AV1"}, {"VIDEO_QUALITY", "40"}}), clip(),
         [](const JobPlan& p) {
             EXPECT_EQ(p.video.rate.constantQuality, 40);
             // With no peak asked there is no cap and no note; 40 stays on the codec's own scale.
             EXPECT_EQ(p.video.rate.maxRate, 0);
             EXPECT_TRUE(p.notes.empty());
         }},
        {"a quality beyond the scale is its end",
         standard("q.mp4", {{"OUTPUT_FORMAT", "H265"}, {"VIDEO_QUALITY", "70"}}), clip(),
         [](const JobPlan& p) {
             // 70 is past the end of the H.265 scale, 51, and is brought to it with one note.
             EXPECT_EQ(p.video.rate.constantQuality, 51);
             EXPECT_EQ(p.notes.size(), 1u);
         }},
        {"MPEG-4 has no constant quality: the average bit rate holds",
         standard("q.mp4", {{"OUTPUT_FORMAT", "MPEG4"}, {"VIDEO_QUALITY", "22"}, {"VIDEO_BITRATE", "900"}}), clip(),
         [](const JobPlan& p) {
             // MPEG-4 drops the quality with a note, and the average of 900 kbit/s holds.
             EXPECT_EQ(p.video.rate.constantQuality, 0);
             EXPECT_EQ(p.video.rate.bitRate, 900000);
             EXPECT_EQ(p.notes.size(), 1u);
         }},
        {"two passes for H.264 at an average bit rate",
         standard("p.mp4", {{"OUTPUT_FORMAT", "H264"}, {"VIDEO_BITRATE", "900"}, {"VIDEO_PASSES", "2"}}), clip(),
         [](const JobPlan& p) {
             // Two passes apply to an average-rate H.264 job, and describe() says so.
             EXPECT_TRUE(p.video.rate.twoPass);
             EXPECT_EQ(p.video.rate.bitRate, 900000);
             EXPECT_NE(describe(p).find("in two passes"), std::string::npos) << describe(p);
         }},
        {"no second pass for MPEG-4", standard("p.mp4", {{"OUTPUT_FORMAT", "MPEG4"}, {"VIDEO_PASSES", "2"}}), clip(),
         [](const JobPlan& p) {
             // MPEG-4 refuses the second pass, with a note.
             EXPECT_FALSE(p.video.rate.twoPass);
             EXPECT_EQ(p.notes.size(), 1u);
         }},
        {"no second pass at constant quality",
         standard("p.mp4", {{"OUTPUT_FORMAT", "H265"}, {"VIDEO_QUALITY", "24"}, {"VIDEO_PASSES", "2"}}), clip(),
         [](const JobPlan& p) {
             // Constant quality refuses a second pass, with a note.
             EXPECT_FALSE(p.video.rate.twoPass);
             EXPECT_EQ(p.notes.size(), 1u);
         }},
        {"an iPhone's limit is the peak of its quality",
         standard("q.mp4", {{"OUTPUT_FORMAT", "H264"}, {"CONSTRAINT", "iPhone"}, {"VIDEO_QUALITY", "22"}}), clip(),
         [](const JobPlan& p) {
             EXPECT_EQ(p.video.rate.constantQuality, 22);
             // Under the device constraint, its bit rate limit becomes the peak of the constant
             // quality, 2500000.
             EXPECT_EQ(p.video.rate.maxRate, 2500000);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(planJob(c.request, c.source));
    }
}

// sourceRateWithin divides the source rate by the smallest whole number that brings it within the
// ceiling: 50 / 2 = 25 for 30; 100 / 4 = 25, since 100 / 3 = 33.3 is over 30; 120 / 4 = 30;
// 60000/1001 / 2 = 30000/1001. Rates already within stay, and a ceiling of 0 is none.
TEST(SourceRate, ACeilingDividesTheRateByAWholeNumber) {
    struct Case {
        Fraction source, ceiling, kept;
    } cases[] = {
        {{25, 1}, {30, 1}, {25, 1}},
        {{24000, 1001}, {30, 1}, {24000, 1001}},
        {{30, 1}, {30, 1}, {30, 1}},
        {{50, 1}, {30, 1}, {25, 1}},
        {{60000, 1001}, {30, 1}, {30000, 1001}},
        {{60, 1}, {30, 1}, {30, 1}},
        {{120, 1}, {30, 1}, {30, 1}},
        {{100, 1}, {30, 1}, {25, 1}},
        {{50, 1}, {60, 1}, {50, 1}},
        {{60000, 1001}, {0, 1}, {60000, 1001}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sourceRateWithin(c.source, c.ceiling), c.kept)
            << c.source.num << "/" << c.source.den << " within " << c.ceiling.num;
}

// storedPixelShape gives the pixel shape a codec's header can hold, or nullopt: H.264 and MPEG-4
// store the fraction, MPEG-4 only with terms of a byte (1001:1000 becomes 1:1); MPEG-2 stores a
// display shape, so 64:45 and 16:15 at 720x576 give 16:9 and 4:3 while 10:11 at 720x480 (15:11)
// has none; MPEG-1 has a fixed table; FLV and WMV store only square.
TEST(PictureShape, CodecsStoreTheShapesTheirHeadersHold) {
    struct Case {
        const char* name;
        VideoCodec codec;
        Fraction wanted;
        int width, height;
        std::optional<Fraction> stored;
    } cases[] = {
        {"square is square everywhere", VideoCodec::Flv1, {1, 1}, 720, 576, Fraction{1, 1}},
        {"H.264 stores 64:45", VideoCodec::H264, {64, 45}, 720, 576, Fraction{64, 45}},
        {"FLV stores no shape", VideoCodec::Flv1, {64, 45}, 720, 576, std::nullopt},
        {"WMV players ignore a stored shape", VideoCodec::Wmv2, {64, 45}, 720, 576, std::nullopt},
        {"MPEG-4 stores a shape of bytes", VideoCodec::Mpeg4, {64, 45}, 720, 576, Fraction{64, 45}},
        {"MPEG-4 brings a finer shape to bytes", VideoCodec::Mpeg4, {1001, 1000}, 720, 576, Fraction{1, 1}},
        {"MPEG-2 stores 16:9 at 720x576", VideoCodec::Mpeg2, {64, 45}, 720, 576, Fraction{64, 45}},
        {"MPEG-2 stores 4:3 at 720x576", VideoCodec::Mpeg2, {16, 15}, 720, 576, Fraction{16, 15}},
        {"MPEG-2 has no 15:11 display", VideoCodec::Mpeg2, {10, 11}, 720, 480, std::nullopt},
        {"MPEG-1's table has 16:9 PAL", VideoCodec::Mpeg1, {64, 45}, 720, 576, Fraction{10000, 7031}},
        {"MPEG-1's table is 2 % off 16:15", VideoCodec::Mpeg1, {16, 15}, 720, 576, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(storedPixelShape(c.codec, c.wanted, c.width, c.height), c.stored) << c.name;
}

// sourceShapedFrame keeps the source's frame where the codec stores its pixel shape, else makes it
// square at the display size, 1024x576; within a maximum it only shrinks, keeping display shape
// and pixels: for 640x360 the 16:9 anamorphic frame is 450 stored columns, 450 × 64 / 45 = 640.
// Odd sizes go down to even.
TEST(PictureShape, TheSourcesFrameKeepsItsShapeAndNeverGrows) {
    struct Case {
        const char* name;
        VideoCodec codec;
        SourceFacts source;
        int maxWidth, maxHeight;
        ShapedFrame frame;
    } cases[] = {
        {"anamorphic in H.264 keeps its pixels", VideoCodec::H264, anamorphic(), 0, 0, {720, 576, {64, 45}}},
        {"anamorphic in FLV is square at its display size", VideoCodec::Flv1, anamorphic(), 0, 0, {1024, 576, {1, 1}}},
        {"anamorphic in WMV is square at its display size", VideoCodec::Wmv2, anamorphic(), 0, 0, {1024, 576, {1, 1}}},
        {"within 1280x720 the anamorphic frame stays", VideoCodec::H264, anamorphic(), 1280, 720, {720, 576, {64, 45}}},
        {"within 640x360 the anamorphic frame shrinks, pixels kept",
         VideoCodec::H264,
         anamorphic(),
         640,
         360,
         {450, 360, {64, 45}}},
        {"640x480 is not enlarged to 1280x720", VideoCodec::H264, sized(640, 480), 1280, 720, {640, 480, {1, 1}}},
        {"1920x1080 within 1280x720", VideoCodec::H264, sized(1920, 1080), 1280, 720, {1280, 720, {1, 1}}},
        {"4:3 1440x1080 within 640x360 keeps 4:3", VideoCodec::H264, sized(1440, 1080), 640, 360, {480, 360, {1, 1}}},
        {"odd sizes become even", VideoCodec::H264, sized(161, 121), 0, 0, {160, 120, {1, 1}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sourceShapedFrame(c.codec, c.source, c.maxWidth, c.maxHeight), c.frame) << c.name;
}

TEST(Planner, KeepsThePictureAsItWasFilmed) {
    // Prepends OUTPUT_FORMAT so the row's own parameters come after it.
    auto h264 = [](const char* file, std::vector<std::pair<std::string, std::string>> params) {
        params.insert(params.begin(), {"OUTPUT_FORMAT", "H264"});
        return standard(file, std::move(params));
    };
    struct Case {
        const char* name;
        JobRequest request;
        SourceFacts source;
        std::function<void(const VideoPlan&)> check;
    } cases[] = {
        {"Same as source keeps the rate and each picture's time", standard("a.mp4", {{"FRAMERATE", "Same as source"}}),
         clip(),
         [](const VideoPlan& v) {
             // "Same as source": the source's rate and time base, each picture at its own time,
             // with no ceiling.
             EXPECT_EQ(v.frameRate, (Fraction{25, 1}));
             EXPECT_EQ(v.timing, Timing::Source);
             EXPECT_EQ(v.timeBase, (Fraction{1, 25}));
             EXPECT_FALSE(v.ceiling.valid());
         }},
        {"same as source in any letter case", standard("a.mov", {{"FRAMERATE", " same AS source "}}),
         sized(320, 240, {24000, 1001}, {1001, 24000}),
         [](const VideoPlan& v) {
             // The text is matched without regard to spaces around it or letter case.
             EXPECT_EQ(v.frameRate, (Fraction{24000, 1001}));
             EXPECT_EQ(v.timing, Timing::Source);
         }},
        {"0 is the source's rate too", standard("a.mp4", {{"FRAMERATE", "0"}}), clip(),
         [](const VideoPlan& v) { EXPECT_EQ(v.timing, Timing::Source); }},
        {"a rate asked is held constant, also the source's", standard("a.mp4", {{"FRAMERATE", "25"}}), clip(),
         [](const VideoPlan& v) {
             // A rate asked is held constant even when it equals the source's, one tick per frame.
             EXPECT_EQ(v.timing, Timing::Constant);
             EXPECT_EQ(v.timeBase, (Fraction{1, 25}));
         }},
        {"At most 30 keeps 25", h264("a.mp4", {{"CONSTRAINT", "At most"}, {"FRAMERATE", "30"}}), clip(),
         [](const VideoPlan& v) {
             // "At most" 30 over a 25 fps source keeps 25 with source timing and 30 only as
             // ceiling; GOP 2 × 25 = 50.
             EXPECT_EQ(v.frameRate, (Fraction{25, 1}));
             EXPECT_EQ(v.timing, Timing::Source);
             EXPECT_EQ(v.ceiling, (Fraction{30, 1}));
             EXPECT_EQ(v.gopSize, 50);
         }},
        {"At most 30 keeps every second picture of 50", h264("a.mp4", {{"CONSTRAINT", "at most"}, {"FRAMERATE", "30"}}),
         sized(160, 120, {50, 1}, {1, 50}),
         [](const VideoPlan& v) {
             // 50 over a ceiling of 30 is halved to 25, by sourceRateWithin's rule.
             EXPECT_EQ(v.frameRate, (Fraction{25, 1}));
             EXPECT_EQ(v.timing, Timing::Source);
         }},
        {"At most 60 keeps 59.94", h264("a.mp4", {{"CONSTRAINT", "At most"}, {"FRAMERATE", "60"}}),
         sized(160, 120, {60000, 1001}, {1001, 60000}),
         [](const VideoPlan& v) {
             EXPECT_EQ(v.frameRate, (Fraction{60000, 1001}));
         }},
        {"At most in an MPEG file holds a standard rate",
         standard("a.mpeg", {{"CONSTRAINT", "At most"}, {"FRAMERATE", "30"}}), clip(),
         [](const VideoPlan& v) {
             // In an MPEG file the rate is held constant at a standard one, here the source's 25.
             EXPECT_EQ(v.frameRate, (Fraction{25, 1}));
             EXPECT_EQ(v.timing, Timing::Constant);
         }},
        {"MPEG-4 counts ticks in 16 bits: a 90 kHz clock holds the rate instead",
         standard("a.mp4", {{"FRAMERATE", "Same as source"}}), sized(160, 120, {25, 1}, {1, 90000}),
         [](const VideoPlan& v) {
             // A 1/90000 time base counts 90000 ticks a second, past 65535, the largest value of
             // 16 bits, so the rate is held constant at 25 instead.
             EXPECT_EQ(v.frameRate, (Fraction{25, 1}));
             EXPECT_EQ(v.timing, Timing::Constant);
         }},
        {"a device's limit is a ceiling on the source's rate",
         standard("i.mp4", {{"CONSTRAINT", "iPod"}, {"FRAMERATE", "Same as source"}}), sized(160, 120, {50, 1}),
         [](const VideoPlan& v) {
             // The device constraint acts as a ceiling on the 50 fps source's rate, which comes
             // out halved to 25.
             EXPECT_EQ(v.frameRate, (Fraction{25, 1}));
         }},
        {"Original keeps the anamorphic frame and its pixel shape", h264("a.mp4", {{"WIDTH", "0"}, {"HEIGHT", "0"}}),
         anamorphic(),
         [](const VideoPlan& v) {
             EXPECT_EQ(v.width, 720);
             EXPECT_EQ(v.height, 576);
             // WIDTH and HEIGHT 0 keep the 720x576 frame and its 64:45 pixels, which H.264 stores.
             EXPECT_EQ(v.sampleAspect, (Fraction{64, 45}));
             EXPECT_EQ(v.picture, (PictureRect{0, 0, 720, 576}));
         }},
        {"Original FLV is square pixels at the display size", standard("a.flv", {{"ASPECT_RATIO", "1:1"}}),
         anamorphic(),
         [](const VideoPlan& v) {
             // FLV stores no pixel shape, so the frame becomes square at its display size,
             // 1024x576.
             EXPECT_EQ(v.width, 1024);
             EXPECT_EQ(v.sampleAspect, (Fraction{1, 1}));
             EXPECT_EQ(v.picture, (PictureRect{0, 0, 1024, 576}));
         }},
        {"Original MPEG-1 writes its table's 16:9 shape", standard("a.mpeg", {{"OUTPUT_FORMAT", "MPEG1"}}),
         anamorphic(),
         [](const VideoPlan& v) {
             EXPECT_EQ(v.width, 720);
             // MPEG-1 writes its table's entry for 16:9 PAL in place of 64:45.
             EXPECT_EQ(v.sampleAspect, (Fraction{10000, 7031}));
             EXPECT_EQ(v.picture, (PictureRect{0, 0, 720, 576}));
         }},
        {"an Original DVD of a 16:9 source is a 16:9 DVD without bars",
         standard("d.mpeg", {{"OUTPUT_FORMAT", "MPEG2"}, {"CONSTRAINT", "PAL"}, {"FRAMERATE", "25"}}), anamorphic(),
         [](const VideoPlan& v) {
             // A 16:9 source on a 16:9 DVD fills the frame.
             EXPECT_EQ(v.sampleAspect, (Fraction{64, 45}));
             EXPECT_EQ(v.picture, (PictureRect{0, 0, 720, 576}));
         }},
        {"At most 1280x720 does not enlarge 640x480",
         h264("a.mp4", {{"CONSTRAINT", "At most"}, {"WIDTH", "1280"}, {"HEIGHT", "720"}}), sized(640, 480),
         [](const VideoPlan& v) {
             // "At most" never enlarges: 640x480 stays as it is under 1280x720.
             EXPECT_EQ(v.width, 640);
             EXPECT_EQ(v.height, 480);
             EXPECT_EQ(v.picture, (PictureRect{0, 0, 640, 480}));
         }},
        {"At most 640x360 shrinks the anamorphic frame, pixels kept",
         h264("a.mp4", {{"CONSTRAINT", "At most"}, {"WIDTH", "640"}, {"HEIGHT", "360"}}), anamorphic(),
         [](const VideoPlan& v) {
             // Shrunk to 360 rows; 450 × 64 / 45 = 640 displayed, keeping 16:9.
             EXPECT_EQ(v.width, 450);
             EXPECT_EQ(v.height, 360);
             EXPECT_EQ(v.sampleAspect, (Fraction{64, 45}));
         }},
        {"a fixed size letterboxes the anamorphic source as before",
         standard("a.mp4", {{"WIDTH", "640"}, {"HEIGHT", "480"}, {"ASPECT_RATIO", "1:1"}}), anamorphic(),
         [](const VideoPlan& v) {
             EXPECT_EQ(v.sampleAspect, (Fraction{1, 1}));
             // A fixed 640x480 of square pixels: the 1024x576 display shape scaled to 640 wide is
             // 360 high, y = (480 - 360) / 2 = 60.
             EXPECT_EQ(v.picture, (PictureRect{0, 60, 640, 360}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(planJob(c.request, c.source).video);
    }
}

// WMV, AVI and MP3 requests are read from their own fields, not from parameters.
TEST(Planner, WmvAviAndMp3FollowTheirProperties) {
    JobRequest wmv;
    wmv.Output_Format = Format_WMV;
    wmv.Output_File_Name = "w.wmv";
    wmv.WMV_Mode = VF_WM_CustomSettings;
    wmv.WMV_Custom_Audio_StreamPresent = wmv.WMV_Custom_Video_StreamPresent = true;
    wmv.WMV_Custom_Audio_Format = "64 kbps, 22 kHz, mono CBR";
    wmv.WMV_Custom_Video_Width = 321;
    wmv.WMV_Custom_Video_Height = 240;
    wmv.WMV_Custom_Video_FrameRate = 29.97;
    wmv.WMV_Custom_Video_KeyFrameInterval = 2;
    wmv.WMV_Custom_Video_Bitrate = 1150;
    wmv.WMV_Custom_Video_PeakBitRate = 6000;
    wmv.WMV_Custom_Video_Mode = VF_SM_VBR_PeakBitrate;
    JobPlan p = planJob(wmv, clip());
    EXPECT_EQ(p.container.muxer, Muxer::Asf);
    EXPECT_EQ(p.video.codec, VideoCodec::Wmv2);
    // 321 is rounded down to even.
    EXPECT_EQ(p.video.width, 320);
    EXPECT_EQ(p.video.frameRate, (Fraction{30000, 1001}));
    // A key frame interval of 2 s at 30000/1001 is 59.94 frames, planned as 60.
    EXPECT_EQ(p.video.gopSize, 60);
    EXPECT_EQ(p.video.rate.bitRate, 1150000);
    EXPECT_EQ(p.video.rate.maxRate, 6000000);  // the peak the user typed caps the video
    EXPECT_EQ(p.audio.codec, AudioCodec::Wmav2);
    EXPECT_EQ(p.audio.sampleRate, 22050);
    EXPECT_EQ(p.audio.channels, 1);
    // The audio label gives 22050 Hz mono at 64000 bit/s.
    EXPECT_EQ(p.audio.bitRate, 64000);

    // The same request again with CBR, no frame rate, NTSC and no audio; the other fields stay as
    // set above.
    wmv.WMV_Custom_Video_Mode = VF_SM_CBR;
    wmv.WMV_Custom_Video_FrameRate = 0;
    wmv.WMV_Custom_Video_TVSystem = VF_TS_NTSC;
    wmv.WMV_Custom_Audio_StreamPresent = false;
    p = planJob(wmv, clip());
    EXPECT_EQ(p.video.rate.minRate, p.video.rate.maxRate);
    // Frame rate 0 with NTSC gives 30000/1001.
    EXPECT_EQ(p.video.frameRate, (Fraction{30000, 1001}));
    EXPECT_EQ(p.audio.codec, AudioCodec::None);

    JobRequest avi;
    avi.Output_Format = Format_AVI;
    avi.Output_File_Name = "x.mp3";  // the writer, not the name, decides
    avi.Audio_BPS = 8;
    avi.Audio_Channels = 1;
    avi.Audio_SampleRate = 22050;
    p = planJob(avi, clip());
    EXPECT_EQ(p.container.muxer, Muxer::Avi);
    EXPECT_EQ(p.video.codec, VideoCodec::Mjpeg);
    // 8 bits per sample give unsigned 8-bit PCM.
    EXPECT_EQ(p.audio.codec, AudioCodec::PcmU8);
    EXPECT_EQ(p.audio.channels, 1);
    EXPECT_EQ(p.audio.sampleRate, 22050);

    JobRequest mp3;
    mp3.Output_Format = Format_MP3;
    mp3.Output_File_Name = "s.mp3";
    // Bits per sample map to the MP3 VBR quality: 8 → 5, 16 and 24 → 2; none of the three plans
    // carries video.
    for (const auto& [bits, quality] : {std::pair{8, 5}, {16, 2}, {24, 2}}) {
        mp3.Audio_BPS = bits;
        p = planJob(mp3, clip());
        EXPECT_EQ(p.audio.codec, AudioCodec::Mp3) << bits << " bits";
        EXPECT_EQ(p.audio.vbrQuality, quality) << bits << " bits";
        EXPECT_EQ(p.video.codec, VideoCodec::None) << bits << " bits";
    }
}

// Custom WMV codec names: names of codecs FFmpeg lacks are written as wmv2 or wmav2 with a note
// each; those two names, in any case and with spaces, and empty names leave no note.
TEST(Planner, WmvSaysWhichCodecsItWritesAndShowsTheSourcesShape) {
    JobRequest wmv;
    wmv.Output_Format = Format_WMV;
    wmv.Output_File_Name = "w.wmv";
    wmv.WMV_Mode = VF_WM_CustomSettings;
    wmv.WMV_Custom_Audio_StreamPresent = wmv.WMV_Custom_Video_StreamPresent = true;
    struct Case {
        const char *video, *audio;
        std::vector<std::string> notes;
    } cases[] = {
        {"Windows Media Video 9",
         "Windows Media Audio Voice 9",
         {"'Windows Media Video 9' is written as Windows Media Video 8 (wmv2), the only Windows Media encoder FFmpeg "
          "has",
          "'Windows Media Audio Voice 9' is written as Windows Media Audio 2 (wmav2), the only Windows Media encoder "
          "FFmpeg has"}},
        {" windows media video 8", "WMAV2", {}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        wmv.WMV_Custom_Video_Codec = c.video;
        wmv.WMV_Custom_Audio_Codec = c.audio;
        // The whole notes vector in order: video first, then audio.
        EXPECT_EQ(planJob(wmv, clip()).notes, c.notes) << c.video << " / " << c.audio;
    }
    // Width and height 0: the source's frame, square pixels at its display size (no bars).
    const JobPlan p = planJob(wmv, anamorphic());
    EXPECT_EQ(p.video.width, 1024);
    EXPECT_EQ(p.video.height, 576);
    EXPECT_EQ(p.video.picture, (PictureRect{0, 0, 1024, 576}));
}

// planJob throws EngineError instead of planning: Error_Nothing when there is nothing to write,
// Error_Settings for an extension no format writes.
TEST(Planner, RefusesWhatCannotBeWritten) {
    SourceFacts silent = clip();
    silent.hasAudio = false;
    SourceFacts nothing;
    JobRequest mp3;
    mp3.Output_Format = Format_MP3;
    mp3.Output_File_Name = "s.mp3";
    struct Case {
        const char* name;
        JobRequest request;
        SourceFacts source;
        int code;
    } cases[] = {
        {"MP3 from a source without audio", mp3, silent, Error_Nothing},
        {"a source without streams", standard("a.mp4", {}), nothing, Error_Nothing},
        {"an extension no format writes", standard("a.xyz", {}), clip(), Error_Settings},
        {"no audio asked from an audio-only source", standard("a.mp4", {{"AUDIO_FORMAT", "None"}}),
         [] {
             SourceFacts s = clip();
             s.hasVideo = false;
             return s;
         }(),
         Error_Nothing},
    };
    for (const auto& c : cases) {
        try {
            planJob(c.request, c.source);
            // Reached only when planJob returned; the failure is recorded and the loop goes on.
            ADD_FAILURE() << c.name << ": planned anyway";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.code(), c.code) << c.name;
            // The error carries a message as well as a code.
            EXPECT_FALSE(std::string(e.what()).empty()) << c.name;
        }
    }
}

// A source without video gives a plan with audio and no video in each container listed.
TEST(Planner, AudioOnlySourceGivesAnAudioOnlyPlan) {
    SourceFacts s = clip();
    s.hasVideo = false;
    for (const char* file : {"a.mpeg", "a.mp4", "a.mov", "a.flv", "a.wmv"}) {
        const JobPlan p = planJob(standard(file, {}), s);
        EXPECT_EQ(p.video.codec, VideoCodec::None) << file;
        EXPECT_NE(p.audio.codec, AudioCodec::None) << file;
    }
}

}  // namespace
}  // namespace pellucor::engine
