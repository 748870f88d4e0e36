/*
 * Lays out the Hot Directory panel and fills it from a HotDirActivity. showActivity builds three
 * texts from language entries and stores them: the state, the per cent with the time left, and the
 * day's counts. Because they are stored, resizeEvent can shorten the state line to a new width
 * without the activity. The log list is rebuilt only when the activity's total of logged lines has
 * changed since the last call. summary and doing join the same stored texts for displays outside
 * the panel.
 */
#include "app/HotDirActivityPanel.h"

#include "app/HotDirActivity.h"
#include "app/LogLineText.h"
#include "app/Pictures.h"
#include "app/StringEntry.h"
#include "conversion/OutputName.h"
#include "conversion/TimeLeft.h"
#include "text/VisibleText.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QStyle>

namespace pellucor::app {
namespace {

QLabel* plainLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // File and folder names are strangers' text: shown, never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Each file or folder name passes through text::VisibleText before it reaches a label.
QString visible(const std::string& text) { return QString::fromStdString(text::VisibleText(text)); }

}  // namespace

HotDirActivityPanel::HotDirActivityPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setVerticalSpacing(3);
    state_ = plainLabel(this, "lblhotstate");
    // The one line whose length has no bound (a folder's name): it takes the panel's width and is
    // shortened to it.
    state_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    counts_ = plainLabel(this, "lblhotcounts");
    // The counts line sits left, beside nothing, on a row of its own.
    counts_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("prbhot"));
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    // The bar shows no text of its own; percent_ beside it shows the per cent and the time left.
    progress_->setMaximumHeight(12);
    percent_ = plainLabel(this, "lblhotprogress");
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    log_ = new QListWidget(this);
    log_->setObjectName(QStringLiteral("lsthotlog"));
    log_->setUniformItemSizes(true);
    // The log only displays lines: items cannot be selected, the list takes no focus and it
    // accepts no drops.
    log_->setSelectionMode(QAbstractItemView::NoSelection);
    log_->setFocusPolicy(Qt::NoFocus);
    log_->setAcceptDrops(false);
    // What it does has a line of its own, the page's width: no count shortens it.
    layout->addWidget(state_, 0, 0, 1, 2);
    layout->addWidget(progress_, 1, 0);
    layout->addWidget(percent_, 1, 1);
    layout->addWidget(counts_, 2, 0, 1, 2);
    layout->addWidget(log_, 3, 0, 1, 2);
    // Column 0 takes the spare width, so the bar grows while the percent label keeps its size; row
    // 3, the log, takes the spare height.
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(3, 1);
}

void HotDirActivityPanel::showActivity(const HotDirActivity& activity, const QString& watchedFolder, std::time_t now) {
    const HotDirActivity::Job* job = activity.job();
    // With no watched folder the panel shows idle. With a folder but no job it shows watching.
    // Otherwise it names the file of the job that started earliest.
    if (watchedFolder.isEmpty())
        stateText_ = Entry(lang::Message::HotDirIdle);
    else if (!job)
        stateText_ = Entry(lang::Message::HotDirWatching, {visible(watchedFolder.toStdString())});
    else
        stateText_ = Entry(lang::Message::HotDirConverting, {visible(conversion::FileNameOf(job->source))});
    // Cleared first, so a finished job leaves no per cent behind.
    percentText_.clear();
    if (job) {
        const QString percent = QString::number(job->percent);
        // The time left shows only once the activity could compute it; before that only the per
        // cent shows.
        percentText_ = job->secondsLeft
                           ? Entry(lang::Message::HotDirPercentLeft,
                                   {percent, QString::fromStdString(conversion::ClockText(*job->secondsLeft))})
                           : Entry(lang::Message::HotDirPercent, {percent});
    }
    // The bar is hidden while no job runs, and its value is reset to 0 for the next job.
    progress_->setVisible(job != nullptr);
    progress_->setValue(job ? job->percent : 0);
    const HotDirActivity::Counts today = activity.today(now);
    countsText_ = Entry(lang::Message::HotDirToday, {QString::number(today.converted), QString::number(today.failed)});
    // The labels are filled now as well as on every resize, because only the state line depends on
    // the width.
    setLineTexts();

    // The kept lines are capped, so their number stops changing; the running total shows whether
    // new lines came. Example: with 200 kept and 205 logged, 3 more lines raise the total to 208
    // and the list is rebuilt.
    if (activity.linesLogged() == linesShown_) return;
    linesShown_ = activity.linesLogged();
    // Rebuilt from scratch, so lines dropped from the front of the activity leave the list as
    // well.
    log_->clear();
    const QIcon failed = ListPictureIcon(PicFailed);
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const HotDirActivity::Line& line : activity.lines()) {
        auto* item = new QListWidgetItem(ShownLogLine(line.text), log_);
        if (line.kind == conversion::LineKind::Error) {
            item->setIcon(failed);
            // Error lines get the list's failed picture and a red text; warning lines get the
            // style's warning icon only.
            item->setForeground(QColor(0xc0, 0x10, 0x10));
        } else if (line.kind == conversion::LineKind::Warning) {
            item->setIcon(warning);
        }
        // Each item's tool tip holds its whole shown text.
        item->setToolTip(item->text());
    }
    // The newest line is last, so the view follows it.
    log_->scrollToBottom();
}

QString HotDirActivityPanel::summary() const {
    const QString first = doing();
    // A newline goes in only between two non-empty parts, so an empty side leaves no blank line.
    return first.isEmpty() || countsText_.isEmpty() ? first + countsText_ : first + QLatin1Char('\n') + countsText_;
}

QString HotDirActivityPanel::doing() const {
    // The per cent line follows the state only while a job runs.
    return percentText_.isEmpty() ? stateText_ : stateText_ + QLatin1Char('\n') + percentText_;
}

void HotDirActivityPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Shortens the state line again to the new width, from the stored texts.
    setLineTexts();
}

void HotDirActivityPanel::setLineTexts() {
    // Only the state line is shortened; the per cent and the counts are set whole.
    SetElidedText(state_, stateText_);
    percent_->setText(percentText_);
    counts_->setText(countsText_);
}

void SetElidedText(QLabel* label, const QString& text) {
    // A long folder name is shortened in its middle, where it says least; the whole of it stays
    // at hand as the tool tip.
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, label->contentsRect().width()));
    // The tool tip is set only when something was cut off, and cleared otherwise so an old one
    // does not linger.
    label->setToolTip(label->text() == text ? QString() : text);
}

}  // namespace pellucor::app
