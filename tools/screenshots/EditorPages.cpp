// Pictures of the profile editor's format pages for the documentation, into the folder
// PELLUCOR_SCREENSHOTS names. The application object is MainWindowPages.cpp's.
#include "ScreenshotFolder.h"
#include "editor/EditorForm.h"

#include "editor/PageLists.h"

#include <QDir>
#include <QPixmap>

#include <iterator>

#include <gtest/gtest.h>

namespace pellucor::editor {
namespace {

// Each format's page in English ("editor-mp4.png") and German ("editor-mp4-de.png"), the
// German one to see that no translated text is cut.
TEST(EditorScreenshot, EveryFormatPage) {
    const QString folder = screenshotFolder();
    ASSERT_FALSE(folder.isEmpty());

    const std::pair<const char*, std::string> languages[] = {{"", ""}, {"-de", PELLUCOR_SOURCE_DIR "/data/German.lng"}};
    for (const auto& [suffix, languageFile] : languages) {
        for (OutputFormat format : kOutputFormats) {
            TcdSettings settings;
            TfrmEdit dialog(settings, IndexOf(format), {}, languageFile);
            dialog.setWindowTitle(QString::fromStdString(EditCaption(IndexOf(format))));
            dialog.ShowFormatPage(IndexOf(format));
            dialog.show();
            const QString path = QDir(folder).filePath(QString("editor-%1%2.png").arg(Traits(format).name).arg(suffix));
            EXPECT_TRUE(dialog.grab().save(path)) << path.toStdString();
        }
    }
}

}  // namespace
}  // namespace pellucor::editor
