/*
 * Holds the built-in presets of every output format as tables and writes a chosen one into a
 * TcdSettings. ApplyPreset is the only writer: it sets the format's common cells, then the
 * selected row column by column, then the crop choice. FillUnstoredFromSelectedPresets runs
 * ApplyPreset on a scratch copy so that unstored properties follow each format's selected preset.
 * The two Migrate functions update selections and values stored before versions 2 and 3. Tables
 * are reached by OutputFormat position through tableOf, and PresetItems gives each list's
 * captions.
 */
#include "settings/Presets.h"

#include "settings/cdSettings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pellucor {

namespace {

using Member = std::variant<std::string TcdSettings::*, std::int32_t TcdSettings::*>;
using Value = std::variant<const char*, std::int32_t>;

// One fixed assignment. The value's kind must match the member's, text for a string member and a
// number for an int32 member, or write throws std::bad_variant_access.
struct Cell {
    Member member;
    Value value;
};

// items has one more entry than rows, the custom item, so the custom item's index equals
// PresetCount; e.g. MPEG has nine items and eight rows, and item 8 is custom.
struct PresetTable {
    int freshSelection;              // the item a new account's list selects
    std::vector<std::string> items;  // custom item last
    std::vector<Cell> common;        // written by every preset of the format
    // Rows are positional: value c of a row goes to columns[c], so a column added here needs a
    // value at the same place in every row.
    std::vector<Member> columns;
    std::vector<std::vector<Value>> rows;  // one per preset item, in column order
};

using S = TcdSettings;

// There is one table per format, at its OutputFormat position, as in kTraits. E.g. MPEG row 3, DVD
// PAL, writes frame size 720*576, aspect 1:1, 4000 kbit/s, 25 fps, MPEG2, 48000 Hz, width 720,
// height 576 and PAL, on top of the common MP2, 224 kbit/s stereo cells. WMV's first three common
// cells and its last column hold numbers; every other cell holds text.
const std::array<PresetTable, kOutputFormatCount> kTables = {{
    // MPEG
    {0,
     {"MPEG Video: MPEG1, 1150kbps, 29.97fps, Original frame size; Audio: 224kbps",
      "MPEG Video: MPEG2, 2376kbps, 29.97fps, Original frame size; Audio: 224kbps",
      "DVD NTSC compatible(MPEG2, 4000kbps, 29.97fps, 720*480)", "DVD PAL compatible(MPEG2, 4000kbps, 25fps, 720*576)",
      "SVCD NTSC compatible(MPEG2, 2376kbps, 29.97fps, 480*480)",
      "SVCD PAL compatible(MPEG2, 2376kbps, 25fps, 480*576)", "VCD NTSC compatible(MPEG1, 1150kbps, 29.97fps, 352*240)",
      "VCD PAL compatible(MPEG1, 1150kbps, 25fps, 352*288)", "[Custom MPEG]"},
     {{&S::MPEGAudioCodec, "MP2"}, {&S::MPEGAudioBitrate, "224"}, {&S::MPEGAudioChannels, "Stereo"}},
     {&S::MPEGFrameSize, &S::MPEGAspectRatio, &S::MPEGTragetBitrate, &S::MPEGFrameRate, &S::MPEGCompression,
      &S::MPEGAudioFrequency, &S::MPEGWidth, &S::MPEGHeight, &S::MPEGConstraint},
     {{"Original", "1:1", "1150", "29.97", "MPEG1", "44100", "0", "0", "NTSC"},
      {"Original", "1:1", "2376", "29.97", "MPEG2", "44100", "0", "0", "NTSC"},
      {"720*480", "1:1", "4000", "29.97", "MPEG2", "48000", "720", "480", "NTSC"},
      {"720*576", "1:1", "4000", "25", "MPEG2", "48000", "720", "576", "PAL"},
      {"480*480", "4:3", "2376", "29.97", "MPEG2", "44100", "480", "480", "NTSC"},
      {"480*576", "4:3", "2376", "25", "MPEG2", "44100", "480", "576", "PAL"},
      {"352*240", "4:3", "1150", "29.97", "MPEG1", "44100", "352", "240", "NTSC"},
      {"352*288", "4:3", "1150", "25", "MPEG1", "44100", "352", "288", "PAL"}}},
    // MP4, the first H.264 item: plays in every browser
    {4,
     {"MPEG-4 iPhone - Highest Available Quality (MPEG-4, 30fps, 640*480, iPhone Standard)",
      "MPEG-4 iPhone - Normal Quality(MPEG-4, 24fps, 320*240 PAL Standard)",
      "MPEG-4 iPod - Normal Quality(MPEG-4, 24fps, 320*240 iPod Standard)",
      "MPEG-4 iPod Nano - Normal Quality(iPod Nano, 24kbps, 320*240  iPod Nano Standard)",
      "H.264 - plays in browsers, phones and TVs (H.264, quality 22, source's fps up to 30, Original frame size)",
      "H.264 HD 720p - plays in browsers, phones and TVs (H.264, quality 22, source's fps up to 60, up to 1280*720)",
      "H.264 360p - small files for phones (H.264, quality 22, source's fps up to 30, up to 640*360)",
      "H.265 - half the size for recent devices (H.265, quality 24, source's fps up to 30, Original frame size)",
      "[Custom MP4]"},
     {{&S::MP4AudioCodec, "AAC"},
      {&S::MP4AudioBitrate, "128"},
      {&S::MP4AudioChannels, "Stereo"},
      {&S::MP4AudioFrequency, "48000"}},
     {&S::MP4FrameSize, &S::MP4AspectRatio, &S::MP4TragetBitrate, &S::MP4FrameRate, &S::MP4Width, &S::MP4Height,
      &S::MP4constraint, &S::MP4Compression, &S::MP4RateControl, &S::MP4Quality, &S::MP4PeakBitrate},
     {{"640*480", "1:1", "1150", "30", "640", "480", "iPhone", "MPEG4", "Average", "22", "8000"},
      {"320*240", "1:1", "1150", "24", "320", "240", "PAL", "MPEG4", "Average", "22", "8000"},
      {"320*240", "4:3", "768", "24", "320", "240", "iPod", "MPEG4", "Average", "22", "8000"},
      {"320*240", "4:3", "768", "24", "320", "240", "iPod Nano", "MPEG4", "Average", "22", "8000"},
      {"Original", "1:1", "2048", "30", "0", "0", "At most", "H264", "Quality", "22", "8000"},
      {"1280*720", "1:1", "2500", "60", "1280", "720", "At most", "H264", "Quality", "22", "10000"},
      {"640*360", "1:1", "768", "30", "640", "360", "At most", "H264", "Quality", "22", "2500"},
      {"Original", "1:1", "1024", "30", "0", "0", "At most", "H265", "Quality", "24", "6000"}}},
    // WMV
    {0,
     {"Microsoft Zune - Normal Quality (320*240, near 512kbps, CBR)",
      "Microsoft Zune(2Gen) - High Quality (640*480, near 1300kbps, CBR)",
      "Microsoft Zune - VBR Quality (320*240, near 512kbps, VBR)",
      "Microsoft Zune - VBR High Quality (640*480, 1150kbps, VBR)",
      "Microsoft Zune - VBR(Peak) Quality(640*480, 1150, VBR(Peak))", "Windows Media Video Standard Quality",
      "[Custom WMV]"},
     {{&S::WMVAudioFormat1, 0},
      {&S::WMVAudioFormat2, 6},
      {&S::WMVAudioFormat3, 0},
      {&S::WMVPeakBitrate, "6000"},
      {&S::WMVAudioPeakBitrate, "384"},
      {&S::G_WMVAudioCodec, "Windows Media Audio 9.2"},
      {&S::G_WMVAudioFormat, "128 kbps, 44 kHz, stereo CBR"},
      {&S::G_WMVVedioCodec, "Windows Media Video 9"}},
     {&S::WMVFrameSize, &S::WMVTragetBitrate, &S::WMVFramerate, &S::WMVWidth, &S::WMVHeight, &S::WMVVedioMode},
     {{"320*240", "512", "29.97", "320", "240", 0},
      {"640*480", "1150", "30", "640", "480", 0},
      {"320*240", "512", "29.97", "320", "240", 1},
      {"640*480", "1150", "29.97", "640", "480", 1},
      {"640*480", "1150", "29.97", "640", "480", 2},
      {"320*240", "786", "29.97", "320", "240", 0}}},
    // FLV
    {0,
     {"Video: FLV, 768kbps; Audio: MP3, 256kbps", "Video: FLV, 512kbps; Audio: MP3, 128kbps",
      "Video: FLV, 256kbps; Audio: MP3, 64kbps", "Video: FLV, 128kbps; Audio: MP3, 64kbps", "[Custom FLV]"},
     {{&S::FLVFrameSize, "Original"},
      {&S::FLVAspectRatio, "1:1"},
      {&S::FLVFrameRate, "25"},
      {&S::FLVCompression, "Flash Vedio"},
      {&S::FLVAudioCodec, "MP3"},
      {&S::FLVAudioChannels, "Stereo"},
      {&S::FLVWidth, "0"},
      {&S::FLVHeight, "0"},
      {&S::FLVConstraint, "PAL"}},
     {&S::FLVTragetBitrate, &S::FLVAudioBitrate, &S::FLVAudioFrequency},
     {{"768", "256", "44100"}, {"512", "128", "22050"}, {"256", "64", "22050"}, {"128", "64", "11025"}}},
    // MOV, H.264
    {5,
     {"Quick Time - HD Quality 480p(640*480; MP2, 128kbps)", "Quick Time - Optimal Quality (352*288; MP3, 128kbps)",
      "Quick Time - Highest Available Quality (MPEG4; MP3 112kbps)",
      "Quick Time - Standard Quality (176*144; MP3, 128kbps)", "Quick Time - Balanced Quality (MPEG4; MP3, 96kbps)",
      "Quick Time - H.264 (H.264, quality 22, source's fps up to 30, Original frame size; AAC, 128kbps)",
      "[Custom MOV]"},
     {{&S::MOVAudioChannels, "Stereo"}},
     {&S::MOVFrameSize, &S::MOVAspectRatio, &S::MOVTragetBitrate, &S::MOVAudioCodec, &S::MOVAudioBitrate,
      &S::MOVAudioFrequency, &S::MOVWidth, &S::MOVHeight, &S::MOVFrameRate, &S::MOVCompression, &S::MOVconstraint,
      &S::MOVRateControl, &S::MOVQuality, &S::MOVPeakBitrate},
     {{"640*480", "4:3", "1150", "MP2", "128", "48000", "640", "480", "25", "MPEG4", "PAL", "Average", "22", "8000"},
      {"352*288", "1:1", "1150", "MP3", "128", "44100", "352", "288", "25", "MPEG4", "PAL", "Average", "22", "8000"},
      {"Original", "1:1", "1150", "MP3", "112", "44100", "0", "0", "25", "MPEG4", "PAL", "Average", "22", "8000"},
      {"176*144", "1:1", "1024", "MP3", "128", "44100", "176", "144", "25", "MPEG4", "PAL", "Average", "22", "8000"},
      {"Original", "1:1", "768", "MP3", "96", "44100", "0", "0", "25", "MPEG4", "PAL", "Average", "22", "8000"},
      {"Original", "1:1", "2048", "AAC", "128", "48000", "0", "0", "30", "H264", "At most", "Quality", "22", "8000"}}},
    // MP3
    {0,
     {"For Mobile - MP3:44100 Hz, Stereo, 8bit", "For Media Play -MP3:48000 Hz, Stereo, 8bit",
      "Nomal Quality -MP3:44100 Hz, Stereo, 16bit", "Best Quality -MP3:48000 Hz, Stereo, 16bit", "[Custom MP3]"},
     {{&S::MP3Channels, "Stereo"}},
     {&S::MP3Bitrate, &S::MP3Samplerate},
     {{"8", "44100"}, {"8", "48000"}, {"16", "44100"}, {"16", "48000"}}},
    // WebM: sizes and rates as the H.264 presets (the source's picture kept, never enlarged)
    {0,
     {"WebM VP9 - plays in every browser (VP9, quality 32, source's fps up to 30, Original frame size; Opus, 128kbps)",
      "WebM AV1 - the smallest files (AV1, quality 30, source's fps up to 30, Original frame size; Opus, 128kbps)",
      "WebM VP9 360p - small files for phones (VP9, quality 34, source's fps up to 30, up to 640*360; Opus, 64kbps)",
      "[Custom WebM]"},
     {{&S::WEBMAspectRatio, "1:1"},
      {&S::WEBMAudioCodec, "Opus"},
      {&S::WEBMAudioChannels, "Stereo"},
      {&S::WEBMAudioFrequency, "48000"},
      {&S::WEBMconstraint, "At most"},
      {&S::WEBMRateControl, "Quality"}},
     {&S::WEBMFrameSize, &S::WEBMTragetBitrate, &S::WEBMFrameRate, &S::WEBMWidth, &S::WEBMHeight, &S::WEBMCompression,
      &S::WEBMAudioBitrate, &S::WEBMQuality, &S::WEBMPeakBitrate},
     {{"Original", "1150", "30", "0", "0", "VP9", "128", "32", "6000"},
      {"Original", "768", "30", "0", "0", "AV1", "128", "30", "6000"},
      {"640*360", "512", "30", "640", "360", "VP9", "64", "34", "2000"}}},
}};

// Picks the branch by the member's kind; assigning the const char* to the std::string member
// copies its characters.
void write(TcdSettings& settings, const Member& member, const Value& value) {
    if (const auto* text = std::get_if<std::string TcdSettings::*>(&member))
        settings.*(*text) = std::get<const char*>(value);
    else
        settings.*std::get<std::int32_t TcdSettings::*>(member) = std::get<std::int32_t>(value);
}

// The same positional lookup as Traits, relying on kTables standing in enumerator order.
const PresetTable& tableOf(OutputFormat format) { return kTables[static_cast<std::size_t>(IndexOf(format))]; }

}  // namespace

