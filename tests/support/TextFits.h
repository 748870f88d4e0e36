#pragma once
// Texts a window shows cut off: a tab label that does not fit the room the style gives it in its
// tab (or tabs beyond the bar's end), a button whose text and icon are wider than the button, a
// label wider than its room (or, word-wrapped, taller). Measured with each widget's own font, on
// the widgets visible now.
#include <QAbstractButton>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <string>
#include <vector>

namespace pellucor::test {

// Where the style draws the label of tab index: the room the style computes from the tab's
// option, filled as QTabBar's painting fills it (its rectangle, text, icon, shape, state and place
// in the row), so a style sheet's margin, border and padding count as they do on screen.
inline QRect TabTextRect(const QTabBar& bar, int index) {
    QStyleOptionTab option;
    option.initFrom(&bar);
    option.state &= ~QStyle::State_HasFocus;
    option.rect = bar.tabRect(index);
    option.text = bar.tabText(index);
    option.icon = bar.tabIcon(index);
    option.iconSize = bar.iconSize();
    option.shape = bar.shape();
    option.documentMode = bar.documentMode();
    option.row = 0;
    if (index == bar.currentIndex()) option.state |= QStyle::State_Selected;
    if (!bar.isTabEnabled(index)) option.state &= ~QStyle::State_Enabled;
    const bool first = index == 0, last = index == bar.count() - 1;
    option.position = first && last ? QStyleOptionTab::OnlyOneTab
                      : first       ? QStyleOptionTab::Beginning
                      : last        ? QStyleOptionTab::End
                                    : QStyleOptionTab::Middle;
    return bar.style()->subElementRect(QStyle::SE_TabBarTabText, &option, &bar);
}

inline std::vector<std::string> CutTexts(const QWidget& window) {
    std::vector<std::string> cut;
    auto name = [](const QWidget* w, const QString& text) {
        return (w->objectName().isEmpty() ? std::string(w->metaObject()->className()) : w->objectName().toStdString()) +
               " \"" + text.toStdString() + "\"";
    };
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (const auto* bar = qobject_cast<const QTabBar*>(w)) {
            // The room a tab's label gets is what the style draws it in: the tab as laid out, less
            // its style sheet's margin, border and padding and its icon, as the style says for
            // each tab. No formula of ours: the one the painting uses.
            for (int i = 0; i < bar->count(); ++i) {
                QString label = bar->tabText(i);
                label.remove(QLatin1Char('&'));
                const QRect room = TabTextRect(*bar, i);
                if (bar->fontMetrics().horizontalAdvance(label) > room.width() || !bar->rect().contains(room))
                    cut.push_back(name(bar, bar->tabText(i)));
            }
            if (bar->count() > 0 && bar->tabRect(bar->count() - 1).right() > bar->width())
                cut.push_back(name(bar, "more tabs than room"));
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
