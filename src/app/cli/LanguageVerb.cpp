/*
 * Implements the language verb. With no argument it prints the chosen language file and why it was
 * chosen. A NAME is checked against the available language files and then stored, and --desktop
 * stores an empty name without that check. Both stores go through storeLanguage, which turns any
 * exception into a message on err and the failed exit code.
 */
#include "app/cli/LanguageVerb.h"

#include "app/cli/Cli.h"
#include "app/cli/VerbOptions.h"
#include "lang/FindLanguageFile.h"
#include "settings/cdSettings.h"
#include "text/VisibleText.h"

#include <algorithm>

namespace pellucor::cli {

namespace {

bool storeLanguage(const std::string& name, std::ostream& err) {
    try {
        // The choice goes under the settings' hive path, so AppSettings must be loaded before this
        // verb runs.
        lang::StoreLanguageChoice(name, AppSettings->HivePath);
    } catch (const std::exception& e) {
        err << "pellucor-cli language: not stored: " << e.what() << "\n";
        return false;
    }
    return true;
}

}  // namespace

int runLanguageVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    VerbOptions options("language");
    const auto& desktop = options.flag("desktop", "let the desktop's language choose from the next start");
    if (const std::optional<int> exit = options.parse(args, out, err)) return *exit;
    const std::vector<std::string> names = options.positional();
    // Two names, or a name together with --desktop, are refused before anything is read or stored.
    if (names.size() > 1 || (options.isSet(desktop) && !names.empty()))
        return options.usageError("one language name, or --desktop", err);
    if (names.empty() && !options.isSet(desktop)) {
        // Only the stored hive path is passed in. Each reason the chooser returns prints its own
        // line after the path.
        const lang::LanguageChoice choice =
            lang::ChooseLanguageFile(lang::kLanguageRegistryValue, {AppSettings->HivePath, {}, {}});
        out << text::VisibleText(choice.path) << "\n";
        switch (choice.reason) {
        case lang::LanguageReason::Stored: out << "chosen: the stored Language value\n"; break;
        case lang::LanguageReason::Desktop:
            out << "the desktop's language (" << choice.desktopLanguage << ", from LC_ALL, LC_MESSAGES or LANG)\n";
            break;
        case lang::LanguageReason::Default:
            out << "the default: no stored choice, and no file for the desktop's language\n";
            break;
        case lang::LanguageReason::Unreadable:
            out << "the default: the stored choice could not be read (" << text::VisibleText(choice.problem) << ")\n";
            break;
        }
        return kExitOk;
    }
    // --desktop stores the empty name directly and does not go through the check against the files
    // below.
    if (options.isSet(desktop)) return storeLanguage("", err) ? kExitOk : kExitFailed;
    const std::vector<std::string> available = lang::AvailableLanguages();
    // The name must equal one of AvailableLanguages() exactly. An unknown name lists every
    // available one on err and exits with the usage code, with nothing stored.
    if (std::find(available.begin(), available.end(), names[0]) == available.end()) {
        err << "pellucor-cli language: there is no language file '" << text::VisibleText(names[0])
            << ".lng'; there are:";
        for (const std::string& name : available) err << " " << name;
        err << "\n";
        return kExitUsage;
    }
    // The message below is printed only once the store has succeeded.
    if (!storeLanguage(names[0], err)) return kExitFailed;
    out << "Pellucor uses " << names[0] << " from its next start.\n";
    return kExitOk;
}

}  // namespace pellucor::cli
