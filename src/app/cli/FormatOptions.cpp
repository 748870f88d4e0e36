/*
 * Declares the --format option, and --preset too unless the verb passes false, on a VerbOptions,
 * keeping references to what it declares. After the verb's parse(), read() turns the two into an
 * optional format and a preset number. applyTo() then writes them into a TcdSettings. The preset
 * count is only checked in applyTo(), because without --format the format is the stored one, known
 * only from the settings.
 */
#include "app/cli/FormatOptions.h"

#include "app/cli/VerbOptions.h"

#include "settings/Presets.h"
#include "settings/cdSettings.h"
#include "text/IntegerText.h"

namespace pellucor::cli {

namespace {

// "the output format: mpeg, mp4, ... or mp3 (any case)", from the format table.
QString formatHelp() {
    QString help = "the output format: ";
    for (int i = 0; i < kOutputFormatCount; ++i) {
        // Each name but the first gets a separator before it: ", " between names and " or " before
        // the last, so three formats a, b and c read "a, b or c".
        if (i > 0) help += i == kOutputFormatCount - 1 ? " or " : ", ";
        help += Traits(kOutputFormats[static_cast<std::size_t>(i)]).name;
    }
    return help + " (any case)";
}

}  // namespace

// presetOption_ stays null without a preset, so read() skips it and the verb never declares or
// shows it; the references kept here need the VerbOptions to outlive this object.
FormatOptions::FormatOptions(VerbOptions& options, bool withPreset)
    : formatOption_(options.value("format", "F", formatHelp(),
                                  "the stored one; a new account converts to mpeg, and --format mp4 "
                                  "makes H.264 files that play everywhere")),
      presetOption_(withPreset ? &options.value("preset", "N",
                                                "the format's preset, numbered as 'pellucor-cli presets' lists them",
                                                "the stored profile")
                               : nullptr) {}

bool FormatOptions::read(const VerbOptions& options, std::ostream& err) {
    if (options.isSet(formatOption_)) {
        const std::string name = options.text(formatOption_);
        // format is assigned before the check, so after an unknown name it is empty again.
        format = FormatNamed(name);
        if (!format) return options.usageError("unknown format '" + name + "'", err), false;
    }
    if (presetOption_ && options.isSet(*presetOption_)) {
        const std::string value = options.text(*presetOption_);
        const std::optional<std::int32_t> number = text::ParseInt32(value);
        // Only the sign is checked here; "-2", "x" and "" are refused, while a number too high for
        // the format is refused by applyTo().
        if (!number || *number < 0) return options.usageError("'" + value + "' is not a preset number", err), false;
        preset = *number;
    }
    return true;
}

bool FormatOptions::applyTo(TcdSettings& settings, std::ostream& err) const {
    const OutputFormat f = format.value_or(CurrentFormat(settings));
    // A preset of -1 never trips this. With four presets, 0 to 3 pass and 4 prints "presets are 0
    // to 3".
    if (preset >= PresetCount(f)) {
        err << "pellucor-cli: the " << Traits(f).name << " presets are 0 to " << PresetCount(f) - 1 << "\n";
        return false;
    }
    // PageIndex is written even without --format, and then it is the stored format's own index.
    settings.PageIndex = IndexOf(f);
    // Preset -1 leaves the stored profile's values and selection as they are.
    if (preset >= 0) {
        ApplyPreset(settings, f, preset);
        PresetSelection(settings, f) = preset;  // the list shows what the profile now is
    }
    return true;
}

}  // namespace pellucor::cli
