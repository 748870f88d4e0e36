/*
 * Tests drive conversion::StartJob and ConfigureJob against a RecordingVideoEdit, which records
 * the reset, input and Start calls and keeps the real component's properties and encoder parameter
 * list. Each test changes a default TcdSettings (chiefly PageIndex, which picks the format, and
 * that format's texts), runs a job, and reads what the component would have been handed. Jobs
 * write under a temporary folder built by dest. Several loops reuse the same edit for every case,
 * so they also show that a job replaces whatever parameters or properties an earlier job left on
 * it.
 */
#include "RecordingVideoEdit.h"
#include "conversion/NumberText.h"
#include "conversion/StartJob.h"
#include "fixtures/TempDir.h"
#include "ManualScheduler.h"
#include "settings/Presets.h"
#include "settings/cdSettings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>

using namespace pellucor;
using namespace pellucor::engine;
using Params = std::vector<std::pair<std::string, std::string>>;

namespace {

// Members are built in declaration order, so scheduler exists before edit is constructed on it;
// moving edit above scheduler would hand it an unbuilt scheduler.
struct StartJobTest : ::testing::Test {
    test::ManualScheduler scheduler;
    test::RecordingVideoEdit edit{scheduler};
    // Default settings; each test sets PageIndex and the few texts it checks, so every other value
    // is the default.
    TcdSettings settings;
    fixtures::TempDir dir;

    // The name may contain subfolders, as in "one/two/three/a.mpeg", which the job has to create.
    std::string dest(const std::string& name) { return (dir.path() / name).string(); }
};

}  // namespace

// Page 1 with default settings. The expected order is six clears, then the same source added once
// as audio and once as video, each with -1 for start, stop and insert and speed 1 (std::to_string
// prints it as "1.000000"). The video entry names the source as its own companion with 0 and 0,
// and Start comes last.
TEST_F(StartJobTest, ResetsAddsInputsAndStartsInOrder) {
    settings.PageIndex = 1;
    conversion::StartJob(edit, settings, "/in/clip.avi", dest("clip.mp4"));
    const std::vector<std::string> expected = {
        "Display_Reset",
        "Audio_Volume_Envelope_Clear",
        "Internal_List_Clear",
        "Input_Clear_List",
        "Video_Effects_Clear",
        "Additional_Filters_Clear",
        "Input_AddAudioFile /in/clip.avi -1 -1 -1 true 1.000000",
        "Input_AddVideoFile /in/clip.avi -1 -1 -1 /in/clip.avi 0 0 1.000000",
        "Start",
    };
    EXPECT_EQ(edit.calls, expected);
    // Preview audio and debug mode are switched off, and the output name is the destination
    // exactly as passed.
    EXPECT_FALSE(edit.Audio_Preview_Enabled);
    EXPECT_FALSE(edit.Debug_Mode);
    EXPECT_EQ(edit.Output_File_Name, dest("clip.mp4"));
}

