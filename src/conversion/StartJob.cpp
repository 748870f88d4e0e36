#include "conversion/StartJob.h"

#include "conversion/NumberText.h"
#include "conversion/OutputFolder.h"
#include "engine/VideoEdit.h"
#include "settings/OutputFormats.h"
#include "settings/cdSettings.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace pellucor::conversion {

using namespace pellucor::engine;

namespace {

// "Mono" exactly is one channel; any other text, letter case included, is two.
std::string channelCount(const std::string& channels) { return channels == "Mono" ? "1" : "2"; }

// A standard profile's parameters, each from the setting (or the fixed text) the format says.
EncoderParameters standardParameters(const StandardProfile& p, const TcdSettings& s) {
    auto text = [&s](const ProfileText& t) -> std::string {
        if (const auto* member = std::get_if<std::string TcdSettings::*>(&t)) return s.**member;
        return std::get<const char*>(t);
    };
    EncoderParameters e;
    e.outputFormat = text(p.compression);
    e.videoFormat = p.videoFormat;
    e.aspectRatio = s.*p.aspectRatio;
    e.bitrateMode = "MVBR";
    e.audioFormat = s.*p.audioCodec;
    e.constraint = text(p.constraint);
    e.width = s.*p.width;
    e.height = s.*p.height;
    e.frameRate = s.*p.frameRate;
    e.videoBitrate = s.*p.bitrate;
    e.audioChannels = channelCount(s.*p.audioChannels);
    e.audioSampleRate = s.*p.audioFrequency;
    e.audioBitrate = s.*p.audioBitrate;
    if (p.rate && s.*p.rate->rateControl == kConstantQuality) {
        e.videoQuality = s.*p.rate->quality;
        e.peakBitrate = s.*p.rate->peakBitrate;
    } else if (p.rate && p.rate->twoPass && s.*p.rate->twoPass) {
        e.passes = "2";
    }
    return e;
}

void setWmvSettings(VideoEdit& edit, const TcdSettings& s) {
    // Parse everything first: a bad text must fail the job before the component changes.
    const int peak = StrToInt(s.WMVPeakBitrate);
    const int width = StrToInt(s.WMVWidth);
    const int height = StrToInt(s.WMVHeight);
    const double frameRate = StrToFloat(s.WMVFramerate);
    const int bitrate = StrToInt(s.WMVTragetBitrate);

    edit.WMV_Mode = VF_WM_CustomSettings;
    edit.WMV_Custom_Audio_Codec = s.G_WMVAudioCodec;
    edit.WMV_Custom_Audio_Format = s.G_WMVAudioFormat;
    edit.WMV_Custom_Audio_PeakBitrate = peak;
    edit.WMV_Custom_Audio_Mode = VF_SM_CBR;
    edit.WMV_Custom_Audio_StreamPresent = true;
    edit.WMV_Custom_Video_Codec = s.G_WMVVedioCodec;
    edit.WMV_Custom_Video_Width = width;
    edit.WMV_Custom_Video_Height = height;
    edit.WMV_Custom_Video_FrameRate = frameRate;
    edit.WMV_Custom_Video_KeyFrameInterval = 1;
    edit.WMV_Custom_Video_Bitrate = bitrate;
    edit.WMV_Custom_Video_Quality = 95;
    // The design value of the video peak is 0 (none); a VBR(Peak) job must not leave its peak
    // behind for the next job of another mode.
    edit.WMV_Custom_Video_PeakBitRate = 0;
    switch (s.WMVVedioMode) {
    case 0: edit.WMV_Custom_Video_Mode = VF_SM_CBR; break;
    case 1: edit.WMV_Custom_Video_Mode = VF_SM_VBR_Bitrate; break;
    case 2:
        edit.WMV_Custom_Video_Mode = VF_SM_VBR_PeakBitrate;
        // The peak typed for VBR(Peak) must reach the video stream too, or the mode caps nothing.
        edit.WMV_Custom_Video_PeakBitRate = peak;
        break;
    default: break;  // an unknown mode leaves the component's mode as it was
    }
    edit.WMV_Custom_Video_TVSystem = s.WMVTVFormat == 0 ? VF_TS_PAL : s.WMVTVFormat == 1 ? VF_TS_NTSC : VF_TS_Other;
    edit.WMV_Custom_Video_StreamPresent = true;
}

void setMp3Settings(VideoEdit& edit, const TcdSettings& s) {
    const int bits = StrToInt(s.MP3Bitrate);
    const int sampleRate = StrToInt(s.MP3Samplerate);
    edit.Audio_Codec = "PCM";
    if (s.MP3Channels == "Mono")
        edit.Audio_Channels = 1;
    else if (s.MP3Channels == "Stereo")
        edit.Audio_Channels = 2;
    edit.Audio_BPS = bits;
    edit.Audio_SampleRate = sampleRate;
}

}  // namespace

