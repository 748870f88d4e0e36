#include "conversion/OutputClaims.h"

#include "text/FileNameText.h"

#include <filesystem>

namespace pellucor::conversion {

namespace {

// The file a path names, with every link and "..", for comparing two spellings of one file.
std::string resolved(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    return ec ? path : p.string();
}

}  // namespace

void OutputClaims::reserveSources(const std::vector<std::string>& sources) {
    for (const std::string& source : sources) {
        sources_.insert(resolved(source));
        sourceNames_.insert(std::filesystem::path(source).filename().string());
    }
}

bool OutputClaims::isSource(const std::string& path) const {
    // Resolving costs the file system a look per folder of the path; only a name that a source
    // has can be one, and outputs rarely share their sources' names.
    return sourceNames_.count(std::filesystem::path(path).filename().string()) && sources_.count(resolved(path));
}

std::string OutputClaims::claim(const std::string& source, const std::string& wanted) {
    const std::size_t extension = wanted.size() - text::ExtensionOf(wanted).size();
    std::string candidate = wanted;
    for (int n = 2;; ++n) {
        if (!isSource(candidate)) {
            const auto [it, added] =
                owners_.emplace(std::filesystem::path(candidate).lexically_normal().string(), source);
            if (added || it->second == source) return candidate;
        }
        candidate = wanted.substr(0, extension) + " (" + std::to_string(n) + ")" + wanted.substr(extension);
    }
}

}  // namespace pellucor::conversion
