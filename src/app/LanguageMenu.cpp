#include "app/LanguageMenu.h"

#include "app/Dialogs.h"
#include "lang/FindLanguageFile.h"
#include "lang/IniFile.h"
#include "lang/LanguageIdentity.h"
#include "settings/cdSettings.h"

#include <QActionGroup>
#include <QFileInfo>

namespace pellucor::app {

LanguageMenu::LanguageMenu(QWidget* parent, const QString& languageFile) : QMenu(tr("&Language"), parent) {
    setObjectName(QStringLiteral("mniLanguage"));
    auto* group = new QActionGroup(this);
    const QString current = QFileInfo(languageFile).completeBaseName();
    for (const std::string& language : lang::AvailableLanguages()) {
        const QString name = QString::fromStdString(language);
        // Named as a speaker of the language knows it, whatever language the window is in now.
        const QString own = QString::fromStdString(lang::IdentityOf(lang::ProgramFilePath(language + ".lng")).name);
        QAction* entry = addAction(own, this, [this, name] { choose(name); });
        entry->setObjectName(QStringLiteral("mniLanguage") + name);
        entry->setCheckable(true);
        entry->setChecked(name == current);
        group->addAction(entry);
    }
    addSeparator();
    QAction* desktop = addAction(tr("The desktop's language"), this, [this] { choose(QString()); });
    desktop->setObjectName(QStringLiteral("mniLanguageDesktop"));
    // Ticked beside the language when no choice is stored: the window follows the desktop.
    desktop->setCheckable(true);
    const lang::LanguageFilePlaces places{AppSettings->HivePath, {}, {}};
    desktop->setChecked(lang::ChooseLanguageFile(lang::kLanguageRegistryValue, places).reason !=
                        lang::LanguageReason::Stored);
}

void LanguageMenu::choose(const QString& name) {
    try {
        lang::StoreLanguageChoice(name.toStdString(), AppSettings->HivePath);
    } catch (const std::exception& e) {
        Dialogs::critical(parentWidget(), QString::fromUtf8(e.what()));
        return;
    }
    // Told in the words of the language that comes, which the user reads more surely.
    lang::LanguageFilePlaces places{AppSettings->HivePath, {}, {}};
    const lang::IniFile next(lang::FindLanguageFile(lang::kLanguageRegistryValue, places));
    const QString fromNextStart = QString::fromStdString(next.readString("Strings", "25", ""));
    const QString restartNow = QString::fromStdString(next.readString("Strings", "41", ""));
    // A translation that does not ask about starting again only tells.
    if (restartNow.isEmpty()) return Dialogs::information(parentWidget(), fromNextStart);
    if (Dialogs::askYesNo(parentWidget(), fromNextStart + QStringLiteral("\n\n") + restartNow)) emit restartAsked();
}

}  // namespace pellucor::app
