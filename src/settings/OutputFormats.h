#pragma once
// The output formats, and what each one is: its name on the command line, its outputs'
// extension, the engine's output for it, where its preset selection is stored, the main window's
// list of its presets, and which settings hold its profile. This table is the one place that
// says so; everything else asks it, and dispatches on OutputFormat, never on a bare number or an
// extension.
//
// Adding a format: docs/ARCHITECTURE.md, "How to add a format".
//
// Constant data; any thread.
#include "engine/VideoEditTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pellucor {

class TcdSettings;

// The order of the main window's format pages, of the profile editor's pages and of the stored
// PageIndex, whose numbers these are.
enum class OutputFormat : std::int32_t { MPEG = 0, MP4 = 1, WMV = 2, FLV = 3, MOV = 4, MP3 = 5, WEBM = 6 };
inline constexpr int kOutputFormatCount = 7;
inline constexpr std::array<OutputFormat, kOutputFormatCount> kOutputFormats = {
    OutputFormat::MPEG, OutputFormat::MP4, OutputFormat::WMV, OutputFormat::FLV,
    OutputFormat::MOV,  OutputFormat::MP3, OutputFormat::WEBM};

// A profile value handed to the engine: the text of a setting, or a fixed text where the format
// offers no choice.
using ProfileText = std::variant<std::string TcdSettings::*, const char*>;

// The stored texts of a format's rate control: constant quality, or (any other text, and the
// default) the average bit rate.
inline constexpr const char* kConstantQuality = "Quality";
inline constexpr const char* kAverageBitrate = "Average";

// Where a format whose codecs have constant quality keeps its choice of rate control.
struct RateSettings {
    std::string TcdSettings::*rateControl;  // "Quality": constant quality; else the average bit rate
    std::string TcdSettings::*quality;      // on the encoder's own scale
    std::string TcdSettings::*peakBitrate;  // kbit/s capping the constant quality, "0" none
    bool TcdSettings::*twoPass;             // the average bit rate in two passes; nullptr: none
};

// The formats the engine writes from its standard parameter list (MPEG, MP4, FLV, MOV, WebM): which
// setting holds each parameter.
struct StandardProfile {
    ProfileText compression;  // the video codec ("MPEG1", "H264" ...)
    const char* videoFormat;  // the container family the engine is told
    std::string TcdSettings::*frameSize;
    std::string TcdSettings::*aspectRatio;
    std::string TcdSettings::*bitrate;
    std::string TcdSettings::*frameRate;
    ProfileText constraint;
    std::string TcdSettings::*width;
    std::string TcdSettings::*height;
    std::string TcdSettings::*audioCodec;
    std::string TcdSettings::*audioBitrate;
    std::string TcdSettings::*audioChannels;
    std::string TcdSettings::*audioFrequency;
    std::int32_t TcdSettings::*cropBlackBars;  // the page's crop choice, kKeepBlackBars or automatic
    std::optional<RateSettings> rate;          // none: always the average bit rate (MPEG, FLV)
};

// The crop choice that keeps the black bars; any other value crops them where the samples agree.
inline constexpr std::int32_t kKeepBlackBars = 1;

struct FormatTraits {
    OutputFormat format;
    const char* name;       // on the command line: "mpeg"
    const char* caption;    // for people: "MPEG"
    const char* extension;  // of its outputs: ".mpeg"
    engine::TVFOutputFormat engineFormat;
    std::int32_t TcdSettings::*presetSelection;  // MPEGCbbIdx and its sisters
    const char* presetList;                      // the main window's list of its presets: "cbbmpeg"
    // The engine's standard parameter list (engineFormat Format_IndStr_Standard_MPEG) and where
    // each parameter comes from; none for WMV and MP3, whose profiles are their own.
    std::optional<StandardProfile> standard;
};

const FormatTraits& Traits(OutputFormat format);

// The format of a stored index (PageIndex), nullopt outside 0 to kOutputFormatCount - 1.
std::optional<OutputFormat> FormatAt(std::int32_t index);
constexpr std::int32_t IndexOf(OutputFormat format) { return static_cast<std::int32_t>(format); }
// The settings' current format (PageIndex, which the settings keep within the formats).
OutputFormat CurrentFormat(const TcdSettings& settings);
// A command-line name, ASCII case ignored ("mp4", "MP4"); nullopt for any other text.
std::optional<OutputFormat> FormatNamed(std::string_view name);

// The format whose outputs have this extension (".mp4", ASCII case ignored); nullopt for others.
std::optional<OutputFormat> FormatOfExtension(std::string_view extension);

// The stored selection of the format's preset list.
std::int32_t& PresetSelection(TcdSettings& settings, OutputFormat format);
std::int32_t PresetSelection(const TcdSettings& settings, OutputFormat format);

}  // namespace pellucor
