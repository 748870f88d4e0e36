#pragma once
// A string-table entry (messages and titles from the language file) as the widgets need it.
#include "lang/StringTable.h"

#include <QString>

#include <initializer_list>

namespace pellucor::app {

inline QString Entry(lang::Message message) { return QString::fromStdString(lang::Text(message)); }

// pattern with %1, %2 ... replaced by args in one pass, so that a file name holding "%2" stays
// as it is. A translation may leave a number out or use it twice; a number without an argument
// stays as written.
inline QString FillIn(const QString& pattern, std::initializer_list<QString> args) {
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const qsizetype n = i + 1 < pattern.size() ? pattern[i + 1].digitValue() : -1;
        if (pattern[i] == QLatin1Char('%') && n >= 1 && n <= static_cast<qsizetype>(args.size())) {
            out += *(args.begin() + (n - 1));
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

inline QString Entry(lang::Message message, std::initializer_list<QString> args) {
    return FillIn(Entry(message), args);
}

// The entry, or the English fallback where the language file has none (a file older than the
// entry): for texts that must never show empty.
inline QString EntryOr(lang::Message message, const char* fallback, std::initializer_list<QString> args = {}) {
    const QString pattern = Entry(message);
    return FillIn(pattern.isEmpty() ? QString::fromUtf8(fallback) : pattern, args);
}

// The entry whose words fit a count: one's for exactly one where the file gives them, else
// many's ("1 file", "2 files").
inline lang::Message ForCount(long long count, lang::Message many, lang::Message one) {
    return count == 1 && !lang::Text(one).empty() ? one : many;
}

}  // namespace pellucor::app
