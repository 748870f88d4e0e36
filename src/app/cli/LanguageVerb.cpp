#include "app/cli/LanguageVerb.h"

#include "app/cli/Cli.h"
#include "lang/FindLanguageFile.h"
#include "settings/cdSettings.h"
#include "text/VisibleText.h"

#include <algorithm>

namespace pellucor::cli {

namespace {

bool storeLanguage(const std::string& name, std::ostream& err) {
    try {
        lang::StoreLanguageChoice(name, AppSettings->HivePath);
    } catch (const std::exception& e) {
        err << "pellucor-cli language: not stored: " << e.what() << "\n";
        return false;
    }
    return true;
}

}  // namespace

int runLanguageVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() > 1) {
        err << "usage: pellucor-cli language [NAME | --desktop]\n";
        return kExitUsage;
    }
    if (args.empty()) {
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
    if (args[0] == "--desktop") return storeLanguage("", err) ? kExitOk : kExitFailed;
    const std::vector<std::string> available = lang::AvailableLanguages();
    if (std::find(available.begin(), available.end(), args[0]) == available.end()) {
        err << "pellucor-cli language: there is no language file '" << text::VisibleText(args[0])
            << ".lng'; there are:";
        for (const std::string& name : available) err << " " << name;
        err << "\n";
        return kExitUsage;
    }
    if (!storeLanguage(args[0], err)) return kExitFailed;
    out << "Pellucor uses " << args[0] << " from its next start.\n";
    return kExitOk;
}

}  // namespace pellucor::cli
