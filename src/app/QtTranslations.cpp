#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace pellucor::app {

bool UseQtTranslations(const QString& code) {
    // One translator, a child of the application (gone with it); loading another language
    // replaces its content.
    static QPointer<QTranslator> translator;
    if (!translator) translator = new QTranslator(QCoreApplication::instance());
    QCoreApplication::removeTranslator(translator);
    if (code.isEmpty()) return false;
    // qtbase holds every text the window can show of Qt's: the widgets and the dialogs.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_") + code, folder)) return false;
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace pellucor::app
