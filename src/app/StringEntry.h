#pragma once
// A string-table entry (messages and titles from the language file) as the widgets need it.
#include "lang/StringTable.h"

#include <QString>

#include <initializer_list>

namespace pellucor::app {

inline QString Entry(lang::Message message) { return QString::fromStdString(lang::Text(message)); }

// The entry with %1, %2 ... replaced by args in one pass, so that a file name holding "%2" stays
// as it is. A translation may leave a number out or use it twice; a number without an argument
// stays as written.
inline QString Entry(lang::Message message, std::initializer_list<QString> args) {
    const QString pattern = Entry(message);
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

}  // namespace pellucor::app
