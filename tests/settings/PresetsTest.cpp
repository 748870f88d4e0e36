// Every preset row against the values the preset lists are designed to write, and nothing more.
#include "settings/Presets.h"
#include "settings/cdSettings.h"

#include "SettingsValues.h"

#include <gtest/gtest.h>

#include <map>

using pellucor::ApplyPreset;
using pellucor::FormatAt;
using pellucor::IndexOf;
using pellucor::kOutputFormats;
using pellucor::OutputFormat;
using pellucor::PresetCount;
using pellucor::PresetItems;
using pellucor::PropertyKind;
using pellucor::TcdSettings;

namespace {

using Values = std::map<std::string, std::string>;

// A settings object whose every property holds a value no preset writes, so any write shows.
std::unique_ptr<TcdSettings> marked() {
    // Each case builds a fresh object, so one preset's writes never reach the next case.
    auto s = std::make_unique<TcdSettings>();
    for (int p = 4; p < s->PublishedPropertyCount(); ++p) {  // the base's own four stay as they are
        // A string gets "untouched" and an integer gets -77. A Boolean can only become true, so a
        // preset that writes true to a Boolean is not seen, and only writes of false show.
        switch (s->PublishedProperty(p).kind) {
        case PropertyKind::String: s->setPropertyText(p, "untouched"); break;
        case PropertyKind::Integer: pellucor::test::setInteger(*s, p, -77); break;
        case PropertyKind::Boolean: s->setPropertyText(p, "true"); break;
        }
    }
    return s;
}

// Compares s with a fresh marked object and returns the name and new text of each property that
// differs. For example, a preset writing MP4AudioCodec "AAC" yields {"MP4AudioCodec": "AAC"}. It
// skips the same first four properties as marked(). A preset writing the marker value itself would
// not be reported.
Values changedProperties(const TcdSettings& s) {
    // The baseline is built anew here, so nothing applied to s can leak into it.
    const auto marks = marked();
    Values out;
    for (int p = 4; p < s.PublishedPropertyCount(); ++p) {
        const std::string text = s.propertyText(p);
        if (text != marks->propertyText(p)) out[std::string(s.PublishedPropertyName(p))] = text;
    }
    return out;
}

Values merge(Values common, const Values& row) {
    // insert never overwrites, so a name present in both keeps the common value. The lists are
    // written so the two never share a name.
    common.insert(row.begin(), row.end());
    return common;
}

// One expected application. format is the index FormatAt takes, item is the position in that
// format's preset list, and expected holds every change the preset must write.
struct PresetCase {
    int format;
    int item;
    Values expected;
};

// Each format is given as three parts: values every row writes, column names, and rows of values
// in column order. add turns each row into one case.
std::vector<PresetCase> expectedPresets() {
    std::vector<PresetCase> cases;
    const Values mpeg = {{"MPEGCropBlackBars", "0"},
                         {"MPEGAudioCodec", "MP2"},
                         {"MPEGAudioBitrate", "224"},
                         {"MPEGAudioChannels", "Stereo"}};
    // Each row below must have no more entries than this array has names, since add indexes the
    // names by the row's position.
    const char* mpegColumns[] = {"MPEGFrameSize", "MPEGAspectRatio", "MPEGTragetBitrate",
                                 "MPEGFrameRate", "MPEGCompression", "MPEGAudioFrequency",
                                 "MPEGWidth",     "MPEGHeight",      "MPEGConstraint"};
    const std::vector<std::vector<const char*>> mpegRows = {
        {"Original", "1:1", "1150", "29.97", "MPEG1", "44100", "0", "0", "NTSC"},
        {"Original", "1:1", "2376", "29.97", "MPEG2", "44100", "0", "0", "NTSC"},  // MPEG2 as its name says
        {"720*480", "1:1", "4000", "29.97", "MPEG2", "48000", "720", "480", "NTSC"},
        {"720*576", "1:1", "4000", "25", "MPEG2", "48000", "720", "576", "PAL"},
        {"480*480", "4:3", "2376", "29.97", "MPEG2", "44100", "480", "480", "NTSC"},
        {"480*576", "4:3", "2376", "25", "MPEG2", "44100", "480", "576", "PAL"},      // the 2376 its item says
        {"352*240", "4:3", "1150", "29.97", "MPEG1", "44100", "352", "240", "NTSC"},  // a VCD is MPEG-1
        {"352*288", "4:3", "1150", "25", "MPEG1", "44100", "352", "288", "PAL"},      // VCD PAL is PAL
    };
    const Values mp4 = {{"MP4CropBlackBars", "0"},
                        {"MP4AudioCodec", "AAC"},
                        {"MP4AudioBitrate", "128"},
                        {"MP4AudioChannels", "Stereo"},
                        {"MP4AudioFrequency", "48000"}};
    const char* mp4Columns[] = {"MP4FrameSize",   "MP4AspectRatio", "MP4TragetBitrate", "MP4FrameRate",
                                "MP4Width",       "MP4Height",      "MP4constraint",    "MP4Compression",
                                "MP4RateControl", "MP4Quality",     "MP4PeakBitrate"};
    // The H.264 and H.265 presets are constant quality, with the peak that keeps players' buffers.
    const std::vector<std::vector<const char*>> mp4Rows = {
        {"640*480", "1:1", "1150", "30", "640", "480", "iPhone", "MPEG4", "Average", "22",
         "8000"},  // "iPhone Standard"
        {"320*240", "1:1", "1150", "24", "320", "240", "PAL", "MPEG4", "Average", "22", "8000"},
        {"320*240", "4:3", "768", "24", "320", "240", "iPod", "MPEG4", "Average", "22", "8000"},
        {"320*240", "4:3", "768", "24", "320", "240", "iPod Nano", "MPEG4", "Average", "22", "8000"},
        {"Original", "1:1", "2048", "30", "0", "0", "At most", "H264", "Quality", "22", "8000"},
        {"1280*720", "1:1", "2500", "60", "1280", "720", "At most", "H264", "Quality", "22", "10000"},
        {"640*360", "1:1", "768", "30", "640", "360", "At most", "H264", "Quality", "22", "2500"},
        {"Original", "1:1", "1024", "30", "0", "0", "At most", "H265", "Quality", "24", "6000"},
    };
    // The list positions WMVAudioCodec, WMVTVFormat and WMVVedioCodec are not here, because WMV
    // presets leave them alone (see the last test).
    const Values wmv = {{"WMVAudioFormat1", "0"},
                        {"WMVAudioFormat2", "6"},
                        {"WMVAudioFormat3", "0"},
                        {"WMVPeakBitrate", "6000"},
                        {"WMVAudioPeakBitrate", "384"},
                        {"G_WMVAudioCodec", "Windows Media Audio 9.2"},
                        {"G_WMVAudioFormat", "128 kbps, 44 kHz, stereo CBR"},
                        {"G_WMVVedioCodec", "Windows Media Video 9"}};
    const char* wmvColumns[] = {"WMVFrameSize", "WMVTragetBitrate", "WMVFramerate",
                                "WMVWidth",     "WMVHeight",        "WMVVedioMode"};
    const std::vector<std::vector<const char*>> wmvRows = {
        {"320*240", "512", "29.97", "320", "240", "0"},  {"640*480", "1150", "30", "640", "480", "0"},
        {"320*240", "512", "29.97", "320", "240", "1"},  {"640*480", "1150", "29.97", "640", "480", "1"},
        {"640*480", "1150", "29.97", "640", "480", "2"}, {"320*240", "786", "29.97", "320", "240", "0"},
    };
    // FLV presets differ only in the three columns below. Every other FLV value is the same for
    // each row.
    const Values flv = {{"FLVCropBlackBars", "0"},
                        {"FLVFrameSize", "Original"},
                        {"FLVAspectRatio", "1:1"},
                        {"FLVFrameRate", "25"},
                        {"FLVCompression", "Flash Vedio"},
                        {"FLVAudioCodec", "MP3"},
                        {"FLVAudioChannels", "Stereo"},
                        {"FLVWidth", "0"},
                        {"FLVHeight", "0"},
                        {"FLVConstraint", "PAL"}};
    const char* flvColumns[] = {"FLVTragetBitrate", "FLVAudioBitrate", "FLVAudioFrequency"};
    const std::vector<std::vector<const char*>> flvRows = {
        {"768", "256", "44100"}, {"512", "128", "22050"}, {"256", "64", "22050"}, {"128", "64", "11025"}};
    const Values mov = {{"MOVCropBlackBars", "0"}, {"MOVAudioChannels", "Stereo"}};
    const char* movColumns[] = {"MOVFrameSize",    "MOVAspectRatio",    "MOVTragetBitrate", "MOVAudioCodec",
                                "MOVAudioBitrate", "MOVAudioFrequency", "MOVWidth",         "MOVHeight",
                                "MOVFrameRate",    "MOVCompression",    "MOVconstraint",    "MOVRateControl",
                                "MOVQuality",      "MOVPeakBitrate"};
    const std::vector<std::vector<const char*>> movRows = {
        {"640*480", "4:3", "1150", "MP2", "128", "48000", "640", "480", "25", "MPEG4", "PAL", "Average", "22",
         "8000"},  // the MP2 it says
        {"352*288", "1:1", "1150", "MP3", "128", "44100", "352", "288", "25", "MPEG4", "PAL", "Average", "22", "8000"},
        {"Original", "1:1", "1150", "MP3", "112", "44100", "0", "0", "25", "MPEG4", "PAL", "Average", "22", "8000"},
        {"176*144", "1:1", "1024", "MP3", "128", "44100", "176", "144", "25", "MPEG4", "PAL", "Average", "22", "8000"},
        {"Original", "1:1", "768", "MP3", "96", "44100", "0", "0", "25", "MPEG4", "PAL", "Average", "22", "8000"},
        {"Original", "1:1", "2048", "AAC", "128", "48000", "0", "0", "30", "H264", "At most", "Quality", "22", "8000"},
    };
    // All four MP3 rows write stereo and vary only bitrate and sample rate.
    const Values mp3 = {{"MP3Channels", "Stereo"}};
    const char* mp3Columns[] = {"MP3Bitrate", "MP3Samplerate"};
    const std::vector<std::vector<const char*>> mp3Rows = {
        {"8", "44100"}, {"8", "48000"}, {"16", "44100"}, {"16", "48000"}};

    // The item number is the row's position, so rows must follow the order of the format's preset
    // list.
    auto add = [&](int format, const Values& common, const char* const* columns,
                   const std::vector<std::vector<const char*>>& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            Values row;
            for (std::size_t c = 0; c < rows[i].size(); ++c) row[columns[c]] = rows[i][c];
            cases.push_back({format, static_cast<int>(i), merge(common, row)});
        }
    };
    // These indexes are the ones FormatAt takes, with WebM last at 6.
    add(0, mpeg, mpegColumns, mpegRows);
    add(1, mp4, mp4Columns, mp4Rows);
    add(2, wmv, wmvColumns, wmvRows);
    add(3, flv, flvColumns, flvRows);
    add(4, mov, movColumns, movRows);
    add(5, mp3, mp3Columns, mp3Rows);
    const Values webm = {{"WEBMCropBlackBars", "0"},      {"WEBMAspectRatio", "1:1"},
                         {"WEBMAudioCodec", "Opus"},      {"WEBMAudioChannels", "Stereo"},
                         {"WEBMAudioFrequency", "48000"}, {"WEBMconstraint", "At most"},
                         {"WEBMRateControl", "Quality"}};
    const char* webmColumns[] = {"WEBMFrameSize",    "WEBMTragetBitrate", "WEBMFrameRate",
                                 "WEBMWidth",        "WEBMHeight",        "WEBMCompression",
                                 "WEBMAudioBitrate", "WEBMQuality",       "WEBMPeakBitrate"};
    const std::vector<std::vector<const char*>> webmRows = {
        {"Original", "1150", "30", "0", "0", "VP9", "128", "32", "6000"},
        {"Original", "768", "30", "0", "0", "AV1", "128", "30", "6000"},
        {"640*360", "512", "30", "640", "360", "VP9", "64", "34", "2000"},
    };
    add(6, webm, webmColumns, webmRows);
    return cases;
}

