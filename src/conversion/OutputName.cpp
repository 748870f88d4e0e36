#include "conversion/OutputName.h"

#include "text/FileNameText.h"

#include <array>

namespace pellucor::conversion {

std::string FormatExtension(int pageIndex) {
    static const std::array<const char*, 6> extensions = {".mpeg", ".mp4", ".wmv", ".flv", ".mov", ".mp3"};
    if (pageIndex < 0 || pageIndex >= static_cast<int>(extensions.size())) return {};
    return extensions[static_cast<std::size_t>(pageIndex)];
}

std::string FileNameOf(const std::string& path) { return std::string(text::FileNamePart(path)); }

std::string BuildOutputName(const std::string& source, int pageIndex) {
    const std::string_view name = text::FileNamePart(source);
    return std::string(name.substr(0, name.size() - text::ExtensionOf(name).size())) + FormatExtension(pageIndex);
}

std::string AddTrailingSlash(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + '/';
}

}  // namespace pellucor::conversion
