/*
 * Reads numbers from profile texts without the locale: parseDecimal vets every character itself
 * and passes from_chars one "."-separated string, and the fraction readers build on it.
 * frameRateOf tries the 1000/1001 rates first, then whole rates, then thousandths.
 */
#include "engine/plan/NumberText.h"

#include "text/Blanks.h"

#include <charconv>
#include <cmath>
#include <numeric>

namespace pellucor::engine {

std::optional<double> parseDecimal(std::string_view text) {
    text = text::TrimBlanks(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // from_chars never looks at the locale; it only knows ".", so a "," becomes one.
    std::string plain(text);
    int separators = 0;
    for (char& c : plain) {
        if (c == ',') c = '.';
        // Commas are rewritten before this test, so "1,5" counts one separator; a "-" passes only
        // as the very first character, found by address, so "1-2" fails.
        if (c == '.')
            ++separators;
        else if (!(c >= '0' && c <= '9') && !(c == '-' && &c == &plain.front()))
            return std::nullopt;
    }
    // The loop lets digitless texts such as "." or "-" through; they are refused here.
    if (plain.empty() || separators > 1 || plain == "." || plain == "-" || plain == "-.") return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

Fraction reduced(Fraction f) {
    if (f.den == 0) return f;
    // The sign moves to the numerator so den stays positive: {3, -6} becomes {-3, 6}, then {-1,
    // 2}.
    if (f.den < 0) {
        f.num = -f.num;
        f.den = -f.den;
    }
    const int g = std::gcd(f.num, f.den);
    if (g > 1) {
        f.num /= g;
        f.den /= g;
    }
    return f;
}

std::optional<Fraction> frameRateOf(double fps) {
    if (!(fps > 0) || fps > 1000) return std::nullopt;
    // The NTSC rates are n*1000/1001; profiles spell them with two or three decimals, so a
    // hundredth of a frame is close enough to know which one is meant.
    for (int n : {24, 30, 48, 60, 120}) {
        if (std::fabs(fps - n * 1000.0 / 1001.0) < 0.01) return Fraction{n * 1000, 1001};
    }
    const double whole = std::round(fps);
    if (std::fabs(fps - whole) < 0.0005) return Fraction{static_cast<int>(whole), 1};
    // Other rates are kept to a thousandth: 12.5 gives 12500/1000, reduced to 25/2.
    return reduced(Fraction{static_cast<int>(std::lround(fps * 1000)), 1000});
}

std::optional<Fraction> parseFrameRate(std::string_view text) {
    const auto value = parseDecimal(text);
    if (!value) return std::nullopt;
    return frameRateOf(*value);
}

std::optional<Fraction> parseRatio(std::string_view text) {
    text = text::TrimBlanks(text);
    auto split = text.find(':');
    // The colon is looked for first, so with both present the "/" stays in the right half, which
    // then fails to parse.
    if (split == std::string_view::npos) split = text.find('/');
    std::optional<double> a, b;
    if (split == std::string_view::npos) {
        a = parseDecimal(text);
        b = 1.0;
    } else {
        a = parseDecimal(text.substr(0, split));
        b = parseDecimal(text.substr(split + 1));
    }
    if (!a || !b || !(*a > 0) || !(*b > 0) || *a / *b > 100 || *b / *a > 100) return std::nullopt;
    // Ratios like 2.21:1 become 221:100; whole ratios stay as typed, reduced.
    const double scale = (std::floor(*a) == *a && std::floor(*b) == *b) ? 1.0 : 100.0;
    return reduced(Fraction{static_cast<int>(std::lround(*a * scale)), static_cast<int>(std::lround(*b * scale))});
}

}  // namespace pellucor::engine
