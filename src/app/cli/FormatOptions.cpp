#include "app/cli/FormatOptions.h"

#include "settings/Presets.h"
#include "settings/cdSettings.h"
#include "text/IntegerText.h"

namespace pellucor::cli {

bool FormatOptions::parse(const std::vector<std::string>& args, std::size_t& i, std::ostream& err) {
    const std::string& option = args[i];
    if ((option != "--format" && option != "--preset") || i + 1 >= args.size()) return false;
    const std::string& value = args[i + 1];
    if (option == "--format") {
        format = FormatNamed(value);
        if (!format) {
            err << "pellucor-cli: unknown format '" << value << "'\n";
            failed = true;
            return false;
        }
    } else {
        const std::optional<std::int32_t> number = text::ParseInt32(value);
        if (!number || *number < 0) {
            err << "pellucor-cli: '" << value << "' is not a preset number\n";
            failed = true;
            return false;
        }
        preset = *number;
    }
    ++i;
    return true;
}

bool FormatOptions::applyTo(TcdSettings& settings, std::ostream& err) const {
    const OutputFormat f = format.value_or(CurrentFormat(settings));
    if (preset >= PresetCount(f)) {
        err << "pellucor-cli: the " << Traits(f).name << " presets are 0 to " << PresetCount(f) - 1 << "\n";
        return false;
    }
    settings.PageIndex = IndexOf(f);
    if (preset >= 0) {
        ApplyPreset(settings, f, preset);
        PresetSelection(settings, f) = preset;  // the list shows what the profile now is
    }
    return true;
}

}  // namespace pellucor::cli