void SetEncoderParameters(VideoEdit& edit, const EncoderParameters& p) {
    edit.Encoder_Params_Clear();
    edit.Encoder_Param_Add("OUTPUT_FORMAT", p.outputFormat);
    edit.Encoder_Param_Add("VIDEO_FORMAT", p.videoFormat);
    edit.Encoder_Param_Add("ASPECT_RATIO", p.aspectRatio);
    edit.Encoder_Param_Add("VIDEO_BITRATE_MODE", p.bitrateMode);
    edit.Encoder_Param_Add("AUDIO_FORMAT", p.audioFormat);
    edit.Encoder_Param_Add("CONSTRAINT", p.constraint);
    edit.Encoder_Param_Add("WIDTH", p.width);
    edit.Encoder_Param_Add("HEIGHT", p.height);
    edit.Encoder_Param_Add("FRAMERATE", p.frameRate);
    edit.Encoder_Param_Add("VIDEO_BITRATE", p.videoBitrate);
    edit.Encoder_Param_Add("AUDIO_CHANNELS", p.audioChannels);
    edit.Encoder_Param_Add("AUDIO_SAMPLE_RATE", p.audioSampleRate);
    edit.Encoder_Param_Add("AUDIO_BITRATE", p.audioBitrate);
    if (!p.videoQuality.empty()) {
        edit.Encoder_Param_Add("VIDEO_QUALITY", p.videoQuality);
        edit.Encoder_Param_Add("VIDEO_PEAK_BITRATE", p.peakBitrate);
    }
    if (!p.passes.empty()) edit.Encoder_Param_Add("VIDEO_PASSES", p.passes);
}

void ConfigureJob(VideoEdit& edit, const TcdSettings& s, const std::string& source, const std::string& destination,
                  const std::optional<platform::FileIdentity>& identity) {
    edit.Display_Reset();
    edit.Audio_Volume_Envelope_Clear();
    edit.Internal_List_Clear();
    edit.Input_Clear_List();
    edit.Video_Effects_Clear();
    edit.Additional_Filters_Clear();

    edit.Input_AddAudioFile(source, -1, -1, -1, true, 1.0);
    edit.Input_AddVideoFile(source, -1, -1, -1, source, 0, 0, 1.0);
    if (identity) edit.Input_RequireIdentity(*identity);

    edit.Audio_Preview_Enabled = false;
    edit.Debug_Mode = false;

    const FormatTraits& format = Traits(CurrentFormat(s));
    edit.Output_Format = format.engineFormat;
    edit.Output_File_Name = destination;
    edit.Encoder_Params_Clear();  // an earlier job's parameters must not shape this one
    // The engine's output says which part of the component takes the profile.
    switch (format.engineFormat) {
    case Format_IndStr_Standard_MPEG: SetEncoderParameters(edit, standardParameters(format.standard.value(), s)); break;
    case Format_WMV: setWmvSettings(edit, s); break;
    case Format_MP3: setMp3Settings(edit, s); break;
    case Format_AVI: break;  // the engine's own fixed AVI: no profile to hand over
    }
    // Cropping is the engine's default; only its refusal is a parameter: for every format when the
    // settings keep black bars, or by the choice of the format's page.
    const bool pageKeepsBars = format.standard && s.*format.standard->cropBlackBars == kKeepBlackBars;
    if (!s.CropBlackBars || pageKeepsBars) edit.Encoder_Param_Add("CROP", "Off");
}

void StartJob(VideoEdit& edit, const TcdSettings& s, const std::string& source, const std::string& destination,
              const std::optional<platform::FileIdentity>& identity) {
    std::error_code ec;
    if (!std::filesystem::exists(destination, ec)) {
        // Said here with its real cause (permission denied, a read-only disk): the component
        // would only find the folder missing.
        const std::string folder = std::filesystem::path(destination).parent_path().string();
        if (!folder.empty())
            if (const FolderResult made = MakeFolder(folder); made.state == FolderState::Failed)
                throw std::runtime_error(made.error);
    }
    ConfigureJob(edit, s, source, destination, identity);
    edit.Start();
}

}  // namespace pellucor::conversion
