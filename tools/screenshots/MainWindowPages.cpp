// Pictures of the main window's Convert and Hot Directory pages for the documentation, into the
// folder PELLUCOR_SCREENSHOTS names; tools/screenshots.sh runs it under Xvfb. The Hot Directory
// page is shown at work, converting real files, in English and in German.
#include "ScreenshotFolder.h"
#include "app/DesktopFixture.h"
#include "app/QtEnvironment.h"

#include "fixtures/AviFixture.h"
#include "hotdir/HotDirMode.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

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

// The Hot Directory page at work, in English and in German: one file converted, one failed,
// and a third being converted, with the day log's latest lines.
class HotDirectoryScreenshot : public test::DesktopFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(HotDirectoryScreenshot, AtWork) {
    const QString folder = screenshotFolder();
    ASSERT_FALSE(folder.isEmpty());
    const std::string language = GetParam();
    useLanguage(language);
    AppSettings->PageIndex = 1;  // MP4, with the H.264 preset a new account has
    TfrmPellucor& f = open();
    find<QAbstractButton>("rbrdohotdir")->setChecked(true);
    trigger("actNext");
    const auto in = this->folder("Incoming"), out = this->folder("Converted"), logs = this->folder("Logs");
    find<QLineEdit>("edtindir")->setText(QString::fromStdString(in.string()));
    find<QLineEdit>("edtoutdir")->setText(QString::fromStdString(out.string()));
    find<QLineEdit>("edtlog")->setText(QString::fromStdString(logs.string()));
    find<QAbstractButton>("chksubdir")->setChecked(true);
    find<QAbstractButton>("btnsbtrun")->click();
    ASSERT_TRUE(f.hotDirMode().Running());

    auto arrive = [&](const QString& made, const std::string& name) {
        std::filesystem::rename(made.toStdString(), in / name);
    };
    arrive(clip("made-1.avi", 2, 320, 240), "holiday-beach.avi");
    ASSERT_TRUE(driveUntil([&] { return filesIn(out).size() == 1 && !f.hotDirMode().Busy(); }));
    std::ofstream(dir / "made-2.avi", std::ios::binary) << std::string(4096, 'v');
    arrive(QString::fromStdString((dir / "made-2.avi").string()), "notes.avi");
    ASSERT_TRUE(driveUntil([&] { return f.hotDirMode().ProcessedFiles().Count() == 2 && !f.hotDirMode().Busy(); }));
    arrive(clip("made-3.avi", 40, 640, 480), "interview.avi");
    ASSERT_TRUE(driveUntil([&] { return find<QProgressBar>("prbhot")->value() >= 25; }));
    QApplication::processEvents();

    const QString name = screenshotName(language == "English" ? "hotdir-page" : "hotdir-page-de");
    const QString path = QDir(folder).filePath(name);
    EXPECT_TRUE(f.grab().save(path)) << path.toStdString();
    find<QAbstractButton>("btnsbtend")->click();
}

INSTANTIATE_TEST_SUITE_P(Languages, HotDirectoryScreenshot, ::testing::Values("English", "German"));

// The Convert page in German: the format tabs show their whole captions.
TEST_F(MainWindowScreenshot, ConvertPageInGerman) {
    const QString folder = screenshotFolder();
    ASSERT_FALSE(folder.isEmpty());
    lang::LanguageFile = PELLUCOR_SOURCE_DIR "/data/German.lng";
    lang::LoadStringTable(lang::StringTable, lang::kStringTableHighest, lang::LanguageFile, "Strings");
    TfrmPellucor& f = open();
    find<QAbstractButton>("rbtbatch")->setChecked(true);
    trigger("actNext");
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(screenshotName("convert-page-de"));
    EXPECT_TRUE(f.grab().save(path)) << path.toStdString();
}

}  // namespace
}  // namespace pellucor::app