// For each format whose selection is a preset row, applies that preset to a full copy of the
// settings. It then copies into settings the text of every published property that is neither
// excluded nor stored, wherever the two differ. Stored values therefore stay as they are, while
// unstored ones take the selected preset's values. A selection at PresetCount (the custom item) or
// out of range leaves the format alone.
void FillUnstoredFromSelectedPresets(TcdSettings& settings) {
    for (OutputFormat format : kOutputFormats) {
        const int item = PresetSelection(settings, format);
        if (item < 0 || item >= PresetCount(format)) continue;  // the custom profile: its values stand
        TcdSettings preset;
        preset.Assign(settings);
        preset.AutoLoad = false;  // a scratch copy: never saved
        preset.RegistryKey.clear();
        ApplyPreset(preset, format, item);
        // The copy starts equal to settings, so properties the preset does not write compare equal
        // and are left untouched.
        for (int p = 0; p < settings.PublishedPropertyCount(); ++p) {
            if (settings.IsExcluded(settings.PublishedPropertyName(p)) || settings.StoredInHive(p)) continue;
            const std::string value = preset.propertyText(p);
            if (value != settings.propertyText(p)) settings.setPropertyText(p, value);
        }
    }
}

namespace {

// What the rows changed in version 3 wrote before: the added H.264 and H.265 presets held 30
// frames a second (the source's rate up to their ceiling since), and four rows did not write what
// their items say (MOV 0's MP2, SVCD PAL's 2376 kbit/s, WMV 2's 512 kbit/s, MP4 0's iPhone).
struct RowBefore {
    OutputFormat format;
    int item;
    // The members, and the values that row wrote before version 3; all of them must still hold
    // those values for the row to be migrated.
    std::vector<std::pair<std::string TcdSettings::*, const char*>> values;
};

// Built once, on first use. E.g. MP4 rows 4 to 7 held constraint "None", which today's rows
// replace with "At most"; MOV row 0 wrote AAC, where today's row writes MP2.
const std::vector<RowBefore>& rowsBeforeVersion3() {
    static const std::vector<RowBefore> rows = {
        {OutputFormat::MPEG, 5, {{&S::MPEGTragetBitrate, "2048"}}},
        {OutputFormat::MP4, 0, {{&S::MP4constraint, "NTSC"}}},
        {OutputFormat::MP4, 4, {{&S::MP4FrameRate, "30"}, {&S::MP4constraint, "None"}}},
        {OutputFormat::MP4, 5, {{&S::MP4FrameRate, "30"}, {&S::MP4constraint, "None"}}},
        {OutputFormat::MP4, 6, {{&S::MP4FrameRate, "30"}, {&S::MP4constraint, "None"}}},
        {OutputFormat::MP4, 7, {{&S::MP4FrameRate, "30"}, {&S::MP4constraint, "None"}}},
        {OutputFormat::WMV, 2, {{&S::WMVTragetBitrate, "1150"}}},
        {OutputFormat::MOV, 0, {{&S::MOVAudioCodec, "AAC"}}},
        {OutputFormat::MOV, 5, {{&S::MOVFrameRate, "30"}, {&S::MOVconstraint, "PAL"}}},
    };
    return rows;
}

}  // namespace

