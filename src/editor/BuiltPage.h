#pragma once
// A page of the profile editor made from its format's rows (ProfilePage's PageRows): the
// section headings, a label, control and unit per row where the row places them, the hidden
// width and height fields, a note below, and the tab order the rows give. Every widget is named
// as its row names it, so the page rules and the language file find it. Main thread only.
#include "settings/OutputFormats.h"

class QWidget;

namespace pellucor::editor {

// A new page (object name PageName, window title the format's caption) for the dialog's page
// stack to own.
QWidget* BuildPage(OutputFormat format);

}  // namespace pellucor::editor
