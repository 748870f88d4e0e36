#pragma once
// The About box (program version, the Qt and FFmpeg versions, licence) and the help window
// (the user's manual in the window's language). Both are not modal and free themselves when closed; asking again brings
// the open one forward. Main thread only.
#include <QDialog>

namespace pellucor::app {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    static AboutBox* showAbout(QWidget* parent);
    static AboutBox* showHelp(QWidget* parent);

    // The texts shown, for the form's tests and for the About box itself.
    static QString aboutText();
    // The user's manual, as Markdown: in the language of the language file in use, or of code.
    static QString helpText();
    static QString helpText(const QString& code);

private:
    AboutBox(QWidget* parent, bool help);
    static AboutBox* showOne(QWidget* parent, bool help);
};

}  // namespace pellucor::app
