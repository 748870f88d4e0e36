#pragma once
// The --format and --preset options that convert and watch share.
#include "settings/OutputFormats.h"

#include <QCommandLineOption>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pellucor {
class TcdSettings;
}

namespace pellucor::cli {

class VerbOptions;

struct FormatOptions {
    // Declares --format, and --preset unless the verb has no use for it, among a verb's options.
    explicit FormatOptions(VerbOptions& options, bool withPreset = true);
    // After the verb's options were parsed: reads the two, checked. False, with a usage error on
    // err, for a format that does not exist or a preset that is not a number.
    bool read(const VerbOptions& options, std::ostream& err);
    // Sets settings.PageIndex, writes the preset's values and selects it in its format's list.
    // False, with the reason on err, when the format has no such preset.
    bool applyTo(TcdSettings& settings, std::ostream& err) const;

    std::optional<OutputFormat> format;  // none: the stored PageIndex
    int preset = -1;                     // item position in the format's preset list; -1: the stored profile

private:
    const QCommandLineOption& formatOption_;
    const QCommandLineOption* presetOption_;
};

}  // namespace pellucor::cli
