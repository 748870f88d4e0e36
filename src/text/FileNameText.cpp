/*
 * Reads a path's file name after its last '/' and its extension from the last '.', then builds the
 * extension filter and folder joins on those two reads; returned views point into the caller's
 * path.
 */
#include "text/FileNameText.h"

#include "text/AsciiCase.h"
#include "text/Blanks.h"

namespace pellucor::text {

std::string_view FileNamePart(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view ExtensionOf(std::string_view path) {
    const std::string_view name = FileNamePart(path);
    const auto dot = name.rfind('.');
    // The dot is sought only within the file name, so "dir.x/clip" has no extension.
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

std::string LowerExtensionOf(std::string_view path) { return AsciiLower(TrimBlanks(ExtensionOf(path))); }

bool PassesExtensionFilter(std::string_view path, std::string_view filter) {
    if (filter.empty()) return true;
    const std::string ext = LowerExtensionOf(path);
    // A substring test: filter ".avi" also takes ".av"; a file without an extension never passes a
    // non-empty filter.
    return !ext.empty() && AsciiLower(filter).find(ext) != std::string::npos;
}

std::string AddTrailingSlash(std::string_view folder) {
    std::string result(folder);
    if (!result.empty() && result.back() != '/') result += '/';
    return result;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    return AddTrailingSlash(folder) + std::string(name);
}

}  // namespace pellucor::text
