/*
 * Sets up default settings for the chosen format and preset, then starts the job on an EngineRun
 * and waits for it. It reports the error text, whether a "start" event came, and the input damage
 * the edit recorded.
 */
#include "ConvertFile.h"

#include "EngineRun.h"
#include "conversion/StartJob.h"
#include "settings/Presets.h"
#include "settings/cdSettings.h"

#include <algorithm>

namespace pellucor::test {

Converted convertFile(const std::filesystem::path& source, const std::filesystem::path& destination,
                      OutputFormat format, int preset) {
    TcdSettings settings;  // a fresh account's; RegistryKey is empty, nothing is saved
    settings.PageIndex = IndexOf(format);
    ApplyPreset(settings, format, preset);
    EngineRun job;
    job.edit.Video_Preview_Enabled = false;
    conversion::StartJob(job.edit, settings, source.string(), destination.string());
    Converted result;
    // A job that never ends returns early: started and damage keep their defaults.
    if (!job.waitForEnd()) {
        result.error = "the job never ended";
        return result;
    }
    result.started = std::find(job.events.begin(), job.events.end(), "start") != job.events.end();
    if (job.failed()) result.error = job.errorText.empty() ? "failed without a text" : job.errorText;
    result.damage = job.edit.LastJobDamage();
    return result;
}

}  // namespace pellucor::test
