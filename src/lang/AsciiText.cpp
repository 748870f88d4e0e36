/*
 * Trims ASCII white space and parses a 32-bit integer in decimal or hexadecimal. Both parsers trim
 * first and reject any text left over.
 */
#include "lang/AsciiText.h"

#include <charconv>

namespace pellucor::lang {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<std::int32_t> ParseInteger(std::string_view text) {
    text = TrimBlanks(text);
    // The size test requires at least one digit after the prefix; "0x" alone falls through to
    // decimal, which stops at 'x' and gives nothing.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const std::string_view digits = text.substr(2);
        // With at most eight digits the value fits in uint32_t; "0xFFFFFFFF" is 4294967295, which
        // the cast turns into -1.
        if (digits.size() > 8) return std::nullopt;
        std::uint32_t value = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
        return static_cast<std::int32_t>(value);
    }
    // from_chars takes a minus but not a plus sign.
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // An empty text, such as "+" after stripping, gives nothing.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace pellucor::lang
