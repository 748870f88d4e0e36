// TfrmPellucor: the batch run as the window shows it (Convert, Stop, the run controls, the
// progress bar, the memo), and the component's events passed on to the mode that runs.
#include "app/frmPellucor.h"

#include "ui_frmPellucor.h"

#include "app/Dialogs.h"
#include "app/InputFileList.h"
#include "app/LogLineText.h"
#include "app/MenuStates.h"
#include "app/Pictures.h"
#include "app/PreviewPanel.h"
#include "app/StringEntry.h"
#include "conversion/OutputFolder.h"
#include "engine/VideoEdit.h"
#include "hotdir/HotDirMode.h"
#include "platform/Shell.h"
#include "settings/cdSettings.h"

#include <QGuiApplication>
#include <QProgressBar>

#include <filesystem>

namespace pellucor::app {
void TfrmPellucor::connectBatchHandlers() {
    connect(ui_->actConvert, &QAction::triggered, this, &TfrmPellucor::actConvertExecute);
    connect(ui_->actStopConvert, &QAction::triggered, this, &TfrmPellucor::actStopConvertExecute);
    ui_->actStopConvert->setEnabled(false);

    // The component's events go to the running mode; its previews to the preview panel.
    VideoEdit->OnStart = [this] { VideoEditStart(); };
    VideoEdit->OnProgress = [this](int percent) { VideoEditProgress(percent); };
    VideoEdit->OnError = [this](int code, const std::string& text) { VideoEditError(code, text); };
    VideoEdit->OnStop = [this] { VideoEditStop(); };
    VideoEdit->OnPreview = [this](const engine::PreviewPicture& picture) {
        ui_->pnlpreview->showPicture(picture.width, picture.height, picture.rgb);
    };
}

void TfrmPellucor::actConvertExecute() {
    // The commands are off during a run; a shortcut or a queued click must not start a second one.
    if (batchRunning_ || FMode != ModeBatch || files_->rowCount() == 0) return;
    if (abortedJobPending()) return;
    // A folder dialog cannot choose a folder that is not there, and the default one does not
    // exist before the first run: it is made before it is offered, as pellucor-cli makes it.
    conversion::MakeFolder(AppSettings->SavePath);
    const std::optional<QString> folder = Dialogs::browseForFolder(this, Entry(lang::Message::ChooseOutputFolder),
                                                                   QString::fromStdString(AppSettings->SavePath));
    if (!folder) return;
    batch_->Convert(folder->toStdString(), FFormatPage);
}

void TfrmPellucor::actStopConvertExecute() {
    if (batchRunning_) batch_->Stop();
}

void TfrmPellucor::EnableRunControls(bool on) {
    Ui::frmPellucor& u = *ui_;
    for (QWidget* w :
         std::initializer_list<QWidget*>{u.pgcConvert, u.btnRemove, u.btnClear, u.lvFiles, u.btnHotdirectory})
        w->setEnabled(on);
    if (on) UpdateListActions();
}

// --- What the batch run shows -----------------------------------------------------------------

void TfrmPellucor::setRunning(bool running) {
    // The busy cursor stays for the whole run; the window keeps working under it, so Stop and
    // Add can still be used.
    if (running && !batchRunning_) {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        runLog_.clear();
    }
    if (!running && batchRunning_) QGuiApplication::restoreOverrideCursor();
    batchRunning_ = running;
    ui_->btnConvert->setVisible(!running);
    ui_->btnStopConvert->setVisible(running);
    ui_->actStopConvert->setEnabled(running);
    UpdateMenuStates();
    EnableRunControls(!running);
    if (running) UpdateListActions();
}

void TfrmPellucor::storePresetSelections() { StorePresetSelections(); }

void TfrmPellucor::appendMemo(const std::string& line) {
    const QString shown = ShownLogLine(line);
    AppendMemo(shown);
    if (batchRunning_) runLog_ << shown;
}

void TfrmPellucor::showProgress(int percent) {
    FProgressBar->show();
    FProgressBar->setValue(percent);
    setStatusText(QString::asprintf("%d%%", FProgressBar->value()));
}

void TfrmPellucor::resetProgress() { FProgressBar->setValue(0); }

void TfrmPellucor::hideProgress() {
    FProgressBar->setValue(0);
    FProgressBar->hide();
    setStatusText(QString());
}

void TfrmPellucor::warnMissingFile(const std::string& /*path*/) {
    Dialogs::warning(this, Entry(lang::Message::FileMissing));
}

void TfrmPellucor::runEnded(const std::string& lastOutput) {
    // Every row carries its mark now. Failures are counted and their run's log is offered; the
    // converted files are offered as long as there are any.
    // A file from a damaged source counts apart: it converted, but not whole.
    const int converted = files_->countWithPicture(PicConverted);
    const int damaged = files_->countWithPicture(PicDamaged);
    const int failed = files_->countWithPicture(PicFailed);
    bool show = false;
    if (failed == 0 && damaged == 0) {
        show = Dialogs::askYesNo(this, Entry(lang::Message::ConversionFinished));
    } else {
        // The words follow the count of all files: "1 of 1 file", "1 of 2 files".
        const int files = converted + damaged + failed;
        const QString all = QString::number(files);
        const QString summary =
            damaged == 0 ? Entry(ForCount(files, lang::Message::ConversionSummary, lang::Message::ConversionSummaryOne),
                                 {QString::number(converted), all, QString::number(failed)})
                         : Entry(ForCount(files, lang::Message::DamagedSummary, lang::Message::DamagedSummaryOne),
                                 {QString::number(converted), all, QString::number(damaged), QString::number(failed)});
        const QString log = runLog_.join(QLatin1Char('\n'));
        if (converted + damaged == 0)
            Dialogs::warning(this, summary, log);
        else
            show = Dialogs::askYesNo(this, summary + QLatin1Char('\n') + Entry(lang::Message::ShowConvertedFiles), log);
    }
    if (!show || lastOutput.empty()) return;
    std::error_code ec;
    if (std::filesystem::exists(lastOutput, ec))
        platform::revealInFileManager(lastOutput);
    else
        platform::shellOpen(std::filesystem::path(lastOutput).parent_path().string());
}

// --- The component's events -------------------------------------------------------------------

// Each event goes to the mode whose job it is, not merely to the page shown: a job that End or
// Stop aborted still reports its end after the user may have changed modes.
void TfrmPellucor::VideoEditStart() {
    if (batch_->JobPending())
        batch_->VideoEditStart();
    else if (hotDir_->Busy())
        hotDir_->VideoEditStart();
}

void TfrmPellucor::VideoEditProgress(int percent) {
    if (batch_->JobPending())
        batch_->VideoEditProgress(percent);
    else if (hotDir_->Busy())
        hotDir_->VideoEditProgress(percent);
}

void TfrmPellucor::VideoEditError(int code, const std::string& text) {
    if (batch_->JobPending())
        batch_->VideoEditError(code, text);
    else if (hotDir_->Busy())
        hotDir_->VideoEditError(code, text);
    if (!batchRunning_) UpdateListActions();  // Convert waited for the end of an aborted job
}

void TfrmPellucor::VideoEditStop() {
    VideoEdit->Input_Clear_List();
    if (batch_->JobPending())
        batch_->VideoEditStop();
    else if (hotDir_->Busy())
        hotDir_->VideoEditStop();
    if (!batchRunning_) UpdateListActions();
}

}  // namespace pellucor::app
