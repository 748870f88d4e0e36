#include "app/cli/Cli.h"

#include "app/cli/ConvertVerb.h"
#include "app/cli/FarmVerbs.h"
#include "app/cli/LanguageVerb.h"
#include "app/cli/PresetsVerb.h"
#include "app/cli/SettingsVerb.h"
#include "app/cli/WatchVerb.h"
#include "engine/EngineVersion.h"
#include "text/VisibleText.h"

#include <array>
#include <sstream>

namespace pellucor::cli {

namespace {

const std::array kVerbs = {
    Verb{"settings",
         "settings list              every setting, its kind and its value\n"
         "settings get NAME          the value of one setting\n"
         "settings set NAME VALUE    change one setting (Integer: a whole number; Boolean: true, false, 1 or 0)",
         &runSettingsVerb},
    Verb{"convert", "convert [--format F] [--preset N] [--output DIR] [--jobs N] [--two-pass] [--dry-run] FILE...",
         &runConvertVerb},
    Verb{"presets",
         "presets [--format F]       every format's presets, numbered as --preset takes them; * the stored one",
         &runPresetsVerb},
    Verb{"language",
         "language [NAME|--desktop]  the language file in use and why; NAME or the desktop's language from the next "
         "start",
         &runLanguageVerb},
    Verb{"watch",
         "watch --in DIR --out DIR --log DIR [--subdir] [--format F] [--preset N] [--jobs N] [--new-only]\n"
         "watch --in DIR --out DIR --log DIR [--subdir] [--format F] [--preset N] --queue URL [--password-file FILE] "
         "[--poll SECONDS]",
         &runWatchVerb},
    Verb{"worker",
         "worker --queue URL [--password-file FILE] --in DIR --out DIR --log DIR [--claim-timeout SECONDS] "
         "[--stall-timeout SECONDS] [--jobs N]",
         &runWorkerVerb},
    Verb{"queue", "queue --queue URL [--password-file FILE] [--json]   what waits, runs, is done and parked",
         &runQueueVerb},
};

}  // namespace

std::span<const Verb> verbs() { return kVerbs; }

std::string usageText() {
    std::ostringstream text;
    text << "Usage: pellucor-cli VERB [ARGUMENTS]\n\n";
    for (const Verb& verb : kVerbs) {
        std::istringstream lines(verb.usage);
        for (std::string line; std::getline(lines, line);) text << "  pellucor-cli " << line << "\n";
    }
    text << "  pellucor-cli --version      the program's version and that of the FFmpeg it converts with\n"
            "  pellucor-cli --help         this text\n";
    text << "\nSettings are those of Pellucor itself: what a verb changes, the program sees.\n";
    text << "URL: redis://[USER][:PASSWORD]@HOST[:PORT]/NAME or redis+unix:///SOCKET/NAME, the Redis stream that\n"
            "is the queue of a farm of machines. 'pellucor-cli VERB --help' explains a verb's options.\n";
    return text.str();
}

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << usageText();
        return kExitUsage;
    }
    if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        out << usageText();
        return kExitOk;
    }
    if (args[0] == "--version") {
        out << "pellucor-cli " << PELLUCOR_VERSION << "\nFFmpeg " << engine::FFmpegVersionText() << "\n";
        return kExitOk;
    }
    // Each verb reads its own arguments, --help included.
    for (const Verb& verb : kVerbs)
        if (args[0] == verb.name) return verb.run({args.begin() + 1, args.end()}, out, err);
    err << "pellucor-cli: unknown verb '" << text::VisibleText(args[0]) << "'\n\n" << usageText();
    return kExitUsage;
}

}  // namespace pellucor::cli
