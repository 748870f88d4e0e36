// TfrmPellucor: the Hot Directory page. The mode itself (checks, monitor, conversions, the day's
// log) is HotDirMode, which pellucor-cli watch runs as well; the page hands it the folders and
// shows what it refuses or reports.
#include "app/frmPellucor.h"

#include "ui_frmPellucor.h"

#include "app/Dialogs.h"
#include "app/HotDirActivity.h"
#include "app/HotDirActivityPanel.h"
#include "app/StringEntry.h"
#include "conversion/ConversionLog.h"
#include "conversion/OutputFolder.h"
#include "hotdir/HotDirMode.h"
#include "hotdir/uHotDir.h"
#include "platform/Shell.h"
#include "settings/cdSettings.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTimer>

#include <ctime>
#include <exception>
#include <filesystem>

namespace pellucor::app {
namespace {

std::string textOf(const QLineEdit* edit) { return edit->text().toStdString(); }

// Browse for the input or the output folder (string-table entries for the title and the
// warning). When the other folder is the chosen one or lies inside it, the user is warned; the
// choice stands all the same (Run refuses an output at or inside the input), unless it is
// exactly the other edit's text.
void chooseHotFolder(QWidget* parent, lang::Message title, lang::Message warning, QLineEdit* target,
                     const QLineEdit* other) {
    const std::optional<QString> folder = Dialogs::browseForFolder(parent, Entry(title));
    if (!folder) return;
    if (hotdir::IsSameOrInside(other->text().toStdString(), folder->toStdString()))
        Dialogs::warning(parent, Entry(warning));
    if (*folder != other->text()) target->setText(*folder);
}

// Shows a folder in the file manager; a folder that is gone gets a word instead of nothing.
void openFolder(QWidget* parent, const std::string& folder) {
    if (!platform::shellOpen(folder))
        Dialogs::warning(parent, Entry(lang::Message::FolderCannotBeOpened, {QString::fromStdString(folder)}));
}

enum class Offer { NotOffered, Declined, Made };

// Run found the output or the log folder missing: rather than only refuse, it offers to make
// the folder named in the edit. A folder that cannot be made says why.
Offer offerToMake(QWidget* parent, hotdir::RunRefusal refusal, const QLineEdit* edit) {
    if (edit->text().trimmed().isEmpty()) return Offer::NotOffered;
    lang::Message question;
    if (refusal == hotdir::RunRefusal::MissingOutput)
        question = lang::Message::OfferToMakeOutputDirectory;
    else if (refusal == hotdir::RunRefusal::MissingLog)
        question = lang::Message::OfferToMakeLogDirectory;
    else
        return Offer::NotOffered;
    if (!Dialogs::askYesNo(parent, Entry(question))) return Offer::Declined;
    const conversion::FolderResult made = conversion::MakeFolder(textOf(edit));
    if (made.state != conversion::FolderState::Failed) return Offer::Made;
    Dialogs::critical(parent, QString::fromStdString(made.error));
    return Offer::Declined;
}

}  // namespace

void TfrmPellucor::connectHotDirHandlers() {
    hotDir_->OnProblem = [this](const std::string& text) { hotDirProblem(text); };
    hotDir_->OnLogLine = [this](const std::string& line) {
        activity_->logged(line);
        showHotDirActivity();
    };
    hotDir_->OnJobStarted = [this](const std::string& source, const std::string&) {
        activity_->jobStarted(source, HotDirActivity::Clock::now());
        showHotDirActivity();
    };
    hotDir_->OnJobProgress = [this](const std::string& source, int percent) {
        activity_->jobProgress(source, percent, HotDirActivity::Clock::now());
        showHotDirActivity();
    };
    hotDir_->OnFileEnded = [this](const std::string& source, hotdir::FileState state) {
        activity_->jobEnded(source, state, std::time(nullptr));
        showHotDirActivity();
    };

    Ui::frmPellucor& u = *ui_;
    connect(u.btnsbtrun, &QToolButton::clicked, this, &TfrmPellucor::btnsbtrunClick);
    connect(u.btnsbtend, &QToolButton::clicked, this, &TfrmPellucor::btnsbtendClick);
    connect(u.actSelIndir, &QAction::triggered, this, &TfrmPellucor::actSelIndirExecute);
    connect(u.actSelOutdir, &QAction::triggered, this, &TfrmPellucor::actSelOutdirExecute);
    connect(u.actSelLogdir, &QAction::triggered, this, &TfrmPellucor::actSelLogdirExecute);
    connect(u.actOpenIndir, &QAction::triggered, this, &TfrmPellucor::actOpenIndirExecute);
    connect(u.actOpenOutdir, &QAction::triggered, this, &TfrmPellucor::actOpenOutdirExecute);
    connect(u.actOpenLogdir, &QAction::triggered, this, &TfrmPellucor::actOpenLogdirExecute);
}

void TfrmPellucor::btnsbtrunClick() {
    Ui::frmPellucor& u = *ui_;
    hotdir::RunRefusal refusal;
    Offer offer = Offer::NotOffered;
    QLineEdit* offending = nullptr;
    do {
        try {
            refusal =
                hotDir_->Run({textOf(u.edtindir), textOf(u.edtoutdir), textOf(u.edtlog), u.chksubdir->isChecked()},
                             AppSettings->HotDirJobs,
                             u.chkexisting->isChecked() ? hotdir::HotDirMode::FilesThere::AlsoWithoutOutput
                                                        : hotdir::HotDirMode::FilesThere::UnfinishedOnly);
        } catch (const std::exception& e) {
            // The folder could not be watched: the page stays idle and nothing was saved.
            Dialogs::critical(this, QString::fromStdString(e.what()));
            return;
        }
        offending = refusal == hotdir::RunRefusal::MissingOutput ? u.edtoutdir
                    : refusal == hotdir::RunRefusal::MissingLog  ? u.edtlog
                                                                 : u.edtindir;
        // A folder made now may be followed by the next missing one: the checks run again.
    } while (refusal != hotdir::RunRefusal::None && (offer = offerToMake(this, refusal, offending)) == Offer::Made);
    if (refusal != hotdir::RunRefusal::None) {
        if (offer == Offer::NotOffered) Dialogs::information(this, Entry(static_cast<lang::Message>(refusal)));
        offending->setFocus();
        return;
    }
    lastProblem_.clear();
    SetHotDirRunning(true);
    showHotDirActivity();
}

void TfrmPellucor::btnsbtendClick() {
    hotDir_->End();
    activity_->stopped();
    SetHotDirRunning(false);
    showHotDirActivity();
}

void TfrmPellucor::showHotDirActivity() {
    ui_->pnlhotactivity->showActivity(*activity_, hotDir_->Running() ? ui_->edtindir->text() : QString(),
                                      std::time(nullptr));
    // Seen without the page too: in the status bar, and over the tray icon while the window
    // is hidden. The batch run's per cent has the status bar in batch mode.
    if (FMode == ModeHotDirectory)
        setStatusText(ui_->pnlhotactivity->doing().replace(QLatin1Char('\n'), QStringLiteral(", ")));
    if (trayIcon_) trayIcon_->setToolTip(trayToolTip());
}

QString TfrmPellucor::trayToolTip() const {
    const QString title = QGuiApplication::applicationDisplayName();
    const QString doing = FMode == ModeHotDirectory ? ui_->pnlhotactivity->summary() : QString();
    return doing.isEmpty() ? title : title + QLatin1Char('\n') + doing;
}

void TfrmPellucor::SetHotDirRunning(bool running) {
    Ui::frmPellucor& u = *ui_;
    u.btnsbtrun->setEnabled(!running);
    u.btnsbtend->setEnabled(running);
    u.btnmin->setEnabled(running);
    for (QWidget* w : std::initializer_list<QWidget*>{u.edtindir, u.edtoutdir, u.edtlog, u.chksubdir, u.chkexisting,
                                                      u.btnselectlogfile, u.btnsbtreturn, u.pgcConvert})
        w->setEnabled(!running);
    u.actSelIndir->setEnabled(!running);
    u.actSelOutdir->setEnabled(!running);
    // The Format menu and Return to Batch Mode follow the mode's state.
    UpdateMenuStates();
}

void TfrmPellucor::hotDirProblem(const std::string& text) {
    // A vanished log folder fails every line: say so once, not once per line. The box opens
    // after the mode's call has returned, so no conversion step waits inside it.
    if (text == lastProblem_) return;
    lastProblem_ = text;
    QTimer::singleShot(0, this, [this, message = QString::fromStdString(text)] { Dialogs::critical(this, message); });
}

// --- Browse and Open Dir ----------------------------------------------------------------------

void TfrmPellucor::actSelIndirExecute() {
    chooseHotFolder(this, lang::Message::ChooseInputDirectory, lang::Message::OutputInsideInput, ui_->edtindir,
                    ui_->edtoutdir);
}

void TfrmPellucor::actSelOutdirExecute() {
    chooseHotFolder(this, lang::Message::ChooseOutputDirectory, lang::Message::InputIsOrContainsOutput, ui_->edtoutdir,
                    ui_->edtindir);
}

void TfrmPellucor::actSelLogdirExecute() {
    const std::optional<QString> folder =
        Dialogs::browseForFolder(this, EntryOr(lang::Message::ChooseLogDirectory, "log path"));
    if (folder) ui_->edtlog->setText(*folder);
}

void TfrmPellucor::actOpenIndirExecute() { openFolder(this, textOf(ui_->edtindir)); }

void TfrmPellucor::actOpenOutdirExecute() { openFolder(this, textOf(ui_->edtoutdir)); }

void TfrmPellucor::actOpenLogdirExecute() {
    // Today's log file selected in the file manager, or its folder while there is none yet.
    const std::filesystem::path log = conversion::LogFilePath(AppSettings->LogDir, std::time(nullptr));
    std::error_code ec;
    if (std::filesystem::exists(log, ec))
        platform::revealInFileManager(log.string());
    else
        openFolder(this, log.parent_path().string());
}

}  // namespace pellucor::app
