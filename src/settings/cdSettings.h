#pragma once
// TcdSettings: everything the program remembers between runs, and its one instance AppSettings.
//
// The published properties are plain public data members named exactly as their registry values
// (the odd spellings - MPEGTragetBitrate, WMVVedioMode, MP4constraint, Applocation - are the
// stored names and must not be "fixed"). Setters do nothing but store: readers interpret values.
// Most profile values are texts even where they denote numbers ("1150", "29.97").
//
// Owner: AppSettings is created and destroyed (and so saved) by SettingsModule. Main thread only.
#include "settings/uBaseSettings.h"

#include <cstdint>
#include <string>

namespace pellucor {

class TcdSettings : public TBaseSettings {
public:
    static constexpr std::int32_t kMostHotDirJobs = 64;

    // Defaults are those of an account without stored settings. SavePath and Applocation are
    // filled by the constructor (documents folder, running program file).
    TcdSettings();
    ~TcdSettings() override;

    // General
    std::string LogDir;
    std::string Indir;
    std::string OutDir;
    bool SubDir = false;
    std::string SavePath;
    std::int32_t PageIndex = 0;  // the format's position in OutputFormat: 0 MPEG, 1 MP4 ...

    // MPEG
    std::string MPEGFrameSize = "Original";
    std::string MPEGAspectRatio = "1:1";
    std::string MPEGTragetBitrate = "1150";
    std::string MPEGFrameRate = "29.97";
    std::string MPEGCompression = "MPEG1";
    std::string MPEGAudioCodec = "MP2";
    std::string MPEGAudioBitrate = "224";
    std::string MPEGAudioChannels = "Stereo";
    std::string MPEGAudioFrequency = "44100";
    std::string MPEGWidth = "0";
    std::string MPEGHeight = "0";
    std::int32_t MPEGCbbIdx = 0;
    std::string MPEGConstraint = "NTSC";

    // MP4
    std::string MP4FrameSize = "640*480";
    std::string MP4AspectRatio = "1:1";
    std::string MP4TragetBitrate = "1150";
    std::string MP4FrameRate = "30";
    std::string MP4Compression = "MPEG4";
    std::string MP4AudioCodec = "MP3";
    std::string MP4AudioBitrate = "256";
    std::string MP4AudioChannels = "Stereo";
    std::string MP4AudioFrequency = "48000";
    std::string MP4Width = "640";
    std::string MP4Height = "480";
    std::int32_t MP4CbbIdx = 0;
    std::string MP4constraint = "NTSC";

    // MOV
    std::string MOVFrameSize = "640*480";
    std::string MOVAspectRatio = "4:3";
    std::string MOVTragetBitrate = "1150";
    std::string MOVFrameRate = "25";
    std::string MOVCompression = "MPEG4";
    std::string MOVAudioCodec = "AAC";
    std::string MOVAudioBitrate = "320";
    std::string MOVAudioChannels = "Stereo";
    std::string MOVAudioFrequency = "48000";
    std::string MOVWidth = "640";
    std::string MOVHeight = "480";
    std::int32_t MOVCbbIdx = 0;
    std::string MOVconstraint = "PAL";

    // MP3 (MP3Bitrate is the sample width in bits, "8" or "16", despite its name)
    std::string MP3Bitrate = "8";
    std::string MP3Channels = "Stereo";
    std::string MP3Samplerate = "44100";
    std::int32_t MP3CbbIdx = 0;

    // FLV
    std::string FLVFrameSize = "Original";
    std::string FLVAspectRatio = "1:1";
    std::string FLVTragetBitrate = "768";
    std::string FLVFrameRate = "25";
    std::string FLVCompression = "Flash Vedio";
    std::string FLVAudioCodec = "MP3";
    std::string FLVAudioBitrate = "256";
    std::string FLVAudioChannels = "Stereo";
    std::string FLVAudioFrequency = "44100";
    std::string FLVWidth = "0";
    std::string FLVHeight = "0";
    std::int32_t FLVCbbIdx = 0;
    std::string FLVConstraint = "PAL";