TEST_F(StartJobTest, StandardFormatsSendTheThirteenParametersInOrder) {
    // Page 0 reads "Mono" and sends AUDIO_CHANNELS 1; page 1 reads "mono" and sends 2.
    settings.MPEGAudioChannels = "Mono";
    settings.MP4AudioChannels = "mono";  // only "Mono" exactly is one channel
    struct Case {
        int page;
        const char* file;
        Params expected;
    } cases[] = {
        {0,
         "a.mpeg",
         {{"OUTPUT_FORMAT", "MPEG1"},
          {"VIDEO_FORMAT", "MPEG2"},
          {"ASPECT_RATIO", "1:1"},
          {"VIDEO_BITRATE_MODE", "MVBR"},
          {"AUDIO_FORMAT", "MP2"},
          {"CONSTRAINT", "NTSC"},
          {"WIDTH", "0"},
          {"HEIGHT", "0"},
          {"FRAMERATE", "29.97"},
          {"VIDEO_BITRATE", "1150"},
          {"AUDIO_CHANNELS", "1"},
          {"AUDIO_SAMPLE_RATE", "44100"},
          {"AUDIO_BITRATE", "224"}}},
        {1,
         "a.mp4",
         {{"OUTPUT_FORMAT", "MPEG4"},
          {"VIDEO_FORMAT", "MPEG4"},
          {"ASPECT_RATIO", "1:1"},
          {"VIDEO_BITRATE_MODE", "MVBR"},
          {"AUDIO_FORMAT", "MP3"},
          {"CONSTRAINT", "NTSC"},
          {"WIDTH", "640"},
          {"HEIGHT", "480"},
          {"FRAMERATE", "30"},
          {"VIDEO_BITRATE", "1150"},
          {"AUDIO_CHANNELS", "2"},
          {"AUDIO_SAMPLE_RATE", "48000"},
          {"AUDIO_BITRATE", "256"}}},
        {4,
         "a.MOV ",
         {{"OUTPUT_FORMAT", "MPEG4"},
          {"VIDEO_FORMAT", "MPEG4"},
          {"ASPECT_RATIO", "4:3"},
          {"VIDEO_BITRATE_MODE", "MVBR"},
          {"AUDIO_FORMAT", "AAC"},
          {"CONSTRAINT", "PAL"},
          {"WIDTH", "640"},
          {"HEIGHT", "480"},
          {"FRAMERATE", "25"},
          {"VIDEO_BITRATE", "1150"},
          {"AUDIO_CHANNELS", "2"},
          {"AUDIO_SAMPLE_RATE", "48000"},
          {"AUDIO_BITRATE", "320"}}},
        {3,
         "a.flv",
         {{"OUTPUT_FORMAT", "FLV"},
          {"VIDEO_FORMAT", "FLV"},
          {"ASPECT_RATIO", "1:1"},
          {"VIDEO_BITRATE_MODE", "MVBR"},
          {"AUDIO_FORMAT", "MP3"},
          {"CONSTRAINT", "PAL"},
          {"WIDTH", "0"},
          {"HEIGHT", "0"},
          {"FRAMERATE", "25"},
          {"VIDEO_BITRATE", "768"},
          {"AUDIO_CHANNELS", "2"},
          {"AUDIO_SAMPLE_RATE", "44100"},
          {"AUDIO_BITRATE", "256"}}},
    };
    // Each case sends exactly thirteen parameters in a fixed order. The MOV case ("a.MOV " with
    // capitals and a trailing blank) still gets the MOV block, because the page chooses the
    // format.
    for (const auto& c : cases) {
        settings.PageIndex = c.page;
        // A stray parameter put on before each job must be absent afterwards, so StartJob has to
        // empty the list before filling it.
        edit.Encoder_Param_Add("LEFT_OVER", "from an earlier job");
        conversion::StartJob(edit, settings, "/in/a.avi", dest(c.file));
        // All four pages share the standard output format and differ only in their parameters.
        EXPECT_EQ(edit.Output_Format, Format_IndStr_Standard_MPEG) << c.file;
        EXPECT_EQ(edit.Encoder_Params(), c.expected) << c.file;
    }
}

// A source named ".avi" gives the destination ".mpeg": its extension is the whole name, so the
// MPEG block applies, not none at all (which left the component's defaults in place).
TEST_F(StartJobTest, ANameThatIsOnlyAnExtensionStillPicksItsFormatsBlock) {
    struct Case {
        int page;
        const char* file;
        const char* outputFormat;
    } cases[] = {{0, ".mpeg", "MPEG1"}, {1, ".mp4", "MPEG4"}, {4, ".MOV", "MPEG4"}, {3, ".flv", "FLV"}};
    // SCOPED_TRACE names the file in any failure raised inside the lambda.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        [&] {  // an ASSERT ends this case only
            settings.PageIndex = c.page;
            conversion::StartJob(edit, settings, "/in/.avi", dest(c.file));
            const auto& p = edit.Encoder_Params();
            // Thirteen parameters means the whole format block was sent, not just the component's
            // defaults.
            ASSERT_EQ(p.size(), 13u) << c.file;
            EXPECT_EQ(p[0].second, c.outputFormat) << c.file;
        }();
    }
}

