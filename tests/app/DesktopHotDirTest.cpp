// The Hot Directory page at work, as a watcher sees it on a real X server: what it watches, the
// file being converted with its per cent and time left, the day's counts, the latest day-log
// lines with the failed file's marked, names shown as the text they are, and all of it kept
// current, with the tray icon's tooltip, while the window is hidden in the notification area.
#include "DesktopFixture.h"
#include "QtEnvironment.h"

#include "hotdir/HotDirMode.h"

#include <QProgressBar>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace pellucor::app {
namespace {

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new test::QtEnvironment);

class DesktopHotDir : public test::DesktopFixture {
public:
    void startWatching() {
        openHotDirectoryPage();
        setFolders(in, out, logs);
        find<QToolButton>("btnsbtrun")->click();
        ASSERT_TRUE(form->hotDirMode().Running());
    }
    // Moved in whole, as a finished copy arrives.
    void arrive(const QString& made, const std::string& name) {
        std::filesystem::rename(made.toStdString(), in / name);
    }
    QString trayTip() const {
        auto* icon = form->findChild<QSystemTrayIcon*>();
        return icon ? icon->toolTip() : QString();
    }
};

TEST_F(DesktopHotDir, ThePageShowsWhatItDoesAndKeepsItCurrentInTheTray) {
    useLanguage("English");
    startWatching();
    EXPECT_EQ(fullText("lblhotstate"), QStringLiteral("Watching %1 for new AVI files").arg(in.c_str()));
    EXPECT_EQ(labelText("lblhotcounts"), "Today: 0 converted, 0 failed");
    EXPECT_FALSE(find<QProgressBar>("prbhot")->isVisible());
    EXPECT_TRUE(form->statusPanel(TfrmPellucor::kTextPanel).text().startsWith("Watching"));

    // Into the notification area: the work goes on, and the page and the tooltip follow it.
    form->setTrayAvailable(true);
    form->MinimizeToTray();
    ASSERT_FALSE(form->isVisible());
    // A name that would be markup, were it read as such. Long enough that the job reports its
    // progress for more than the fifth of a second a time left needs, however fast the machine.
    arrive(clip("made-long.avi", 40, 320, 240), "<b>long.avi");
    ASSERT_TRUE(driveUntil([&] { return labelText("lblhotprogress").contains(" left"); }))
        << labelText("lblhotprogress").toStdString();
    EXPECT_EQ(labelText("lblhotstate"), "Converting <b>long.avi");
    EXPECT_EQ(find<QLabel>("lblhotstate")->textFormat(), Qt::PlainText) << "a name is shown, never obeyed";
    EXPECT_TRUE(labelText("lblhotprogress").contains(QRegularExpression("^\\d+% done, \\d+:\\d\\d left$")))
        << labelText("lblhotprogress").toStdString();
    EXPECT_GT(find<QProgressBar>("prbhot")->value(), 0);
    EXPECT_TRUE(trayTip().startsWith("Tamrix free Pellucor\nConverting <b>long.avi\n")) << trayTip().toStdString();
    EXPECT_TRUE(trayTip().contains("% done")) << trayTip().toStdString();

    ASSERT_TRUE(driveUntil([&] { return labelText("lblhotcounts") == "Today: 1 converted, 0 failed"; }));
    EXPECT_TRUE(trayTip().endsWith("Today: 1 converted, 0 failed")) << trayTip().toStdString();

    // A file that is no video: counted as failed, its error line marked among the latest lines.
    std::ofstream(dir / "made-broken.avi", std::ios::binary) << std::string(4096, 'v');
    arrive(QString::fromStdString((dir / "made-broken.avi").string()), "broken.avi");
    ASSERT_TRUE(driveUntil([&] { return labelText("lblhotcounts") == "Today: 1 converted, 1 failed"; }));
    EXPECT_EQ(fullText("lblhotstate"), QStringLiteral("Watching %1 for new AVI files").arg(in.c_str()));
    EXPECT_FALSE(find<QProgressBar>("prbhot")->isVisible());

    form->RestoreFromTray();
    QCoreApplication::processEvents();
    auto* list = find<QListWidget>("lsthotlog");
    const QStringList lines = logListLines();
    ASSERT_GE(lines.size(), 6) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Load: %1 [Success]").arg((in / "<b>long.avi").c_str())))
        << lines.join('\n').toStdString();
    int errors = 0;
    for (int i = 0; i < list->count(); ++i) {
        const bool error = list->item(i)->text().startsWith("[Error message]: ");
        errors += error;
        EXPECT_EQ(!list->item(i)->icon().isNull(), error) << list->item(i)->text().toStdString();
        if (error) {
            EXPECT_NE(list->item(i)->foreground().color(), list->palette().color(QPalette::Text));
        }
    }
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(list->item(list->count() - 1)->text().startsWith("[Error message]: ")) << "the newest line last";
    EXPECT_TRUE(find("pnlhotactivity")->isVisible());

    find<QToolButton>("btnsbtend")->click();
    EXPECT_EQ(labelText("lblhotstate"), "Not watching. Choose the folders and press Run.");
    EXPECT_EQ(labelText("lblhotcounts"), "Today: 1 converted, 1 failed") << "the day's counts stay";
}

}  // namespace
}  // namespace pellucor::app
