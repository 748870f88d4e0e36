// The page rules without widgets: filling a page from the settings, the two WMV rules, and OK's
// write-back in order.
#include "PageTables.h"
#include "TablePage.h"

#include "editor/ProfilePage.h"
#include "settings/Presets.h"
#include "settings/cdSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <set>

namespace pellucor::editor {

// Declared next to the editor types so GoogleTest finds it by argument-dependent lookup and prints
// a readable log when two WriteLogs differ. Each write prints as property=value, with text in
// quotes and numbers bare: {"MPEGWidth", "720"} prints MPEGWidth="720", while {"WMVVedioMode", 2}
// prints WMVVedioMode=2.
void PrintTo(const PropertyWrite& write, std::ostream* out) {
    *out << write.property << '=';
    // The value holds either a string or a 32-bit integer. The quotes keep a stored text "1" apart
    // from the number 1 in a failure message.
    if (const auto* text = std::get_if<std::string>(&write.value))
        *out << '"' << *text << '"';
    else
        *out << std::get<std::int32_t>(write.value);
}

namespace {

using test::TablePage;
using Store = std::function<void(TcdSettings&)>;
using namespace std::string_literals;

// One row of the fill table. Name labels the failure, format is the page index given to FormatAt,
// store sets up the settings before the fill, list is the object name of the combo, and position
// is the index it must end at. A position of -1 means the list ends with nothing selected.
struct FillCase {
    const char* name;
    int format;
    Store store;
    const char* list;
    int position;
};

// Fills each page from settings that differ from the defaults in one value, then checks where one
// list lands. The rows show three distinct rules. Some lists match only exactly and
// case-sensitively, so MPEG channels "stereo" selects nothing (-1). Some fall back to a fixed
// entry: MPEG frame size "original" lands on 42, the same index as "Original", and MPEG bit rate
// "2000" lands on 5, the 1150 entry. Integer settings select by position, and a position past the
// list's end selects nothing (WMV mode 7 gives -1).
TEST(FillPage, SelectsByEachListsRule) {
    // Several rows pin how far a list reaches. MP4 audio bit rates "256" and "7" both give -1
    // because that list has only four entries, while "128" is its fourth (3). "Same as source" is
    // entry 8 for MP4 and MOV but absent from FLV's list. MOV compression and FLV constraint land
    // on 0 whatever is stored.
    const FillCase cases[] = {
        {"MPEG Original", 0, [](TcdSettings& s) { s.MPEGFrameSize = "Original"; }, "cbbFrameSize", 42},
        {"MPEG original in lower case falls back", 0, [](TcdSettings& s) { s.MPEGFrameSize = "original"; },
         "cbbFrameSize", 42},
        {"MPEG 720*576", 0, [](TcdSettings& s) { s.MPEGFrameSize = "720*576"; }, "cbbFrameSize", 31},
        {"MPEG aspect 16:9", 0, [](TcdSettings& s) { s.MPEGAspectRatio = "16:9"; }, "cbbAspectRatio", 2},
        {"MPEG bit rate 2000 falls back to 1150", 0, [](TcdSettings& s) { s.MPEGTragetBitrate = "2000"; }, "cbbBitRate",
         5},
        {"MPEG bit rate 2376", 0, [](TcdSettings& s) { s.MPEGTragetBitrate = "2376"; }, "cbbBitRate", 7},
        {"MPEG unknown frame rate falls back to 29.97", 0, [](TcdSettings& s) { s.MPEGFrameRate = "31"; },
         "cbbmpegframerate", 3},
        {"MPEG compression MPEG1", 0, [](TcdSettings& s) { s.MPEGCompression = "MPEG1"; }, "cbbmpegkcompression", 0},
        {"MPEG compression mpeg1", 0, [](TcdSettings& s) { s.MPEGCompression = "mpeg1"; }, "cbbmpegkcompression", 1},
        {"MPEG compression empty", 0, [](TcdSettings& s) { s.MPEGCompression = ""; }, "cbbmpegkcompression", 1},
        {"MPEG compression MPEG4", 0, [](TcdSettings& s) { s.MPEGCompression = "MPEG4"; }, "cbbmpegkcompression", 1},
        {"MPEG constraint iPhone", 0, [](TcdSettings& s) { s.MPEGConstraint = "iPhone"; }, "cbbmpegconstraint", 5},
        {"MPEG constraint empty falls back to None", 0, [](TcdSettings& s) { s.MPEGConstraint = ""; },
         "cbbmpegconstraint", 0},
        {"MPEG codec AC3", 0, [](TcdSettings& s) { s.MPEGAudioCodec = "AC3"; }, "cbbmpegcodec", 5},
        {"MPEG codec unknown falls back to MP2", 0, [](TcdSettings& s) { s.MPEGAudioCodec = "OGG"; }, "cbbmpegcodec",
         2},
        {"MPEG audio bit rate 320", 0, [](TcdSettings& s) { s.MPEGAudioBitrate = "320"; }, "cbbAudioBitrate", 8},
        {"MPEG channels Mono", 0, [](TcdSettings& s) { s.MPEGAudioChannels = "Mono"; }, "cbbAudioChannels", 0},
        {"MPEG channels Stereo", 0, [](TcdSettings& s) { s.MPEGAudioChannels = "Stereo"; }, "cbbAudioChannels", 1},
        {"MPEG channels stereo in lower case", 0, [](TcdSettings& s) { s.MPEGAudioChannels = "stereo"; },
         "cbbAudioChannels", -1},
        {"MPEG channels empty", 0, [](TcdSettings& s) { s.MPEGAudioChannels = ""; }, "cbbAudioChannels", -1},
        {"MPEG sample rate 22050", 0, [](TcdSettings& s) { s.MPEGAudioFrequency = "22050"; }, "cbbSampleRate", 4},
        {"MP4 Original", 1, [](TcdSettings& s) { s.MP4FrameSize = "Original"; }, "cbbmp4framesize", 42},
        {"MP4 audio bit rate 256 is past the four entries", 1, [](TcdSettings& s) { s.MP4AudioBitrate = "256"; },
         "cbbmp4audiobitrate", -1},
        {"MP4 audio bit rate 7 falls back past the four entries", 1, [](TcdSettings& s) { s.MP4AudioBitrate = "7"; },
         "cbbmp4audiobitrate", -1},
        {"MP4 audio bit rate 128", 1, [](TcdSettings& s) { s.MP4AudioBitrate = "128"; }, "cbbmp4audiobitrate", 3},
        {"MP4 compression H264", 1, [](TcdSettings& s) { s.MP4Compression = "H264"; }, "cbbmp4compression", 1},
        {"MP4 compression H265", 1, [](TcdSettings& s) { s.MP4Compression = "H265"; }, "cbbmp4compression", 2},
        {"MP4 compression unknown falls back to MPEG4", 1, [](TcdSettings& s) { s.MP4Compression = "h264"; },
         "cbbmp4compression", 0},
        {"MOV compression H264", 4, [](TcdSettings& s) { s.MOVCompression = "H264"; }, "cbbmovvediocompression", 1},
        {"MP4 constraint iPod", 1, [](TcdSettings& s) { s.MP4constraint = "iPod"; }, "cbbmp4constraint", 3},
        {"MP4 channels Mono", 1, [](TcdSettings& s) { s.MP4AudioChannels = "Mono"; }, "cbbmp4channels", 0},
        {"MP4 frame rate 30", 1, [](TcdSettings& s) { s.MP4FrameRate = "30"; }, "cbbmp4framerate", 4},
        {"MP4 frame rate Same as source", 1, [](TcdSettings& s) { s.MP4FrameRate = "Same as source"; },
         "cbbmp4framerate", 8},
        {"MOV frame rate 0 is the source's", 4, [](TcdSettings& s) { s.MOVFrameRate = "0"; }, "cbbmovframerate", 8},
        {"MPEG frame rate 0 is not in its list", 0, [](TcdSettings& s) { s.MPEGFrameRate = "0"; }, "cbbmpegframerate",
         -1},
        {"FLV frame rate Same as source is not in its list", 3,
         [](TcdSettings& s) { s.FLVFrameRate = "Same as source"; }, "cbbflvframerate", -1},
        {"MP4 constraint At most", 1, [](TcdSettings& s) { s.MP4constraint = "At most"; }, "cbbmp4constraint", 8},
        {"WMV Original is not in its list", 2, [](TcdSettings& s) { s.WMVFrameSize = "Original"; }, "cbbwmvframesize",
         -1},
        {"WMV 480*576 is its 27th entry", 2, [](TcdSettings& s) { s.WMVFrameSize = "480*576"; }, "cbbwmvframesize", 26},
        {"WMV 1024*1080 is its 41st entry", 2, [](TcdSettings& s) { s.WMVFrameSize = "1024*1080"; }, "cbbwmvframesize",
         40},
        {"WMV 320*240", 2, [](TcdSettings& s) { s.WMVFrameSize = "320*240"; }, "cbbwmvframesize", 15},
        {"WMV mode 2", 2, [](TcdSettings& s) { s.WMVVedioMode = 2; }, "cbbwmvmode", 2},
        {"WMV mode 7", 2, [](TcdSettings& s) { s.WMVVedioMode = 7; }, "cbbwmvmode", -1},
        {"WMV mode -1", 2, [](TcdSettings& s) { s.WMVVedioMode = -1; }, "cbbwmvmode", -1},
        {"WMV TV format 1", 2, [](TcdSettings& s) { s.WMVTVFormat = 1; }, "cbbformat", 1},
        {"WMV TV format 3", 2, [](TcdSettings& s) { s.WMVTVFormat = 3; }, "cbbformat", -1},
        {"WMV bit rate 786 falls back", 2, [](TcdSettings& s) { s.WMVTragetBitrate = "786"; }, "cbbwmvvediobitrate", 5},
        {"WMV frame rate 25", 2, [](TcdSettings& s) { s.WMVFramerate = "25"; }, "cbbwmvframerate", 2},
        {"WMV video codec 0", 2, [](TcdSettings& s) { s.WMVVedioCodec = 0; }, "cbbwmvcompression", 0},
        {"WMV video codec 2", 2, [](TcdSettings& s) { s.WMVVedioCodec = 2; }, "cbbwmvcompression", -1},
        {"WMV audio codec 0", 2, [](TcdSettings& s) { s.WMVAudioCodec = 0; }, "cbbaudioCodec", 0},
        {"WMV audio codec 5", 2, [](TcdSettings& s) { s.WMVAudioCodec = 5; }, "cbbaudioCodec", -1},
        {"WMV voice format 3", 2, [](TcdSettings& s) { s.WMVAudioFormat1 = 3; }, "cbbWMVFormat1", 3},
        {"WMV voice format 4", 2, [](TcdSettings& s) { s.WMVAudioFormat1 = 4; }, "cbbWMVFormat1", -1},
        {"WMV 9.2 format 7", 2, [](TcdSettings& s) { s.WMVAudioFormat2 = 7; }, "cbbWMVFormat2", 7},
        {"WMV 9.2 format 8", 2, [](TcdSettings& s) { s.WMVAudioFormat2 = 8; }, "cbbWMVFormat2", -1},
        {"WMV 10 Pro format 5", 2, [](TcdSettings& s) { s.WMVAudioFormat3 = 5; }, "cbbWMVFormat3", 5},
        {"WMV 10 Pro format 6", 2, [](TcdSettings& s) { s.WMVAudioFormat3 = 6; }, "cbbWMVFormat3", -1},
        {"FLV bit rate 2048 is past the six entries", 3, [](TcdSettings& s) { s.FLVTragetBitrate = "2048"; },
         "cbbflvbitrate", -1},
        {"FLV bit rate 3 falls back to 1150", 3, [](TcdSettings& s) { s.FLVTragetBitrate = "3"; }, "cbbflvbitrate", 5},
        {"FLV bit rate 768", 3, [](TcdSettings& s) { s.FLVTragetBitrate = "768"; }, "cbbflvbitrate", 3},
        {"FLV compression is always Flash Video", 3, [](TcdSettings& s) { s.FLVCompression = "Flash Vedio"; },
         "cbbflvcompression", 0},
        {"FLV constraint is always PAL", 3, [](TcdSettings& s) { s.FLVConstraint = "NTSC"; }, "cbbflvconstraint", 0},
        {"FLV audio bit rate 256", 3, [](TcdSettings& s) { s.FLVAudioBitrate = "256"; }, "cbbflvaudiobitrate", 7},
        {"FLV Original", 3, [](TcdSettings& s) { s.FLVFrameSize = "Original"; }, "cbbflvframesize", 42},
        {"FLV channels stereo in lower case", 3, [](TcdSettings& s) { s.FLVAudioChannels = "stereo"; },
         "cbbflvchannels", -1},
        {"MOV audio bit rate 320 is past the four entries", 4, [](TcdSettings& s) { s.MOVAudioBitrate = "320"; },
         "cbbmovbitrate", -1},
        {"MOV audio bit rate 96", 4, [](TcdSettings& s) { s.MOVAudioBitrate = "96"; }, "cbbmovbitrate", 1},
        {"MOV compression is always MPEG4", 4, [](TcdSettings& s) { s.MOVCompression = ""; }, "cbbmovvediocompression",
         0},
        {"MOV 176*144", 4, [](TcdSettings& s) { s.MOVFrameSize = "176*144"; }, "cbbmovframesize", 6},
        {"MOV constraint Film", 4, [](TcdSettings& s) { s.MOVconstraint = "Film"; }, "cbbmovconstraint", 6},
        {"MOV channels Mono", 4, [](TcdSettings& s) { s.MOVAudioChannels = "Mono"; }, "cbbmovchannels", 0},
        {"MP3 bits 24", 5, [](TcdSettings& s) { s.MP3Bitrate = "24"; }, "cbbMP3BitRate", -1},
        {"MP3 bits 16", 5, [](TcdSettings& s) { s.MP3Bitrate = "16"; }, "cbbMP3BitRate", 1},
        {"MP3 bits 8", 5, [](TcdSettings& s) { s.MP3Bitrate = "8"; }, "cbbMP3BitRate", 0},
        {"MP3 channels empty selects Stereo", 5, [](TcdSettings& s) { s.MP3Channels = ""; }, "cbbMP3Channels", 1},
        {"MP3 channels Mono", 5, [](TcdSettings& s) { s.MP3Channels = "Mono"; }, "cbbMP3Channels", 0},
        {"MP3 sample rate 44.1 falls back", 5, [](TcdSettings& s) { s.MP3Samplerate = "44.1"; }, "cbbMP3SampleRate", 1},
        {"MP3 sample rate 48000", 5, [](TcdSettings& s) { s.MP3Samplerate = "48000"; }, "cbbMP3SampleRate", 0},
        // The crop choice: a hive without it reads automatic; a position the list lacks selects nothing.
        {"MP4 crop unstored", 1, [](TcdSettings&) {}, "cbbmp4crop", 0},
        {"MP4 crop off", 1, [](TcdSettings& s) { s.MP4CropBlackBars = 1; }, "cbbmp4crop", 1},
        {"WebM crop off", 6, [](TcdSettings& s) { s.WEBMCropBlackBars = 1; }, "cbbwebmcrop", 1},
        {"FLV crop 2", 3, [](TcdSettings& s) { s.FLVCropBlackBars = 2; }, "cbbflvcrop", -1},
    };
    // Each case is independent, so nothing selected by one row can carry into the next.
    for (const FillCase& c : cases) {
        // Fresh default settings, so only the one value the row stores differs from what the fill
        // would see otherwise.
        TcdSettings settings;
        c.store(settings);
        // TablePage is a page without widgets; it records what the fill sets, and position() reads
        // back the selected index (-1 when nothing was selected).
        TablePage page;
        FillPage(*FormatAt(c.format), settings, page);
        EXPECT_EQ(page.position(c.list), c.position) << c.name;
    }
}

// Checks what FillPage reaches on each page filled from default settings. Every control it touches
// must belong to that page's tab order, and every control in the tab order must be touched except
// the size fields, which stay empty until OK writes them back.
TEST(FillPage, TouchesOnlyItsOwnPageAndLeavesTheSizeFieldsEmpty) {
    // One table per page, giving its format index, page name and tab order.
    for (const test::PageTable& table : test::PageTables()) {
        TcdSettings settings;
        TablePage page;
        FillPage(*FormatAt(table.format), settings, page);
        const std::set<std::string> own(table.tabOrder.begin(), table.tabOrder.end());
        // No stray writes: a control outside the page's own tab order must never be set by this
        // page's fill.
        for (const std::string& touched : page.touched())
            EXPECT_TRUE(own.count(touched)) << table.page << " touched " << touched;
        for (const std::string& control : table.tabOrder) {
            // A size field is a control whose name begins with "edt" (rfind at 0 is a prefix test)
            // and does not contain "eak". That keeps edtPeakbitrate and edtauPeakbitrate among the
            // fields the fill must set, while a name such as edtwmvwidth counts as a size field.
            const bool sizeField = control.rfind("edt", 0) == 0 && control.find("eak") == std::string::npos;
            if (sizeField)
                EXPECT_FALSE(page.touched().count(control)) << table.page << " filled " << control;
            else
                EXPECT_TRUE(page.touched().count(control)) << table.page << " left " << control;
        }
    }
}

// Covers the WMV fill's two dependent controls. The video peak field is enabled only for mode 2,
// VBR(Peak). The visible audio format list follows the audio codec: codec 0 shows Format1, 1 shows
// Format2, 2 shows Format3. For an unknown codec (5 or -1) the fill sets no visibility at all.
TEST(FillPage, WmvPeakFieldAndVisibleFormatList) {
    struct Case {
        const char* name;
        std::int32_t mode;
        std::int32_t codec;
        bool peakEnabled;
        const char* visibleList;  // nullptr: as creation left them
    };
    // The last two rows use a mode and a codec outside their lists, so neither the peak field nor
    // the visibility follows a known entry. Those rows expect the peak field disabled and no
    // visibility set.
    const Case cases[] = {
        {"VBR(Peak), voice", 2, 0, true, "cbbWMVFormat1"}, {"VBR, 10 Professional", 1, 2, false, "cbbWMVFormat3"},
        {"CBR, 9.2", 0, 1, false, "cbbWMVFormat2"},        {"unknown mode, unknown codec", 7, 5, false, nullptr},
        {"no mode, codec -1", -1, -1, false, nullptr},
    };
    for (const Case& c : cases) {
        TcdSettings settings;
        settings.WMVVedioMode = c.mode;
        settings.WMVAudioCodec = c.codec;
        // A text that is not a number is still copied into the field unchanged, whatever the mode,
        // so the test can tell a copy from a reformatting.
        settings.WMVPeakBitrate = "12a";
        // An empty audio peak text must stay empty, not be replaced by a default.
        settings.WMVAudioPeakBitrate = "";
        // The three stored positions differ and are all inside their lists, so each list can be
        // checked for its own value below.
        settings.WMVAudioFormat1 = 3;
        settings.WMVAudioFormat2 = 7;
        settings.WMVAudioFormat3 = 5;
        TablePage page;
        FillPage(*FormatAt(2), settings, page);
        // Enabled for VBR(Peak) only; the text is checked separately because disabling must not
        // clear it.
        EXPECT_EQ(page.enabled("edtPeakbitrate"), c.peakEnabled) << c.name;
        EXPECT_EQ(page.text("edtPeakbitrate"), "12a") << c.name;
        EXPECT_EQ(page.text("edtauPeakbitrate"), "") << c.name;
        // For a known codec, exactly one of the three lists is visible. Otherwise hasVisibility
        // shows that the fill never set any of them.
        for (const char* list : {"cbbWMVFormat1", "cbbWMVFormat2", "cbbWMVFormat3"}) {
            if (c.visibleList)
                EXPECT_EQ(page.visible(list), std::string(list) == c.visibleList) << c.name << ' ' << list;
            else
                EXPECT_FALSE(page.hasVisibility(list)) << c.name << ' ' << list;
        }
        // Opening keeps each format list at its own stored position, shown or not.
        EXPECT_EQ(page.position("cbbWMVFormat1"), 3) << c.name;
        // The fill does not reset a list when it is hidden. Contrast this with
        // ApplyAudioCodecChange, which moves the list it shows to 0.
        EXPECT_EQ(page.position("cbbWMVFormat2"), 7) << c.name;
        EXPECT_EQ(page.position("cbbWMVFormat3"), 5) << c.name;
    }
}

// One write scenario. Choices select list entries by their text, typed sets field texts, and
// expected is the exact ordered sequence of property writes WritePage must log.
struct WriteCase {
    const char* name;
    int format;
    std::vector<std::pair<const char*, const char*>> choices;  // list, entry
    std::vector<std::pair<const char*, const char*>> typed;    // field, text
    WriteLog expected;
};

// Pins both the values OK stores and the order they are written in. Lists store their entry text,
// except the WMV mode, TV format and codecs, which store the index (VBR(Peak) gives 2, NTSC 1,
// Other 2). Width and height are split from the frame size: "720*576" writes "720" and "576", and
// "Original" writes "0" and "0". Crop stores a position: "Automatic" 0, "Off" 1.
TEST(WritePage, StoresThePageInOrder) {
    // In both WMV cases all three format positions are written whichever codec is chosen. The G_
    // texts carry the codec names and the text of the chosen codec's list only: with 10
    // Professional (codec 2) that is the Format3 text, and with 9.2 the Format2 text. An empty
    // peak field is still written as "". FLV writes no crop, and MP3 writes its sample rate before
    // its channels.
    const WriteCase cases[] = {
        {"MPEG",
         0,
         {{"cbbFrameSize", "720*576"},
          {"cbbAspectRatio", "4:3"},
          {"cbbBitRate", "4000"},
          {"cbbmpegframerate", "25"},
          {"cbbmpegkcompression", "MPEG2"},
          {"cbbmpegcodec", "MP2"},
          {"cbbAudioChannels", "Mono"},
          {"cbbAudioBitrate", "192"},
          {"cbbSampleRate", "48000"},
          {"cbbmpegconstraint", "PAL"},
          {"cbbmpegcrop", "Automatic"}},
         {},
         {{"MPEGFrameSize", "720*576"s},
          {"MPEGAspectRatio", "4:3"s},
          {"MPEGTragetBitrate", "4000"s},
          {"MPEGFrameRate", "25"s},
          {"MPEGCompression", "MPEG2"s},
          {"MPEGAudioCodec", "MP2"s},
          {"MPEGAudioChannels", "Mono"s},
          {"MPEGAudioBitrate", "192"s},
          {"MPEGAudioFrequency", "48000"s},
          {"MPEGWidth", "720"s},
          {"MPEGHeight", "576"s},
          {"MPEGConstraint", "PAL"s},
          {"MPEGCropBlackBars", 0}}},
        {"MP4 with Original",
         1,
         {{"cbbmp4framesize", "Original"},
          {"cbbmp4aspectratio", "16:9"},
          {"cbbmp4vediobitrate", "2048"},
          {"cbbmp4framerate", "23.979"},
          {"cbbmp4compression", "MPEG4"},
          {"cbbmp4audiocodec", "AAC"},
          {"cbbmp4audiobitrate", "96"},
          {"cbbmp4channels", "Stereo"},
          {"cbbmp4frequency", "32000"},
          {"cbbmp4constraint", "iPod Nano"},
          {"cbbmp4crop", "Off"}},
         {},
         {{"MP4FrameSize", "Original"s},
          {"MP4AspectRatio", "16:9"s},
          {"MP4TragetBitrate", "2048"s},
          {"MP4FrameRate", "23.979"s},
          {"MP4Compression", "MPEG4"s},
          {"MP4AudioCodec", "AAC"s},
          {"MP4AudioBitrate", "96"s},
          {"MP4AudioChannels", "Stereo"s},
          {"MP4AudioFrequency", "32000"s},
          {"MP4Width", "0"s},
          {"MP4Height", "0"s},
          {"MP4constraint", "iPod Nano"s},
          {"MP4CropBlackBars", 1}}},
        {"WMV with 10 Professional",
         2,
         {{"cbbwmvframesize", "1440*1080"},
          {"cbbwmvmode", "VBR(Peak)"},
          {"cbbformat", "NTSC"},
          {"cbbwmvvediobitrate", "1150"},
          {"cbbwmvframerate", "29.97"},
          {"cbbwmvcompression", "Windows Media Video 9 Screen"},
          {"cbbaudioCodec", "Windows Media Audio 10 Professional"},
          {"cbbWMVFormat1", "16 kbps, 16 kHz, mono"},
          {"cbbWMVFormat2", "  8 kbps,  8 kHz, mono CBR"},
          {"cbbWMVFormat3", " 96 kbps, 44 kHz, 2 channel 16 bit CBR"}},
         {{"edtPeakbitrate", "7000"}, {"edtauPeakbitrate", "256"}},
         {{"WMVFrameSize", "1440*1080"s},
          {"WMVVedioMode", 2},
          {"WMVPeakBitrate", "7000"s},
          {"WMVTVFormat", 1},
          {"WMVTragetBitrate", "1150"s},
          {"WMVFramerate", "29.97"s},
          {"WMVVedioCodec", 0},
          {"WMVAudioCodec", 2},
          {"WMVAudioFormat1", 2},
          {"WMVAudioFormat2", 0},
          {"WMVAudioFormat3", 3},
          {"WMVAudioPeakBitrate", "256"s},
          {"WMVWidth", "1440"s},
          {"WMVHeight", "1080"s},
          {"G_WMVVedioCodec", "Windows Media Video 9 Screen"s},
          {"G_WMVAudioCodec", "Windows Media Audio 10 Professional"s},
          {"G_WMVAudioFormat", " 96 kbps, 44 kHz, 2 channel 16 bit CBR"s}}},
        {"WMV with 9.2 and an empty peak field",
         2,
         {{"cbbwmvframesize", "512*384"},
          {"cbbwmvmode", "VBR"},
          {"cbbformat", "Other"},
          {"cbbwmvvediobitrate", "128"},
          {"cbbwmvframerate", "60"},
          {"cbbwmvcompression", "Windows Media Video 9"},
          {"cbbaudioCodec", "Windows Media Audio 9.2"},
          {"cbbWMVFormat1", "4 kbps, 8 kHz, mono"},
          {"cbbWMVFormat2", "  8 kbps,  8 kHz, mono CBR"},
          {"cbbWMVFormat3", "192 kbps, 44 kHz, 2 channel 24 bit CBR"}},
         {{"edtPeakbitrate", ""}, {"edtauPeakbitrate", "384"}},
         {{"WMVFrameSize", "512*384"s},
          {"WMVVedioMode", 1},
          {"WMVPeakBitrate", ""s},
          {"WMVTVFormat", 2},
          {"WMVTragetBitrate", "128"s},
          {"WMVFramerate", "60"s},
          {"WMVVedioCodec", 1},
          {"WMVAudioCodec", 1},
          {"WMVAudioFormat1", 0},
          {"WMVAudioFormat2", 0},
          {"WMVAudioFormat3", 5},
          {"WMVAudioPeakBitrate", "384"s},
          {"WMVWidth", "512"s},
          {"WMVHeight", "384"s},
          {"G_WMVVedioCodec", "Windows Media Video 9"s},
          {"G_WMVAudioCodec", "Windows Media Audio 9.2"s},
          {"G_WMVAudioFormat", "  8 kbps,  8 kHz, mono CBR"s}}},
        {"FLV",
         3,
         {{"cbbflvframesize", "640*480"},
          {"cbbflvaspectratio", "1:1"},
          {"cbbflvbitrate", "512"},
          {"cbbflvframerate", "30"},
          {"cbbflvcompression", "Flash Video"},
          {"cbbflvconstraint", "PAL"},
          {"cbbflvaudiocodec", "MP3"},
          {"cbbflvaudiobitrate", "128"},
          {"cbbflvchannels", "Stereo"},
          {"cbbflvfrequency", "22050"}},
         {},
         {{"FLVFrameSize", "640*480"s},
          {"FLVAspectRatio", "1:1"s},
          {"FLVTragetBitrate", "512"s},
          {"FLVFrameRate", "30"s},
          {"FLVCompression", "Flash Video"s},
          {"FLVConstraint", "PAL"s},
          {"FLVAudioCodec", "MP3"s},
          {"FLVAudioBitrate", "128"s},
          {"FLVAudioChannels", "Stereo"s},
          {"FLVAudioFrequency", "22050"s},
          {"FLVWidth", "640"s},
          {"FLVHeight", "480"s}}},
        {"MOV",
         4,
         {{"cbbmovframesize", "352*288"},
          {"cbbmovaspectratio", "2.21:1"},
          {"cbbmovvediobitrate", "15000"},
          {"cbbmovframerate", "59.94"},
          {"cbbmovvediocompression", "MPEG4"},
          {"cbbmovaudiocodec", "WAV"},
          {"cbbmovbitrate", "112"},
          {"cbbmovchannels", "Mono"},
          {"cbbmovfrequency", "11025"},
          {"cbbmovconstraint", "Film"},
          {"cbbmovcrop", "Off"}},
         {},
         {{"MOVFrameSize", "352*288"s},
          {"MOVAspectRatio", "2.21:1"s},
          {"MOVTragetBitrate", "15000"s},
          {"MOVFrameRate", "59.94"s},
          {"MOVCompression", "MPEG4"s},
          {"MOVAudioCodec", "WAV"s},
          {"MOVAudioBitrate", "112"s},
          {"MOVAudioChannels", "Mono"s},
          {"MOVAudioFrequency", "11025"s},
          {"MOVWidth", "352"s},
          {"MOVHeight", "288"s},
          {"MOVconstraint", "Film"s},
          {"MOVCropBlackBars", 1}}},
        {"MP3",
         5,
         {{"cbbMP3BitRate", "16"}, {"cbbMP3Channels", "Mono"}, {"cbbMP3SampleRate", "8000"}},
         {},
         {{"MP3Bitrate", "16"s}, {"MP3Samplerate", "8000"s}, {"MP3Channels", "Mono"s}}},
    };
    // Each case builds its page from nothing, so a control the case does not choose or type is
    // left unselected or empty.
    for (const WriteCase& c : cases) {
        TablePage page;
        // choose selects by entry text. An entry the list lacks would show up as a missing or
        // wrong write in the log.
        for (const auto& [list, entry] : c.choices) page.choose(list, entry);
        for (const auto& [field, text] : c.typed) page.type(field, text);
        TcdSettings settings;
        // Passing a log makes WritePage record each property write in order besides storing it,
        // which lets the comparison see order and omissions.
        WriteLog log;
        WritePage(*FormatAt(c.format), page, settings, &log);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

// Runs without a log, checking the stored settings directly. It also checks that OK copies the
// split width and height back into the page's size fields, which the fill leaves empty.
TEST(WritePage, StoresIntoTheSettingsAndTheSizeFields) {
    TablePage page;
    page.choose("cbbwmvframesize", "480*576");
    // Voice 9 is codec 0, which makes Format1 the list whose text goes into G_WMVAudioFormat.
    page.choose("cbbaudioCodec", "Windows Media Audio Voice 9");
    page.choose("cbbWMVFormat1", "20 kbps, 22.05 kHz, mono");
    page.type("edtauPeakbitrate", "99");
    TcdSettings settings;
    WritePage(*FormatAt(2), page, settings);
    EXPECT_EQ(settings.WMVFrameSize, "480*576");
    EXPECT_EQ(settings.WMVWidth, "480");
    EXPECT_EQ(settings.WMVHeight, "576");
    // The size fields are written back from the chosen frame size "480*576", not typed.
    EXPECT_EQ(page.text("edtwmvwidth"), "480");
    EXPECT_EQ(page.text("edtwmvheight"), "576");
    EXPECT_EQ(settings.WMVAudioCodec, 0);
    // "20 kbps, 22.05 kHz, mono" is the fourth entry of Format1, so its position 3 is stored.
    EXPECT_EQ(settings.WMVAudioFormat1, 3);
    EXPECT_EQ(settings.G_WMVAudioCodec, "Windows Media Audio Voice 9");
    EXPECT_EQ(settings.G_WMVAudioFormat, "20 kbps, 22.05 kHz, mono");
    EXPECT_EQ(settings.WMVAudioPeakBitrate, "99");
}

// Opening on values a list lacks and pressing OK without a change must not wipe them.
TEST(WritePage, AListWithoutSelectionLeavesItsValue) {
    // One case opens a page on a value its list lacks, presses OK untouched, and checks that
    // nothing was overwritten.
    struct Case {
        const char* name;
        int format;
        Store store;
        std::vector<std::string> untouched;  // properties OK must not write
        // Runs on the settings after the write, so it sees both written and unwritten properties.
        std::function<void(const TcdSettings&)> check;
    };
    // Each row stores a value that the fill table above shows selecting nothing (-1) or a
    // case-sensitive miss. Without a selection there is no entry to write, so each property named
    // must be absent from the log.
    const Case cases[] = {
        {"WMV frame size Original",
         2,
         [](TcdSettings& s) {
             // "Original" is not in the WMV frame size list, so no size can be split from it.
             s.WMVFrameSize = "Original";
             // Width and height must survive too, since they are derived from the frame size that
             // was not written.
             s.WMVWidth = "320";
             s.WMVHeight = "240";
         },
         {"WMVFrameSize", "WMVWidth", "WMVHeight"},
         [](const TcdSettings& s) {
             // All three keep their stored texts, not "0" or empty.
             EXPECT_EQ(s.WMVFrameSize, "Original");
             EXPECT_EQ(s.WMVWidth, "320");
             EXPECT_EQ(s.WMVHeight, "240");
         }},
        {"WMV frame rate 0",
         2,
         [](TcdSettings& s) { s.WMVFramerate = "0"; },
         {"WMVFramerate"},
         [](const TcdSettings& s) { EXPECT_EQ(s.WMVFramerate, "0"); }},
        {"MP4 audio bit rate 256",
         1,
         [](TcdSettings& s) { s.MP4AudioBitrate = "256"; },
         {"MP4AudioBitrate"},
         [](const TcdSettings& s) { EXPECT_EQ(s.MP4AudioBitrate, "256"); }},
        {"FLV video bit rate 2048",
         3,
         [](TcdSettings& s) { s.FLVTragetBitrate = "2048"; },
         {"FLVTragetBitrate"},
         [](const TcdSettings& s) { EXPECT_EQ(s.FLVTragetBitrate, "2048"); }},
        {"MPEG channels stereo",
         0,
         [](TcdSettings& s) { s.MPEGAudioChannels = "stereo"; },
         {"MPEGAudioChannels"},
         [](const TcdSettings& s) { EXPECT_EQ(s.MPEGAudioChannels, "stereo"); }},
        {"MP3 bits 24",
         5,
         [](TcdSettings& s) { s.MP3Bitrate = "24"; },
         {"MP3Bitrate"},
         [](const TcdSettings& s) { EXPECT_EQ(s.MP3Bitrate, "24"); }},
        {"WMV mode 7",
         2,
         [](TcdSettings& s) { s.WMVVedioMode = 7; },
         {"WMVVedioMode"},
         [](const TcdSettings& s) { EXPECT_EQ(s.WMVVedioMode, 7); }},
        {"WMV audio codec 5",
         2,
         [](TcdSettings& s) {
             // Codec 5 is outside the three codecs, so none of the format lists is tied to it.
             s.WMVAudioCodec = 5;
             // The G_ texts are derived from the codec selection, so without one they must keep
             // what was stored.
             s.G_WMVAudioCodec = "kept codec";
             s.G_WMVAudioFormat = "kept format";
         },
         {"WMVAudioCodec", "G_WMVAudioCodec", "G_WMVAudioFormat"},
         [](const TcdSettings& s) {
             EXPECT_EQ(s.WMVAudioCodec, 5);
             EXPECT_EQ(s.G_WMVAudioCodec, "kept codec");
             EXPECT_EQ(s.G_WMVAudioFormat, "kept format");
         }},
        {"WMV video codec -1",
         2,
         [](TcdSettings& s) {
             // A negative index selects nothing, like an index past the end.
             s.WMVVedioCodec = -1;
             s.G_WMVVedioCodec = "kept";
         },
         {"WMVVedioCodec", "G_WMVVedioCodec"},
         [](const TcdSettings& s) {
             EXPECT_EQ(s.WMVVedioCodec, -1);
             EXPECT_EQ(s.G_WMVVedioCodec, "kept");
         }},
        {"WMV 9.2 format 99",
         2,
         [](TcdSettings& s) {
             // Codec 1 is in the list and selects the 9.2 format list, but format 99 is past that
             // list's end.
             s.WMVAudioCodec = 1;
             s.WMVAudioFormat2 = 99;
             s.G_WMVAudioFormat = "kept";
         },
         {"WMVAudioFormat2", "G_WMVAudioFormat"},
         [](const TcdSettings& s) {
             // The format position and its derived text are kept, while the codec, which the list
             // does hold, is still written.
             EXPECT_EQ(s.WMVAudioFormat2, 99);
             EXPECT_EQ(s.G_WMVAudioFormat, "kept");
             // The codec name is written from the list entry even though the format beside it is
             // kept.
             EXPECT_EQ(s.G_WMVAudioCodec, "Windows Media Audio 9.2");
         }},
    };
    // Fills from the stored settings and then writes back into the same object. That is what
    // opening the dialog and pressing OK without changes amounts to.
    for (const Case& c : cases) {
        TcdSettings settings;
        c.store(settings);
        TablePage page;
        FillPage(*FormatAt(c.format), settings, page);
        WriteLog log;
        WritePage(*FormatAt(c.format), page, settings, &log);
        // A property counts as written if any log entry names it, whatever value it wrote.
        for (const std::string& property : c.untouched)
            EXPECT_TRUE(
                std::none_of(log.begin(), log.end(), [&](const PropertyWrite& w) { return w.property == property; }))
                << c.name << " wrote " << property;
        // SCOPED_TRACE labels failures from inside check, which has no access to the case name.
        SCOPED_TRACE(c.name);
        c.check(settings);
    }
}

// Every preset's values are entries of the page lists: opening on a preset and pressing OK
// stores the same values again. The two exceptions are where the page shows something else:
// the FLV compression list says "Flash Video" where the presets write "Flash Vedio", and the
// WMV bit rate 786 of "Windows Media Video Standard Quality" is no list entry, so the page
// falls back to 1150.
TEST(WritePage, OkOnAnUnchangedPresetStoresThePresetAgain) {
    // Walks every preset of every format, so a preset value missing from a page list fails here.
    for (int format = 0; format < kOutputFormatCount; ++format) {
        for (int item = 0; item < PresetCount(*FormatAt(format)); ++item) {
            TcdSettings settings;
            // Loads preset number item of this format into default settings.
            ApplyPreset(settings, *FormatAt(format), item);
            std::map<std::string, std::string> before;
            // Snapshots every published property as text, so all properties can be compared after
            // the round trip, not just the page's own.
            for (int p = 0; p < settings.PublishedPropertyCount(); ++p)
                before[std::string(settings.PublishedPropertyName(p))] = settings.propertyText(p);

            TablePage page;
            // Fill then write, as opening on the preset and pressing OK would.
            FillPage(*FormatAt(format), settings, page);
            WritePage(*FormatAt(format), page, settings);

            // Apart from the two exceptions below, every property must come out exactly as before.
            // That includes those of other formats, which this page must leave alone.
            std::map<std::string, std::string> expected = before;
            if (format == IndexOf(OutputFormat::FLV)) expected["FLVCompression"] = "Flash Video";
            // Preset 5 of WMV stores 786. The fill falls back to the 1150 entry, and OK writes
            // that.
            if (format == IndexOf(OutputFormat::WMV) && item == 5) expected["WMVTragetBitrate"] = "1150";
            for (int p = 0; p < settings.PublishedPropertyCount(); ++p) {
                const std::string name(settings.PublishedPropertyName(p));
                EXPECT_EQ(settings.propertyText(p), expected[name])
                    << "format " << format << " preset " << item << ' ' << name;
            }
        }
    }
}

// A mode change is stored at once, with a single logged write of the mode's index. It enables the
// peak field only for VBR(Peak) and never clears the field's text.
TEST(WmvRules, ModeChangeStoresAtOnceAndEnablesThePeakFieldForVbrPeak) {
    struct Case {
        const char* mode;
        std::int32_t stored;
        bool enabled;
    };
    const Case cases[] = {{"CBR", 0, false}, {"VBR", 1, false}, {"VBR(Peak)", 2, true}};
    for (const Case& c : cases) {
        TcdSettings settings;
        // Starts at 5, a mode the list lacks, so each case proves the change overwrote it.
        settings.WMVVedioMode = 5;
        TablePage page;
        // Text typed before the change must survive both enabling and disabling.
        page.type("edtPeakbitrate", "6000");
        page.choose("cbbwmvmode", c.mode);
        WriteLog log;
        ApplyModeChange(page, settings, &log);
        EXPECT_EQ(settings.WMVVedioMode, c.stored) << c.mode;
        // Exactly one write, so a mode change stores nothing but the mode.
        EXPECT_EQ(log, (WriteLog{{"WMVVedioMode", c.stored}})) << c.mode;
        EXPECT_EQ(page.enabled("edtPeakbitrate"), c.enabled) << c.mode;
        EXPECT_EQ(page.text("edtPeakbitrate"), "6000") << c.mode;
    }
}

// Choosing an audio codec shows only its own format list and moves that list to its first entry.
// The other two lists are hidden but keep their positions.
TEST(WmvRules, AudioCodecChangeShowsItsFormatListAtTheFirstEntry) {
    const char* lists[] = {"cbbWMVFormat1", "cbbWMVFormat2", "cbbWMVFormat3"};
    // Distinct non-zero starting positions, so a list that was reset can be told from one left
    // alone.
    const int before[] = {3, 5, 4};
    for (int codec = 0; codec < 3; ++codec) {
        TablePage page;
        // select sets positions by index, unlike choose, which goes by entry text.
        for (int i = 0; i < 3; ++i) page.select(lists[i], before[i]);
        page.select("cbbaudioCodec", codec);
        ApplyAudioCodecChange(page);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(page.visible(lists[i]), i == codec) << "codec " << codec << ' ' << lists[i];
            // Only the list for the chosen codec goes back to 0; each hidden list keeps its
            // earlier position.
            EXPECT_EQ(page.position(lists[i]), i == codec ? 0 : before[i]) << "codec " << codec << ' ' << lists[i];
        }
    }
}

}  // namespace
}  // namespace pellucor::editor
