#pragma once
// The batch run: converts the rows of the file list into one folder, in their order.
//
// A 500 ms timer starts the next rows whenever a slot is free (JobSlots: the window converts one
// row at a time, `pellucor-cli convert --jobs N` up to N); each job is run by its slot's
// JobRunner, and the component's events (forwarded by the window while it is in batch mode)
// mark the row converted or failed and write the memo lines. Every row is named before a job
// starts, in the order of the rows, so the names do not depend on which job ends first; a row
// whose file a running job converts (the same file listed twice, so one output) waits for it. The window
// stays thin: it shows what the driver tells its BatchView and lends it the rows through BatchRows.
//
// Threads: everything here runs on the main thread (the component delivers its events there).
#include "conversion/JobEvents.h"
#include "conversion/JobSlots.h"
#include "conversion/OutputClaims.h"
#include "platform/Scheduler.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pellucor {
class TcdSettings;
namespace engine {
class VideoEdit;
}
}  // namespace pellucor

namespace pellucor::conversion {

// Row pictures, as the file list draws them. A damaged source converted as far as it could be
// read is not counted as converted whole: it has a mark of its own.
enum RowPicture { PictureWaiting = 0, PictureFailed = 1, PictureConverted = 2, PictureDamaged = 5 };

// The rows of the file list, in the order shown. Row indices stay valid during a run: the window
// keeps removal, clearing and sorting off while the driver is running.
class BatchRows {
public:
    virtual ~BatchRows() = default;
    virtual int rowCount() const = 0;
    virtual std::string fullPath(int row) const = 0;
    virtual std::string caption(int row) const = 0;
    virtual bool taken(int row) const = 0;
    virtual void setTaken(int row, bool taken) = 0;
    virtual void setPicture(int row, RowPicture picture) = 0;
    // The row's file converted, from a damaged source: warning is the log's warning line, which a
    // list shows with the row.
    virtual void setDamaged(int row, const std::string& /*warning*/) { setPicture(row, PictureDamaged); }
    // Clears the row's status text and taken mark and shows it as waiting.
    virtual void resetRow(int row) = 0;
};

// What the window shows of a run and the questions it asks.
class BatchView {
public:
    virtual ~BatchView() = default;
    virtual void setRunning(bool running) = 0;  // buttons, menus, cursor, run controls
    virtual void storePresetSelections() = 0;   // the six lists' selections into the settings
    virtual void appendMemo(const std::string& line) = 0;
    virtual void showProgress(int percent) = 0;  // bar shown at percent, panel "percent%"
    virtual void resetProgress() = 0;            // bar at 0, kept as it is otherwise
    virtual void hideProgress() = 0;             // bar at 0 and hidden, panel empty
    virtual void warnMissingFile(const std::string& path) = 0;
    // The run ended: the window asks whether to show lastOutput in the file manager.
    virtual void runEnded(const std::string& lastOutput) = 0;
};

class BatchDriver : public JobEvents, private SlotEvents {
public:
    // edit: the owner's component, whose events the owner forwards here (JobEvents).
    BatchDriver(Scheduler& scheduler, engine::VideoEdit& edit, TcdSettings& settings, BatchRows& rows, BatchView& view);
    ~BatchDriver();
    BatchDriver(const BatchDriver&) = delete;
    BatchDriver& operator=(const BatchDriver&) = delete;

    // After any job of the driver reported its end (the command line starts the next at once,
    // or ends once a stopped run has no job left).
    std::function<void()> OnJobEnded;
    // Makes the components of the jobs beyond the first (JobSlots::MakeComponent).
    void SetComponentMaker(std::function<std::unique_ptr<engine::VideoEdit>()> make) {
        slots_.MakeComponent = std::move(make);
    }

    // Convert, once the user has chosen outputDir: enters the running state, checks that every
    // listed file exists and starts the timer; up to `jobs` rows convert at once (or
    // JobSlots::kByEncoder). Returns false (and leaves everything idle, the settings untouched)
    // when a file is missing, and does nothing while a run goes on or a job Stop aborted has not
    // reported its end yet.
    bool Convert(const std::string& outputDir, int formatPage, int jobs = 1);
    // Stop: the running jobs are asked to end and the run goes idle.
    void Stop();
    bool Running() const { return timer_ != 0 || converting(); }
    // A job this driver started has not reported its end yet (also after Stop, until the
    // component's stop event): the component's events are this driver's.
    bool JobPending() const { return slots_.busy(); }

    // The events of the owner's component while the window is in batch mode.
    void VideoEditStart() override { slots_.first().VideoEditStart(); }
    void VideoEditProgress(int percent) override { slots_.first().VideoEditProgress(percent); }
    void VideoEditError(int code, const std::string& text) override { slots_.first().VideoEditError(code, text); }
    void VideoEditStop() override { slots_.first().VideoEditStop(); }

    // One timer tick; public so that a window test can drive a run without waiting.
    void Tick();

private:
    void jobStarted(JobSlot& slot) override;
    void jobProgress(JobSlot& slot, int percent) override;
    void jobFailed(JobSlot& slot, const std::string& text) override;
    void jobStopped(JobSlot& slot) override;

    void enterIdle();
    bool converting() const;  // a job of this run has not ended (Stop lets them go)
    // Names the rows not named yet: each after its file, numbered when another file of this run
    // has the name.
    void nameRows();
    int nextRow() const;  // the first row not taken whose file no running job converts; -1 if none
    bool isRow(int row) const { return row >= 0 && row < rows_.rowCount(); }

    Scheduler& scheduler_;
    TcdSettings& settings_;
    BatchRows& rows_;
    BatchView& view_;
    Scheduler::TimerId timer_ = 0;
    std::string outputDir_;                  // FOutputDir
    std::vector<std::string> destinations_;  // each row's output, in row order
    OutputClaims outputs_;
    JobSlots slots_;  // the rows' jobs and their memo lines
};

}  // namespace pellucor::conversion
