#pragma once
// Help > Language: the language files beside the program, the one in use checked, and "the
// desktop's language". Choosing one stores it for the next start and says so in the chosen
// language's own words (string table entry 25 of its file).
#include <QMenu>

namespace pellucor::app {

class LanguageMenu : public QMenu {
    Q_OBJECT
public:
    // languageFile: the file in use. The menu's and its entries' object names (mniLanguage,
    // mniLanguageDesktop) let a language file give their captions.
    LanguageMenu(QWidget* parent, const QString& languageFile);

private:
    void choose(const QString& name);  // empty: the desktop's language
};

}  // namespace pellucor::app
