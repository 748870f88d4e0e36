// The editor's value lists, the eight lookups with their fallbacks, the single-list rules and
// the frame-size split.
#include "editor/PageLists.h"
#include "editor/ValueLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace pellucor::editor {
namespace {

// Splits a '|'-joined string into its pieces, keeping spaces, so "8|16" gives {"8", "16"}. getline
// adds no empty piece after a trailing '|', and an empty string gives no pieces at all.
std::vector<std::string> split(const std::string& joined) {
    std::vector<std::string> out;
    std::stringstream in(joined);
    for (std::string piece; std::getline(in, piece, '|');) out.push_back(piece);
    return out;
}

// Copies a list into owned strings, so EXPECT_EQ compares contents rather than views and can print
// both sides when they differ.
std::vector<std::string> strings(ValueList list) { return {list.begin(), list.end()}; }

// The lists as the users know them; written out here once more, so a slip in either place shows.
TEST(ValueLists, HoldTheSettingsValuesInTheirOrder) {
    // One list and its expected entries, joined by '|'. The leading spaces in the WMV audio
    // formats are part of the entries and survive split.
    struct Case {
        const char* name;
        ValueList list;
        const char* entries;
    };
    const Case cases[] = {
        {"frame sizes", FrameSizes(),
         "80*60|96*72|128*96|160*120|176*96|176*120|176*144|192*144|208*160|240*176|240*180|"
         "320*176|320*180|320*192|320*200|320*240|352*240|352*288|368*208|384*160|400*192|"
         "416*176|480*160|480*272|480*480|480*576|512*384|640*360|640*480|720*432|720*480|"
         "720*576|800*450|800*600|960*540|960*720|1024*576|1024*768|1024*1080|1280*720|"
         "1280*960|1440*1080|Original"},
        {"aspect ratios", AspectRatios(), "1:1|4:3|16:9|2.21:1"},
        {"video bit rates", VideoBitrates(),
         "128|256|512|768|1024|1150|2048|2376|2500|3000|3500|4000|4500|5000|8000|9000|10000|"
         "11000|12000|15000"},
        {"frame rates", FrameRates(), "23.979|24|25|29.97|30|50|59.94|60|Same as source"},
        {"audio codecs", AudioCodecs(), "None|MP3|MP2|PCM|AAC|AC3|WAV"},
        {"audio bit rates", AudioBitrates(), "64|96|112|128|160|192|224|256|320"},
        {"sample rates", SampleRates(), "48000|44100|32000|24000|22050|16000|12000|11025|8000"},
        {"constraints", Constraints(), "None|PAL|NTSC|iPod|iPod Nano|iPhone|Film|HD|At most"},
        {"channels", Channels(), "Mono|Stereo"},
        {"MPEG compression", MpegCompressions(), "MPEG1|MPEG2"},
        {"MP4 compression", Mp4Compressions(), "MPEG4|H264|H265"},
        {"FLV compression", FlvCompressions(), "Flash Video"},
        {"FLV constraint", FlvConstraints(), "PAL"},
        {"MP3 bits", Mp3Bits(), "8|16"},
        {"WMV modes", WmvModes(), "CBR|VBR|VBR(Peak)"},
        {"WMV TV formats", WmvTvFormats(), "PAL|NTSC|Other"},
        {"WMV video codecs", WmvVideoCodecs(), "Windows Media Video 9 Screen|Windows Media Video 9"},
        {"WMV audio codecs", WmvAudioCodecs(),
         "Windows Media Audio Voice 9|Windows Media Audio 9.2|Windows Media Audio 10 Professional"},
        {"WMV voice formats", WmvAudioFormats1(),
         "4 kbps, 8 kHz, mono|8 kbps, 8 kHz, mono|16 kbps, 16 kHz, mono|20 kbps, 22.05 kHz, mono"},
        {"WMV 9.2 formats", WmvAudioFormats2(),
         "  8 kbps,  8 kHz, mono CBR| 12 kbps,  8 kHz, stereo CBR| 20 kbps, 16 kHz, stereo CBR|"
         " 32 kbps, 22 kHz, stereo CBR| 48 kbps, 32 kHz, stereo CBR| 96 kbps, 44 kHz, stereo CBR|"
         "128 kbps, 44 kHz, stereo CBR|192 kbps, 48 kHz, stereo CBR"},
        {"WMV 10 Professional formats", WmvAudioFormats3(),
         " 32 kbps, 32 kHz, 2 channel 16 bit CBR| 48 kbps, 44 kHz, 2 channel 16 bit CBR|"
         " 64 kbps, 44 kHz, 2 channel 16 bit CBR| 96 kbps, 44 kHz, 2 channel 16 bit CBR|"
         "128 kbps, 44 kHz, 2 channel 24 bit CBR|192 kbps, 44 kHz, 2 channel 24 bit CBR"},
    };
    // Comparing whole vectors checks the count and the order as well as the text; the name tells
    // which list failed.
    for (const Case& c : cases) EXPECT_EQ(strings(c.list), split(c.entries)) << c.name;
}

// The WMV list is the master list without "Original", with 512*384 moved before 480*576 and the
// two 1280 sizes before 1024*1080.
TEST(ValueLists, WmvFrameSizesFollowTheirOwnOrder) {
    // Builds the expected WMV order from the master list, so the two lists cannot drift apart
    // unnoticed.
    std::vector<std::string> expected = strings(FrameSizes());
    // "Original" is the master list's last entry, at position 42, so pop_back removes exactly that
    // entry.
    expected.pop_back();
    // Finds by value, so each lookup still works after the swap has moved entries. Every name used
    // here is in the list, so the result is never end().
    const auto at = [&](const char* size) { return std::find(expected.begin(), expected.end(), size); };
    // 480*576 is at 25 and 512*384 is at 26 in the master list; swapping them puts 512*384 first.
    std::iter_swap(at("480*576"), at("512*384"));
    // Moves the range [1280*720, 1440*1080), which holds 1280*720 and 1280*960 at 39 and 40, in
    // front of 1024*1080. That gives 1280*720 38, 1280*960 39, 1024*1080 40, and 1440*1080 stays
    // at 41.
    std::rotate(at("1024*1080"), at("1280*720"), at("1440*1080"));
    EXPECT_EQ(strings(WmvFrameSizes()), expected);

    struct Case {
        const char* text;
        int position;
    };
    // WMV positions find exact text only and give -1 on a miss. "Original" is not in the WMV list,
    // and a trailing space is enough to miss. Unlike FrameSizeIndex, there is no fallback here.
    const Case cases[] = {{"480*576", 26}, {"512*384", 25},  {"1024*1080", 40}, {"1280*720", 38}, {"1440*1080", 41},
                          {"80*60", 0},    {"Original", -1}, {"320*240 ", -1},  {"", -1}};
    for (const Case& c : cases) EXPECT_EQ(WmvFrameSizePosition(c.text), c.position) << '"' << c.text << '"';
}

// Each lookup gives the exact entry's position and otherwise a fixed fallback of its own. Frame
// size falls back to 42 ("Original"), aspect ratio and constraint to 0, video bit rate to 5
// (1150), frame rate to 3 (29.97), audio codec to 2, audio bit rate to 6 and sample rate to 1. So
// "mp3" gets 2, not MP3's 1.
TEST(ValueLists, LookupsCompareExactlyAndFallBack) {
    using Lookup = int (*)(std::string_view);
    // The function pointer lets one loop drive all eight lookups; the name only labels a failure.
    struct Case {
        const char* lookup;
        Lookup fn;
        const char* text;
        int position;
    };
    const Case cases[] = {
        {"FrameSizeIndex", FrameSizeIndex, "80*60", 0},       {"FrameSizeIndex", FrameSizeIndex, "480*576", 25},
        {"FrameSizeIndex", FrameSizeIndex, "1024*1080", 38},  {"FrameSizeIndex", FrameSizeIndex, "1440*1080", 41},
        {"FrameSizeIndex", FrameSizeIndex, "Original", 42},   {"FrameSizeIndex", FrameSizeIndex, "original", 42},
        {"FrameSizeIndex", FrameSizeIndex, "720*576 ", 42},   {"FrameSizeIndex", FrameSizeIndex, "720x576", 42},
        {"FrameSizeIndex", FrameSizeIndex, "", 42},           {"AspectRatioIndex", AspectRatioIndex, "1:1", 0},
        {"AspectRatioIndex", AspectRatioIndex, "16:9", 2},    {"AspectRatioIndex", AspectRatioIndex, "2.21:1", 3},
        {"AspectRatioIndex", AspectRatioIndex, "16:10", 0},   {"VideoBitrateIndex", VideoBitrateIndex, "128", 0},
        {"VideoBitrateIndex", VideoBitrateIndex, "2376", 7},  {"VideoBitrateIndex", VideoBitrateIndex, "15000", 19},
        {"VideoBitrateIndex", VideoBitrateIndex, "2000", 5},  {"VideoBitrateIndex", VideoBitrateIndex, " 128", 5},
        {"VideoBitrateIndex", VideoBitrateIndex, "786", 5},   {"FrameRateIndex", FrameRateIndex, "23.979", 0},
        {"FrameRateIndex", FrameRateIndex, "25", 2},          {"FrameRateIndex", FrameRateIndex, "60", 7},
        {"FrameRateIndex", FrameRateIndex, "29,97", 3},       {"FrameRateIndex", FrameRateIndex, "25.0", 3},
        {"AudioCodecIndex", AudioCodecIndex, "None", 0},      {"AudioCodecIndex", AudioCodecIndex, "AAC", 4},
        {"AudioCodecIndex", AudioCodecIndex, "WAV", 6},       {"AudioCodecIndex", AudioCodecIndex, "mp3", 2},
        {"AudioBitrateIndex", AudioBitrateIndex, "64", 0},    {"AudioBitrateIndex", AudioBitrateIndex, "256", 7},
        {"AudioBitrateIndex", AudioBitrateIndex, "320", 8},   {"AudioBitrateIndex", AudioBitrateIndex, "7", 6},
        {"SampleRateIndex", SampleRateIndex, "48000", 0},     {"SampleRateIndex", SampleRateIndex, "8000", 8},
        {"SampleRateIndex", SampleRateIndex, "44.1", 1},      {"ConstraintIndex", ConstraintIndex, "None", 0},
        {"ConstraintIndex", ConstraintIndex, "iPod Nano", 4}, {"ConstraintIndex", ConstraintIndex, "HD", 7},
        {"ConstraintIndex", ConstraintIndex, "ipod", 0},      {"ConstraintIndex", ConstraintIndex, "NTSC ", 0},
        {"ConstraintIndex", ConstraintIndex, "At most", 8},
    };
    // The message repeats the lookup and its text, since many rows share one function.
    for (const Case& c : cases) EXPECT_EQ(c.fn(c.text), c.position) << c.lookup << "(\"" << c.text << "\")";
    // The source's rate: its entry, and "0", the engine's own way of asking for it.
    const Case sourceRates[] = {
        {"FrameRateIndex", FrameRateIndex, "Same as source", 8},
        {"FrameRateIndex", FrameRateIndex, "0", 8},
        {"FrameRateIndex", FrameRateIndex, "same as source", 3},
        {"FrameRateIndex", FrameRateIndex, "0.0", 3},
    };
    // Only the exact text "0" is taken as asking for the source's rate (position 8). "0.0" and the
    // lower-case entry fall back to 3 like any other miss.
    for (const Case& c : sourceRates) EXPECT_EQ(c.fn(c.text), c.position) << c.lookup << "(\"" << c.text << "\")";
}

// These rules differ in what a miss gives. Channels and MP3 bits give -1, so nothing is selected.
// MP3 channels fall back to 1 (Stereo), and MPEG compression falls back to 1 (MPEG2), even for
// "MPEG4".
TEST(ValueLists, SingleListRules) {
    using Rule = int (*)(std::string_view);
    struct Case {
        const char* rule;
        Rule fn;
        const char* text;
        int position;
    };
    // Empty text and wrong case are rows of their own, because those are where the rules part
    // ways.
    const Case cases[] = {
        {"channels", ChannelPosition, "Mono", 0},
        {"channels", ChannelPosition, "Stereo", 1},
        {"channels", ChannelPosition, "stereo", -1},
        {"channels", ChannelPosition, "", -1},
        {"MP3 channels", Mp3ChannelPosition, "Mono", 0},
        {"MP3 channels", Mp3ChannelPosition, "Stereo", 1},
        {"MP3 channels", Mp3ChannelPosition, "", 1},
        {"MP3 channels", Mp3ChannelPosition, "mono", 1},
        {"MP3 bits", Mp3BitsPosition, "8", 0},
        {"MP3 bits", Mp3BitsPosition, "16", 1},
        {"MP3 bits", Mp3BitsPosition, "24", -1},
        {"MP3 bits", Mp3BitsPosition, "", -1},
        {"MPEG compression", MpegCompressionPosition, "MPEG1", 0},
        {"MPEG compression", MpegCompressionPosition, "MPEG2", 1},
        {"MPEG compression", MpegCompressionPosition, "mpeg1", 1},
        {"MPEG compression", MpegCompressionPosition, "", 1},
        {"MPEG compression", MpegCompressionPosition, "MPEG4", 1},
    };
    // Each row is labelled by its rule and text, so a failing row can be told apart.
    for (const Case& c : cases) EXPECT_EQ(c.fn(c.text), c.position) << c.rule << " \"" << c.text << '"';
}

// A position is kept only when it is in [0, count); anything else, including the most negative
// int, becomes -1, so nothing is selected. PagePosition does the same against a page's shorter
// list, so 6 fits neither a 6-entry nor a 4-entry list.
TEST(ValueLists, PositionsOutsideAListSelectNothing) {
    struct Case {
        const char* name;
        int got;
        int expected;
    };
    // The calls run while the array is built; the loop below only compares the stored results.
    const Case cases[] = {
        {"stored 0 of 3", StoredPosition(0, 3), 0},
        {"stored 2 of 3", StoredPosition(2, 3), 2},
        {"stored 3 of 3", StoredPosition(3, 3), -1},
        {"stored -1", StoredPosition(-1, 3), -1},
        {"stored INT_MIN", StoredPosition(INT32_MIN, 3), -1},
        {"page 5 of 6", PagePosition(5, kFlvVideoBitrateCount), 5},
        {"page 6 of 6", PagePosition(6, kFlvVideoBitrateCount), -1},
        {"page 6 of 4", PagePosition(6, kMp4MovAudioBitrateCount), -1},
        {"page 3 of 4", PagePosition(3, kMp4MovAudioBitrateCount), 3},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
}

// Only entries of the frame-size list split at '*' into width and height text. "Original" gives
// "0" and "0", and anything else gives nullopt. "100*100" is well formed but not listed, so it
// also gives nullopt.
TEST(ValueLists, SplitFrameSize) {
    struct Case {
        const char* text;
        std::optional<FrameSizeSplit> split;
    };
    const Case cases[] = {
        {"720*576", FrameSizeSplit{"720", "576"}},
        {"Original", FrameSizeSplit{"0", "0"}},
        {"480*480", FrameSizeSplit{"480", "480"}},
        {"1440*1080", FrameSizeSplit{"1440", "1080"}},
        {"80*60", FrameSizeSplit{"80", "60"}},
        {"1024*1080", FrameSizeSplit{"1024", "1080"}},
        {"", std::nullopt},
        {"original", std::nullopt},
        {"720x576", std::nullopt},
        {"100*100", std::nullopt},
        {" 720*576", std::nullopt},
        {"*", std::nullopt},
    };
    // Comparing optionals checks the empty cases and both halves of a split in one go.
    for (const Case& c : cases) EXPECT_EQ(SplitFrameSize(c.text), c.split) << '"' << c.text << '"';
}

// Page lists are prefixes of the master lists: the FLV video bit rates are its first six entries,
// and the MP4 and MOV audio bit rates its first four. FLV audio uses the whole list and the WMV
// frame-size control uses the WMV order. A name that is no list gives an empty list, which is how
// a caller tells a field from a list.
TEST(PageLists, ShorterPageListsAreTheFirstMasterEntries) {
    EXPECT_EQ(strings(PageListItems("cbbflvbitrate")), split("128|256|512|768|1024|1150"));
    EXPECT_EQ(strings(PageListItems("cbbmp4audiobitrate")), split("64|96|112|128"));
    EXPECT_EQ(strings(PageListItems("cbbmovbitrate")), split("64|96|112|128"));
    EXPECT_EQ(strings(PageListItems("cbbflvaudiobitrate")), strings(AudioBitrates()));
    EXPECT_EQ(strings(PageListItems("cbbwmvframesize")), strings(WmvFrameSizes()));
    EXPECT_TRUE(PageListItems("edtWidth").empty());
    EXPECT_TRUE(PageListItems("cbbframesize").empty()) << "names compare exactly";
}

// Caption and page name are looked up by format index through IndexOf. An index outside [0,
// kFormatCount) gives an empty string for both.
TEST(PageLists, CaptionsAndPagesByFormat) {
    const struct {
        OutputFormat format;
        const char* caption;
        const char* page;
    } cases[] = {
        {OutputFormat::MPEG, "Edit MPEG Profiles", "tsMPEG"}, {OutputFormat::MP4, "Edit MP4 Profiles", "tsMP4"},
        {OutputFormat::WMV, "Edit WMV Profiles", "tsWMV"},    {OutputFormat::FLV, "Edit FLV Profiles", "tsFLV"},
        {OutputFormat::MOV, "Edit MOV Profiles", "tsMOV"},    {OutputFormat::MP3, "Edit MP3 Profiles", "tsMP3"},
    };
    // The page name labels each failure, since the caption itself may be what differs.
    for (const auto& c : cases) {
        EXPECT_EQ(EditCaption(IndexOf(c.format)), c.caption) << c.page;
        EXPECT_EQ(PageName(IndexOf(c.format)), c.page) << c.page;
    }
    // kFormatCount is one past the last format, so it checks the upper edge; -1 below checks the
    // lower one.
    EXPECT_EQ(EditCaption(kFormatCount), "");
    EXPECT_EQ(PageName(-1), "");
}

}  // namespace
}  // namespace pellucor::editor
