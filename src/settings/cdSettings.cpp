/*
 * Defines the program's single TcdSettings pointer and the table of TcdSettings' published
 * properties, which TBaseSettings walks after its own four to load, save and copy them. The
 * constructor fills the defaults that depend on the machine and on the preset lists, and the
 * destructor saves while the members still exist. ValueProblem keeps the integer selections inside
 * the ranges the window and the conversions can use, so a load or a text assignment that breaks
 * them keeps the previous value.
 */
#include "settings/cdSettings.h"

#include "platform/Paths.h"
#include "settings/Presets.h"

#include <algorithm>
#include <array>

namespace pellucor {

// Null until SettingsModule creates the settings, and null again after it deletes them.
TcdSettings* AppSettings = nullptr;

namespace {

// The name is the member's own name, so a property can never be stored under a misspelling of it.
#define P(member) publish(#member, &TcdSettings::member)

// Declaration order: the order of saving and loading, and of the published-property positions.
const std::array kProperties = {
    P(LogDir),
    P(Indir),
    P(OutDir),
    P(SubDir),
    P(SavePath),
    P(PageIndex),
    P(MPEGFrameSize),
    P(MPEGAspectRatio),
    P(MPEGTragetBitrate),
    P(MPEGFrameRate),
    P(MPEGCompression),
    P(MPEGAudioCodec),
    P(MPEGAudioBitrate),
    P(MPEGAudioChannels),
    P(MPEGAudioFrequency),
    P(MPEGWidth),
    P(MPEGHeight),
    P(MPEGCbbIdx),
    P(MPEGConstraint),
    P(MP4FrameSize),
    P(MP4AspectRatio),
    P(MP4TragetBitrate),
    P(MP4FrameRate),
    P(MP4Compression),
    P(MP4AudioCodec),
    P(MP4AudioBitrate),
    P(MP4AudioChannels),
    P(MP4AudioFrequency),
    P(MP4Width),
    P(MP4Height),
    P(MP4CbbIdx),
    P(MP4constraint),
    P(MOVFrameSize),
    P(MOVAspectRatio),
    P(MOVTragetBitrate),
    P(MOVFrameRate),
    P(MOVCompression),
    P(MOVAudioCodec),
    P(MOVAudioBitrate),
    P(MOVAudioChannels),
    P(MOVAudioFrequency),
    P(MOVWidth),
    P(MOVHeight),
    P(MOVCbbIdx),
    P(MOVconstraint),
    P(MP3Bitrate),
    P(MP3Channels),
    P(MP3Samplerate),
    P(MP3CbbIdx),
    P(FLVFrameSize),
    P(FLVAspectRatio),
    P(FLVTragetBitrate),
    P(FLVFrameRate),
    P(FLVCompression),
    P(FLVAudioCodec),
    P(FLVAudioBitrate),
    P(FLVAudioChannels),
    P(FLVAudioFrequency),
    P(FLVWidth),
    P(FLVHeight),
    P(FLVCbbIdx),
    P(FLVConstraint),
    P(WMVCbbIdx),
    P(WMVFrameSize),
    P(WMVVedioMode),
    P(WMVPeakBitrate),
    P(WMVTVFormat),
    P(WMVTragetBitrate),
    P(WMVFramerate),
    P(WMVAudioPeakBitrate),
    P(WMVVedioCodec),
    P(WMVAudioCodec),
    P(WMVAudioFormat1),
    P(WMVAudioFormat2),
    P(WMVAudioFormat3),
    P(WMVWidth),
    P(WMVHeight),
    P(G_WMVAudioCodec),
    P(G_WMVAudioFormat),
    P(G_WMVVedioCodec),
    P(Applocation),
    P(HotDirJobs),
    P(WEBMFrameSize),
    P(WEBMAspectRatio),
    P(WEBMTragetBitrate),
    P(WEBMFrameRate),
    P(WEBMCompression),
    P(WEBMAudioCodec),
    P(WEBMAudioBitrate),
    P(WEBMAudioChannels),
    P(WEBMAudioFrequency),
    P(WEBMWidth),
    P(WEBMHeight),
    P(WEBMCbbIdx),
    P(WEBMconstraint),
    P(CropBlackBars),
    P(MPEGCropBlackBars),
    P(MP4CropBlackBars),
    P(FLVCropBlackBars),
    P(MOVCropBlackBars),
    P(WEBMCropBlackBars),
    P(MP4RateControl),
    P(MP4Quality),
    P(MP4PeakBitrate),
    P(MOVRateControl),
    P(MOVQuality),
    P(MOVPeakBitrate),
    P(WEBMRateControl),
    P(WEBMQuality),
    P(WEBMPeakBitrate),
    P(MP4TwoPass),
    P(MOVTwoPass),
};

#undef P

}  // namespace

TcdSettings::TcdSettings() {
    const std::string documents = platform::documentsFolder();
    // A slash is added unless the folder already ends in one: "C:/Docs" and "C:/Docs/" both give
    // "C:/Docs/Tamrix free Pellucor", and an empty folder gives "/Tamrix free Pellucor".
    SavePath = documents + (documents.empty() || documents.back() != '/' ? "/" : "") + "Tamrix free Pellucor";
    Applocation = platform::programFile().string();
    // Each format's preset selection starts at FreshPresetSelection's item, so MP4 and MOV open on
    // their first H.264 preset.
    for (OutputFormat format : kOutputFormats) PresetSelection(*this, format) = FreshPresetSelection(format);
}

TcdSettings::~TcdSettings() {
    // The derived members are already destroyed by the time the base destructor runs, so the save
    // happens here. saveOnDestroy marks itself done, and the base destructor's call then returns
    // at once.
    saveOnDestroy();  // while the members still exist
}

// These positions follow the four base properties, so position 4 is LogDir.
std::span<const PublishedPropertyInfo> TcdSettings::ownProperties() const { return kProperties; }

std::string TcdSettings::ValueProblem(int position) const {
    const PublishedPropertyInfo& info = PublishedProperty(position);
    const auto* member = std::get_if<std::int32_t TBaseSettings::*>(&info.member);
    // Strings and Booleans are never out of range here.
    if (!member) return {};
    auto is = [&](std::int32_t TcdSettings::*m) { return static_cast<std::int32_t TBaseSettings::*>(m) == *member; };
    // A value outside these makes the window show no format or fails every conversion.
    int lowest = 0, highest = kOutputFormatCount - 1;
    if (is(&TcdSettings::HotDirJobs)) {
        highest = kMostHotDirJobs;
    } else if (!is(&TcdSettings::PageIndex)) {
        const auto* format = std::find_if(kOutputFormats.begin(), kOutputFormats.end(),
                                          [&](OutputFormat f) { return is(Traits(f).presetSelection); });
        // An integer that is neither PageIndex, HotDirJobs nor a format's preset selection is not
        // checked.
        if (format == kOutputFormats.end()) return {};
        lowest = -1;                     // no selection
        // The range runs from -1 to the preset count. For a format with 8 presets, 9 is refused
        // with "Value out of range for '...': 9 (-1 to 8)".
        highest = PresetCount(*format);  // the custom item
    }
    const std::int32_t value = this->**member;
    if (value >= lowest && value <= highest) return {};
    return "Value out of range for '" + std::string(info.name) + "': " + std::to_string(value) + " (" +
           std::to_string(lowest) + " to " + std::to_string(highest) + ")";
}

}  // namespace pellucor
