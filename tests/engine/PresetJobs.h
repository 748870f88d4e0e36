#pragma once
// A job for one preset of one format, built as the program builds it: a fresh account's settings,
// the preset applied to them (settings/Presets) and the job configured from them
// (conversion::ConfigureJob). Engine tests and the benchmark run every preset through this, so
// they always convert what the program's lists really write.
#include "conversion/StartJob.h"
#include "engine/VideoEdit.h"
#include "settings/OutputFormats.h"
#include "settings/Presets.h"
#include "settings/cdSettings.h"

#include <string>

namespace pellucor::presets {

inline constexpr OutputFormat Mpeg = OutputFormat::MPEG, Mp4 = OutputFormat::MP4, Wmv = OutputFormat::WMV,
                              Flv = OutputFormat::FLV, Mov = OutputFormat::MOV, Mp3 = OutputFormat::MP3,
                              Webm = OutputFormat::WEBM;

inline std::string extensionOf(OutputFormat format) { return Traits(format).extension; }
inline std::string nameOf(OutputFormat format) { return Traits(format).caption; }

// Configures `edit` (without starting it) for preset `index` of `format`.
inline void configure(engine::VideoEdit& edit, OutputFormat format, int index, const std::string& source,
                      const std::string& destination) {
    TcdSettings settings;
    settings.PageIndex = IndexOf(format);
    ApplyPreset(settings, format, index);
    conversion::ConfigureJob(edit, settings, source, destination);
}

}  // namespace pellucor::presets
