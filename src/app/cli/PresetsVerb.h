#pragma once
// `pellucor-cli presets [--format F]`: every format's preset items, numbered as `--preset` takes
// them, in the texts of the language in use, with the stored choice marked.
#include <ostream>
#include <string>
#include <vector>

namespace pellucor::cli {

int runPresetsVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pellucor::cli
