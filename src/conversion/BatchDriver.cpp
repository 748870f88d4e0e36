#include "conversion/BatchDriver.h"

#include "conversion/ConversionLog.h"

#include "conversion/OutputName.h"
#include "engine/VideoEdit.h"
#include "settings/cdSettings.h"
#include "text/FileNameText.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace pellucor::conversion {

BatchDriver::BatchDriver(Scheduler& scheduler, engine::VideoEdit& edit, TcdSettings& settings, BatchRows& rows,
                         BatchView& view)
    : scheduler_(scheduler),
      settings_(settings),
      rows_(rows),
      view_(view),
      slots_(scheduler, edit, *this, JobLog::Memo, [this](const std::vector<std::string>& lines) {
          for (const std::string& line : lines) view_.appendMemo(line);
      }) {}

BatchDriver::~BatchDriver() {
    if (timer_) scheduler_.stopTimer(timer_);
}

void BatchDriver::nameRows() {
    for (int row = static_cast<int>(destinations_.size()); row < rows_.rowCount(); ++row) {
        const std::string source = rows_.fullPath(row);
        destinations_.push_back(
            outputs_.claim(source, text::JoinPath(outputDir_, BuildOutputName(source, CurrentFormat(settings_)))));
    }
}

int BatchDriver::nextRow() const {
    for (int row = 0; row < rows_.rowCount(); ++row)
        if (!rows_.taken(row) && !slots_.converting(rows_.fullPath(row))) return row;
    return -1;
}

bool BatchDriver::converting() const {
    return std::any_of(slots_.all().begin(), slots_.all().end(),
                       [](const auto& slot) { return slot->busy() && !slot->abandoned(); });
}

bool BatchDriver::Convert(const std::string& outputDir, int formatPage, int jobs) {
    // One run at a time, whatever the caller's buttons say; and a job that Stop aborted reports
    // its end later without saying which job it was, so a new run waits for that end first.
    if (Running() || JobPending()) return false;
    outputDir_ = outputDir;
    outputs_.clear();
    destinations_.clear();
    slots_.setJobs(jobs);
    std::vector<std::string> sources;
    for (int row = 0; row < rows_.rowCount(); ++row) sources.push_back(rows_.fullPath(row));
    outputs_.reserveSources(sources);
    view_.setRunning(true);
    view_.storePresetSelections();
    view_.appendMemo("Task begin");
    for (int row = 0; row < rows_.rowCount(); ++row) rows_.resetRow(row);
    for (int row = 0; row < rows_.rowCount(); ++row) {
        std::error_code ec;
        const std::string path = rows_.fullPath(row);
        if (!std::filesystem::is_regular_file(path, ec)) {
            view_.warnMissingFile(path);
            enterIdle();
            return false;
        }
    }
    settings_.SavePath = outputDir_;
    settings_.PageIndex = formatPage;
    timer_ = scheduler_.startTimer(std::chrono::milliseconds(500), [this] { Tick(); });
    return true;
}

void BatchDriver::Tick() {
    // Rows added while the run goes on are named after those before them.
    nameRows();
    for (JobSlot* slot; (slot = slots_.idle()) != nullptr;) {
        const int row = nextRow();
        if (row < 0) break;
        rows_.setTaken(row, true);
        // No event will follow a job that never started: the row fails here and the loop goes
        // on with the next one.
        if (!slot->start(settings_, rows_.fullPath(row), destinations_[row], row)) rows_.setPicture(row, PictureFailed);
    }
    if (converting() || nextRow() >= 0) return;

    // Every row carries its mark: the run is over.
    if (timer_) scheduler_.stopTimer(timer_);
    timer_ = 0;
    view_.appendMemo("Task End");
    view_.appendMemo("");
    view_.setRunning(false);
    view_.runEnded(destinations_.empty() ? std::string() : destinations_.back());
}

void BatchDriver::Stop() {
    slots_.abandonAll();
    enterIdle();
}

void BatchDriver::enterIdle() {
    if (timer_) scheduler_.stopTimer(timer_);
    timer_ = 0;
    view_.setRunning(false);
}

void BatchDriver::jobStarted(JobSlot& slot) {
    if (!slot.abandoned()) slot.job.started();  // a job Stop aborted is no longer this run's to tell
    view_.resetProgress();
}

void BatchDriver::jobProgress(JobSlot& /*slot*/, int percent) { view_.showProgress(percent); }

void BatchDriver::jobFailed(JobSlot& slot, const std::string& text) {
    if (isRow(slot.item())) rows_.setPicture(slot.item(), PictureFailed);
    slot.job.failed(text);
    if (OnJobEnded) OnJobEnded();
}

void BatchDriver::jobStopped(JobSlot& slot) {
    view_.hideProgress();
    if (isRow(slot.item())) {
        if (slot.edit.LastJobCompleted()) {
            const engine::InputDamage damage = slot.edit.LastJobDamage();
            for (const std::string& line :
                 slot.job.closingLines(damage, slot.edit.LastJobPicture(), slot.edit.LastJobSound()))
                view_.appendMemo(line);
            if (damage.any())
                rows_.setDamaged(slot.item(), WarningLine(rows_.caption(slot.item()), damage));
            else
                rows_.setPicture(slot.item(), PictureConverted);
        } else {
            // Stopped before the end: nothing was converted, and the engine removed the partial
            // output, so the row waits again instead of claiming success.
            rows_.setPicture(slot.item(), PictureWaiting);
        }
    }
    if (OnJobEnded) OnJobEnded();
}

}  // namespace pellucor::conversion
