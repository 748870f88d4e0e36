#include "hotdir/HotDirMode.h"

#include "conversion/ConversionLog.h"
#include "conversion/OutputName.h"
#include "engine/VideoEdit.h"
#include "hotdir/uHotDir.h"
#include "platform/ContainedFile.h"
#include "settings/cdSettings.h"
#include "text/VisibleText.h"

#include <chrono>
#include <exception>
#include <filesystem>

namespace pellucor::hotdir {

namespace fs = std::filesystem;

namespace {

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
    : scheduler_(scheduler),
      edit_(edit),
      settings_(settings),
      monitor_(monitor),
      job_(conversion::JobLog::DayLog, [this](const std::string& line) { log(line); }) {}

HotDirMode::~HotDirMode() {
    stopTimer();
    monitor_.OnFileReady = nullptr;
    monitor_.OnProblem = nullptr;
}

RunRefusal HotDirMode::CheckFolders(const HotDirFolders& f) {
    if (!isDirectory(f.inDir)) return RunRefusal::MissingInput;
    if (!isDirectory(f.outDir)) return RunRefusal::MissingOutput;
    if (!isDirectory(f.logDir)) return RunRefusal::MissingLog;
    // An output inside the watched tree would feed the mode its own results.
    if (IsSameOrInside(f.outDir, f.inDir)) return RunRefusal::OutputInsideInput;
    return RunRefusal::None;
}

RunRefusal HotDirMode::Run(const HotDirFolders& folders) {
    if (running_) return RunRefusal::None;
    const RunRefusal refusal = CheckFolders(folders);
    if (refusal != RunRefusal::None) return refusal;

    // A folder that cannot be watched goes into the day log like a failed file, and to the user.
    monitor_.OnProblem = [this](const std::string& text) {
        log(conversion::ErrorLine(text));
        problem(text);
    };
    monitor_.Start(folders.inDir, ".avi", folders.subDir, [this](const std::string& path) { HotDirFileReady(path); });
    folders_ = folders;
    running_ = true;
    SaveHotDirSettings(folders);
    // Allowed, as it always was, but whoever may drop files to be converted may then also put
    // things where the day log goes.
    if (IsSameOrInside(folders.logDir, folders.inDir))
        problem("The log folder " + folders.logDir + " is inside the watched folder " + folders.inDir +
                ": anyone who can put files there can also tamper with the day log. A log folder of its own is safer.");
    return RunRefusal::None;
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
    edit_.Input_Clear_List();
    edit_.Stop();
    stopTimer();
    processed_.Clear();
    outputs_.clear();
    monitor_.Stop();
    running_ = false;
}

void HotDirMode::HotDirFileReady(const std::string& path) {
    processed_.Add(path, "");
    if (!timer_) timer_ = scheduler_.startTimer(std::chrono::milliseconds(500), [this] { Tick(); });
}

void HotDirMode::stopTimer() {
    if (timer_) scheduler_.stopTimer(timer_);
    timer_ = 0;
}

void HotDirMode::problem(const std::string& text) {
    // Folder and file names in the text may be strangers': shown, never obeyed.
    if (OnProblem) OnProblem(text::VisibleText(text));
}

void HotDirMode::log(const std::string& line) {
    if (OnLogLine) OnLogLine(line);
    // A vanished log folder must not stall the conversions; the user hears of it.
    const std::string why = conversion::AppendToDayLog(line, settings_.LogDir);
    if (!why.empty() && OnProblem) OnProblem(why);
}

void HotDirMode::Tick() {
    if (busy_) return;
    int next = -1;
    for (int i = 0; i < processed_.Count(); ++i) {
        if (StateOf(processed_.ValueAt(i)) == FileState::Waiting) {
            next = i;
            break;
        }
    }
    if (next < 0) {
        if (processed_.Count() == 0) stopTimer();
        return;
    }

    const std::string input = processed_.NameAt(next);
    currentIndex_ = next;
    reportsBeforeJob_ = processed_.Count();
    const std::string output = outputs_.claim(
        input, conversion::MirroredOutput(input, settings_.Indir, folders_.outDir, CurrentFormat(settings_)));
    // Strangers may drop links to files they must not get: only what lies inside the watched
    // folder, with every link resolved, is read, and then exactly the file that was checked.
    std::string why;
    const std::optional<platform::CheckedFile> checked = platform::resolveInside(input, folders_.inDir, why);
    if (!checked) {
        setState(currentIndex_, FileState::Failed);
        job_.refuse("'" + input + "' is not converted: " + why);
        ended(input, FileState::Failed);
        return;
    }
    busy_ = job_.start(edit_, settings_, input, output, &*checked);
    if (!busy_) {
        setState(currentIndex_, FileState::Failed);  // no event follows a job never started
        ended(input, FileState::Failed);
    } else if (OnJobStarted) {
        OnJobStarted(input, output);
    }
}

void HotDirMode::VideoEditStart() {
    if (running_ && busy_) job_.started();
}

void HotDirMode::VideoEditProgress(int percent) {
    if (running_ && busy_ && OnJobProgress) OnJobProgress(job_.source(), percent);
}

void HotDirMode::VideoEditError(int /*code*/, const std::string& text) {
    setState(currentIndex_, FileState::Failed);
    busy_ = false;
    job_.failed(text);
    if (running_) ended(job_.source(), FileState::Failed);
}

void HotDirMode::VideoEditStop() {
    busy_ = false;
    // A job stopped by End wrote nothing; End has emptied the table already.
    if (!edit_.LastJobCompleted()) return;
    // Reports of this file that arrived while it was converting mean it was written again:
    // they stay waiting and are converted in turn. Earlier reports were covered by this job.
    const std::vector<std::string> closing = job_.closingLines(edit_.LastJobDamage());
    const int limit = std::min(reportsBeforeJob_, processed_.Count());
    for (int i = 0; i < limit; ++i) {
        if (processed_.NameAt(i) != job_.source()) continue;
        setState(i, FileState::Converted);
        for (const std::string& line : closing) log(line);
    }
    if (running_) ended(job_.source(), FileState::Converted);
}

std::string StateText(FileState state) {
    static_assert(static_cast<int>(FileState::Failed) == 2, "the table's texts are the states' numbers");
    return state == FileState::Waiting ? std::string() : std::to_string(static_cast<int>(state));
}

FileState StateOf(const std::string& value) {
    return value == "1" ? FileState::Converted : value == "2" ? FileState::Failed : FileState::Waiting;
}

}  // namespace pellucor::hotdir
