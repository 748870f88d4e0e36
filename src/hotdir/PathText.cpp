#include "hotdir/PathText.h"

#include "text/AsciiCase.h"
#include "text/FileNameText.h"

namespace pellucor::hotdir {

namespace {
bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

std::string AddTrailingSlash(std::string_view text) {
    std::string result(text);
    if (!result.empty() && result.back() != '/') result += '/';
    return result;
}

std::string TrimBlanks(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlankOrControl(text[begin])) ++begin;
    while (end > begin && isBlankOrControl(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string LowerTrim(std::string_view text) { return text::AsciiLower(TrimBlanks(text)); }

std::string LowerFileExtension(std::string_view path) { return text::AsciiLower(text::ExtensionOf(path)); }

bool PassesExtFilter(std::string_view path, std::string_view extFilter) {
    if (extFilter.empty()) return true;
    const std::string ext = LowerFileExtension(path);
    return !ext.empty() && extFilter.find(ext) != std::string_view::npos;
}

}  // namespace pellucor::hotdir
