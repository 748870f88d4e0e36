/*
 * Fills the single traits table of the seven output formats and answers lookups on it by format,
 * by stored page index, by command-line name or by extension. Each lookup indexes or walks
 * kTraits, whose order compile-time checks tie to the enumerators' values, so a stored PageIndex,
 * an OutputFormat and a table position all name the same format. Preset selections and profile
 * settings are reached through pointers to TcdSettings members held in the table.
 */
#include "settings/OutputFormats.h"

#include "settings/cdSettings.h"
#include "text/AsciiCase.h"

namespace pellucor {

namespace {

using S = TcdSettings;
using engine::Format_IndStr_Standard_MPEG;

// There is one entry per format, at the position of its enumerator, with fields in FormatTraits
// order. WMV and MP3 have their own engine formats and no standard profile. WebM's rate settings
// have no two-pass member.
constexpr std::array<FormatTraits, kOutputFormatCount> kTraits = {{
    {OutputFormat::MPEG, "mpeg", "MPEG", ".mpeg", Format_IndStr_Standard_MPEG, &S::MPEGCbbIdx, "cbbmpeg",
     StandardProfile{&S::MPEGCompression, "MPEG2", &S::MPEGFrameSize, &S::MPEGAspectRatio, &S::MPEGTragetBitrate,
                     &S::MPEGFrameRate, &S::MPEGConstraint, &S::MPEGWidth, &S::MPEGHeight, &S::MPEGAudioCodec,
                     &S::MPEGAudioBitrate, &S::MPEGAudioChannels, &S::MPEGAudioFrequency, &S::MPEGCropBlackBars,
                     std::nullopt}},
    {OutputFormat::MP4, "mp4", "MP4", ".mp4", Format_IndStr_Standard_MPEG, &S::MP4CbbIdx, "cbbmp4profile",
     StandardProfile{&S::MP4Compression, "MPEG4", &S::MP4FrameSize, &S::MP4AspectRatio, &S::MP4TragetBitrate,
                     &S::MP4FrameRate, &S::MP4constraint, &S::MP4Width, &S::MP4Height, &S::MP4AudioCodec,
                     &S::MP4AudioBitrate, &S::MP4AudioChannels, &S::MP4AudioFrequency, &S::MP4CropBlackBars,
                     RateSettings{&S::MP4RateControl, &S::MP4Quality, &S::MP4PeakBitrate, &S::MP4TwoPass}}},
    {OutputFormat::WMV, "wmv", "WMV", ".wmv", engine::Format_WMV, &S::WMVCbbIdx, "cbbwmvprofile", std::nullopt},
    // FLV has one video codec and no television norm: the engine is told so whatever the stored
    // texts ("Flash Vedio", a constraint) say.
    {OutputFormat::FLV, "flv", "FLV", ".flv", Format_IndStr_Standard_MPEG, &S::FLVCbbIdx, "cbbflvprofile",
     StandardProfile{"FLV", "FLV", &S::FLVFrameSize, &S::FLVAspectRatio, &S::FLVTragetBitrate, &S::FLVFrameRate, "PAL",
                     &S::FLVWidth, &S::FLVHeight, &S::FLVAudioCodec, &S::FLVAudioBitrate, &S::FLVAudioChannels,
                     &S::FLVAudioFrequency, &S::FLVCropBlackBars, std::nullopt}},
    {OutputFormat::MOV, "mov", "MOV", ".mov", Format_IndStr_Standard_MPEG, &S::MOVCbbIdx, "cbbmovprofile",
     StandardProfile{&S::MOVCompression, "MPEG4", &S::MOVFrameSize, &S::MOVAspectRatio, &S::MOVTragetBitrate,
                     &S::MOVFrameRate, &S::MOVconstraint, &S::MOVWidth, &S::MOVHeight, &S::MOVAudioCodec,
                     &S::MOVAudioBitrate, &S::MOVAudioChannels, &S::MOVAudioFrequency, &S::MOVCropBlackBars,
                     RateSettings{&S::MOVRateControl, &S::MOVQuality, &S::MOVPeakBitrate, &S::MOVTwoPass}}},
    // Our MP3 page writes a real MP3 file rather than an AVI container with PCM audio.
    {OutputFormat::MP3, "mp3", "MP3", ".mp3", engine::Format_MP3, &S::MP3CbbIdx, "cbbMP3profile", std::nullopt},
    {OutputFormat::WEBM, "webm", "WebM", ".webm", Format_IndStr_Standard_MPEG, &S::WEBMCbbIdx, "cbbwebmprofile",
     StandardProfile{&S::WEBMCompression, "WEBM", &S::WEBMFrameSize, &S::WEBMAspectRatio, &S::WEBMTragetBitrate,
                     &S::WEBMFrameRate, &S::WEBMconstraint, &S::WEBMWidth, &S::WEBMHeight, &S::WEBMAudioCodec,
                     &S::WEBMAudioBitrate, &S::WEBMAudioChannels, &S::WEBMAudioFrequency, &S::WEBMCropBlackBars,
                     RateSettings{&S::WEBMRateControl, &S::WEBMQuality, &S::WEBMPeakBitrate, nullptr}}},
}};

// PageIndex is stored as a number and read back with FormatAt: the enumeration's values must be
// the positions of the format pages, in this order.
constexpr bool inPageOrder() {
    // At each position i, both the enumerator's value and the traits entry's format must match
    // kOutputFormats[i]; e.g. position 5 must hold MP3, whose value is 5.
    for (int i = 0; i < kOutputFormatCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (IndexOf(kOutputFormats[at]) != i || kTraits[at].format != kOutputFormats[at]) return false;
    }
    return true;
}
static_assert(inPageOrder(), "OutputFormat's values are the stored page positions, and its traits stand in that order");

// A format has a standard profile if and only if the engine takes the standard parameter list for
// it, so code reading standard never meets a missing profile for those formats.
constexpr bool standardWhereTheEngineTakesIt() {
    for (const FormatTraits& t : kTraits)
        if (t.standard.has_value() != (t.engineFormat == Format_IndStr_Standard_MPEG)) return false;
    return true;
}
static_assert(standardWhereTheEngineTakesIt(),
              "a format the engine writes from the standard list says where its values are");

}  // namespace

// Indexes by the enumerator's value without a range check; inPageOrder guarantees that the entry
// found is the format's own.
const FormatTraits& Traits(OutputFormat format) { return kTraits[static_cast<std::size_t>(format)]; }

std::optional<OutputFormat> FormatAt(std::int32_t index) {
    // E.g. 6 gives WEBM, while 7 or -1 give nullopt.
    if (index < 0 || index >= kOutputFormatCount) return std::nullopt;
    return static_cast<OutputFormat>(index);
}

OutputFormat CurrentFormat(const TcdSettings& settings) {
    // A PageIndex outside the formats falls back to MPEG, the first page.
    return FormatAt(settings.PageIndex).value_or(OutputFormat::MPEG);
}

std::optional<OutputFormat> FormatNamed(std::string_view name) {
    // Walks all seven entries and compares only the name, not the caption; e.g. "WebM" and "webm"
    // both give WEBM.
    for (const FormatTraits& t : kTraits)
        if (text::EqualsNoCase(name, t.name)) return t.format;
    return std::nullopt;
}

std::optional<OutputFormat> FormatOfExtension(std::string_view extension) {
    for (const FormatTraits& t : kTraits)
        if (text::EqualsNoCase(extension, t.extension)) return t.format;
    return std::nullopt;
}

std::int32_t& PresetSelection(TcdSettings& settings, OutputFormat format) {
    // Reads the member that the format's traits point at, e.g. MP4CbbIdx for MP4; this overload
    // returns it for writing.
    return settings.*Traits(format).presetSelection;
}

std::int32_t PresetSelection(const TcdSettings& settings, OutputFormat format) {
    return settings.*Traits(format).presetSelection;
}

}  // namespace pellucor
