/*
 * Keeps the input file list's rows in a QTreeWidget. Adding paths creates rows tagged with a
 * serial id and two pending flags, then hands the id and path pairs to two single-thread pools:
 * one reads sizes, the other probes make-ups. Workers post their results in chunks through the
 * scheduler to the main thread. There, applySizes and applyMakeUps find rows by id rather than by
 * index, so sorting or removal in between does no harm. A shared cancel flag stops the workers
 * when the object is destroyed, and a weak pointer to alive_ drops results that arrive after that.
 * Removal and sorting take rows out and put them back in one pass, keeping the selection and the
 * current row.
 */
#include "app/InputFileList.h"

#include "app/FileListRules.h"
#include "app/MediaText.h"
#include "app/Pictures.h"
#include "app/StringEntry.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QSet>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>

namespace pellucor::app {
namespace {

// Item data roles on column 0. The row id stays with its row through sorting and removals, which
// its index does not.
constexpr int kPictureRole = Qt::UserRole + 1;  // the row's picture index, in column 0
constexpr int kRowIdRole = Qt::UserRole + 2;    // a serial number, for size results
// True until the row's size result has been written, so each row is filled once and later scans
// skip it.
constexpr int kSizePendingRole = Qt::UserRole + 3;
// Example: 1300 files are posted as chunks of 512, 512 and 276.
constexpr int kSizeChunk = 512;                       // size results handed to the window at once
constexpr int kMakeUpPendingRole = Qt::UserRole + 4;  // the make-up may still fill the Information column
constexpr int kMakeUpChunk = 16;                      // make-ups handed to the window at once
// The Taken column's word for a converted row.
QString takenMark() { return EntryOr(lang::Message::TakenMark, "Done"); }

// The list draws grid lines between its cells, as a report view does.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints the cell as usual, then its bottom and right edges; the edges of neighbouring cells
    // join into the grid. save and restore keep the grid pen from reaching the next painting.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(p, option, index);
        p->save();
        p->setPen(option.palette.color(QPalette::Midlight));
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        p->drawLine(option.rect.topRight(), option.rect.bottomRight());
        p->restore();
    }
};

// Restores the cursor however the adding ends, an exception included.
class BusyCursor {
public:
    // The override is set on construction and lifted in the destructor, so the wait cursor lasts
    // exactly the object's scope. Copying is forbidden because two destructors would restore the
    // cursor twice for one override.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The text after the last '/', or the whole path when it has none; a backslash is not taken as a
// separator.
QString FileNamePart(const QString& path) { return path.section(QLatin1Char('/'), -1); }

}  // namespace

// Loads each list picture once so that all rows share the icons. The widths cover the first four
// columns, and the Taken column stays hidden, read only through taken().
InputFileList::InputFileList(QTreeWidget* view, Scheduler& scheduler, QObject* parent)
    : QObject(parent), view_(view), scheduler_(scheduler) {
    for (int i = 0; i < ListPictureCount; ++i) pictures_[i] = ListPictureIcon(i);
    sizePool_.setMaxThreadCount(1);  // one reader: sizes come back in list order, disks seek less
    makeUpPool_.setMaxThreadCount(1);

    view_->setItemDelegate(new GridDelegate(view_));
    view_->setIconSize(QSize(16, 16));
    // The selection stays visible when the list loses the focus.
    QPalette pal = view_->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    view_->setPalette(pal);
    QHeaderView* header = view_->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    const int widths[] = {150, 150, 100, 200};
    for (int c = 0; c < 4; ++c) view_->setColumnWidth(c, widths[c]);
    view_->setColumnHidden(ColTaken, true);
}

// Cancel comes first so that each worker returns at its next file, then both pools are waited for.
// Results already posted are dropped, because alive_ dies with the object right after.
InputFileList::~InputFileList() {
    cancel_->store(true);
    sizePool_.waitForDone();
    makeUpPool_.waitForDone();
}

void InputFileList::AddFileItem(const QString& path) { AddFileList(QStringList{path}); }

