// pellucor-cli: Pellucor's command-line companion.
//
// It starts and ends exactly like the program: the settings module loads AppSettings before
// anything else and stores it before main returns, so the two always agree on what is stored.
#include "app/cli/Cli.h"
#include "settings/SettingsModule.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    pellucor::SettingsModule module;
    const std::vector<std::string> args(argv + 1, argv + argc);
    int result = pellucor::cli::runCli(args, std::cout, std::cerr);
    // What a verb changed is stored before the exit code is decided: a run whose settings were
    // lost does not end as a success.
    if (const std::string error = module.save(); !error.empty()) {
        std::cerr << "pellucor-cli: the settings could not be stored: " << error << "\n";
        if (result == pellucor::cli::kExitOk) result = pellucor::cli::kExitFailed;
    }
    return result;
}
