#pragma once
// Qt's own texts in the window's language: the file dialog ("Look in", "Choose", "Directory not
// found"), the message boxes' Yes and No, the text fields' context menus. They come from Qt's
// translations (Debian's qt6-translations-l10n), chosen by the language file's code. Main thread
// only, before the windows that show them exist.
#include <QString>

namespace pellucor::app {

// Puts Qt's translation for code ("de") in place of the one used so far. False when Qt has none
// for it (English needs none); Qt's texts are then its own English ones.
bool UseQtTranslations(const QString& code);

}  // namespace pellucor::app
