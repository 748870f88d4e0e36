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

TEST(EditorScreenshot, EveryFormatPage) {
    const QString folder = screenshotFolder();
    ASSERT_FALSE(folder.isEmpty());

    const char* files[] = {"editor-mpeg.png", "editor-mp4.png", "editor-wmv.png", "editor-flv.png",
                           "editor-mov.png",  "editor-mp3.png", "editor-webm.png"};
    static_assert(std::size(files) == kFormatCount);
    for (int format = 0; format < kFormatCount; ++format) {
        TcdSettings settings;
        TfrmEdit dialog(settings, format, {}, "");
        dialog.setWindowTitle(QString::fromStdString(EditCaption(format)));
        dialog.ShowFormatPage(format);
        dialog.show();
        const QString path = QDir(folder).filePath(files[format]);
        EXPECT_TRUE(dialog.grab().save(path)) << path.toStdString();
    }
}

}  // namespace
}  // namespace pellucor::editor
