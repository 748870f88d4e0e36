/*
 * Defines the shared table and file path, fills the table from one section of a language file
 * through IniFile, and expands %n placeholders and "||" breaks.
 */
#include "lang/StringTable.h"

#include "lang/IniFile.h"

#include <algorithm>

namespace pellucor::lang {

TStringTable StringTable;
std::string LanguageFile;

std::string Text(Message message, std::initializer_list<std::string> args) {
    const std::string& pattern = Text(message);
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // Only %1 up to %n for n arguments is replaced: with {"a","b"}, "%1-%3" gives "a-%3".
        if (pattern[i] == '%' && next >= '1' && next < '1' + static_cast<int>(args.size())) {
            out += *(args.begin() + (next - '1'));
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string ReplaceLineBreaks(std::string_view text, std::string_view lineBreak) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, 2) == "||") {
            out += lineBreak;
            i += 2;
        } else {
            out += text[i++];
        }
    }
    return out;
}

void LoadStringTable(std::span<std::string> table, int highestIndex, const std::string& filePath,
                     std::string_view section) {
    const IniFile ini{std::filesystem::path(filePath)};
    // Clamps to the table's last index, so an oversized highestIndex, or an empty table (last is
    // -1), reads nothing past its end.
    const long last = std::min<long>(highestIndex, static_cast<long>(table.size()) - 1);
    for (long i = 0; i <= last; ++i) {
        const std::string text = ini.readString(section, std::to_string(i), "");
        if (!text.empty()) table[static_cast<std::size_t>(i)] = ReplaceLineBreaks(text, "\r\n");
    }
}

}  // namespace pellucor::lang
