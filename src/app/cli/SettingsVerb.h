#pragma once
// `pellucor-cli settings list | get NAME | set NAME VALUE`, on AppSettings.
//
// Works on the settings the module loaded at start-up; `set` stores the value in the hive before
// it says it is done, and fails (exit 1) with the cause when it cannot. Names are the stored names
// (letter case ignored, as the registry ignores it); only the persisted properties are settings
// here, so Name, Tag, AutoLoad and RegistryKey are unknown.
#include <ostream>
#include <string>
#include <vector>

namespace pellucor::cli {

int runSettingsVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pellucor::cli
