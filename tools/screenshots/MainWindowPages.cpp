// Pictures of the main window's Convert and Hot Directory pages for the documentation, into the
// folder PELLUCOR_SCREENSHOTS names; tools/screenshots.sh runs it under Xvfb.
#include "ScreenshotFolder.h"
#include "app/FormFixture.h"
#include "app/QtEnvironment.h"

#include "fixtures/AviFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTreeWidget>

#include <filesystem>

namespace pellucor::app {
namespace {

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new test::QtEnvironment);

using MainWindowScreenshot = test::FormFixture;

TEST_F(MainWindowScreenshot, ConvertPage) {
    const QString folder = screenshotFolder();
    ASSERT_FALSE(folder.isEmpty());

    // Three clips of different lengths, so the Size column shows three different sizes.
    const struct {
        const char* name;
        double seconds;
    } clips[] = {{"holiday-beach.avi", 3.0}, {"interview.avi", 1.0}, {"garden-party.avi", 2.0}};
    std::filesystem::create_directory(dir / "Videos");
    QStringList paths;
    for (const auto& clip : clips) {
        fixtures::AviSpec spec;
        spec.width = 320;
        spec.height = 240;
        spec.seconds = clip.seconds;
        paths << QString::fromStdString(fixtures::writeAvi(dir / "Videos" / clip.name, spec));
    }

    lang::LanguageFile = PELLUCOR_SOURCE_DIR "/data/English.lng";
    AppSettings->PageIndex = 1;  // MP4, the format most people pick
    TfrmPellucor& f = open();
    find<QAbstractButton>("rbtbatch")->setChecked(true);
    trigger("actNext");
    list().AddFileList(paths);
    list().RemoveDuplicateNames();
    f.UpdateListActions();
    f.UpdateMenuStates();
    settleSizes();
    ASSERT_EQ(list().rowCount(), 3);
    for (int row = 0; row < 3; ++row) ASSERT_TRUE(list().sizeText(row).endsWith(" KB")) << row;
    list().item(0)->setSelected(true);
    QApplication::processEvents();

    const QString path = QDir(folder).filePath(QStringLiteral("convert-page.png"));
    EXPECT_TRUE(f.grab().save(path)) << path.toStdString();
}

TEST_F(MainWindowScreenshot, HotDirectoryPage) {
    const QString folder = screenshotFolder();
    ASSERT_FALSE(folder.isEmpty());

    lang::LanguageFile = PELLUCOR_SOURCE_DIR "/data/English.lng";
    AppSettings->PageIndex = 3;  // FLV
    AppSettings->Indir = "/srv/incoming";
    AppSettings->OutDir = "/srv/converted";
    AppSettings->LogDir = "/srv/logs";
    AppSettings->SubDir = true;
    TfrmPellucor& f = open();
    find<QAbstractButton>("rbrdohotdir")->setChecked(true);
    trigger("actNext");
    QApplication::processEvents();

    const QString path = QDir(folder).filePath(QStringLiteral("hotdir-page.png"));
    EXPECT_TRUE(f.grab().save(path)) << path.toStdString();
}

}  // namespace
}  // namespace pellucor::app
