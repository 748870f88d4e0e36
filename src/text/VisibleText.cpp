#include "text/VisibleText.h"

#include <cstdint>
#include <cstdio>

namespace pellucor::text {
namespace {

// The length of the well-formed UTF-8 sequence at the start of s (1 to 4), 0 when there is none:
// no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t sequenceLength(std::string_view s, char32_t& code) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    std::size_t length = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07;
    else
        return 0;
    if (s.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (b(i) & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

void appendHex(std::string& out, const char* format, unsigned value) {
    char text[12];
    std::snprintf(text, sizeof text, format, value);
    out += text;
}

// Characters that change how the text around them is shown rather than showing anything: line
// and paragraph separators, and the direction embeddings, overrides and isolates, with which
// "txt.exe" can be made to read as "exe.txt".
bool rearrangesText(char32_t code) {
    return (code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029 || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::string VisibleText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t code = 0;
        const std::size_t length = sequenceLength(text, code);
        if (length == 0) {
            appendHex(out, "\\x%02X", static_cast<unsigned char>(text.front()));
            text.remove_prefix(1);
            continue;
        }
        switch (code) {
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (code < 0x20 || code == 0x7F)
                appendHex(out, "\\x%02x", static_cast<unsigned>(code));
            else if (rearrangesText(code))
                appendHex(out, "\\u%04x", static_cast<unsigned>(code));
            else
                out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return out;
}

std::string FromVisibleText(std::string_view visible) {
    std::string out;
    out.reserve(visible.size());
    const auto hexValue = [&](std::size_t at, std::size_t digits, unsigned& value) {
        if (at + digits > visible.size()) return false;
        value = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            const char c = visible[i];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) return false;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        return true;
    };
    for (std::size_t i = 0; i < visible.size(); ++i) {
        if (visible[i] != '\\' || i + 1 == visible.size()) {
            out += visible[i];
            continue;
        }
        const char kind = visible[i + 1];
        unsigned value = 0;
        if (kind == '\\' || kind == 'r' || kind == 'n' || kind == 't') {
            out += kind == '\\' ? '\\' : kind == 'r' ? '\r' : kind == 'n' ? '\n' : '\t';
            ++i;
        } else if (kind == 'x' && hexValue(i + 2, 2, value)) {
            out += static_cast<char>(value);  // a control character, or a byte that is not UTF-8
            i += 3;
        } else if (kind == 'u' && hexValue(i + 2, 4, value)) {
            // The characters VisibleText writes so all lie between U+0080 and U+FFFF.
            if (value < 0x800) {
                out += static_cast<char>(0xC0 | (value >> 6));
            } else {
                out += static_cast<char>(0xE0 | (value >> 12));
                out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
            }
            out += static_cast<char>(0x80 | (value & 0x3F));
            i += 5;
        } else {
            out += visible[i];
        }
    }
    return out;
}

}  // namespace pellucor::text