    // WMV
    std::int32_t WMVCbbIdx = 0;
    std::string WMVFrameSize = "320*240";
    std::int32_t WMVVedioMode = 0;  // 0 CBR, 1 VBR, 2 VBR(Peak)
    std::string WMVPeakBitrate = "6000";
    std::int32_t WMVTVFormat = 0;  // 0 PAL, 1 NTSC, 2 Other
    std::string WMVTragetBitrate = "512";
    std::string WMVFramerate = "25";
    std::string WMVAudioPeakBitrate = "384";
    std::int32_t WMVVedioCodec = 1;
    std::int32_t WMVAudioCodec = 1;
    std::int32_t WMVAudioFormat1 = 0;
    std::int32_t WMVAudioFormat2 = 6;
    std::int32_t WMVAudioFormat3 = 0;
    std::string WMVWidth = "320";
    std::string WMVHeight = "240";
    std::string G_WMVAudioCodec = "Windows Media Audio 9.2";
    std::string G_WMVAudioFormat = "128 kbps, 44 kHz, stereo CBR";
    std::string G_WMVVedioCodec = "Windows Media Video 9";

    std::string Applocation;

    // WebM: VP9 or AV1 with Opus, from the standard parameter list as MP4 and MOV.
    std::string WEBMFrameSize = "Original";
    std::string WEBMAspectRatio = "1:1";
    std::string WEBMTragetBitrate = "1150";
    std::string WEBMFrameRate = "30";
    std::string WEBMCompression = "VP9";
    std::string WEBMAudioCodec = "Opus";
    std::string WEBMAudioBitrate = "128";
    std::string WEBMAudioChannels = "Stereo";
    std::string WEBMAudioFrequency = "48000";
    std::string WEBMWidth = "0";
    std::string WEBMHeight = "0";
    std::int32_t WEBMCbbIdx = 0;
    std::string WEBMconstraint = "At most";

    // How many files the window's Hot Directory converts at once (0: as pellucor-cli does by
    // default, one per core and one for H.264 and H.265).
    std::int32_t HotDirJobs = 1;

    // Whether black bars around the picture are cropped, for every format (the engine's CROP
    // parameter); false keeps them.
    bool CropBlackBars = true;

    // Each custom profile's "Crop black bars" choice, where the output can keep the source's
    // shape: 0 automatic (the bars the samples agree on are cropped), 1 off. A hive without them
    // reads automatic; CropBlackBars false keeps the bars whatever they say.
    std::int32_t MPEGCropBlackBars = 0;
    std::int32_t MP4CropBlackBars = 0;
    std::int32_t FLVCropBlackBars = 0;
    std::int32_t MOVCropBlackBars = 0;
    std::int32_t WEBMCropBlackBars = 0;
    // How MP4, MOV and WebM spend bits: "Quality" is constant quality (the encoder's own scale:
    // x264's and x265's CRF, VP9's and AV1's crf) with the peak in kbit/s that keeps players'
    // buffers safe ("0": none); any other text is the average bit rate of *TragetBitrate, as
    // before these settings existed (kConstantQuality, kAverageBitrate). Only H.264, H.265, VP9 and
    // AV1 have constant quality.
    std::string MP4RateControl = "Average";
    std::string MP4Quality = "22";
    std::string MP4PeakBitrate = "8000";
    std::string MOVRateControl = "Average";
    std::string MOVQuality = "22";
    std::string MOVPeakBitrate = "8000";
    std::string WEBMRateControl = "Average";
    std::string WEBMQuality = "32";
    std::string WEBMPeakBitrate = "6000";
    // H.264 and H.265 at the average bit rate in two passes, which hit the size asked better.
    bool MP4TwoPass = false;
    bool MOVTwoPass = false;

    std::string_view ClassName() const override { return "TcdSettings"; }
    // PageIndex is a format index (0 to kOutputFormatCount - 1); each *CbbIdx an item of its format's list or -1;
    // HotDirJobs 0 to kMostHotDirJobs.
    std::string ValueProblem(int position) const override;

protected:
    std::span<const PublishedPropertyInfo> ownProperties() const override;
};

// The program's one settings object, alive from module start-up to shutdown (SettingsModule).
extern TcdSettings* AppSettings;

}  // namespace pellucor
