#pragma once
// The preset lists of the output formats, as data: the item texts each list shows and the
// values each preset writes into the format's profile properties.
//
// A preset is known only by its item position, never by its text, so a translated list changes
// nothing. The last item of every list is the custom entry, which writes nothing.
//
// Seven rows differ from the tables this program grew from, because those gave files that were
// not what the item names: "MPEG2, 2376kbps" now really uses MPEG-2, "VCD NTSC" MPEG-1 (a VCD is
// MPEG-1), "VCD PAL" the PAL constraint, "SVCD PAL (... 2376kbps ...)" 2376 kbit/s, MP4's
// "iPhone Standard" the iPhone constraint, WMV's "near 512kbps, VBR" 512 kbit/s and MOV's
// "MP2, 128kbps" MP2. Every other value is kept as it always was, also where it differs a little
// from its item text: WMV item 1's "near 1300kbps" is 1150 kbit/s, the nearest rate of the
// editor's list, and the iPod Nano's "24kbps" (its frame rate, 24, misspelt) stays 768 kbit/s.
//
// The presets this program added (H.264 and H.265: MP4 4 to 7, MOV 5) keep the source's picture:
// the At most constraint makes their frame size and rate ceilings, so a source is never enlarged,
// keeps its shape, and keeps its frame rate up to 30 (60 for 720p).
// They, and the WebM presets, are constant quality with a peak rate (H.264 quality 22, H.265
// 24, VP9 32 and 34 at 360p, AV1 30: chosen on real footage, bench/results.md); the other
// presets keep their bit rates. A stored profile of one of them, still the preset's, takes its
// rate control from the preset (FillUnstoredFromSelectedPresets), its stored bit rate kept for
// the editor's average bit rate.
//
// Main thread only, like the settings.
#include "settings/OutputFormats.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pellucor {

class TcdSettings;

// Number of presets of a format's list, the custom item not counted (8, 8, 6, 4, 6, 4, 3). The
// custom item's position is this count.
int PresetCount(OutputFormat format);

// The item texts of a format's list, the custom item ("[Custom MPEG]" ...) last.
const std::vector<std::string>& PresetItems(OutputFormat format);

// The version of the preset lists. 2: the H.264 and H.265 presets stand before the custom items
// of MP4 (4 -> 8 presets) and MOV (5 -> 6). 3: the added presets keep the source's picture, and
// four older rows write what their items say (Presets.cpp says which). Stored beside the settings
// as "PresetsVersion"; a hive without it was written under version 1.
inline constexpr std::int32_t kPresetsVersion = 3;
inline constexpr const char* kPresetsVersionValue = "PresetsVersion";

// The item a new account's list of the format selects: the first H.264 preset for MP4 and MOV,
// whose files play in every browser; the first item elsewhere.
int FreshPresetSelection(OutputFormat format);

// Moves stored preset positions written under an earlier version of the lists to the same items
// now: the custom items keep meaning the custom items. Positions the hive lacks are left alone.
void MigratePresetPositions(TcdSettings& settings, std::int32_t fromVersion);

// A stored profile made by a preset whose row changed since `fromVersion`, and that still holds
// every value the row changed, takes the values the row writes now: a user who picked the H.264
// preset gets what it is now without picking it again. A value changed since by the user stays.
void MigratePresetValues(TcdSettings& settings, std::int32_t fromVersion);

// Where the hive held none of a profile value that the selected preset of its format writes,
// that value becomes the preset's: what the list shows selected is what is converted, also on a
// fresh account whose defaults were never a preset's.
void FillUnstoredFromSelectedPresets(TcdSettings& settings);

// Writes preset `item` of `format` into settings: the values common to the format's presets,
// the item's own row, and the automatic crop of black bars (formats that have the choice). The
// custom item, no selection (-1) and any index outside the list write nothing; nothing else is
// touched (other formats, the preset indices, the WMV list positions
// WMVTVFormat, WMVVedioCodec and WMVAudioCodec).
void ApplyPreset(TcdSettings& settings, OutputFormat format, int item);

}  // namespace pellucor
