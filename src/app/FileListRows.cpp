/*
 * Adapts InputFileList to the batch run's BatchRows interface. Each method forwards to the list by
 * row index and converts between QString and the run's UTF-8 std::string.
 */
#include "app/FileListRows.h"

#include "app/InputFileList.h"
#include "app/Pictures.h"

// The run's picture values go to the list unchanged, so the build stops if any of them differs
// from the list's picture number.
static_assert(static_cast<int>(pellucor::conversion::PictureDamaged) == pellucor::app::PicDamaged &&
                  static_cast<int>(pellucor::conversion::PictureConverted) == pellucor::app::PicConverted &&
                  static_cast<int>(pellucor::conversion::PictureFailed) == pellucor::app::PicFailed,
              "the run's row pictures are the list's pictures");

namespace pellucor::app {

int FileListRows::rowCount() const { return list_.rowCount(); }

std::string FileListRows::fullPath(int row) const { return list_.fullPath(row).toStdString(); }

std::string FileListRows::caption(int row) const { return list_.caption(row).toStdString(); }

bool FileListRows::taken(int row) const { return list_.taken(row); }

void FileListRows::setTaken(int row, bool taken) { list_.setTaken(row, taken); }

void FileListRows::setPicture(int row, conversion::RowPicture picture) { list_.setPicture(row, picture); }

void FileListRows::setDamaged(int row, const std::string& warning) {
    // The warning text travels with the damaged picture to the same row.
    list_.setPicture(row, conversion::PictureDamaged, QString::fromStdString(warning));
}
// Puts a row back to its state before a run: no information text, not taken, and the waiting
// picture.
void FileListRows::resetRow(int row) {
    list_.setInfoText(row, QString());
    list_.setTaken(row, false);
    list_.setPicture(row, conversion::PictureWaiting);
}

}  // namespace pellucor::app
