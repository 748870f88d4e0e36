#include "conversion/BatchDriver.h"

#include "conversion/OutputName.h"
#include "engine/VideoEdit.h"
#include "settings/cdSettings.h"
#include "text/FileNameText.h"

#include <chrono>
#include <filesystem>

namespace pellucor::conversion {

BatchDriver::BatchDriver(Scheduler& scheduler, engine::VideoEdit& edit, TcdSettings& settings, BatchRows& rows,
                         BatchView& view)
    : scheduler_(scheduler),
      edit_(edit),
      settings_(settings),
      rows_(rows),
      view_(view),
      job_(JobLog::Memo, [this](const std::string& line) { view_.appendMemo(line); }) {}

BatchDriver::~BatchDriver() {
    if (timer_) scheduler_.stopTimer(timer_);
}

std::string BatchDriver::destinationOf(int row) {
    const std::string source = rows_.fullPath(row);
    return outputs_.claim(source, text::JoinPath(outputDir_, BuildOutputName(source, CurrentFormat(settings_))));
}

bool BatchDriver::Convert(const std::string& outputDir, int formatPage) {
    // One run at a time, whatever the caller's buttons say; and a job that Stop aborted reports
    // its end later without saying which job it was, so a new run waits for that end first.
    if (Running() || jobPending_) return false;
    outputDir_ = outputDir;
    outputs_.clear();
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
    if (converting_) return;
    std::string lastDestination;
    for (int row = 0; row < rows_.rowCount(); ++row) {
        lastDestination = destinationOf(row);
        if (rows_.taken(row)) continue;

        batchItem_ = row;
        rows_.setTaken(row, true);
        converting_ = job_.start(edit_, settings_, rows_.fullPath(row), lastDestination);
        jobPending_ = converting_;
        // No event will follow a job that never started: the row fails here and the next tick
        // goes on with the next one.
        if (!converting_) rows_.setPicture(row, PictureFailed);
        return;
    }

    // Every row carries its mark: the run is over.
    if (timer_) scheduler_.stopTimer(timer_);
    timer_ = 0;
    view_.appendMemo("Task End");
    view_.appendMemo("");
    view_.setRunning(false);
    view_.runEnded(lastDestination);
}

void BatchDriver::Stop() {
    edit_.Input_Clear_List();
    edit_.Stop();
    converting_ = false;
    enterIdle();
}

void BatchDriver::enterIdle() {
    if (timer_) scheduler_.stopTimer(timer_);
    timer_ = 0;
    view_.setRunning(false);
}

void BatchDriver::VideoEditStart() {
    if (converting_) job_.started();  // a job Stop aborted is no longer this run's to tell
    view_.resetProgress();
}

void BatchDriver::VideoEditProgress(int percent) { view_.showProgress(percent); }

void BatchDriver::VideoEditError(int /*code*/, const std::string& text) {
    jobPending_ = false;
    rows_.setPicture(batchItem_, PictureFailed);
    job_.failed(text);
    converting_ = false;
}

void BatchDriver::VideoEditStop() {
    jobPending_ = false;
    view_.hideProgress();
    converting_ = false;
    if (batchItem_ >= rows_.rowCount()) return;
    if (edit_.LastJobCompleted()) {
        for (const std::string& line : job_.closingLines(edit_.LastJobDamage())) view_.appendMemo(line);
        rows_.setPicture(batchItem_, PictureConverted);
    } else {
        // Stopped before the end: nothing was converted, and the engine removed the partial
        // output, so the row waits again instead of claiming success.
        rows_.setPicture(batchItem_, PictureWaiting);
    }
}

}  // namespace pellucor::conversion
