#include "text/FileNameText.h"

#include "text/AsciiCase.h"

namespace pellucor::text {

std::string_view FileNamePart(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view ExtensionOf(std::string_view path) {
    const std::string_view name = FileNamePart(path);
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

std::string LowerExtensionOf(std::string_view path) {
    std::string_view ext = ExtensionOf(path);
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!ext.empty() && blank(ext.front())) ext.remove_prefix(1);
    while (!ext.empty() && blank(ext.back())) ext.remove_suffix(1);
    return AsciiLower(ext);
}

}  // namespace pellucor::text
