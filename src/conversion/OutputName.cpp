#include "conversion/OutputName.h"

#include "text/FileNameText.h"

namespace pellucor::conversion {

std::string FileNameOf(const std::string& path) { return std::string(text::FileNamePart(path)); }

std::string BuildOutputName(const std::string& source, OutputFormat format) {
    const std::string_view name = text::FileNamePart(source);
    return std::string(name.substr(0, name.size() - text::ExtensionOf(name).size())) + Traits(format).extension;
}

}  // namespace pellucor::conversion
