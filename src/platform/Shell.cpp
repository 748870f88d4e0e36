/*
 * Wraps desktop services for one path: opening it with the default program through
 * QDesktopServices, and asking the session bus's FileManager1 service to show or describe an item,
 * with a fallback when that fails. Bus calls go out asynchronously through a watcher that deletes
 * itself, so in the normal case the fallback runs from the event loop once the reply arrives.
 * fileFacts reads name, size, type and time directly with QFileInfo and QMimeDatabase.
 */
#include "platform/Shell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace pellucor::platform {
namespace {

constexpr int kBusTimeoutMs = 5000;  // a file manager that is slower than this is not coming

// Calls method of org.freedesktop.FileManager1 with the file's URL; runs onFailure on the main
// thread when the call cannot be made or comes back with an error.
void AskFileManager(const QString& method, const std::string& path, std::function<void()> onFailure) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus, onFailure runs at once, inside this call, instead of later from the
    // event loop.
    if (!bus.isConnected()) {
        onFailure();
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                          QStringLiteral("/org/freedesktop/FileManager1"),
                                                          QStringLiteral("org.freedesktop.FileManager1"), method);
    // The bus expects a file: URL rather than a plain path, so the path is converted first.
    const QString url = QUrl::fromLocalFile(QString::fromStdString(path)).toString();
    message << QStringList{url} << QString();  // the items, and no startup notification id
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, kBusTimeoutMs));
    // The watcher is the connection's context and deletes itself after the reply, so the lambda
    // and the onFailure it holds live until then; a call that gets no answer within kBusTimeoutMs
    // also ends with isError.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [onFailure = std::move(onFailure)](QDBusPendingCallWatcher* w) {
                         if (w->isError()) onFailure();
                         w->deleteLater();
                     });
}

}  // namespace

bool shellOpen(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void revealInFileManager(const std::string& path) {
    // path is captured by value because the fallback can run after this call has returned; it
    // opens the folder holding the file, e.g. /a/b for /a/b/c.mkv.
    AskFileManager(QStringLiteral("ShowItems"), path,
                   [path] { shellOpen(QFileInfo(QString::fromStdString(path)).absolutePath().toStdString()); });
}

void showItemProperties(const std::string& path, std::function<void()> fallback) {
    AskFileManager(QStringLiteral("ShowItemProperties"), path, std::move(fallback));
}

FileFacts fileFacts(const std::string& path) {
    const QFileInfo info(QString::fromStdString(path));
    FileFacts facts;
    facts.exists = info.exists();
    facts.name = info.fileName().toStdString();
    facts.folder = info.absolutePath().toStdString();
    // Name and folder are filled in even for a missing file; size, type and time keep their
    // defaults.
    if (!facts.exists) return facts;
    // Folders and other entries that are not plain files report size 0.
    facts.size = info.isFile() ? info.size() : 0;
    facts.type = QMimeDatabase().mimeTypeForFile(info).comment().toStdString();
    // The ISO text has a T between date and time, which becomes a space for display.
    facts.modified =
        info.lastModified().toString(Qt::ISODate).replace(QLatin1Char('T'), QLatin1Char(' ')).toStdString();
    return facts;
}

}  // namespace pellucor::platform
