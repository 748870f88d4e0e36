#pragma once
// The Hot Directory page's view of the mode at work (pnlhotactivity, under Run and End): what it
// is doing (not watching, watching a folder, converting a file), the running file's per cent and
// time left, the day's counts, and the latest day-log lines with errors and warnings marked.
// Names are shown as the plain text they are, never as markup. Main thread only.
#include <QString>
#include <QWidget>

#include <ctime>

class QLabel;
class QListWidget;
class QProgressBar;

namespace pellucor::app {

class HotDirActivity;

class HotDirActivityPanel : public QWidget {
    Q_OBJECT
public:
    explicit HotDirActivityPanel(QWidget* parent = nullptr);

    // Shows activity: watchedFolder is empty while the mode does not watch. New day-log lines
    // are added below the ones shown and the list follows the newest.
    void showActivity(const HotDirActivity& activity, const QString& watchedFolder, std::time_t now);
    // What it is doing, in a line or three, for the tray icon's tooltip; the first line or two
    // (what it does, and how far) for the status bar.
    QString summary() const;
    QString doing() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setLineTexts();

    QLabel* state_;
    QLabel* counts_;
    QProgressBar* progress_;
    QLabel* percent_;
    QListWidget* log_;
    QString stateText_, percentText_, countsText_;
    std::size_t linesShown_ = 0;  // the activity's linesLogged() when the list was last filled
};

// Shows text in label, shortened in the middle to the label's width, with the whole text as the
// tool tip when it had to be shortened.
void SetElidedText(QLabel* label, const QString& text);

}  // namespace pellucor::app
