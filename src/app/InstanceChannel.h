#pragma once
// One program, one window. The instance holding the lock (platform::InstanceLock) listens on a
// local socket beside its lock file; a second start hands it the files of its command line (or
// nothing, only to bring the window forward) and ends. The file manager's "Open with", a drop on
// the launcher and `pellucor FILE...` in a terminal all reach the running window this way.
//
// The socket lies in $XDG_RUNTIME_DIR, private to the user, and only the user may connect.
// Main thread only.
#include <QObject>
#include <QStringList>

#include <chrono>

class QLocalServer;

namespace pellucor::app {

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // Listens at socketPath. The caller holds the instance lock, so a socket file found there was
    // left by an instance that ended without removing it, and is replaced.
    explicit InstanceChannel(const QString& socketPath, QObject* parent = nullptr);
    ~InstanceChannel() override;
    bool listening() const;
    QString error() const;

    // A second start: hands files to the instance listening at socketPath and waits until it
    // has taken them. It retries while the first instance may still be starting; false when
    // none took them within timeout.
    static bool handOver(const QString& socketPath, const QStringList& files,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // The files a command line names, as absolute paths (the running instance has another
    // working folder); file:// addresses become paths.
    static QStringList filesOf(const QStringList& arguments);

signals:
    // A second start's files, in its order; empty when it only asked for the window.
    void filesArrived(const QStringList& files);

private:
    void takeConnection();
    QLocalServer* server_;
};

}  // namespace pellucor::app
