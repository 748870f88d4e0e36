/*
 * Prints each output format's preset items, or only those of the format --format names. They are
 * numbered as --preset takes them, and the stored selection is marked with "*". The texts come
 * from the language file's list when its item count matches the built-in one, and from the
 * built-in items otherwise. FormatOptions is built without --preset here, so only --format is
 * taken.
 */
#include "app/cli/PresetsVerb.h"

#include "app/cli/Cli.h"
#include "app/cli/FormatOptions.h"
#include "app/cli/VerbOptions.h"
#include "lang/FindLanguageFile.h"
#include "lang/IniFile.h"
#include "lang/SplitText.h"
#include "settings/Presets.h"
#include "settings/cdSettings.h"

namespace pellucor::cli {

namespace {

// The items as the window shows them: the language file's, when it gives the whole list.
std::vector<std::string> itemTexts(const lang::IniFile& language, OutputFormat format) {
    const std::vector<std::string>& builtIn = PresetItems(format);
    const std::string translated =
        language.readString("frmPellucor", std::string(Traits(format).presetList) + ".Items", "");
    if (translated.empty()) return builtIn;
    // The translation is split at "||". Five built-in items and a translation of four parts show
    // the built-in five, so the numbers never point at other texts.
    std::vector<std::string> items = lang::SplitText(translated, "||");
    return items.size() == builtIn.size() ? items : builtIn;
}

}  // namespace

int runPresetsVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    VerbOptions options("presets");
    FormatOptions format(options, false);
    if (const std::optional<int> exit = options.parse(args, out, err)) return *exit;
    if (!format.read(options, err)) return kExitUsage;
    if (!options.positional().empty())
        return options.usageError("unknown argument '" + options.positional()[0] + "'", err);
    const lang::IniFile language(lang::FindLanguageFile(lang::kLanguageRegistryValue));
    for (OutputFormat f : kOutputFormats) {
        if (format.format && f != *format.format) continue;
        out << Traits(f).name << "\n";
        const std::vector<std::string> items = itemTexts(language, f);
        const std::int32_t chosen = PresetSelection(*AppSettings, f);
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            // The item one past the last preset is the custom entry. It is shown with "-" because
            // applyTo() refuses that number.
            const bool custom = i == PresetCount(f);
            out << (i == chosen ? "  * " : "    ") << (custom ? std::string("-") : std::to_string(i))
                << (i < 10 ? "  " : " ") << items[static_cast<std::size_t>(i)] << "\n";
        }
    }
    return kExitOk;
}

}  // namespace pellucor::cli
