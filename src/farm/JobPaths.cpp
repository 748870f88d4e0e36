#include "farm/JobPaths.h"

#include "hotdir/HotDirMode.h"

#include <filesystem>

namespace pellucor::farm {

namespace fs = std::filesystem;

std::string RelativePathProblem(const std::string& relative) {
    if (relative.empty()) return "the path is empty";
    if (relative.size() > kLongestPath) return "the path is longer than " + std::to_string(kLongestPath) + " bytes";
    if (relative.find('\0') != std::string::npos) return "the path holds a NUL byte";
    if (relative.front() == '/') return "the path is not relative";
    std::size_t start = 0;
    while (start <= relative.size()) {
        const auto slash = std::min(relative.find('/', start), relative.size());
        const std::string step = relative.substr(start, slash - start);
        if (step.empty() || step == "." || step == "..") return "the path has a step '" + step + "'";
        if (step.size() > kLongestName) return "a name in the path is longer than 255 bytes";
        start = slash + 1;
    }
    return {};
}

std::optional<std::string> OutputInside(const std::string& outDir, const std::string& relative, std::string& why) {
    why = RelativePathProblem(relative);
    if (!why.empty()) return std::nullopt;
    const fs::path output = fs::path(outDir) / relative;
    // Each folder on the way: an existing one must lead inside (a link to elsewhere is refused
    // before anything is made through it); a missing one is made.
    fs::path folder = outDir;
    const fs::path parent = fs::path(relative).parent_path();
    for (const fs::path& step : parent) {
        folder /= step;
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(folder, ec))) fs::create_directory(folder, ec);
        if (ec || !fs::is_directory(folder, ec) || !hotdir::IsSameOrInside(folder.string(), outDir)) {
            why = "the folder '" + folder.string() + "' " +
                  (ec ? "cannot be made: " + ec.message() : "leads outside the output folder");
            return std::nullopt;
        }
    }
    return output.string();
}

}  // namespace pellucor::farm
