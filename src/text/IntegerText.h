#pragma once
// Whole numbers in texts: profile values, stored settings, language files, the command line.
// One reader, with the rules a caller allows spelled out, so that two places never disagree on
// whether "512 " is a number. Independent of the user's locale.
#include <cstdint>
#include <optional>
#include <string_view>

namespace pellucor::text {

struct IntegerRules {
    // Hexadecimal digits name a 32-bit pattern ("0xFFFFFFFF" is -1). Language files write them
    // after "0x", without a sign; profile texts after "$" or "0x", with a sign if they like
    // ("-$10" is -16).
    enum class Hex { None, After0x, After0xOrDollarSigned };

    // Blanks before and after the number are left out (a value typed or edited by hand).
    bool blanksAround = false;
    Hex hex = Hex::None;
};

// An optional sign ('+' or '-') and digits, nothing else but what rules allow. Decimal numbers
// within 64 bits. Anything else gives nothing; a caller checks its own range.
std::optional<std::int64_t> ParseInteger(std::string_view text, IntegerRules rules = {});

// The same within 32 bits.
std::optional<std::int32_t> ParseInt32(std::string_view text, IntegerRules rules = {});

}  // namespace pellucor::text
