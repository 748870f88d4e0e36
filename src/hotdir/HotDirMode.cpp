#include "hotdir/HotDirMode.h"

#include "conversion/ConversionLog.h"
#include "conversion/OutputFolder.h"
#include "conversion/OutputName.h"
#include "engine/VideoEdit.h"
#include "hotdir/Unfinished.h"
#include "hotdir/uHotDir.h"
#include "platform/ContainedFile.h"
#include "settings/cdSettings.h"
#include "text/FileNameText.h"
#include "text/VisibleText.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iterator>

namespace pellucor::hotdir {

namespace fs = std::filesystem;

namespace {

constexpr const char* kConverted = ".avi";  // the extension filter of the files converted

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

std::string canonicalText(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) p = fs::absolute(path).lexically_normal();
    std::string text = p.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

bool IsSameOrInside(const std::string& inner, const std::string& outer) {
    if (inner.empty() || outer.empty()) return false;
    const std::string in = canonicalText(inner);
    const std::string out = canonicalText(outer);
    if (in == out) return true;
    return in.compare(0, out.size(), out) == 0 &&
           (out.back() == '/' || (in.size() > out.size() && in[out.size()] == '/'));
}

HotDirMode::HotDirMode(Scheduler& scheduler, engine::VideoEdit& edit, TcdSettings& settings, DirectoryMonitor& monitor)
    : settings_(settings),
      monitor_(monitor),
      slots_(scheduler, edit, *this, conversion::JobLog::DayLog,
             [this](const std::vector<std::string>& lines) { log(lines); }) {}

HotDirMode::~HotDirMode() {
    monitor_.OnFileReady = nullptr;
    monitor_.OnProblem = nullptr;
}

HotDirFolders FoldersAsNamed(const HotDirFolders& f) {
    return {conversion::FolderAsNamed(f.inDir), conversion::FolderAsNamed(f.outDir),
            conversion::FolderAsNamed(f.logDir), f.subDir};
}

RunRefusal HotDirMode::CheckFolders(const HotDirFolders& named) {
    const HotDirFolders f = FoldersAsNamed(named);
    if (!isDirectory(f.inDir)) return RunRefusal::MissingInput;
    if (!isDirectory(f.outDir)) return RunRefusal::MissingOutput;
    if (!isDirectory(f.logDir)) return RunRefusal::MissingLog;
    // An output inside the watched tree would feed the mode its own results.
    if (IsSameOrInside(f.outDir, f.inDir)) return RunRefusal::OutputInsideInput;
    return RunRefusal::None;
}

RunRefusal HotDirMode::Run(const HotDirFolders& named, int jobs, FilesThere there) {
    if (running_) return RunRefusal::None;
    const HotDirFolders folders = FoldersAsNamed(named);
    const RunRefusal refusal = CheckFolders(folders);
    if (refusal != RunRefusal::None) return refusal;
    slots_.setJobs(jobs);

    // A folder that cannot be watched goes into the day log like a failed file, and to the user.
    monitor_.OnProblem = [this](const std::string& text) {
        log({conversion::ErrorLine(text)});
        problem(text);
    };
    monitor_.Start(folders.inDir, kConverted, folders.subDir,
                   [this](const std::string& path) { HotDirFileReady(path); });
    folders_ = folders;
    running_ = true;
    SaveHotDirSettings(folders);
    // Allowed, as it always was, but whoever may drop files to be converted may then also put
    // things where the day log goes.
    if (IsSameOrInside(folders.logDir, folders.inDir))
        problem("The log folder " + folders.logDir + " is inside the watched folder " + folders.inDir +
                ": anyone who can put files there can also tamper with the day log. A log folder of its own is safer.");
    takeUpFilesThere(there);
    return RunRefusal::None;
}

bool HotDirMode::wantsConverting(const std::string& path) const {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || !text::PassesExtensionFilter(path, kConverted)) return false;
    const std::string folder = text::AddTrailingSlash(folders_.inDir);
    if (path.compare(0, folder.size(), folder) != 0) return false;
    if (!folders_.subDir && path.find('/', folder.size()) != std::string::npos) return false;
    return !fs::exists(conversion::MirroredOutput(path, folders_.inDir, folders_.outDir, CurrentFormat(settings_)), ec);
}

void HotDirMode::takeUpFilesThere(FilesThere there) {
    const std::string now = conversion::LongTimeText(std::time(nullptr));
    const std::vector<std::string> stopped = LastUnfinished(folders_.logDir);
    std::vector<std::string> files;
    std::copy_if(stopped.begin(), stopped.end(), std::back_inserter(files),
                 [this](const std::string& path) { return wantsConverting(path); });
    if (!stopped.empty()) log({ResumeLine(files.size(), now)});
    if (there == FilesThere::AlsoWithoutOutput) {
        // Like the farm's watcher, which queues what arrived while nobody watched.
        const std::size_t unfinished = files.size();
        std::error_code ec;
        for (fs::recursive_directory_iterator it(folders_.inDir, fs::directory_options::skip_permission_denied, ec),
             end;
             !ec && it != end; it.increment(ec)) {
            if (!folders_.subDir) it.disable_recursion_pending();
            const std::string path = it->path().string();
            if (wantsConverting(path) && std::find(files.begin(), files.end(), path) == files.end())
                files.push_back(path);
        }
        std::sort(files.begin() + static_cast<std::ptrdiff_t>(unfinished), files.end());
        log({FoundLine(files.size() - unfinished, folders_.inDir)});
    }
    monitor_.AddFiles(files);
}

void HotDirMode::SaveHotDirSettings(const HotDirFolders& folders) {
    if (!folders.inDir.empty()) settings_.Indir = folders.inDir;
    if (!folders.outDir.empty()) settings_.OutDir = folders.outDir;
    if (!folders.logDir.empty()) settings_.LogDir = folders.logDir;
    settings_.SubDir = folders.subDir;
    try {
        settings_.SaveSettings();
    } catch (const std::exception& e) {
        // The monitor already runs: say what failed and keep running, rather than leave a
        // watching monitor behind an idle page.
        problem(e.what());
    }
}

void HotDirMode::End() {
    if (running_) {
        // Every file accepted and not converted, once, in the order it came.
        std::vector<std::string> unfinished;
        for (int i = 0; i < processed_.Count(); ++i)
            if (StateOf(processed_.ValueAt(i)) == FileState::Waiting &&
                std::find(unfinished.begin(), unfinished.end(), processed_.NameAt(i)) == unfinished.end())
                unfinished.push_back(processed_.NameAt(i));
        if (!unfinished.empty()) log(StopRecord(unfinished, conversion::LongTimeText(std::time(nullptr))));
    }
    slots_.abandonAll();
    processed_.Clear();
    outputs_.clear();
    monitor_.Stop();
    running_ = false;
}

void HotDirMode::HotDirFileReady(const std::string& path) {
    processed_.Add(path, "");
    Tick();
}

void HotDirMode::problem(const std::string& text) {
    // Folder and file names in the text may be strangers': shown, never obeyed.
    if (OnProblem) OnProblem(text::VisibleText(text));
}

void HotDirMode::log(const std::vector<std::string>& lines) {
    // A vanished log folder must not stall the conversions; the user hears of it.
    const std::string why = conversion::LogAndTell(lines, settings_.LogDir, OnLogLine);
    if (!why.empty() && OnProblem) OnProblem(why);
}

int HotDirMode::nextFile() const {
    // A file written again while it converts waits for that job: one output is never written by
    // two jobs at once.
    for (int i = 0; i < processed_.Count(); ++i)
        if (StateOf(processed_.ValueAt(i)) == FileState::Waiting && !slots_.converting(processed_.NameAt(i))) return i;
    return -1;
}

void HotDirMode::Tick() {
    if (!running_) return;
    for (conversion::JobSlot* slot; (slot = slots_.idle()) != nullptr;) {
        const int next = nextFile();
        if (next < 0) return;
        startFile(*slot, next);
    }
}

void HotDirMode::startFile(conversion::JobSlot& slot, int index) {
    const std::string input = processed_.NameAt(index);
    slot.itemsBefore = processed_.Count();
    const std::string output = outputs_.claim(
        input, conversion::MirroredOutput(input, settings_.Indir, folders_.outDir, CurrentFormat(settings_)));
    // Strangers may drop links to files they must not get: only what lies inside the watched
    // folder, with every link resolved, is read, and then exactly the file that was checked.
    std::string why;
    const std::optional<platform::CheckedFile> checked = platform::resolveInside(input, folders_.inDir, why);
    if (!checked) {
        setState(index, FileState::Failed);
        slot.job.refuse("'" + input + "' is not converted: " + why);
        ended(input, FileState::Failed);
        return;
    }
    if (!slot.start(settings_, input, output, index, &*checked)) {
        setState(index, FileState::Failed);  // no event follows a job never started
        ended(input, FileState::Failed);
    } else if (OnJobStarted) {
        OnJobStarted(input, output);
    }
}

void HotDirMode::jobStarted(conversion::JobSlot& slot) {
    if (!slot.abandoned()) slot.job.started();
}

void HotDirMode::jobProgress(conversion::JobSlot& slot, int percent) {
    if (!slot.abandoned() && OnJobProgress) OnJobProgress(slot.job.source(), percent);
}

void HotDirMode::jobFailed(conversion::JobSlot& slot, const std::string& text) {
    const bool mine = !slot.abandoned();
    const std::string source = slot.job.source();
    if (mine) setState(slot.item(), FileState::Failed);
    slot.job.failed(text);
    if (mine) ended(source, FileState::Failed);
    jobEnded();
}

void HotDirMode::jobStopped(conversion::JobSlot& slot) {
    // A job stopped by End wrote nothing more; End has emptied the table already.
    if (!slot.abandoned() && slot.edit.LastJobCompleted()) {
        // Reports of this file that arrived while it was converting mean it was written again:
        // they stay waiting and are converted in turn. Earlier reports were covered by this job,
        // and each is closed (the first with the lines held while other files converted).
        std::vector<std::string> lines;
        const int limit = std::min(slot.itemsBefore, processed_.Count());
        for (int i = 0; i < limit; ++i) {
            if (processed_.NameAt(i) != slot.job.source()) continue;
            setState(i, FileState::Converted);
            const std::vector<std::string> closing =
                slot.job.closingLines(slot.edit.LastJobDamage(), slot.edit.LastJobPicture(), slot.edit.LastJobSound());
            lines.insert(lines.end(), closing.begin(), closing.end());
        }
        log(lines);
        ended(slot.job.source(), FileState::Converted);
    }
    slot.job.release();
    jobEnded();
}

void HotDirMode::jobEnded() {
    // The next file starts at once, not on a beat.
    Tick();
    if (OnJobEnded) OnJobEnded();
}

std::string StateText(FileState state) {
    static_assert(static_cast<int>(FileState::Failed) == 2, "the table's texts are the states' numbers");
    return state == FileState::Waiting ? std::string() : std::to_string(static_cast<int>(state));
}

FileState StateOf(const std::string& value) {
    return value == "1" ? FileState::Converted : value == "2" ? FileState::Failed : FileState::Waiting;
}

}  // namespace pellucor::hotdir
