/*
 * Builds each output format's tab page and Format menu entry from the format table. Every widget
 * is named from the format's caption, so a language file can find it by object name.
 */
#include "app/FormatPages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace pellucor::app {

FormatWidgetNames WidgetNamesOf(OutputFormat format) {
    const FormatTraits& t = Traits(format);
    const QString caption = QString::fromLatin1(t.caption);
    // Only the page and the menu entry keep the caption's case; the label and the button use it
    // lower-cased.
    const QString lower = caption.toLower();
    return {"tsTo" + caption, "lbl" + lower + "profile", QString::fromLatin1(t.presetList), "btn" + lower + "edit",
            "mniFormat" + caption};
}

void AddFormatPages(QTabWidget& pages, QMenu& formatMenu) {
    for (OutputFormat format : kOutputFormats) {
        const FormatWidgetNames names = WidgetNamesOf(format);
        const QString caption = QString::fromLatin1(Traits(format).caption);

        // Made without a parent; addTab below hands the page to the tab widget.
        auto* page = new QWidget;
        page->setObjectName(names.page);
        auto* layout = new QHBoxLayout(page);
        layout->setContentsMargins(6, 6, 6, 6);
        auto* label = new QLabel(caption + " Profile:", page);
        label->setObjectName(names.label);
        auto* list = new QComboBox(page);
        list->setObjectName(names.list);
        // Long preset texts must not widen the window; the list shows them when it opens.
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Twenty characters set the list's minimum width, whatever its longest preset is.
        list->setMinimumContentsLength(20);
        // With stretch 1 the list takes the row's spare width, while the label and the button keep
        // their own sizes.
        QSizePolicy expanding(QSizePolicy::Expanding, QSizePolicy::Fixed);
        expanding.setHorizontalStretch(1);
        list->setSizePolicy(expanding);
        // The label's mnemonic, if its text has one, moves focus to the list.
        label->setBuddy(list);
        auto* edit = new QPushButton(QStringLiteral("Edit..."), page);
        edit->setObjectName(names.editButton);
        layout->addWidget(label);
        layout->addWidget(list);
        layout->addWidget(edit);
        pages.addTab(page, "TO " + caption);

        // The menu owns the entry it creates. The entry is given no handler here.
        QAction* entry = formatMenu.addAction(caption);
        entry->setObjectName(names.menuEntry);
    }
}

}  // namespace pellucor::app
