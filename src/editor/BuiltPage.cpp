#include "editor/BuiltPage.h"

#include "editor/PageLists.h"
#include "editor/ProfilePage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace pellucor::editor {

namespace {

QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

std::string LabelName(std::string_view control) { return "lbl" + std::string(control.substr(3)); }

QWidget* BuildPage(OutputFormat format) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromStdString(PageName(IndexOf(format))));
    page->setWindowTitle(QString::fromLatin1(Traits(format).caption));
    auto* grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    int line = 0;
    for (const PageRow& row : PageRows(format)) {
        QWidget* control = nullptr;
        switch (row.kind) {
        case PageRow::Kind::List: {
            auto* list = new QComboBox(page);
            for (std::string_view item : PageListItems(row.name)) list->addItem(text(item));
            control = list;
            break;
        }
        case PageRow::Kind::Field:
        case PageRow::Kind::Hidden: control = new QLineEdit(page); break;
        }
        control->setObjectName(text(row.name));
        if (row.kind == PageRow::Kind::Hidden) {
            control->hide();
            continue;
        }
        auto* label = new QLabel(text(row.caption), page);
        label->setObjectName(QString::fromStdString(LabelName(row.name)));
        label->setBuddy(control);
        grid->addWidget(label, line, 0);
        grid->addWidget(control, line, 1);
        ++line;
    }
    grid->setRowStretch(line, 1);
    return page;
}

}  // namespace pellucor::editor