// Each kept row gets a fresh id and both pending flags before it is shown; a path that trims to
// empty gets no row. When nothing is kept, no worker is started.
void InputFileList::AddFileList(const QStringList& paths) {
    BusyCursor busy;
    QList<QTreeWidgetItem*> rows;
    QList<QPair<quint64, QString>> jobs;
    rows.reserve(paths.size());
    for (const QString& path : paths) {
        if (path.trimmed().isEmpty()) continue;
        auto* row = new QTreeWidgetItem;
        row->setText(ColName, FileNamePart(path));
        row->setText(ColFullName, path);
        row->setIcon(ColName, pictures_[PicWaiting]);
        row->setData(ColName, kPictureRole, int(PicWaiting));
        const quint64 id = nextRowId_++;
        row->setData(ColName, kRowIdRole, id);
        row->setData(ColName, kSizePendingRole, true);
        row->setData(ColName, kMakeUpPendingRole, true);
        rows << row;
        jobs.append({id, path});
    }
    if (rows.isEmpty()) return;
    view_->setUpdatesEnabled(false);  // one repaint for the whole batch
    view_->addTopLevelItems(rows);
    view_->setUpdatesEnabled(true);
    readSizes(jobs);
    readMakeUps(jobs);
}

void InputFileList::readSizes(const QList<QPair<quint64, QString>>& jobs) {
    // jobs is copied into the worker and cancel shares ownership of the flag, so both outlive this
    // call. The destructor's wait keeps this valid while the worker reaches scheduler_ through it.
    sizePool_.start([jobs, cancel = cancel_, alive = std::weak_ptr<Alive>(alive_), this] {
        QHash<quint64, qint64> chunk;
        auto hand = [&] {
            if (chunk.isEmpty()) return;
            // The list may be gone by the time the main thread gets here: the weak pointer says.
            scheduler_.postToMain([alive, this, sizes = std::move(chunk)] {
                if (alive.lock()) applySizes(sizes);
            });
            // Starts the next chunk empty after its contents were moved into the posted call.
            chunk = {};
        };
        for (const auto& [id, path] : jobs) {
            // Checked once per file, so cancelling waits for at most one more file's size.
            if (cancel->load()) return;
            chunk.insert(id, FileSizeOf(path));
            if (chunk.size() >= kSizeChunk) hand();
        }
        hand();
    });
}

void InputFileList::applySizes(const QHash<quint64, qint64>& sizes) {
    // Hundreds of texts at once: the view hears of them as one repaint, not one by one.
    {
        const QSignalBlocker quiet(view_->model());
        // left counts results not yet placed, so the scan stops once all are placed. Results for
        // rows removed in the meantime are never found, and the scan then runs to the end.
        qsizetype left = sizes.size();
        for (int i = 0, n = view_->topLevelItemCount(); i < n && left > 0; ++i) {
            QTreeWidgetItem* row = view_->topLevelItem(i);
            if (!row->data(ColName, kSizePendingRole).toBool()) continue;
            auto it = sizes.constFind(row->data(ColName, kRowIdRole).toULongLong());
            if (it == sizes.constEnd()) continue;
            row->setText(ColSize, FormatSizeKB(it.value()));
            row->setData(ColName, kSizePendingRole, false);
            --left;
        }
    }
    // The model's signals were blocked, so the viewport is asked to repaint once, by hand.
    view_->viewport()->update();
}

void InputFileList::readMakeUps(const QList<QPair<quint64, QString>>& jobs) {
    // After the sizes and apart from them: reading a file's streams takes longer than its size.
    makeUpPool_.start([jobs, cancel = cancel_, alive = std::weak_ptr<Alive>(alive_), this] {
        QHash<quint64, QString> chunk;  // a make-up, or the reason the file cannot be read
        QHash<quint64, engine::MediaFacts> facts;
        auto hand = [&] {
            if (chunk.isEmpty() && facts.isEmpty()) return;
            scheduler_.postToMain([alive, this, failed = std::move(chunk), read = std::move(facts)] {
                if (alive.lock()) applyMakeUps(read, failed);
            });
            chunk = {};
            facts = {};
        };
        for (const auto& [id, path] : jobs) {
            if (cancel->load()) return;
            try {
                // A probe that throws records its message instead, so one unreadable file does not
                // end the worker.
                facts.insert(id, engine::ProbeMedia(path.toStdString(), false));
            } catch (const std::exception& e) {
                chunk.insert(id, QString::fromStdString(e.what()));
            }
            // A chunk is handed over when its successes and failures together reach 16.
            if (chunk.size() + facts.size() >= kMakeUpChunk) hand();
        }
        hand();
    });
}

