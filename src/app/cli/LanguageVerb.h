#pragma once
// `pellucor-cli language [NAME | --desktop]`: which language file the program uses and why; NAME
// stores the choice of NAME.lng, --desktop lets the desktop's language decide again.
#include <ostream>
#include <string>
#include <vector>

namespace pellucor::cli {

int runLanguageVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pellucor::cli
