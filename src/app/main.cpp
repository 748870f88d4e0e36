// Program entry: settings loaded, language chosen, one instance only, then the main window.
// `pellucor FILE...` starts with the files in the list; while an instance runs, a second start
// hands them to its window and ends.
#include "app/Application.h"
#include "app/Dialogs.h"
#include "app/InstanceChannel.h"
#include "app/QtTranslations.h"
#include "app/QtScheduler.h"
#include "app/frmPellucor.h"
#include "lang/FindLanguageFile.h"
#include "lang/LanguageIdentity.h"
#include "lang/StringTable.h"
#include "platform/InstanceLock.h"
#include "platform/Paths.h"
#include "platform/TerminationSignals.h"
#include "settings/SettingsModule.h"
#include "settings/cdSettings.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>

#include <clocale>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

const char* const kTitle = "Tamrix free Pellucor";

// Shows the settings' load messages in one box once the window is on screen.
void ShowLoadMessages(QWidget* window, const std::vector<std::string>& messages) {
    if (messages.empty()) return;
    QStringList lines;
    for (const std::string& m : messages) lines << QString::fromStdString(m);
    QTimer::singleShot(0, window, [window, text = lines.join(QStringLiteral("\n\n"))] {
        pellucor::app::Dialogs::warning(window, text);
    });
}

}  // namespace

// The program's whole run; restart is set when the user asked to start again in another language.
int run(int argc, char* argv[], bool& restart, std::vector<std::string>& restartFiles) {
    using namespace pellucor;
    // Module start-up: the settings object exists and is loaded before anything else; its
    // destructor saves it however main is left, a second instance included.
    SettingsModule module;

    app::Application app(argc, argv);
    // Qt set the C locale from the environment; numbers in files and profiles use '.'.
    std::setlocale(LC_NUMERIC, "C");
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(kTitle));
    QGuiApplication::setDesktopFileName(QStringLiteral("pellucor"));

    // From here on a logout, kill or Ctrl+C ends the program the same orderly way as Exit. A
    // signal that comes before the window exists is read once the event loop runs.
    app::TfrmPellucor* mainWindow = nullptr;
    const platform::TerminationSignals terminationSignals([&mainWindow](int) {
        if (mainWindow) mainWindow->Terminate();
    });

    int result = 0;
    try {
        lang::LanguageFile = lang::FindLanguageFile("Software\\Tamrix\\Pellucor\\Language");
        lang::LoadStringTable(lang::StringTable, lang::kStringTableHighest, lang::LanguageFile, "Strings");
        app::UseQtTranslations(QString::fromStdString(lang::IdentityOf(lang::LanguageFile).code));

        // Whatever else Qt's own options were, the remaining arguments are files.
        const QStringList files = app::InstanceChannel::filesOf(QCoreApplication::arguments().mid(1));
        const QString socket = QString::fromStdString(platform::instanceSocketPath(kTitle).string());
        const platform::InstanceLock lock(platform::instanceLockPath(kTitle));
        // The running instance stays the only one: it takes our files and comes forward.
        if (lock.anotherInstanceRuns()) {
            if (app::InstanceChannel::handOver(socket, files)) return 0;
            std::cerr << "pellucor: another instance holds " << platform::instanceLockPath(kTitle).string()
                      << " but does not answer on " << socket.toStdString() << std::endl;
            return 1;
        }
        // Listening before the window exists: a second start meanwhile waits for the event loop.
        app::InstanceChannel channel(socket);

        // The window decides when the program ends (Exit, tray Close, closing the window),
        // not the last visible window: a window hidden in the tray is not a closed one.
        app.setQuitOnLastWindowClosed(false);
        app::QtScheduler scheduler;
        app::TfrmPellucor window(scheduler);
        QObject::connect(&window, &app::TfrmPellucor::formClosed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        mainWindow = &window;
        QObject::connect(&channel, &app::InstanceChannel::filesArrived, &window, &app::TfrmPellucor::OpenFiles);
        // A session that ends asks for our data first: save the settings then, in case the
        // session does not wait for the orderly end (which closes the window and saves again).
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                         [](QSessionManager&) { AppSettings->SaveSettings(); });

        window.move(window.screen()->availableGeometry().center() - window.rect().center());
        window.show();
        if (!files.isEmpty()) window.OpenFiles(files);
        ShowLoadMessages(&window, module.messages());
        result = app.exec();
        mainWindow = nullptr;
        restart = window.restartAsked();
        if (restart) restartFiles = window.listedFiles();
    } catch (const std::exception& e) {
        mainWindow = nullptr;
        QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kTitle), QString::fromUtf8(e.what()));
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.exec();
        result = 1;
    }
    return result;
}

int main(int argc, char* argv[]) {
    bool restart = false;
    std::vector<std::string> restartFiles;
    const int result = run(argc, argv, restart, restartFiles);
    if (!restart) return result;
    // Everything of the first run is gone now: the settings saved, the instance lock released,
    // the socket closed. The program itself starts again with the files of the list; it comes
    // back here only when it could not.
    const std::string failure = pellucor::platform::startAgain(argv[0], restartFiles);
    std::cerr << "pellucor: cannot start again: " << failure << std::endl;
    return result;
}