void InputFileList::applyMakeUps(const QHash<quint64, engine::MediaFacts>& facts,
                                 const QHash<quint64, QString>& failed) {
    {
        const QSignalBlocker quiet(view_->model());
        for (int i = 0, n = view_->topLevelItemCount(); i < n; ++i) {
            QTreeWidgetItem* row = view_->topLevelItem(i);
            // Skips rows whose make-up is already placed and rows whose text a run set through
            // setInfoText.
            if (!row->data(ColName, kMakeUpPendingRole).toBool()) continue;
            const quint64 id = row->data(ColName, kRowIdRole).toULongLong();
            // An id found in neither hash belongs to another chunk, and its row stays pending.
            if (auto it = facts.constFind(id); it != facts.constEnd())
                row->setText(ColInfo, MakeUpText(it.value()));
            else if (auto bad = failed.constFind(id); bad != failed.constEnd())
                row->setText(ColInfo, Entry(lang::Message::MediaNotReadable, {bad.value()}));
            else
                continue;
            row->setData(ColName, kMakeUpPendingRole, false);
        }
    }
    view_->viewport()->update();
}

// When this returns, both workers are done, but their results are only posted, not yet applied.
void InputFileList::waitForSizeReader() {
    sizePool_.waitForDone();
    makeUpPool_.waitForDone();
}

void InputFileList::RemoveDuplicateNames() {
    QStringList names;
    names.reserve(rowCount());
    for (int i = 0; i < rowCount(); ++i) names << caption(i);
    // The flags are kept in a vector indexed by row, so the predicate answers each row in constant
    // time.
    const std::vector<int> doomed = DuplicateRows(names);
    std::vector<bool> remove(static_cast<std::size_t>(rowCount()), false);
    for (int row : doomed) remove[static_cast<std::size_t>(row)] = true;
    removeRows([&remove](int row, const QTreeWidgetItem*) { return remove[static_cast<std::size_t>(row)]; });
}

void InputFileList::RemoveRowsWithPicture(int picture) {
    removeRows(
        [picture](int, const QTreeWidgetItem* row) { return row->data(ColName, kPictureRole).toInt() == picture; });
}

void InputFileList::RemoveSelectedRows() {
    removeRows([](int, const QTreeWidgetItem* row) { return row->isSelected(); });
}

// The indices are collected in rising order, which both removal paths rely on.
void InputFileList::removeRows(const std::function<bool(int, const QTreeWidgetItem*)>& doomed) {
    std::vector<int> rows;
    for (int i = 0; i < rowCount(); ++i)
        if (doomed(i, item(i))) rows.push_back(i);
    if (rows.empty()) return;
    view_->setUpdatesEnabled(false);
    if (rows.size() <= 16) {
        // Deleting from the highest index down leaves the lower indices still to be deleted where
        // they were.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) delete view_->takeTopLevelItem(*it);
    } else {
        // Row by row, every removal shifts the rows below it; with thousands of rows, take them
        // all out once and put back the ones that stay.
        QTreeWidgetItem* current = view_->currentItem();
        // The selection and the current row are saved before the rows leave the view, and set
        // again afterwards.
        const QList<QTreeWidgetItem*> selectedList = view_->selectedItems();
        const QSet<QTreeWidgetItem*> selected(selectedList.begin(), selectedList.end());
        QList<QTreeWidgetItem*> all = view_->invisibleRootItem()->takeChildren();
        QList<QTreeWidgetItem*> kept;
        kept.reserve(all.size());
        std::size_t next = 0;
        for (int i = 0; i < all.size(); ++i) {
            // rows is sorted, so one cursor, next, walks it alongside i. If the current item is
            // deleted, no current row is set afterwards.
            if (next < rows.size() && rows[next] == i) {
                if (all[i] == current) current = nullptr;
                delete all[i];
                ++next;
            } else {
                kept << all[i];
            }
        }
        view_->addTopLevelItems(kept);
        for (QTreeWidgetItem* row : kept)
            if (selected.contains(row)) row->setSelected(true);
        // NoUpdate sets the current row without changing the selection just restored.
        if (current) view_->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    }
    view_->setUpdatesEnabled(true);
}

void InputFileList::Clear() { view_->clear(); }

void InputFileList::SelectAll() { view_->selectAll(); }

void InputFileList::ClearSortPictures() {
    for (int c = 0; c < view_->columnCount(); ++c) view_->headerItem()->setIcon(c, QIcon());
    // -1 marks no picture; headerPicture also returns -1 for a header that was never given one.
    for (int c = 0; c < view_->columnCount(); ++c) view_->headerItem()->setData(c, kPictureRole, -1);
}

int InputFileList::headerPicture(int column) const {
    const QVariant v = view_->headerItem()->data(column, kPictureRole);
    return v.isValid() ? v.toInt() : -1;
}

