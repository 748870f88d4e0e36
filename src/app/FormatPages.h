#pragma once
// The main window's widgets of each output format, made from the format table: a page of the
// format tabs (its label, its preset list, its Edit button) and an entry of the Format menu. A
// new format gets them by being a row of the table; the language files name them by the object
// names below. Main thread only; the widgets belong to the tabs and the menu they are put in.
#include "settings/OutputFormats.h"

#include <QString>

class QMenu;
class QTabWidget;

namespace pellucor::app {

// Object names of a format's widgets, from its caption ("MPEG"): the page tsToMPEG, the label
// lblmpegprofile, the preset list (the table's presetList: cbbmpeg), the button btnmpegedit and
// the menu entry mniFormatMPEG.
struct FormatWidgetNames {
    QString page, label, list, editButton, menuEntry;
};
FormatWidgetNames WidgetNamesOf(OutputFormat format);

// Adds every format's page to pages and its entry to formatMenu, in the table's order, with the
// English texts ("TO MPEG", "MPEG Profile:", "Edit...", "MPEG"); the language file, applied
// afterwards, gives its own.
void AddFormatPages(QTabWidget& pages, QMenu& formatMenu);

}  // namespace pellucor::app
