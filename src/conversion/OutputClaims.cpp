#include "conversion/OutputClaims.h"

#include "text/FileNameText.h"

namespace pellucor::conversion {

std::string OutputClaims::claim(const std::string& source, const std::string& wanted) {
    const std::size_t extension = wanted.size() - text::ExtensionOf(wanted).size();
    std::string candidate = wanted;
    for (int n = 2;; ++n) {
        const auto [it, added] = owners_.emplace(candidate, source);
        if (added || it->second == source) return candidate;
        candidate = wanted.substr(0, extension) + " (" + std::to_string(n) + ")" + wanted.substr(extension);
    }
}

}  // namespace pellucor::conversion
