/*
 * Implements the settings verb over AppSettings' published properties. list prints every property
 * that is not excluded, with its kind and an escaped value. get prints one value exactly, and set
 * changes it and saves the settings at once. Names are looked up through findSetting, which
 * refuses unknown and excluded names alike. The arguments are taken without VerbOptions, so only a
 * first "--help" or "-h" means help, and a value may begin with a dash.
 */
#include "app/cli/SettingsVerb.h"

#include "app/cli/Cli.h"
#include "app/cli/VerbOptions.h"
#include "settings/cdSettings.h"

#include <cstdio>
#include <iomanip>
#include <optional>

namespace pellucor::cli {

namespace {

// A listing shows one setting per line, so control characters in a value are shown escaped;
// `get` prints the value exactly.
std::string forListing(const std::string& value) {
    std::string out;
    for (unsigned char c : value) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            // Room for the four characters and the terminating zero.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::optional<int> findSetting(const std::string& name, std::ostream& err) {
    const std::optional<int> position = AppSettings->FindPublishedProperty(name);
    // An excluded name gets the same message as an unknown one, so it cannot be read or set here
    // either.
    if (!position || AppSettings->IsExcluded(name)) {
        err << "pellucor-cli settings: there is no setting named '" << name
            << "' (pellucor-cli settings list shows them all)\n";
        return std::nullopt;
    }
    return position;
}

int usageError(std::ostream& err, const std::string& what) {
    // The reason, a blank line and usageText(), all on err; the result is always the usage exit
    // code.
    err << "pellucor-cli settings: " << what << "\n\n" << usageText();
    return kExitUsage;
}

}  // namespace

int runSettingsVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Without loaded settings there is nothing to list, read or write, so this is a failure and
    // not a usage error.
    if (!AppSettings) {
        err << "pellucor-cli settings: the settings are not loaded\n";
        return kExitFailed;
    }
    if (args.empty()) return usageError(err, "list, get or set is missing");
    const std::string& action = args[0];
    // No options but help: a value to set may itself start with a dash ("set MPEGCbbIdx -1").
    if (action == "--help" || action == "-h") {
        out << UsageLines("settings");
        return kExitOk;
    }
    if (action == "list") {
        if (args.size() != 1) return usageError(err, "list takes no arguments");
        for (int p = 0; p < AppSettings->PublishedPropertyCount(); ++p) {
            const std::string_view name = AppSettings->PublishedPropertyName(p);
            if (AppSettings->IsExcluded(name)) continue;
            // Names are padded to 20 columns and kinds to 7, left-aligned; a longer name pushes
            // the rest of its line right.
            out << std::left << std::setw(20) << name << ' ' << std::setw(7)
                << kindName(AppSettings->PublishedProperty(p).kind) << ' ' << forListing(AppSettings->propertyText(p))
                << '\n';
        }
        return kExitOk;
    }
    if (action == "get") {
        // The counts include the action: get NAME is two words and set NAME VALUE three, and extra
        // words are refused, not ignored.
        if (args.size() != 2) return usageError(err, "get takes one setting name");
        const std::optional<int> p = findSetting(args[1], err);
        if (!p) return kExitUsage;
        out << AppSettings->propertyText(*p) << '\n';
        return kExitOk;
    }
    if (action == "set") {
        if (args.size() != 3) return usageError(err, "set takes a setting name and a value");
        const std::optional<int> p = findSetting(args[1], err);
        if (!p) return kExitUsage;
        // The old text is kept so it can be put back if the save fails.
        const std::string before = AppSettings->propertyText(*p);
        try {
            AppSettings->setPropertyText(*p, args[2]);
        } catch (const PropertyValueError& e) {
            // A value its kind refuses exits with the usage code before any save.
            err << "pellucor-cli settings: " << AppSettings->PublishedPropertyName(*p) << " is "
                << kindName(AppSettings->PublishedProperty(*p).kind) << ": " << e.what() << '\n';
            return kExitUsage;
        }
        // Stored before the verb says it is done: a value that only lives in memory is not set.
        try {
            AppSettings->SaveSettings();
        } catch (const std::exception& e) {
            err << "pellucor-cli settings: " << AppSettings->PublishedPropertyName(*p)
                << " was not stored: " << e.what() << '\n';
            AppSettings->setPropertyText(*p, before);  // nothing left over for the save at exit
            return kExitFailed;
        }
        return kExitOk;
    }
    return usageError(err, "unknown action '" + action + "'");
}

}  // namespace pellucor::cli
