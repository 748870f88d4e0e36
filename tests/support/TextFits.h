#pragma once
// Texts a window shows cut off: a tab label that does not fit its tab (or tabs behind scroll
// arrows), a button whose text and icon are wider than the button, a label wider than its room
// (or, word-wrapped, taller). Measured with each widget's own font, on the widgets visible now.
#include <QAbstractButton>
#include <QLabel>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <string>
#include <vector>

namespace pellucor::test {

inline std::vector<std::string> CutTexts(const QWidget& window) {
    std::vector<std::string> cut;
    auto name = [](const QWidget* w, const QString& text) {
        return (w->objectName().isEmpty() ? std::string(w->metaObject()->className()) : w->objectName().toStdString()) +
               " \"" + text.toStdString() + "\"";
    };
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (const auto* bar = qobject_cast<const QTabBar*>(w)) {
            // A tab needs its label and the style's space around it.
            const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
            int needed = 0;
            for (int i = 0; i < bar->count(); ++i) {
                QString label = bar->tabText(i);
                label.remove(QLatin1Char('&'));
                const int width = bar->fontMetrics().horizontalAdvance(label) + space;
                needed += width;
                if (bar->tabRect(i).width() < width) cut.push_back(name(bar, bar->tabText(i)));
            }
            if (needed > bar->width()) cut.push_back(name(bar, "more tabs than room"));
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            if (qobject_cast<const QToolButton*>(w) && button->text().isEmpty()) continue;
            if (!button->text().isEmpty() && button->sizeHint().width() > button->width())
                cut.push_back(name(button, button->text()));
        } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->text().isEmpty() || label->textFormat() == Qt::RichText || !label->pixmap().isNull()) continue;
            const int room = label->contentsRect().width();
            if (label->wordWrap()) {
                if (label->heightForWidth(room) > label->contentsRect().height())
                    cut.push_back(name(label, label->text()));
            } else {
                QString plain = label->text();
                plain.remove(QLatin1Char('&'));
                for (const QString& line : plain.split(QLatin1Char('\n')))
                    if (label->fontMetrics().horizontalAdvance(line) > room) cut.push_back(name(label, label->text()));
            }
        }
    }
    return cut;
}

}  // namespace pellucor::test