// With FLVCompression set to "Flash Video" and FLVConstraint set to "NTSC", OUTPUT_FORMAT (index
// 0) still reads FLV and CONSTRAINT (index 5) still reads PAL.
TEST_F(StartJobTest, FlvIgnoresItsCompressionAndConstraintTexts) {
    settings.PageIndex = 3;
    settings.FLVCompression = "Flash Video";
    settings.FLVConstraint = "NTSC";
    conversion::StartJob(edit, settings, "/in/a.avi", dest("a.flv"));
    const auto& p = edit.Encoder_Params();
    ASSERT_EQ(p.size(), 13u);
    EXPECT_EQ(p[0].second, "FLV");
    EXPECT_EQ(p[5].second, "PAL");
}

// Page 2 uses the custom WMV properties and no encoder parameters. The peak of 900 goes to both
// the audio and the video peak, mode 2 becomes VBR with a peak, and TV format 7 becomes Other. The
// codec names, key frame interval 1 and quality 95 are values this test does not set.
TEST_F(StartJobTest, WmvSetsTheCustomProperties) {
    settings.PageIndex = 2;
    settings.WMVPeakBitrate = "900";
    settings.WMVWidth = "640";
    settings.WMVHeight = "480";
    settings.WMVFramerate = "29.97";
    settings.WMVTragetBitrate = "1150";
    settings.WMVTVFormat = 7;
    settings.WMVVedioMode = 2;
    conversion::StartJob(edit, settings, "/in/a.avi", dest("a.wmv"));
    EXPECT_EQ(edit.Output_Format, Format_WMV);
    EXPECT_EQ(edit.WMV_Mode, VF_WM_CustomSettings);
    EXPECT_EQ(edit.WMV_Custom_Audio_Codec, "Windows Media Audio 9.2");
    EXPECT_EQ(edit.WMV_Custom_Audio_Format, "128 kbps, 44 kHz, stereo CBR");
    EXPECT_EQ(edit.WMV_Custom_Audio_PeakBitrate, 900);
    EXPECT_EQ(edit.WMV_Custom_Audio_Mode, VF_SM_CBR);
    EXPECT_TRUE(edit.WMV_Custom_Audio_StreamPresent);
    EXPECT_EQ(edit.WMV_Custom_Video_Codec, "Windows Media Video 9");
    EXPECT_EQ(edit.WMV_Custom_Video_Width, 640);
    EXPECT_EQ(edit.WMV_Custom_Video_Height, 480);
    EXPECT_DOUBLE_EQ(edit.WMV_Custom_Video_FrameRate, 29.97);
    EXPECT_EQ(edit.WMV_Custom_Video_KeyFrameInterval, 1);
    EXPECT_EQ(edit.WMV_Custom_Video_Bitrate, 1150);
    EXPECT_EQ(edit.WMV_Custom_Video_Quality, 95);
    EXPECT_EQ(edit.WMV_Custom_Video_Mode, VF_SM_VBR_PeakBitrate);
    EXPECT_EQ(edit.WMV_Custom_Video_PeakBitRate, 900);  // the peak reaches the video too
    EXPECT_EQ(edit.WMV_Custom_Video_TVSystem, VF_TS_Other);
    EXPECT_TRUE(edit.WMV_Custom_Video_StreamPresent);
    EXPECT_EQ(edit.starts, 1);
}

// Mode 0, 1 and 2 map to CBR, VBR and VBR with a peak; TV format 0 maps to PAL, 1 to NTSC, and
// anything else to Other. The video peak is written only for mode 2, where the untouched settings
// give 6000, and is 0 for every other mode, mode 9 included.
TEST_F(StartJobTest, WmvModesAndTvSystems) {
    settings.PageIndex = 2;
    struct Case {
        int mode;
        TVF_WMV_Stream_Mode expected;
        int tv;
        TVFTVSystem expectedTv;
    } cases[] = {
        {0, VF_SM_CBR, 0, VF_TS_PAL},
        {1, VF_SM_VBR_Bitrate, 1, VF_TS_NTSC},
        {2, VF_SM_VBR_PeakBitrate, 2, VF_TS_Other},
        {9, VF_SM_VBR_PeakBitrate, -1, VF_TS_Other},  // unknown mode keeps the last one
    };
    // The edit is reused on purpose, so mode 9, which changes nothing, still shows the VBR with a
    // peak set by the case before it.
    for (const auto& c : cases) {
        settings.WMVVedioMode = c.mode;
        settings.WMVTVFormat = c.tv;
        conversion::StartJob(edit, settings, "/in/a.avi", dest("a.wmv"));
        EXPECT_EQ(edit.WMV_Custom_Video_Mode, c.expected) << "mode " << c.mode;
        EXPECT_EQ(edit.WMV_Custom_Video_TVSystem, c.expectedTv) << "tv " << c.tv;
        EXPECT_EQ(edit.WMV_Custom_Video_PeakBitRate, c.mode == 2 ? 6000 : 0) << "mode " << c.mode;
    }
}