TEST(Presets, EveryRowWritesExactlyItsValues) {
    const auto cases = expectedPresets();
    // 8+8+6+4+6+4+3 = 39 cases. A dropped or added row fails here before any comparison is made.
    ASSERT_EQ(cases.size(), 8u + 8u + 6u + 4u + 6u + 4u + 3u);
    for (const PresetCase& c : cases) {
        auto s = marked();
        ApplyPreset(*s, *FormatAt(c.format), c.item);
        // Map equality fails both on a value the preset should have written and on any extra
        // write.
        EXPECT_EQ(changedProperties(*s), c.expected) << "format " << c.format << " item " << c.item;
    }
}

TEST(Presets, ListsCountsAndCustomItems) {
    const struct {
        OutputFormat format;
        int count;
        const char* custom;
    } lists[] = {
        {OutputFormat::MPEG, 8, "[Custom MPEG]"}, {OutputFormat::MP4, 8, "[Custom MP4]"},
        {OutputFormat::WMV, 6, "[Custom WMV]"},   {OutputFormat::FLV, 4, "[Custom FLV]"},
        {OutputFormat::MOV, 6, "[Custom MOV]"},   {OutputFormat::MP3, 4, "[Custom MP3]"},
        {OutputFormat::WEBM, 3, "[Custom WebM]"},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.custom);
        [&] {  // an ASSERT ends this case only
            EXPECT_EQ(PresetCount(l.format), l.count);
            // The list holds the presets plus one last custom item, hence count + 1.
            ASSERT_EQ(PresetItems(l.format).size(), static_cast<std::size_t>(l.count + 1));
            EXPECT_EQ(PresetItems(l.format).back(), l.custom);
        }();
    }
    // Spot checks of exact item texts, with spelling and spacing kept as they are: MPEG's fourth,
    // MP4's fourth and MP3's third.
    EXPECT_EQ(PresetItems(OutputFormat::MPEG)[3], "DVD PAL compatible(MPEG2, 4000kbps, 25fps, 720*576)");
    EXPECT_EQ(PresetItems(OutputFormat::MP4)[3],
              "MPEG-4 iPod Nano - Normal Quality(iPod Nano, 24kbps, 320*240  iPod Nano Standard)");
    EXPECT_EQ(PresetItems(OutputFormat::MP3)[2], "Nomal Quality -MP3:44100 Hz, Stereo, 16bit");
}

