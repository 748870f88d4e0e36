/*
 * A label shown and used as a link: underlined, in the palette's link colour, with a hand cursor.
 * It emits clicked on a left-button release inside it, or on Space, Return or Enter.
 */
#include "app/LinkLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace pellucor::app {

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Link));
    setPalette(pal);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);  // reachable with Tab and pressed with Space or Enter
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the label, after dragging off, does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

}  // namespace pellucor::app
