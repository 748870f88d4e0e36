/*
 * Keeps a private copy of the last delivered picture and paints it letterboxed inside the frame.
 */
#include "app/PreviewPanel.h"

#include <QPainter>

namespace pellucor::app {

PreviewPanel::PreviewPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
}

void PreviewPanel::showPicture(int width, int height, const std::vector<std::uint8_t>& rgb) {
    if (width <= 0 || height <= 0) return;
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    // Rows are packed at three bytes per pixel. A buffer shorter than width * height * 3 leaves
    // the current picture in place.
    if (rgb.size() < stride * static_cast<std::size_t>(height)) return;
    // The engine's buffer is reused for the next picture, so keep a deep copy.
    picture_ = QImage(rgb.data(), width, height, static_cast<qsizetype>(stride), QImage::Format_RGB888).copy();
    update();
}

void PreviewPanel::clearPicture() {
    picture_ = QImage();
    update();
}

void PreviewPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect area = contentsRect();
    p.fillRect(area, Qt::black);
    if (picture_.isNull()) return;
    // Fits the picture into the contents with its aspect kept: 720x576 in 400x400 becomes 400x320,
    // centred with 40 pixels of black above and below.
    QSize size = picture_.size().scaled(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(area.center());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, picture_);
}

}  // namespace pellucor::app