// For accounts from before version 3: where a format's selection is one of these rows and each
// listed member still holds exactly what that row wrote, those members get the values today's row
// writes. If any one of them differs, none change. E.g. MPEG selection 5 with MPEGTragetBitrate
// "2048" becomes "2376"; with "3000" it stays.
void MigratePresetValues(TcdSettings& settings, std::int32_t fromVersion) {
    if (fromVersion >= 3) return;
    for (const RowBefore& row : rowsBeforeVersion3()) {
        if (PresetSelection(settings, row.format) != row.item) continue;
        bool asWritten = true;
        for (const auto& [member, before] : row.values) asWritten = asWritten && settings.*member == before;
        if (!asWritten) continue;  // changed since by the user: theirs stands
        TcdSettings now;           // a scratch copy without a registry key: never saved
        // Only the listed members are copied back, so the default values of the scratch object's
        // other members never reach settings.
        ApplyPreset(now, row.format, row.item);
        for (const auto& [member, before] : row.values) settings.*member = now.*member;
    }
}

// For accounts from before version 2: a stored MP4 selection of 4, or MOV selection of 5, was the
// custom item then, and becomes today's custom position, 8 or 6. Lower positions still name the
// same presets, because the new presets were put after them.
void MigratePresetPositions(TcdSettings& settings, std::int32_t fromVersion) {
    if (fromVersion >= 2) return;
    // Version 1 had four MP4 and five MOV presets; the new ones were put before the custom items.
    // Only a stored position was written under version 1: a fresh account's stands for today's list.
    auto stored = [&settings](std::string_view name) {
        const std::optional<int> position = settings.FindPublishedProperty(name);
        // Without this check, the fresh selections of MP4 and MOV, which are 4 and 5, would be
        // taken for the old custom positions.
        return position && settings.StoredInHive(*position);
    };
    if (stored("MP4CbbIdx") && settings.MP4CbbIdx == 4) settings.MP4CbbIdx = PresetCount(OutputFormat::MP4);
    if (stored("MOVCbbIdx") && settings.MOVCbbIdx == 5) settings.MOVCbbIdx = PresetCount(OutputFormat::MOV);
}