// The picture shows the flag before it flips, and the sort uses the flag after it. The first click
// shows PicSortDown and sorts with the flag true; the second shows PicSortUp and sorts with it
// false.
void InputFileList::SortByColumn(int column) {
    ClearSortPictures();
    const int picture = sortFlag_ ? PicSortUp : PicSortDown;
    view_->headerItem()->setIcon(column, pictures_[picture]);
    view_->headerItem()->setData(column, kPictureRole, picture);
    sortColumn_ = column;
    sortFlag_ = !sortFlag_;

    struct Entry {
        RowTexts texts;
        QTreeWidgetItem* row;
        bool selected;
    };
    std::vector<Entry> entries;
    entries.reserve(rowCount());
    QTreeWidgetItem* current = view_->currentItem();
    for (int i = 0; i < rowCount(); ++i) {
        QTreeWidgetItem* row = item(i);
        entries.push_back({{row->text(ColName), row->text(ColInfo), row->text(ColSize), row->text(ColFullName)},
                           row,
                           row->isSelected()});
    }
    // stable_sort keeps rows that compare equal in their present order, so ties keep the order of
    // the previous sort.
    std::stable_sort(entries.begin(), entries.end(), [this](const Entry& a, const Entry& b) {
        return CompareRows(a.texts, b.texts, sortColumn_, sortFlag_) < 0;
    });
    view_->setUpdatesEnabled(false);
    // The same items are taken out and put back in the new order, so their ids, pictures and
    // pending flags travel with them.
    view_->invisibleRootItem()->takeChildren();
    QList<QTreeWidgetItem*> ordered;
    ordered.reserve(static_cast<qsizetype>(entries.size()));
    for (const Entry& e : entries) ordered << e.row;
    view_->addTopLevelItems(ordered);
    for (const Entry& e : entries) e.row->setSelected(e.selected);
    if (current) view_->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    view_->setUpdatesEnabled(true);
}

int InputFileList::rowCount() const { return view_->topLevelItemCount(); }

int InputFileList::selectedCount() const { return static_cast<int>(view_->selectedItems().size()); }

// selectedItems is not in row order, so the smallest index is kept; an item that is not top level
// gives -1 and is skipped.
int InputFileList::firstSelectedRow() const {
    int first = -1;
    for (QTreeWidgetItem* row : view_->selectedItems()) {
        const int i = view_->indexOfTopLevelItem(row);
        if (i >= 0 && (first < 0 || i < first)) first = i;
    }
    return first;
}

QTreeWidgetItem* InputFileList::item(int row) const { return view_->topLevelItem(row); }
QString InputFileList::caption(int row) const { return item(row)->text(ColName); }
QString InputFileList::fullPath(int row) const { return item(row)->text(ColFullName); }
QString InputFileList::sizeText(int row) const { return item(row)->text(ColSize); }
QString InputFileList::infoText(int row) const { return item(row)->text(ColInfo); }
// The setters leave a row alone when it already shows the value: a run resets thousands of rows
// that mostly wait already, and every real change costs the view a notification.
void InputFileList::setInfoText(int row, const QString& text) {
    item(row)->setData(ColName, kMakeUpPendingRole, false);  // what the run writes stays
    if (infoText(row) != text) item(row)->setText(ColInfo, text);
}
// Compared with the mark in the current language, so a row counts as taken only while it shows
// exactly that word.
bool InputFileList::taken(int row) const { return item(row)->text(ColTaken) == takenMark(); }
void InputFileList::setTaken(int row, bool taken) {
    if (this->taken(row) != taken) item(row)->setText(ColTaken, taken ? takenMark() : QString());
}
int InputFileList::picture(int row) const { return item(row)->data(ColName, kPictureRole).toInt(); }

int InputFileList::countWithPicture(int picture) const {
    int count = 0;
    // Each comparison adds 0 or 1 to the count.
    for (int row = 0; row < rowCount(); ++row) count += this->picture(row) == picture;
    return count;
}

// The tool tip is updated even when the picture is unchanged. An index outside the picture table
// is still stored, but the row then shows no icon.
void InputFileList::setPicture(int row, int picture, const QString& toolTip) {
    QTreeWidgetItem* r = item(row);
    if (r->toolTip(ColName) != toolTip) r->setToolTip(ColName, toolTip);
    if (r->data(ColName, kPictureRole).toInt() == picture) return;
    r->setData(ColName, kPictureRole, picture);
    r->setIcon(ColName, picture >= 0 && picture < ListPictureCount ? pictures_[picture] : QIcon());
}

}  // namespace pellucor::app
