#pragma once
// A page of the profile editor made from its format's rows (ProfilePage's PageRows) instead of
// the form's design: a label and a control per row and the hidden width and height fields, named
// as the rows name them, so the page rules and the language file find them as on a designed
// page. A format whose page the design lacks gets one this way. Main thread only.
#include "settings/OutputFormats.h"

#include <string>
#include <string_view>

class QWidget;

namespace pellucor::editor {

// The object name of a control's label: "cbbwebmframesize" -> "lblwebmframesize".
std::string LabelName(std::string_view control);

// A new page (object name PageName, window title the format's caption) for the dialog's page
// stack to own.
QWidget* BuildPage(OutputFormat format);

}  // namespace pellucor::editor