// E.g. 4 for MP4, its first H.264 item; 5 for MOV; 0 for every other format.
int FreshPresetSelection(OutputFormat format) { return tableOf(format).freshSelection; }

// The number of preset rows, which is also the custom item's index: 8 for MPEG, 3 for WebM.
int PresetCount(OutputFormat format) { return static_cast<int>(tableOf(format).rows.size()); }

// The captions include the custom item, so there are PresetCount + 1 of them.
const std::vector<std::string>& PresetItems(OutputFormat format) { return tableOf(format).items; }

// Common cells are written first and the row's cells after them, so for a member present in both,
// the row's value would be the one kept.
void ApplyPreset(TcdSettings& settings, OutputFormat format, int item) {
    if (item < 0 || item >= PresetCount(format)) return;  // the custom item, no selection, nonsense
    const PresetTable& table = tableOf(format);
    for (const Cell& cell : table.common) write(settings, cell.member, cell.value);
    const std::vector<Value>& row = table.rows[static_cast<std::size_t>(item)];
    for (std::size_t c = 0; c < table.columns.size(); ++c) write(settings, table.columns[c], row[c]);
    // Every preset crops black bars where its samples agree; only the custom page may keep them.
    if (const auto& standard = Traits(format).standard) settings.*standard->cropBlackBars = 0;
}

}  // namespace pellucor
