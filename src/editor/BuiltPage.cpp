/*
 * Turns a format's PageRows into a Qt page in one pass over the rows. Headings go into the main
 * grid across all columns. List and digit controls go into grid 0, or into a second grid that is
 * created the first time a row asks for it. Hidden fields are created and named but never laid
 * out. Notes are collected and added after both grids. The tab order is then chained by the rows'
 * tab numbers, not by row order.
 */
#include "editor/BuiltPage.h"

#include "editor/DigitFilter.h"
#include "editor/PageLists.h"
#include "editor/ProfilePage.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace pellucor::editor {

namespace {

constexpr int kTextPoints = 10;
constexpr int kHeadingPoints = 12;
constexpr int kListWidth = 90;              // a list of the first column
constexpr int kSecondColumnListWidth = 70;  // a list right of another
constexpr int kFieldWidth = 48, kWidestField = 56;
// The last column is the stretching one, so controls, labels and units keep to the left and the
// spare width collects at the right.
constexpr int kColumns = 6;  // label, control, unit or label, control, unit, the rest

QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QFont pointFont(int points) {
    QFont font;  // only the size is the page's own; the family follows the dialog's
    font.setPointSize(points);
    return font;
}

QLabel* newLabel(const PageText& t, QWidget* page) {
    auto* label = new QLabel(text(t.caption), page);
    label->setObjectName(text(t.name));
    return label;
}

QFrame* rule(QWidget* page) {
    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// "—— Image ————": a short rule, the title, a rule to the end of the line.
QLayout* heading(const PageRow& row, QWidget* page) {
    auto* line = new QHBoxLayout;
    QFrame* lead = rule(page);
    lead->setFixedWidth(12);
    line->addWidget(lead);
    QLabel* title = newLabel({row.name, row.caption}, page);
    title->setFont(pointFont(kHeadingPoints));
    line->addWidget(title);
    line->addWidget(rule(page), 1);
    return line;
}

QWidget* control(const PageRow& row, QWidget* page) {
    if (row.kind == PageRow::Kind::List) {
        auto* list = new QComboBox(page);
        for (std::string_view item : PageListItems(row.name)) list->addItem(text(item));
        // Wide enough for its entries also when a language file puts others in.
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // A list placed from column 3 on sits beside another control on the same line, such as an
        // audio bit rate placed at column 3 next to the codec, so it gets the narrower minimum.
        list->setMinimumWidth(row.place.column >= 3 ? kSecondColumnListWidth : kListWidth);
        return list;
    }
    auto* field = new QLineEdit(page);
    field->setMinimumWidth(kFieldWidth);
    field->setMaximumWidth(kWidestField);
    if (row.kind == PageRow::Kind::Digits) InstallDigitFilter(field);
    return field;
}

// Puts a row's label, control and unit into grid where the row says.
void place(const PageRow& row, QWidget* widget, QGridLayout* grid, QWidget* page) {
    const PagePlace& at = row.place;
    // The unit goes in the first column after the control's span; a control at column 1 with span
    // 1 has its unit in column 2.
    const int unitColumn = at.column + at.span;
    grid->addWidget(widget, at.line, at.column, 1, at.span);
    if (!row.label.name.empty()) {
        QLabel* label = newLabel(row.label, page);
        label->setBuddy(widget);
        if (at.above)
            grid->addWidget(label, at.line - 1, at.column, 1, at.span + (row.unit.name.empty() ? 0 : 1));
        else
            grid->addWidget(label, at.line, at.column - 1);
    }
    if (!row.unit.name.empty()) grid->addWidget(newLabel(row.unit, page), at.line, unitColumn);
}

}  // namespace

QWidget* BuildPage(OutputFormat format) {
    auto* page = new QWidget;
    // The object name is what the page rules and the language file look the page up by, for
    // example "tsMPEG".
    page->setObjectName(QString::fromStdString(PageName(IndexOf(format))));
    page->setWindowTitle(QString::fromLatin1(Traits(format).caption));
    page->setFont(pointFont(kTextPoints));
    auto* column = new QVBoxLayout(page);
    // Only the side margins are narrowed to 4; the top and bottom keep the layout's own margins.
    column->setContentsMargins(4, column->contentsMargins().top(), 4, column->contentsMargins().bottom());

    // The main grid stretches its last column and the second grid stretches column 3, so in both
    // the controls stay packed to the left.
    auto newGrid = [](int stretchColumn) {
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(6);
        grid->setColumnStretch(stretchColumn, 1);
        return grid;
    };
    // The second slot stays null unless some row's place names grid 1; only those pages get a
    // second block.
    QGridLayout* grids[2] = {newGrid(kColumns - 1), nullptr};
    std::vector<QLabel*> notes;
    std::map<int, QWidget*> tabOrder;

    const std::vector<PageRow> rows = PageRows(format);
    for (const PageRow& row : rows) {
        switch (row.kind) {
        // Headings ignore the row's grid and always take a whole line of the main grid at their
        // place's line.
        case PageRow::Kind::Heading: grids[0]->addLayout(heading(row, page), row.place.line, 0, 1, kColumns); break;
        case PageRow::Kind::Note: {
            QLabel* note = newLabel({row.name, row.caption}, page);
            note->setWordWrap(true);
            notes.push_back(note);
            break;
        }
        case PageRow::Kind::Hidden: {
            QWidget* field = control(row, page);
            field->setObjectName(text(row.name));
            field->hide();
            // A hidden field still joins the tab chain at its tab number, next to the visible
            // controls.
            tabOrder[row.tab] = field;
            break;
        }
        case PageRow::Kind::List:
        case PageRow::Kind::Digits: {
            QWidget* widget = control(row, page);
            widget->setObjectName(text(row.name));
            // This is a reference into the array, so a grid created here is stored for the rows
            // that follow.
            QGridLayout*& grid = grids[row.place.grid];
            // The second grid stretches column 3, unlike the main grid's last column.
            if (!grid) grid = newGrid(3);
            place(row, widget, grid, page);
            tabOrder[row.tab] = widget;
            break;
        }
        }
    }
    // The main grid comes first and the second block below it, then the notes. The final stretch
    // pushes everything to the top of the page.
    for (QGridLayout* grid : grids)
        if (grid) column->addLayout(grid);
    for (QLabel* note : notes) column->addWidget(note);
    column->addStretch(1);

    QWidget* previous = nullptr;
    // The map iterates its keys in ascending order, so tab numbers 0, 1, 2… give the chain. If two
    // rows share a tab number, the later row replaces the earlier one and the earlier widget drops
    // out of the chain.
    for (const auto& [position, widget] : tabOrder) {
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    return page;
}

}  // namespace pellucor::editor
