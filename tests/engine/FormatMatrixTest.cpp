// Each output format with representative parameter sets beyond the presets, from sources of
// the kinds AVI files carry: codec fallbacks, exact rates, the AVI and WMV writers, empty
// texts, and pictures that keep their shape.
#include "EngineRun.h"
#include "Probe.h"
#include "fixtures/AviFixture.h"
#include "fixtures/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace pellucor::test {
namespace {

using fixtures::AviSpec;
using Params = std::vector<std::pair<std::string, std::string>>;

// The kinds of AVI source the matrix draws on; specOf turns each into an AviSpec, and
// FormatMatrix::source writes one file per kind.
enum class Source { Mjpeg25Pcm, Mpeg4NtscMp3, Mjpeg16x9, VideoOnly, AudioOnly };

// Starts from a default AviSpec and changes only what sets the kind apart, so Mjpeg25Pcm is the
// defaults unchanged and each other kind differs from it in one or two fields.
AviSpec specOf(Source s) {
    AviSpec spec;
    switch (s) {
    // The defaults are the reference source; the rows that keep the source's frame and rate expect
    // 160x120 at 25/1 from it.
    case Source::Mjpeg25Pcm: break;
    case Source::Mpeg4NtscMp3:
        spec.video = AviSpec::Video::MPEG4;
        spec.audio = AviSpec::Audio::MP3;
        // The NTSC rate as an exact fraction, 30000/1001, which the AVI writer row built on this
        // source expects to come out unchanged as r_frame_rate.
        spec.fpsNum = 30000;
        spec.fpsDen = 1001;
        break;
    case Source::Mjpeg16x9:
        // 320x180 is 16:9 with square pixels, since 320 / 180 = 16 / 9.
        spec.width = 320;
        spec.height = 180;
        break;
    // No audio stream in the file; the test still adds it as an audio input, and the rows using it
    // expect no audio out.
    case Source::VideoOnly: spec.audio = AviSpec::Audio::None; break;
    case Source::AudioOnly:
        // No video, and audio at 22050 Hz mono: rows built on it expect the output format's own
        // rate and channels where they differ, e.g. 48000 Hz stereo in MP4.
        spec.video = AviSpec::Video::None;
        spec.sampleRate = 22050;
        spec.channels = 1;
        break;
    }
    return spec;
}

// One row of the matrix: which source, the destination's extension, a callback that sets the
// output format and its parameters on the edit, and what the probe must then report for the first
// video and first audio stream.
struct Case {
    const char* name;
    Source source;
    const char* extension;
    std::function<void(engine::VideoEdit&)> configure;
    // Tested through its first character, so "" turns the video checks into a check that no video
    // stream exists.
    const char* video;  // "" = no video stream expected
    // Compared with the probe's integer width and height; unused when video is "".
    int width, height;
    // Compared as text with the probe's r_frame_rate, so it is written as num/den, e.g.
    // "30000/1001" or "25/1".
    const char* rate;
    const char* audio;  // "" = no audio stream expected
    // Compared with sample_rate and channels only when audio is non-empty; 0 otherwise.
    int sampleRate, channels;
};

// Standard MPEG output with the given parameters; the container then follows the destination's
// extension. The params are captured by value, so the callback keeps its own copy after the row's
// initialiser list is gone.
std::function<void(engine::VideoEdit&)> standard(Params params) {
    return [params](engine::VideoEdit& e) {
        e.Output_Format = engine::Format_IndStr_Standard_MPEG;
        // Added in the row's order; where a name repeats, the planner takes the last one.
        for (const auto& [n, v] : params) e.Encoder_Param_Add(n, v);
    };
}

// The AVI writer path: output format AVI with the sound described by bits, channels, rate and
// codec name. The video is not set, and its rows expect mjpeg at the source's frame; 8 bits gives
// pcm_u8 and 16 bits pcm_s16le in those rows.
std::function<void(engine::VideoEdit&)> aviWriter(int bits, int channels, int rate, const char* codec = "PCM") {
    // Copies the three ints and the codec pointer; every caller passes a string literal, so the
    // pointer outlives the callback.
    return [=](engine::VideoEdit& e) {
        e.Output_Format = engine::Format_AVI;
        e.Audio_Codec = codec;
        e.Audio_BPS = bits;
        e.Audio_Channels = channels;
        e.Audio_SampleRate = rate;
    };
}

// WMV output, then the row's own settings; more runs after the format is set and only adds WMV
// fields. An empty more leaves the WMV properties as the edit has them, and those rows expect the
// source's 160x120, 25/1 and 44100 Hz stereo to come through.
std::function<void(engine::VideoEdit&)> wmv(std::function<void(engine::VideoEdit&)> more) {
    return [more](engine::VideoEdit& e) {
        e.Output_Format = engine::Format_WMV;
        more(e);
    };
}

// Names double as test names through the instantiation below, so they stay unique and made of
// letters, digits and underscores. Rows named "becomes" expect the nearest value the output
// accepts, e.g. MP3 asked at 48000 Hz in FLV comes out at 44100 Hz, and MP2 in FLV comes out as
// MP3.
const Case kCases[] = {
    {"mpeg1_pcm_becomes_mp2", Source::Mjpeg25Pcm, ".mpeg",
     standard({{"OUTPUT_FORMAT", "MPEG1"}, {"AUDIO_FORMAT", "PCM"}}), "mpeg1video", 160, 120, "30000/1001", "mp2",
     44100, 2},
    {"mpeg2_ac3", Source::Mjpeg25Pcm, ".mpeg",
     standard({{"OUTPUT_FORMAT", "MPEG2"},
               {"AUDIO_FORMAT", "AC3"},
               {"AUDIO_SAMPLE_RATE", "48000"},
               {"AUDIO_BITRATE", "192"}}),
     "mpeg2video", 160, 120, "30000/1001", "ac3", 48000, 2},
    {"mpeg2_pcm_is_lpcm", Source::Mjpeg25Pcm, ".mpg",
     standard({{"OUTPUT_FORMAT", "MPEG2"}, {"AUDIO_FORMAT", "WAV"}, {"AUDIO_SAMPLE_RATE", "48000"}}), "mpeg2video", 160,
     120, "30000/1001", "pcm_dvd", 48000, 2},
    {"mpeg_film_ntsc_rate", Source::Mpeg4NtscMp3, ".mpeg", standard({{"FRAMERATE", "23.979"}, {"AUDIO_CHANNELS", "1"}}),
     "mpeg1video", 160, 120, "24000/1001", "mp2", 44100, 1},
    {"mp4_empty_texts_are_defaults", Source::Mjpeg25Pcm, ".mp4",
     standard({{"OUTPUT_FORMAT", ""},
               {"WIDTH", ""},
               {"HEIGHT", ""},
               {"FRAMERATE", ""},
               {"AUDIO_FORMAT", ""},
               {"AUDIO_SAMPLE_RATE", ""},
               {"VIDEO_BITRATE", ""},
               {"CONSTRAINT", ""}}),
     "mpeg4", 640, 480, "30/1", "mp3", 48000, 2},
    {"mp4_ac3", Source::Mpeg4NtscMp3, ".mp4", standard({{"AUDIO_FORMAT", "AC3"}, {"FRAMERATE", "29.97"}}), "mpeg4", 640,
     480, "30000/1001", "ac3", 48000, 2},
    {"mp4_pcm_becomes_aac", Source::Mjpeg25Pcm, ".mp4", standard({{"AUDIO_FORMAT", "PCM"}, {"CONSTRAINT", "Film"}}),
     "mpeg4", 640, 480, "30/1", "aac", 48000, 2},
    {"mp4_no_audio_asked", Source::Mjpeg25Pcm, ".m4v", standard({{"AUDIO_FORMAT", "None"}}), "mpeg4", 640, 480, "30/1",
     "", 0, 0},
    {"mov_pcm_big_endian", Source::Mjpeg25Pcm, ".mov",
     standard({{"AUDIO_FORMAT", "PCM"}, {"AUDIO_SAMPLE_RATE", "44100"}}), "mpeg4", 640, 480, "25/1", "pcm_s16be", 44100,
     2},
    {"mov_mp2", Source::Mpeg4NtscMp3, ".mov", standard({{"AUDIO_FORMAT", "MP2"}, {"WIDTH", "0"}, {"HEIGHT", "0"}}),
     "mpeg4", 160, 120, "25/1", "mp2", 48000, 2},
    {"flv_aac_48k", Source::Mjpeg25Pcm, ".flv", standard({{"AUDIO_FORMAT", "AAC"}, {"AUDIO_SAMPLE_RATE", "48000"}}),
     "flv1", 160, 120, "25/1", "aac", 48000, 2},
    {"flv_pcm_mono_22k", Source::Mjpeg25Pcm, ".flv",
     standard({{"AUDIO_FORMAT", "PCM"}, {"AUDIO_SAMPLE_RATE", "22050"}, {"AUDIO_CHANNELS", "1"}}), "flv1", 160, 120,
     "25/1", "pcm_s16le", 22050, 1},
    {"flv_mp3_48k_becomes_44k", Source::Mjpeg25Pcm, ".flv",
     standard({{"AUDIO_FORMAT", "MP3"}, {"AUDIO_SAMPLE_RATE", "48000"}, {"FRAMERATE", "29.97"}}), "flv1", 160, 120,
     "30000/1001", "mp3", 44100, 2},
    {"flv_mp2_becomes_mp3", Source::Mjpeg25Pcm, ".flv", standard({{"AUDIO_FORMAT", "MP2"}}), "flv1", 160, 120, "25/1",
     "mp3", 44100, 2},
    {"avi_writer_8bit_mono", Source::Mjpeg25Pcm, ".avi", aviWriter(8, 1, 22050), "mjpeg", 160, 120, "25/1", "pcm_u8",
     22050, 1},
    {"avi_writer_16bit_from_mpeg4", Source::Mpeg4NtscMp3, ".avi", aviWriter(16, 2, 48000), "mjpeg", 160, 120,
     "30000/1001", "pcm_s16le", 48000, 2},
    {"avi_writer_mp3", Source::Mjpeg25Pcm, ".avi", aviWriter(16, 2, 44100, "MP3"), "mjpeg", 160, 120, "25/1", "mp3",
     44100, 2},
    {"wmv_custom_mono_22k", Source::Mjpeg25Pcm, ".wmv", wmv([](engine::VideoEdit& e) {
         // Custom settings: the audio format text is read for bit rate, rate and channels, so "32
         // kbps, 22 kHz, mono CBR" gives 22050 Hz mono, as the row expects.
         e.WMV_Mode = engine::VF_WM_CustomSettings;
         e.WMV_Custom_Video_StreamPresent = e.WMV_Custom_Audio_StreamPresent = true;
         e.WMV_Custom_Audio_Format = "32 kbps, 22 kHz, mono CBR";
         // The size is taken as given, 176x144, not fitted to the 160x120 source.
         e.WMV_Custom_Video_Width = 176;
         e.WMV_Custom_Video_Height = 144;
         e.WMV_Custom_Video_FrameRate = 15;
         e.WMV_Custom_Video_Bitrate = 300;
         // Quality mode at 80; the bit rate above stays set alongside it.
         e.WMV_Custom_Video_Mode = engine::VF_SM_VBR_Quality;
         e.WMV_Custom_Video_Quality = 80;
     }),
     "wmv2", 176, 144, "15/1", "wmav2", 22050, 1},
    {"wmv_without_audio_stream", Source::Mjpeg25Pcm, ".wmv", wmv([](engine::VideoEdit& e) {
         // Only the video stream is present, so no audio is written although the source and the
         // added input have sound.
         e.WMV_Mode = engine::VF_WM_CustomSettings;
         e.WMV_Custom_Video_StreamPresent = true;
         e.WMV_Custom_Video_Width = 320;
         e.WMV_Custom_Video_Height = 240;
         // No frame rate is set; the row expects 30000/1001, the rate the NTSC TV system gives.
         e.WMV_Custom_Video_TVSystem = engine::VF_TS_NTSC;
     }),
     "wmv2", 320, 240, "30000/1001", "", 0, 0},
    {"wmv_external_profile_keeps_the_source", Source::Mjpeg25Pcm, ".wmv", wmv([](engine::VideoEdit&) {}), "wmv2", 160,
     120, "25/1", "wmav2", 44100, 2},
    {"wmv_extension_under_standard", Source::Mjpeg25Pcm, ".wmv", standard({{"AUDIO_FORMAT", "MP3"}}), "wmv2", 160, 120,
     "25/1", "wmav2", 44100, 2},
    {"audio_only_source_to_mp4", Source::AudioOnly, ".mp4", standard({}), "", 0, 0, "", "mp3", 48000, 2},
    {"audio_only_source_to_mpeg", Source::AudioOnly, ".mpeg", standard({{"AUDIO_CHANNELS", "1"}}), "", 0, 0, "", "mp2",
     44100, 1},
    {"audio_only_source_to_wmv", Source::AudioOnly, ".wmv", wmv([](engine::VideoEdit&) {}), "", 0, 0, "", "wmav2",
     44100, 2},
    {"video_only_source_to_flv", Source::VideoOnly, ".flv", standard({}), "flv1", 160, 120, "25/1", "", 0, 0},
    {"video_only_source_to_dvd", Source::VideoOnly, ".mpeg",
     standard({{"OUTPUT_FORMAT", "MPEG2"}, {"CONSTRAINT", "PAL"}, {"WIDTH", "720"}, {"HEIGHT", "576"}}), "mpeg2video",
     720, 576, "25/1", "", 0, 0},
};

// Parameterised over kCases. The temporary folder and the source files are static and shared by
// every row of the suite: each source kind is written once, on first use, and later rows read the
// same file.
class FormatMatrix : public ::testing::TestWithParam<Case> {
protected:
    // Runs once before the first row, so folder_ exists whenever source() is called.
    static void SetUpTestSuite() { folder_ = std::make_unique<fixtures::TempDir>(); }
    // The map is cleared before the folder goes, so no cached path outlives the folder it points
    // into.
    static void TearDownTestSuite() {
        sources_.clear();
        folder_.reset();
    }
    // Returns the cached path for s, or writes the fixture for s and caches the path writeAvi
    // returns.
    static std::string source(Source s) {
        auto it = sources_.find(s);
        if (it != sources_.end()) return it->second;
        // The file name carries the enum's integer value, e.g. source3.avi for VideoOnly, so each
        // kind has its own file.
        const std::string path = (folder_->path() / ("source" + std::to_string(static_cast<int>(s)) + ".avi")).string();
        return sources_[s] = fixtures::writeAvi(path, specOf(s));
    }
    static std::unique_ptr<fixtures::TempDir> folder_;
    static std::map<Source, std::string> sources_;
};
std::unique_ptr<fixtures::TempDir> FormatMatrix::folder_;
std::map<Source, std::string> FormatMatrix::sources_;

// Runs one row end to end: the row's source goes in as video and audio, the destination is named
// after the row, the callback configures the output, the engine runs, and the probed file is
// checked against the row.
TEST_P(FormatMatrix, WritesWhatWasAskedOrTheNearestItCan) {
    const Case& c = GetParam();
    const std::string input = source(c.source);
    // The extension is what picks the container under Standard MPEG output, e.g. ".m4v" or ".flv".
    const std::string dest = (folder_->path() / (std::string(c.name) + c.extension)).string();
    EngineRun run;
    run.edit.Input_AddVideoFile(input, -1, -1, -1, input, 0, 0, 1.0);
    // Added for every row, even from the video-only source; those rows expect no audio out.
    run.edit.Input_AddAudioFile(input, -1, -1, -1, true, 1.0);
    run.edit.Output_File_Name = dest;
    // Configuring last lets the callback replace anything set above.
    c.configure(run.edit);
    run.edit.Start();
    // A run that did not end stops the row here, before the probe looks at a file that may be
    // missing or partial.
    ASSERT_TRUE(run.waitForEnd()) << c.name;
    // Both must hold: the engine stopped and reports the job completed; describe() adds the
    // engine's own account to the failure.
    ASSERT_TRUE(run.stopped() && run.edit.LastJobCompleted()) << c.name << ": " << run.describe();

    const Probed p = probe(dest);
    ASSERT_TRUE(p.readable) << c.name;
    const ProbedStream* v = p.first("video");
    // *c.video is the first character, '\0' for "", so an empty expectation takes the else branch.
    if (*c.video) {
        // ASSERT so v is never dereferenced when null.
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(v->get("codec_name"), c.video) << c.name;
        EXPECT_EQ(v->integer("width"), c.width) << c.name;
        EXPECT_EQ(v->integer("height"), c.height) << c.name;
        EXPECT_EQ(v->get("r_frame_rate"), c.rate) << c.name;
    } else {
        EXPECT_EQ(v, nullptr) << c.name << ": unexpected video";
    }
    const ProbedStream* a = p.first("audio");
    if (*c.audio) {
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->get("codec_name"), c.audio) << c.name;
        EXPECT_EQ(a->integer("sample_rate"), c.sampleRate) << c.name;
        EXPECT_EQ(a->integer("channels"), c.channels) << c.name;
    } else {
        EXPECT_EQ(a, nullptr) << c.name << ": unexpected audio";
    }
    // Every row expects about one second of output, 0.8 to 1.2 s, whatever the format.
    EXPECT_NEAR(p.duration, 1.0, 0.2) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Representative, FormatMatrix, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The picture keeps its shape: a 4:3 source in a 16:9 frame gets black bars left and right,
// a 16:9 source in a 4:3 frame black bars above and below; the picture itself is not black.
TEST(PictureShape, BarsInsteadOfStretching) {
    // A fresh folder for this test; nothing is shared with the FormatMatrix suite.
    fixtures::TempDir folder;
    // Worked numbers for bar: 16:9 on a 640x480 frame makes pixels 4:3 wide, so a 4:3 picture
    // fills 480 of the 640 columns, (640 - 480) / 2 = 80 each side; a 320x180 source scaled to 640
    // wide is 360 high, (480 - 360) / 2 = 60 above and below.
    struct Shape {
        const char* name;
        AviSpec spec;
        Params params;
        int width, height;
        // true checks columns at the left and right edges at mid height; false checks rows at the
        // top and bottom at mid width.
        bool sideBars;
        int bar;  // pixels of bar expected on each side
    } shapes[] = {
        {"4:3 source in a 16:9 frame",
         AviSpec{},
         {{"WIDTH", "640"}, {"HEIGHT", "480"}, {"ASPECT_RATIO", "16:9"}},
         640,
         480,
         true,
         80},
        {"16:9 source in a 4:3 frame",
         [] {
             // Built in a lambda so the 320x180 spec can sit inside the aggregate initialiser.
             AviSpec s;
             s.width = 320;
             s.height = 180;
             return s;
         }(),
         {{"WIDTH", "640"}, {"HEIGHT", "480"}, {"ASPECT_RATIO", "4:3"}},
         640,
         480,
         false,
         60},
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.name);
        [&] {  // an ASSERT ends this case only
            // The source is written from the shape's spec and named after the shape; only video is
            // added below, no audio.
            const std::string input = fixtures::writeAvi(folder / (std::string(s.name) + ".avi"), s.spec);
            const std::string dest = (folder / (std::string(s.name) + ".mp4")).string();
            EngineRun run;
            run.edit.Input_AddVideoFile(input, -1, -1, -1, input, 0, 0, 1.0);
            run.edit.Output_File_Name = dest;
            run.edit.Output_Format = engine::Format_IndStr_Standard_MPEG;
            for (const auto& [n, v] : s.params) run.edit.Encoder_Param_Add(n, v);
            run.edit.Start();
            ASSERT_TRUE(run.waitForEnd()) << s.name;
            ASSERT_TRUE(run.edit.LastJobCompleted()) << s.name << ": " << run.describe();
            // One frame at 0.5 s as grey levels at the output's size; the indexing below reads it
            // as one value per pixel, row by row.
            const auto grey = greyFrame(dest, 0.5, s.width, s.height);
            ASSERT_FALSE(grey.empty()) << s.name;
            // Pixel (x, y) sits at index y * width + x, widened to size_t before the product.
            auto at = [&](int x, int y) { return static_cast<int>(grey[static_cast<std::size_t>(y) * s.width + x]); };
            const int inside = s.bar + 4;  // a few pixels into the picture, past the scaler's edge
            // Samples every 8 pixels from the frame's edge while i < bar - 4, keeping clear of the
            // picture's edge: for bar 80 that is i = 0, 8, ..., 72 on each side, for bar 60 i = 0,
            // 8, ..., 48.
            for (int i = 0; i < s.bar - 4; i += 8) {
                if (s.sideBars) {
                    // A bar pixel must be 20 or darker; the right bar is read mirrored, from width
                    // - 1 inwards.
                    EXPECT_LE(at(i, s.height / 2), 20) << s.name << ": left bar at x=" << i;
                    EXPECT_LE(at(s.width - 1 - i, s.height / 2), 20) << s.name << ": right bar at x=" << i;
                } else {
                    EXPECT_LE(at(s.width / 2, i), 20) << s.name << ": top bar at y=" << i;
                    EXPECT_LE(at(s.width / 2, s.height - 1 - i), 20) << s.name << ": bottom bar at y=" << i;
                }
            }
            // Just inside the picture must be brighter than 30, so the bars are no wider than bar
            // and the picture is not black there.
            if (s.sideBars) {
                EXPECT_GT(at(inside, s.height / 2), 30) << s.name << ": picture starts later than expected";
            } else {
                EXPECT_GT(at(s.width / 2, inside), 30) << s.name << ": picture starts later than expected";
            }
        }();
    }
}

