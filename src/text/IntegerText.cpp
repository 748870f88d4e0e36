/*
 * Parses whole numbers by the caller's IntegerRules: optional trimming, at most one sign, then
 * decimal or hexadecimal digits read by std::from_chars, which ignores the locale. Decimal results
 * span 64 bits; hexadecimal ones are 32-bit patterns. ParseInt32 narrows that 64-bit result to the
 * 32-bit range.
 */
#include "text/IntegerText.h"

#include "text/Blanks.h"

#include <charconv>
#include <limits>

namespace pellucor::text {

std::optional<std::int64_t> ParseInteger(std::string_view text, IntegerRules rules) {
    if (rules.blanksAround) text = TrimBlanks(text);
    bool negative = false, signGiven = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        signGiven = true;
        text.remove_prefix(1);
    }
    using Hex = IntegerRules::Hex;
    const bool signedHex = rules.hex == Hex::After0xOrDollarSigned;
    int base = 10;
    if (signedHex && text.starts_with('$')) {
        base = 16;
        text.remove_prefix(1);
    } else if (rules.hex != Hex::None && (text.starts_with("0x") || text.starts_with("0X"))) {
        // Under After0x a sign before "0x" is refused, so "-0x1" gives nothing.
        if (signGiven && !signedHex) return std::nullopt;
        base = 16;
        text.remove_prefix(2);
    }
    // from_chars would take a second sign ("+-5") as part of the number.
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // Overflowing 64 bits, or any byte left over (such as an untrimmed blank), rejects the whole
    // text.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (base == 16) {
        // A register's bits: the sign, when given, is taken in 32 bits too ("-$1" is -1).
        if (magnitude > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
        const auto bits = static_cast<std::uint32_t>(magnitude);
        // The negation wraps in 32 bits and is then reinterpreted: "0xFFFFFFFF" gives -1, and
        // "-$1" gives 0u-1 = 0xFFFFFFFF, also -1.
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
    // The negative limit is 2^63, so "-9223372036854775808" fits; 0 - magnitude then wraps to
    // exactly the lowest int64.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : std::numeric_limits<std::int64_t>::max();
    if (magnitude > limit) return std::nullopt;
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

std::optional<std::int32_t> ParseInt32(std::string_view text, IntegerRules rules) {
    const std::optional<std::int64_t> value = ParseInteger(text, rules);
    if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

}  // namespace pellucor::text
