#pragma once
// Help > Language: the language files beside the program, each named in its own words
// ("Deutsch"), the one in use checked, and "the desktop's language". Choosing one stores it and
// says, in the chosen language's own words (string table entries 25 and 41 of its file), that it
// is used from the next start, offering to start again at once.
#include <QMenu>

namespace pellucor::app {

class LanguageMenu : public QMenu {
    Q_OBJECT
public:
    // languageFile: the file in use. The menu's and its entries' object names (mniLanguage,
    // mniLanguage<file name>, mniLanguageDesktop) let a language file give their captions.
    LanguageMenu(QWidget* parent, const QString& languageFile);

signals:
    // The user wants the program started again in the language just chosen.
    void restartAsked();

private:
    void choose(const QString& name);  // empty: the desktop's language
};

}  // namespace pellucor::app