// Page 5 writes a real MP3: "Mono" becomes one channel, the bit rate text "16" becomes Audio_BPS
// 16, and the sample rate text becomes 48000.
TEST_F(StartJobTest, Mp3WritesARealMp3WithTheProfileAudio) {
    settings.PageIndex = 5;
    settings.MP3Channels = "Mono";
    settings.MP3Bitrate = "16";
    settings.MP3Samplerate = "48000";
    conversion::StartJob(edit, settings, "/in/a.avi", dest("a.mp3"));
    EXPECT_EQ(edit.Output_Format, Format_MP3);
    EXPECT_EQ(edit.Audio_Channels, 1);
    EXPECT_EQ(edit.Audio_BPS, 16);
    EXPECT_EQ(edit.Audio_SampleRate, 48000);

    settings.MP3Channels = "stereo";  // neither text exactly: channels stay as they were
    conversion::StartJob(edit, settings, "/in/a.avi", dest("a.mp3"));
    EXPECT_EQ(edit.Audio_Channels, 1);
}

// Each case puts "abc" into exactly one numeric text on fresh settings. The job must throw a
// ConversionError whose message quotes the text, and Start must not have been called.
TEST_F(StartJobTest, ANonNumericProfileTextFailsBeforeTheComponentStarts) {
    struct Case {
        const char* name;
        int page;
        std::string TcdSettings::*field;
        const char* file;
    } cases[] = {
        {"wmv width", 2, &TcdSettings::WMVWidth, "a.wmv"},
        {"wmv bit rate", 2, &TcdSettings::WMVTragetBitrate, "a.wmv"},
        {"wmv peak", 2, &TcdSettings::WMVPeakBitrate, "a.wmv"},
        {"wmv frame rate", 2, &TcdSettings::WMVFramerate, "a.wmv"},
        {"mp3 bits", 5, &TcdSettings::MP3Bitrate, "a.mp3"},
        {"mp3 rate", 5, &TcdSettings::MP3Samplerate, "a.mp3"},
    };
    for (const auto& c : cases) {
        // A fresh TcdSettings per case, so only the field under test holds the bad text.
        TcdSettings s;
        s.PageIndex = c.page;
        s.*c.field = "abc";
        // Start counts add up on the shared edit, so the count is cleared before each attempt.
        edit.starts = 0;
        try {
            conversion::StartJob(edit, s, "/in/a.avi", dest(c.file));
            ADD_FAILURE() << c.name << ": no error";
        } catch (const conversion::ConversionError& e) {
            EXPECT_NE(std::string(e.what()).find("'abc' is not a valid"), std::string::npos) << c.name;
        }
        EXPECT_EQ(edit.starts, 0) << c.name;
    }
}

// Three folder levels that do not exist yet are all created, and the job then starts once.
TEST_F(StartJobTest, CreatesAMissingNestedOutputFolder) {
    settings.PageIndex = 0;
    const std::string target = dest("one/two/three/a.mpeg");
    conversion::StartJob(edit, settings, "/in/a.avi", target);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "one/two/three"));
    EXPECT_EQ(edit.starts, 1);
}

// A folder the system will not let be made is refused with the system's reason, not left to the
// component, which would only find it missing. /sys refuses new folders even to root.
TEST_F(StartJobTest, AnOutputFolderThatCannotBeMadeSaysWhy) {
    const std::string folder = "/sys/pellucor-outputs";
    try {
        conversion::StartJob(edit, settings, "/in/a.avi", folder + "/a.mpeg");
        FAIL() << "the job started";
    } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find(folder + " cannot be made: "), std::string::npos) << text;
        // The message must carry the reason the folder could not be created, not the "missing"
        // result a later lookup would report.
        EXPECT_EQ(text.find("No such file or directory"), std::string::npos) << text;
    }
    EXPECT_EQ(edit.starts, 0);
}

