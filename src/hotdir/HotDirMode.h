#pragma once
// Hot Directories Mode without its window: Run checks the folders and starts watching, every
// complete file the monitor reports is converted into the mirrored output tree, in the order
// reported, and each conversion leaves its lines in the day's log file. A file starts as soon as
// it is reported complete and a slot is free (JobSlots: one at a time unless Run asks for more),
// and the next as soon as a conversion ends. The main window and `pellucor-cli watch` both drive
// this class, so they behave alike.
//
// Owns the processed-files table and the components of the jobs beyond the first; borrows the
// first component, the settings and the monitor from its owner. Threads: main thread only (the
// monitor delivers its files there, the components their events).
#include "conversion/JobEvents.h"
#include "conversion/JobSlots.h"
#include "conversion/OutputClaims.h"
#include "hotdir/TStringValues.h"
#include "lang/StringTable.h"
#include "platform/Scheduler.h"

#include <functional>
#include <memory>
#include <string>

namespace pellucor {
class TcdSettings;
namespace engine {
class VideoEdit;
}
}  // namespace pellucor

namespace pellucor::hotdir {

class DirectoryMonitor;

// The folders of the Hot Directory page.
struct HotDirFolders {
    std::string inDir;
    std::string outDir;
    std::string logDir;
    bool subDir = false;
};

// Each folder as conversion::FolderAsNamed finds it; Run and CheckFolders take the folders so.
HotDirFolders FoldersAsNamed(const HotDirFolders& folders);

// Why Run refused to start; each value is the string-table entry of its message.
enum class RunRefusal {
    None = 0,
    OutputInsideInput = static_cast<int>(lang::Message::OutputInsideInput),
    MissingInput = static_cast<int>(lang::Message::InputDirectoryMissing),
    MissingOutput = static_cast<int>(lang::Message::OutputDirectoryMissing),
    MissingLog = static_cast<int>(lang::Message::LogDirectoryMissing),
};

// Whether the folder `inner` is `outer` or lies inside it, after both are made absolute and
// canonical (symbolic links resolved, "." and ".." gone); a prefix must end at a separator.
bool IsSameOrInside(const std::string& inner, const std::string& outer);

// What the processed-files table says of a file. The table keeps texts, as it always has: ""
// waiting, "1" converted, "2" failed.
enum class FileState { Waiting = 0, Converted = 1, Failed = 2 };
std::string StateText(FileState state);
FileState StateOf(const std::string& value);

class HotDirMode : public conversion::JobEvents, private conversion::SlotEvents {
public:
    HotDirMode(Scheduler& scheduler, engine::VideoEdit& edit, TcdSettings& settings, DirectoryMonitor& monitor);
    ~HotDirMode();
    HotDirMode(const HotDirMode&) = delete;
    HotDirMode& operator=(const HotDirMode&) = delete;

    // Shown to the user as an error box in the window, on standard error by the command line:
    // a log line that could not be written, settings that could not be saved, a folder that
    // cannot be watched. Names in it are made visible (text::VisibleText).
    std::function<void(const std::string& text)> OnProblem;
    // Every line as it goes to the day's log file (the command line echoes them).
    std::function<void(const std::string& line)> OnLogLine;
    // After any conversion of the mode reported its end (the command line ends once End has
    // no job left).
    std::function<void()> OnJobEnded;
    // Makes the components of the jobs beyond the first (conversion::JobSlots::MakeComponent).
    void SetComponentMaker(std::function<std::unique_ptr<engine::VideoEdit>()> make) {
        slots_.MakeComponent = std::move(make);
    }
    // What the window shows of the conversions; converting needs none of them. A job started
    // for source; its progress in whole per cent; and how a file's conversion ended (Converted,
    // or Failed, also for a file refused before its job could start). A job that End stopped
    // has no end to tell.
    std::function<void(const std::string& source, const std::string& output)> OnJobStarted;
    std::function<void(const std::string& source, int percent)> OnJobProgress;
    std::function<void(const std::string& source, FileState state)> OnFileEnded;

    // The checks of Run in their order; RunRefusal::None when all pass.
    static RunRefusal CheckFolders(const HotDirFolders& folders);
    // Which files already in the watched tree a Run converts: always those the last stop left
    // unfinished (first); with AlsoWithoutOutput, every other complete one without an output too.
    enum class FilesThere { UnfinishedOnly, AlsoWithoutOutput };
    // Run: the checks, then the monitor, then the settings (stored and saved), then the files
    // already there. Returns the refusal without starting anything; a monitor that cannot start
    // throws (nothing saved). A failing save is reported through OnProblem and the mode runs all
    // the same. Up to `jobs` files convert at once (or conversion::JobSlots::kByEncoder).
    RunRefusal Run(const HotDirFolders& folders, int jobs = 1, FilesThere there = FilesThere::UnfinishedOnly);
    // End: the running jobs are asked to stop, the files accepted and not converted named in the
    // day log's stop record (Unfinished.h), the table emptied, the monitor stopped.
    void End();
    bool Running() const { return running_; }

    // The monitor's OnFileReady.
    void HotDirFileReady(const std::string& path);
    // Starts waiting files while slots are free; public so that tests and the window can drive it.
    void Tick();

    // The events of the owner's component while the mode is on.
    void VideoEditStart() override { slots_.first().VideoEditStart(); }
    void VideoEditProgress(int percent) override { slots_.first().VideoEditProgress(percent); }
    void VideoEditError(int code, const std::string& text) override { slots_.first().VideoEditError(code, text); }
    void VideoEditStop() override { slots_.first().VideoEditStop(); }

    const TStringValues& ProcessedFiles() const { return processed_; }
    bool Busy() const { return slots_.busy(); }
    // The output of the conversion on the owner's component (the last one there when none runs).
    const std::string& CurrentOutput() const { return slots_.first().job.output(); }

private:
    void jobStarted(conversion::JobSlot& slot) override;
    void jobProgress(conversion::JobSlot& slot, int percent) override;
    void jobFailed(conversion::JobSlot& slot, const std::string& text) override;
    void jobStopped(conversion::JobSlot& slot) override;

    // The folders into the settings (an empty text keeps the stored one), then saved.
    void SaveHotDirSettings(const HotDirFolders& folders);
    // The files of the tree from before this Run, handed to the monitor's completeness check.
    void takeUpFilesThere(FilesThere there);
    // A file of the watched tree (its folder watched, its extension converted) without an output.
    bool wantsConverting(const std::string& path) const;
    // The first waiting file that no running job converts; -1 when there is none.
    int nextFile() const;
    void startFile(conversion::JobSlot& slot, int index);
    void jobEnded();
    void log(const std::vector<std::string>& lines);  // one record of the day log
    void problem(const std::string& text);
    void setState(int index, FileState state) { processed_.SetValueAt(index, StateText(state)); }
    void ended(const std::string& source, FileState state) {
        if (OnFileEnded) OnFileEnded(source, state);
    }

    TcdSettings& settings_;
    DirectoryMonitor& monitor_;
    TStringValues processed_;
    conversion::OutputClaims outputs_;  // this session's outputs and their sources
    HotDirFolders folders_;
    bool running_ = false;
    conversion::JobSlots slots_;  // the files being converted and their day-log lines
};

}  // namespace pellucor::hotdir
