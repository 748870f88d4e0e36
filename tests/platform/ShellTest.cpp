// The shell helpers against a real session bus of their own (a private dbus-daemon): a file
// manager that answers gets the request; without one the fallback runs (the folder opened, the
// caller's dialog). Opening goes through QDesktopServices, whose "file" handler the test takes
// over, so nothing is really started.
#include "platform/Shell.h"

#include "fixtures/TempDir.h"
#include "OpenedUrls.h"
#include "QtEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <fstream>

#include <gtest/gtest.h>

namespace pellucor::platform {
namespace {

// Starts a private session bus before anything asks for one, and stops it at the end.
class PrivateBus : public ::testing::Environment {
public:
    // Looks for dbus-daemon on the PATH. If it is absent, or prints no address within 10 s,
    // address stays empty and every ShellTest skips. --print-address=1 writes the bus address as
    // the first line of stdout, and exporting it as DBUS_SESSION_BUS_ADDRESS points
    // QDBusConnection::sessionBus at this daemon rather than the desktop's.
    void SetUp() override {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) return;
        process_.start(daemon,
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!process_.waitForStarted() || !process_.waitForReadyRead(10000)) return;
        address = QString::fromUtf8(process_.readLine()).trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }
    void TearDown() override {
        process_.terminate();
        process_.waitForFinished();
    }
    // Empty means no private bus is running; ShellTest::SetUp skips on that.
    static inline QString address;

private:
    QProcess process_;
};

// Registered during static initialisation; gtest runs environment SetUps in registration order, so
// the Qt environment is set up before the bus.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new test::QtEnvironment<>);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new PrivateBus);

// What a file manager on the bus was asked.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Each call appends its URIs, so a repeated request shows up as a larger list.
    QStringList shown, properties;
public slots:
    // ExportAllSlots in registerFileManager makes these slots D-Bus methods of the interface named
    // above; the second argument is ignored.
    void ShowItems(const QStringList& uris, const QString&) { shown << uris; }
    void ShowItemProperties(const QStringList& uris, const QString&) { properties << uris; }
};

using pellucor::test::OpenedUrls;

// Spins a local event loop so that D-Bus replies and queued calls get delivered. The 0 ms poll
// timer checks done on every pass, and the guard quits after 10 s. The final done() is returned,
// so a timeout yields false.
template <typename Done>
bool RunUntil(Done done) {
    QEventLoop loop;
    QTimer guard, poll;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    guard.start(10000);
    poll.start(0);
    loop.exec();
    return done();
}

class ShellTest : public ::testing::Test {
protected:
    // Each test gets a fresh temp dir holding a 4-byte clip.avi.
    void SetUp() override {
        if (PrivateBus::address.isEmpty()) GTEST_SKIP() << "no dbus-daemon on this machine";
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        std::ofstream(dir / "clip.avi") << "data";
        file = (dir / "clip.avi").string();
    }
    // Drops the fake file manager so the next test starts with none on the bus; otherwise the
    // fallback tests would reach an earlier test's fake.
    void TearDown() override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    }
    // Exports the object at its path first, then claims the well-known name.
    void registerFileManager() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                       QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    }

    fixtures::TempDir dir;
    std::string file;
    FakeFileManager fileManager;
    OpenedUrls opened;
};

TEST_F(ShellTest, RevealAsksTheFileManagerToShowTheFileSelected) {
    registerFileManager();
    revealInFileManager(file);
    ASSERT_TRUE(RunUntil([&] { return !fileManager.shown.isEmpty(); }));
    EXPECT_EQ(fileManager.shown, QStringList{QUrl::fromLocalFile(QString::fromStdString(file)).toString()});
    EXPECT_TRUE(opened.urls.isEmpty());
}

TEST_F(ShellTest, RevealWithoutAFileManagerOpensTheFolder) {
    revealInFileManager(file);
    ASSERT_TRUE(RunUntil([&] { return !opened.urls.isEmpty(); }));
    // The fallback opens the folder that holds the file, which is the temp dir.
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(dir.path().string()))});
}

TEST_F(ShellTest, PropertiesGoToTheFileManagerOrToTheFallback) {
    int fallbacks = 0;
    showItemProperties(file, [&] { ++fallbacks; });
    // With no file manager on the bus, the fallback runs exactly once.
    ASSERT_TRUE(RunUntil([&] { return fallbacks == 1; }));

    registerFileManager();
    showItemProperties(file, [&] { ++fallbacks; });
    ASSERT_TRUE(RunUntil([&] { return !fileManager.properties.isEmpty(); }));
    EXPECT_EQ(fileManager.properties.size(), 1);
    // Lets any late fallback from the second call run before checking that the count is still 1.
    QCoreApplication::processEvents();
    EXPECT_EQ(fallbacks, 1);
}

TEST_F(ShellTest, OpenHandsTheFileToItsProgram) {
    EXPECT_TRUE(shellOpen(file));
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(file))});
}

// Only the length of modified is checked, against a 19-character sample, not its value. A missing
// file keeps its name and reports size 0.
TEST(FileFacts, AFileAndAMissingOne) {
    fixtures::TempDir dir;
    std::ofstream(dir / "clip.avi") << std::string(1234, 'x');
    const FileFacts facts = fileFacts((dir / "clip.avi").string());
    EXPECT_TRUE(facts.exists);
    EXPECT_EQ(facts.name, "clip.avi");
    EXPECT_EQ(facts.folder, dir.path().string());
    EXPECT_EQ(facts.size, 1234);
    EXPECT_FALSE(facts.type.empty());
    EXPECT_EQ(facts.modified.size(), std::string("2024-03-15 14:03:27").size()) << facts.modified;

    const FileFacts missing = fileFacts((dir / "gone.avi").string());
    EXPECT_FALSE(missing.exists);
    EXPECT_EQ(missing.name, "gone.avi");
    EXPECT_EQ(missing.size, 0);
}

}  // namespace
}  // namespace pellucor::platform

#include "ShellTest.moc"
