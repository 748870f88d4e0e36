#include "app/InstanceChannel.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QUrl>

namespace pellucor::app {
namespace {

// What a second start sends: this tag, then its files. A stranger's bytes on the socket are no
// list of files.
constexpr quint32 kTag = 0x50454c31;  // "PEL1"
constexpr char kTaken = 'k';

}  // namespace

InstanceChannel::InstanceChannel(const QString& socketPath, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(socketPath);
    server_->listen(socketPath);
    connect(server_, &QLocalServer::newConnection, this, &InstanceChannel::takeConnection);
}

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::listening() const { return server_->isListening(); }

QString InstanceChannel::error() const { return server_->errorString(); }

void InstanceChannel::takeConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QDataStream in(socket);
            in.startTransaction();
            quint32 tag = 0;
            QStringList files;
            in >> tag >> files;
            if (!in.commitTransaction()) return;  // the rest is still on its way
            if (tag != kTag) {
                socket->abort();
                return;
            }
            socket->write(&kTaken, 1);
            socket->flush();
            socket->disconnectFromServer();
            emit filesArrived(files);
        });
    }
}

bool InstanceChannel::handOver(const QString& socketPath, const QStringList& files, std::chrono::milliseconds timeout) {
    const QDeadlineTimer deadline(timeout);
    QByteArray message;
    QDataStream(&message, QIODevice::WriteOnly) << kTag << files;
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            // The running instance takes its lock before it listens: give it a moment.
            QThread::msleep(50);
            continue;
        }
        socket.write(message);
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return false;
        // The window takes the files once its event loop runs, which may be a moment after start.
        while (socket.bytesAvailable() < 1 && socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {}
        char answer = 0;
        return socket.read(&answer, 1) == 1 && answer == kTaken;
    }
    return false;
}

QStringList InstanceChannel::filesOf(const QStringList& arguments) {
    QStringList files;
    for (const QString& argument : arguments) {
        const QUrl url(argument);
        const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
        if (!path.isEmpty()) files << QFileInfo(path).absoluteFilePath();
    }
    return files;
}

}  // namespace pellucor::app
