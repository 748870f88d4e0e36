/*
 * Lowers, raises and compares texts byte by byte with the ASCII letter rules, leaving every other
 * byte, UTF-8 included, unchanged.
 */
#include "text/AsciiCase.h"

namespace pellucor::text {

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiLowerChar(c);
    return out;
}

std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiUpperChar(c);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Bytes are compared pairwise, so unequal lengths never match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLowerChar(a[i]) != AsciiLowerChar(b[i])) return false;
    return true;
}

}  // namespace pellucor::text
