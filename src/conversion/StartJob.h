#pragma once
// Building and starting one conversion job: the video-edit component is reset, configured from
// the profile of the settings' current format (PageIndex) and started.
//
// Runs on the main thread. Both modes (the batch list and the hot directory) start every job
// here; the component then reports through its events.
#include "platform/ContainedFile.h"

#include <optional>
#include <string>

namespace pellucor {
class TcdSettings;
namespace engine {
class VideoEdit;
}
}  // namespace pellucor

namespace pellucor::conversion {

// The standard parameter list the engine writes MPEG, MP4, FLV and MOV from, by name.
struct EncoderParameters {
    std::string outputFormat;  // OUTPUT_FORMAT: the video codec ("MPEG1", "H264", "FLV" ...)
    std::string videoFormat;   // VIDEO_FORMAT
    std::string aspectRatio;   // ASPECT_RATIO
    std::string bitrateMode;   // VIDEO_BITRATE_MODE
    std::string audioFormat;   // AUDIO_FORMAT
    std::string constraint;    // CONSTRAINT
    std::string width, height;
    std::string frameRate;        // FRAMERATE
    std::string videoBitrate;     // VIDEO_BITRATE
    std::string audioChannels;    // AUDIO_CHANNELS: "1" or "2"
    std::string audioSampleRate;  // AUDIO_SAMPLE_RATE
    std::string audioBitrate;     // AUDIO_BITRATE
    // Constant quality: VIDEO_QUALITY and VIDEO_PEAK_BITRATE, handed over only when the quality is
    // set; empty for the average bit rate.
    std::string videoQuality;
    std::string peakBitrate;
    std::string passes;  // VIDEO_PASSES "2" for two passes at the average bit rate; empty: one
};

// Replaces the component's encoder parameter list with these parameters, in the order of the
// struct: thirteen, the two of constant quality where it is chosen, and VIDEO_PASSES where two
// passes are.
void SetEncoderParameters(engine::VideoEdit& edit, const EncoderParameters& parameters);

// Configures edit for converting source into destination with the profile of the settings'
// current format (PageIndex), without starting it. The encoder parameter list is cleared first,
// so nothing of an earlier job is carried into this one; CROP Off follows the format's
// parameters when the settings keep black bars (CropBlackBars false) or the format's page does
// (its crop choice kKeepBlackBars). A profile text that must be a number and is not raises
// ConversionError. identity: the source must be that very file (a file from a
// watched folder that was checked before).
void ConfigureJob(engine::VideoEdit& edit, const TcdSettings& settings, const std::string& source,
                  const std::string& destination, const std::optional<platform::FileIdentity>& identity = std::nullopt);

// Makes the destination's folder, configures edit as ConfigureJob does and starts it. A
// destination folder that cannot be made raises std::runtime_error with the system's reason
// (MakeFolder's text), and nothing is started.
void StartJob(engine::VideoEdit& edit, const TcdSettings& settings, const std::string& source,
              const std::string& destination, const std::optional<platform::FileIdentity>& identity = std::nullopt);

}  // namespace pellucor::conversion