// Preset 3 of MPEG writes 720 by 576 at 25 frames and 4000, and these arrive unchanged in the
// thirteen parameters.
TEST_F(StartJobTest, PresetValuesArriveAsTheyAreStored) {
    // DVD PAL: the values a preset writes are the values the component receives.
    settings.PageIndex = 0;
    ApplyPreset(settings, OutputFormat::MPEG, 3);
    conversion::StartJob(edit, settings, "/in/a.avi", dest("a.mpeg"));
    const Params expected = {
        {"OUTPUT_FORMAT", "MPEG2"}, {"VIDEO_FORMAT", "MPEG2"}, {"ASPECT_RATIO", "1:1"}, {"VIDEO_BITRATE_MODE", "MVBR"},
        {"AUDIO_FORMAT", "MP2"},    {"CONSTRAINT", "PAL"},     {"WIDTH", "720"},        {"HEIGHT", "576"},
        {"FRAMERATE", "25"},        {"VIDEO_BITRATE", "4000"}, {"AUDIO_CHANNELS", "2"}, {"AUDIO_SAMPLE_RATE", "48000"},
        {"AUDIO_BITRATE", "224"}};
    EXPECT_EQ(edit.Encoder_Params(), expected);
}

// Constant quality hands its quality and peak after the thirteen, two passes VIDEO_PASSES (at
// the average bit rate only); the average bit rate in one pass (any other stored text, and every
// profile of a hive from before these choices) hands nothing more.
TEST_F(StartJobTest, ConstantQualityAndTwoPassesAddTheirParameters) {
    const Params quality = {{"VIDEO_QUALITY", "19"}, {"VIDEO_PEAK_BITRATE", "5000"}};
    const Params twoPasses = {{"VIDEO_PASSES", "2"}};
    struct Case {
        int page;
        const char* file;
        std::string TcdSettings::*rateControl;
        const char* choice;
        bool twoPass;
        Params extra;
    } cases[] = {
        {1, "a.mp4", &TcdSettings::MP4RateControl, "Quality", false, quality},
        {4, "a.mov", &TcdSettings::MOVRateControl, "Quality", true, quality},
        {6, "a.webm", &TcdSettings::WEBMRateControl, "Quality", false, quality},
        {1, "a.mp4", &TcdSettings::MP4RateControl, "Average", false, {}},
        {1, "a.mp4", &TcdSettings::MP4RateControl, "Average", true, twoPasses},
        {4, "a.mov", &TcdSettings::MOVRateControl, "Average", true, twoPasses},
        {1, "a.mp4", &TcdSettings::MP4RateControl, "quality", false, {}},
        {0, "a.mpeg", &TcdSettings::MP4RateControl, "Quality", true, {}},  // MPEG has no such choice
    };
    for (const Case& c : cases) {
        TcdSettings s;
        s.PageIndex = c.page;
        // Quality and peak are set for all three formats, so only the rate control text and the
        // two-pass flag vary between cases.
        s.MP4Quality = s.MOVQuality = s.WEBMQuality = "19";
        s.MP4PeakBitrate = s.MOVPeakBitrate = s.WEBMPeakBitrate = "5000";
        s.*c.rateControl = c.choice;
        s.MP4TwoPass = s.MOVTwoPass = c.twoPass;
        // ConfigureJob is used here because only the parameter list is read.
        conversion::ConfigureJob(edit, s, "/in/a.avi", dest(c.file));
        const Params got = edit.Encoder_Params();
        ASSERT_GE(got.size(), 13u) << c.file;
        // AUDIO_BITRATE sits at index 12, so any extra parameter begins at index 13. For example,
        // MOV with "Quality" and two passes gets only the quality pair: VIDEO_PASSES comes only
        // with "Average". The lowercase "quality" gets nothing, because the match is exact.
        EXPECT_EQ(got[12].first, "AUDIO_BITRATE") << c.file;
        EXPECT_EQ(Params(got.begin() + 13, got.end()), c.extra) << c.file << " " << c.choice << " " << c.twoPass;
    }
}

