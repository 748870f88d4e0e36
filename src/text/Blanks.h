#pragma once
// Blanks around texts that people type or files hold: the one rule every reader trims by.
#include <string_view>

namespace pellucor::text {

// A space or any other byte up to 32 (tab, line breaks, the other control characters).
constexpr bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// text without blanks at either end; every other byte, UTF-8 sequences included, is kept.
std::string_view TrimBlanks(std::string_view text);

}  // namespace pellucor::text
