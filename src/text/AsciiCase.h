#pragma once
// Case rules for ASCII letters only. Names the program compares without case (registry keys and
// values, language file sections and keys, extensions, parameter words) are ASCII, and bytes of
// other scripts must never be changed by a case rule that does not know them.
#include <string>
#include <string_view>

namespace pellucor::text {

constexpr char AsciiLowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// ASCII letters lowered (raised), every other byte kept.
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);

// Equal when ASCII letters are compared without case and every other byte exactly.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace pellucor::text