// Black bars are cropped unless the settings keep them, whatever the format: then the job says
// CROP Off after the format's own parameters (and a WMV job, which has none, only that).
TEST_F(StartJobTest, KeepingBlackBarsSaysCropOffForEveryFormat) {
    const std::pair<std::string, std::string> off{"CROP", "Off"};
    // Pages 0 to 4. The destination "a.out" has no bearing, since the page picks the format.
    for (int page : {0, 1, 2, 3, 4}) {
        settings.PageIndex = page;
        settings.CropBlackBars = true;
        conversion::ConfigureJob(edit, settings, "/in/a.avi", dest("a.out"));
        // Cropping on: CROP Off appears nowhere in the list.
        EXPECT_EQ(std::count(edit.Encoder_Params().begin(), edit.Encoder_Params().end(), off), 0) << page;
        settings.CropBlackBars = false;
        conversion::ConfigureJob(edit, settings, "/in/a.avi", dest("a.out"));
        ASSERT_FALSE(edit.Encoder_Params().empty()) << page;
        // Cropping off: CROP Off is the last parameter; on page 2 it is the only one.
        EXPECT_EQ(edit.Encoder_Params().back(), off) << page;
    }
}

// A page's crop choice keeps the bars of its format only; the settings' CropBlackBars false keeps
// them whatever the page says.
TEST_F(StartJobTest, APagesCropChoiceKeepsTheBarsOfItsFormat) {
    const std::pair<std::string, std::string> off{"CROP", "Off"};
    // Only formats whose traits have a standard block have a page crop choice; the rest are
    // skipped.
    for (OutputFormat format : kOutputFormats) {
        const auto& standard = Traits(format).standard;
        if (!standard) continue;
        settings.PageIndex = IndexOf(format);
        // True when the job sends exactly one CROP Off.
        auto saysOff = [&] {
            conversion::ConfigureJob(edit, settings, "/in/a.avi", dest("a.out"));
            return std::count(edit.Encoder_Params().begin(), edit.Encoder_Params().end(), off) == 1;
        };
        // Three states in turn: page says keep and settings crop, which gives Off; page says 0 and
        // settings crop, which gives no Off; settings keep, which gives Off whatever the page
        // holds.
        settings.CropBlackBars = true;
        settings.*standard->cropBlackBars = kKeepBlackBars;
        EXPECT_TRUE(saysOff()) << Traits(format).name;
        settings.*standard->cropBlackBars = 0;
        EXPECT_FALSE(saysOff()) << Traits(format).name;
        settings.CropBlackBars = false;
        EXPECT_TRUE(saysOff()) << Traits(format).name;
    }
}

// The format chooses the parameters, whatever the destination's name says, and nothing of the
// previous job is left on the component: an MPEG job written to "b.mpg" after an MP4 job once
// kept the MP4 job's MPEG-4 parameters.
TEST_F(StartJobTest, TheFormatAloneChoosesAndNoEarlierParameterStays) {
    // An MP4 job first, to leave MPEG-4 parameters on the edit.
    settings.PageIndex = 1;
    conversion::StartJob(edit, settings, "/in/a.avi", dest("a.mp4"));
    ASSERT_FALSE(edit.Encoder_Params().empty());
    settings.PageIndex = 0;
    conversion::StartJob(edit, settings, "/in/b.avi", dest("b.mpg"));
    const auto& params = edit.Encoder_Params();
    ASSERT_FALSE(params.empty());
    // The MPEG job's first parameter is the settings' MPEGCompression text, and its second is
    // MPEG2, despite the ".mpg" name.
    EXPECT_EQ(params[0], (std::pair<std::string, std::string>{"OUTPUT_FORMAT", settings.MPEGCompression}));
    EXPECT_EQ(params[1], (std::pair<std::string, std::string>{"VIDEO_FORMAT", "MPEG2"}));
    settings.PageIndex = 2;
    conversion::StartJob(edit, settings, "/in/c.avi", dest("c.wmv"));
    // A WMV job afterwards leaves the list empty.
    EXPECT_TRUE(edit.Encoder_Params().empty()) << "a WMV job carries the MPEG job's parameters";
}
