/*
 * Gives the settings tests a hand-written table of the published settings: name, kind and default
 * text. The table is built once and shared by reference. Each entry is three plain pointers into
 * string literals, so the table owns nothing and no pointer can dangle. Every default is kept as
 * text, even for Integer and Boolean settings ("0", "false"). Tests must therefore compare against
 * a property's text form, not its typed value. Entries are matched by position as well as by name,
 * so the table's order carries meaning.
 */
#pragma once
// The 81 settings as the design lists them, HotDirJobs, WebM's, CropBlackBars, the pages' crop
// choices and the rate control choices after them: name, kind, default, in
// declaration order. Written out by hand on purpose, so a typo in the class (a "fixed"
// MPEGTragetBitrate, a moved row, a wrong default) shows up against this list. SavePath and
// Applocation depend on the machine.
#include "settings/uBaseSettings.h"

#include <string>
#include <vector>

namespace pellucor::testing {

// One row of the table, in the order of the settings class's published properties.
struct ExpectedProperty {
    // Compared character for character with the class's published name, so spellings such as
    // Traget and Vedio must stay as they are.
    const char* name;
    // Only String, Integer and Boolean occur here. A row whose kind differs from the class's flags
    // a property declared with the wrong type.
    PropertyKind kind;
    const char* defaultText;  // nullptr: computed at run time
};

// The function-local static is built on the first call, and that start is thread-safe under C++11.
// The returned reference stays valid until the program ends, so callers may hold on to it.
inline const std::vector<ExpectedProperty>& expectedSettings() {
    using K = PropertyKind;
    // Rows are grouped by output format and run in declaration order, followed by the later
    // additions. A row moved here but not in the class, or the reverse, fails a comparison by
    // position.
    static const std::vector<ExpectedProperty> list = {
        {"LogDir", K::String, ""},
        {"Indir", K::String, ""},
        {"OutDir", K::String, ""},
        {"SubDir", K::Boolean, "false"},
        {"SavePath", K::String, nullptr},
        {"PageIndex", K::Integer, "0"},

        {"MPEGFrameSize", K::String, "Original"},
        {"MPEGAspectRatio", K::String, "1:1"},
        {"MPEGTragetBitrate", K::String, "1150"},
        {"MPEGFrameRate", K::String, "29.97"},
        {"MPEGCompression", K::String, "MPEG1"},
        {"MPEGAudioCodec", K::String, "MP2"},
        {"MPEGAudioBitrate", K::String, "224"},
        {"MPEGAudioChannels", K::String, "Stereo"},
        {"MPEGAudioFrequency", K::String, "44100"},
        {"MPEGWidth", K::String, "0"},
        {"MPEGHeight", K::String, "0"},
        {"MPEGCbbIdx", K::Integer, "0"},
        {"MPEGConstraint", K::String, "NTSC"},

        {"MP4FrameSize", K::String, "640*480"},
        {"MP4AspectRatio", K::String, "1:1"},
        {"MP4TragetBitrate", K::String, "1150"},
        {"MP4FrameRate", K::String, "30"},
        {"MP4Compression", K::String, "MPEG4"},
        {"MP4AudioCodec", K::String, "MP3"},
        {"MP4AudioBitrate", K::String, "256"},
        {"MP4AudioChannels", K::String, "Stereo"},
        {"MP4AudioFrequency", K::String, "48000"},
        {"MP4Width", K::String, "640"},
        {"MP4Height", K::String, "480"},
        {"MP4CbbIdx", K::Integer, "4"},  // H.264: a new account's files play in browsers
        {"MP4constraint", K::String, "NTSC"},

        {"MOVFrameSize", K::String, "640*480"},
        {"MOVAspectRatio", K::String, "4:3"},
        {"MOVTragetBitrate", K::String, "1150"},
        {"MOVFrameRate", K::String, "25"},
        {"MOVCompression", K::String, "MPEG4"},
        {"MOVAudioCodec", K::String, "AAC"},
        {"MOVAudioBitrate", K::String, "320"},
        {"MOVAudioChannels", K::String, "Stereo"},
        {"MOVAudioFrequency", K::String, "48000"},
        {"MOVWidth", K::String, "640"},
        {"MOVHeight", K::String, "480"},
        {"MOVCbbIdx", K::Integer, "5"},  // H.264
        {"MOVconstraint", K::String, "PAL"},

        {"MP3Bitrate", K::String, "8"},
        {"MP3Channels", K::String, "Stereo"},
        {"MP3Samplerate", K::String, "44100"},
        {"MP3CbbIdx", K::Integer, "0"},

        {"FLVFrameSize", K::String, "Original"},
        {"FLVAspectRatio", K::String, "1:1"},
        {"FLVTragetBitrate", K::String, "768"},
        {"FLVFrameRate", K::String, "25"},
        {"FLVCompression", K::String, "Flash Vedio"},
        {"FLVAudioCodec", K::String, "MP3"},
        {"FLVAudioBitrate", K::String, "256"},
        {"FLVAudioChannels", K::String, "Stereo"},
        {"FLVAudioFrequency", K::String, "44100"},
        {"FLVWidth", K::String, "0"},
        {"FLVHeight", K::String, "0"},
        {"FLVCbbIdx", K::Integer, "0"},
        {"FLVConstraint", K::String, "PAL"},

        {"WMVCbbIdx", K::Integer, "0"},
        {"WMVFrameSize", K::String, "320*240"},
        {"WMVVedioMode", K::Integer, "0"},
        {"WMVPeakBitrate", K::String, "6000"},
        {"WMVTVFormat", K::Integer, "0"},
        {"WMVTragetBitrate", K::String, "512"},
        {"WMVFramerate", K::String, "25"},
        {"WMVAudioPeakBitrate", K::String, "384"},
        {"WMVVedioCodec", K::Integer, "1"},
        {"WMVAudioCodec", K::Integer, "1"},
        {"WMVAudioFormat1", K::Integer, "0"},
        {"WMVAudioFormat2", K::Integer, "6"},
        {"WMVAudioFormat3", K::Integer, "0"},
        {"WMVWidth", K::String, "320"},
        {"WMVHeight", K::String, "240"},
        {"G_WMVAudioCodec", K::String, "Windows Media Audio 9.2"},
        {"G_WMVAudioFormat", K::String, "128 kbps, 44 kHz, stereo CBR"},
        {"G_WMVVedioCodec", K::String, "Windows Media Video 9"},

        {"Applocation", K::String, nullptr},
        {"HotDirJobs", K::Integer, "1"},

        {"WEBMFrameSize", K::String, "Original"},
        {"WEBMAspectRatio", K::String, "1:1"},
        {"WEBMTragetBitrate", K::String, "1150"},
        {"WEBMFrameRate", K::String, "30"},
        {"WEBMCompression", K::String, "VP9"},
        {"WEBMAudioCodec", K::String, "Opus"},
        {"WEBMAudioBitrate", K::String, "128"},
        {"WEBMAudioChannels", K::String, "Stereo"},
        {"WEBMAudioFrequency", K::String, "48000"},
        {"WEBMWidth", K::String, "0"},
        {"WEBMHeight", K::String, "0"},
        {"WEBMCbbIdx", K::Integer, "0"},
        {"WEBMconstraint", K::String, "At most"},
        {"CropBlackBars", K::Boolean, "true"},
        {"MPEGCropBlackBars", K::Integer, "0"},
        {"MP4CropBlackBars", K::Integer, "0"},
        {"FLVCropBlackBars", K::Integer, "0"},
        {"MOVCropBlackBars", K::Integer, "0"},
        {"WEBMCropBlackBars", K::Integer, "0"},
        {"MP4RateControl", K::String, "Average"},
        {"MP4Quality", K::String, "22"},
        {"MP4PeakBitrate", K::String, "8000"},
        {"MOVRateControl", K::String, "Average"},
        {"MOVQuality", K::String, "22"},
        {"MOVPeakBitrate", K::String, "8000"},
        {"WEBMRateControl", K::String, "Average"},
        {"WEBMQuality", K::String, "32"},
        {"WEBMPeakBitrate", K::String, "6000"},
        {"MP4TwoPass", K::Boolean, "false"},
        {"MOVTwoPass", K::Boolean, "false"},
    };
    // Later calls return this same vector without rebuilding it.
    return list;
}

}  // namespace pellucor::testing