// The picture is the source's at every size: same size (full-range JPEG levels become video
// levels), and a large Motion JPEG source made small, which is decoded at a fraction of its
// size, is not a corner or a smear of it.
TEST(PictureShape, ThePictureIsTheSourcesAtEverySize) {
    // One 640x480 source, scaled to each size in turn.
    fixtures::TempDir folder;
    AviSpec big;
    big.width = 640;
    big.height = 480;
    const std::string input = fixtures::writeAvi(folder / "big.avi", big);
    // From the source's own size down to a quarter, with 176x132 as a size that is no whole
    // fraction of 640x480; all keep 4:3 (176 × 3 = 132 × 4).
    struct Size {
        int width, height;
    } sizes[] = {{640, 480}, {320, 240}, {176, 132}, {160, 120}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(::testing::Message() << s.width << "x" << s.height);
        [&] {  // an ASSERT ends this case only
            const std::string name = std::to_string(s.width) + "x" + std::to_string(s.height);
            const std::string dest = (folder / (name + ".mp4")).string();
            EngineRun run;
            run.edit.Input_AddVideoFile(input, -1, -1, -1, input, 0, 0, 1.0);
            run.edit.Output_File_Name = dest;
            run.edit.Output_Format = engine::Format_IndStr_Standard_MPEG;
            // The width and height under test, with the same rate and bit rate for every size.
            for (const auto& [n, v] : Params{{"WIDTH", std::to_string(s.width)},
                                             {"HEIGHT", std::to_string(s.height)},
                                             {"FRAMERATE", "25"},
                                             {"VIDEO_BITRATE", "2000"}})
                run.edit.Encoder_Param_Add(n, v);
            run.edit.Start();
            ASSERT_TRUE(run.waitForEnd()) << name;
            ASSERT_TRUE(run.edit.LastJobCompleted()) << name << ": " << run.describe();
            // Both frames are read at 0.4 s and at the size under test: ours as written, the
            // source's scaled to match by greyFrameScaled.
            const auto ours = greyFrame(dest, 0.4, s.width, s.height);
            const auto source = greyFrameScaled(input, 0.4, s.width, s.height);
            ASSERT_FALSE(ours.empty()) << name;
            // Equal sizes are needed before the loop indexes source with the indices of ours.
            ASSERT_EQ(ours.size(), source.size()) << name;
            // difference sums absolute gaps per pixel, bias the signed ones; a picture shifted the
            // same way everywhere shows in bias even while its mean absolute gap stays under 4.
            double difference = 0, bias = 0;
            for (std::size_t i = 0; i < ours.size(); ++i) {
                // Widened to int before subtracting so the sign of each gap is kept.
                difference += std::abs(int(ours[i]) - int(source[i]));
                bias += int(ours[i]) - int(source[i]);
            }
            // Mean absolute gap under 4 grey levels per pixel: a corner of the source or a smear
            // of it would not match pixel by pixel.
            EXPECT_LT(difference / ours.size(), 4.0) << name << ": the picture differs from its source";
            // Full-range JPEG levels must become video levels, not be copied as they are.
            EXPECT_LT(std::abs(bias / ours.size()), 1.5)
                << name << ": the picture is brighter or darker than its source";
        }();
    }
}

}  // namespace
}  // namespace pellucor::test