TEST(Presets, TheCustomItemNoSelectionAndNonsenseWriteNothing) {
    // An item equal to the count is the custom item, for example 8 for MPEG and 4 for FLV. Both -1
    // and 99 are out of range. WebM is not among these cases.
    const std::vector<std::pair<int, int>> cases = {{0, 8}, {1, 8}, {2, 6}, {3, 4}, {4, 6}, {5, 4}, {0, -1}, {2, 99}};
    for (const auto& [format, item] : cases) {
        auto s = marked();
        ApplyPreset(*s, *FormatAt(format), item);
        EXPECT_TRUE(changedProperties(*s).empty()) << "format " << format << " item " << item;
    }
}

// For MPEG, FLV and MP3 (0, 3, 5), item 0 applied to defaults changes no published property,
// including the first four, since p starts at 0 here.
TEST(Presets, TheFirstPresetsOfMpegFlvAndMp3AreTheDefaults) {
    for (int format : {0, 3, 5}) {
        TcdSettings defaults;
        TcdSettings applied;
        ApplyPreset(applied, *FormatAt(format), 0);
        for (int p = 0; p < defaults.PublishedPropertyCount(); ++p)
            EXPECT_EQ(applied.propertyText(p), defaults.propertyText(p))
                << format << " " << defaults.PublishedPropertyName(p);
    }
    TcdSettings mp4;
    // MP4's first preset writes AAC, while the expected default listed for MP4AudioCodec is MP3.
    ApplyPreset(mp4, OutputFormat::MP4, 0);
    EXPECT_EQ(mp4.MP4AudioCodec, "AAC") << "MP4's defaults are not its first preset";
}

// Sets the editor's list positions away from their defaults and then applies WMV item 3.
TEST(Presets, AWmvPresetKeepsTheEditorsListPositions) {
    TcdSettings s;
    s.WMVAudioCodec = 2;
    s.G_WMVAudioCodec = "Windows Media Audio 10 Professional";
    s.WMVTVFormat = 1;
    s.WMVVedioCodec = 0;
    ApplyPreset(s, OutputFormat::WMV, 3);
    // The codec name text is overwritten even though WMVAudioCodec still holds 2. The test asks
    // only that the positions stay, not that name and position agree.
    EXPECT_EQ(s.G_WMVAudioCodec, "Windows Media Audio 9.2");
    EXPECT_EQ(s.WMVAudioCodec, 2);
    EXPECT_EQ(s.WMVTVFormat, 1);
    EXPECT_EQ(s.WMVVedioCodec, 0);
}

}  // namespace
