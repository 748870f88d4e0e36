#pragma once
// A string-table entry (messages and titles from the language file) as the widgets need it.
#include "lang/StringTable.h"

#include <QString>

namespace pellucor::app {

inline QString Entry(lang::Message message) { return QString::fromStdString(lang::Text(message)); }

}  // namespace pellucor::app
