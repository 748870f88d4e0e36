// pellucor-cli convert: converts files through the same job builder, batch driver and component
// as the window, several at once (--jobs), printing the memo lines.
#include "app/cli/ConvertVerb.h"
#include "text/FileNameText.h"

#include "app/cli/Cli.h"
#include "app/cli/FormatOptions.h"
#include "app/cli/Headless.h"
#include "app/cli/JobsOption.h"
#include "app/cli/VerbOptions.h"

#include "app/QtScheduler.h"
#include "conversion/JobEvents.h"
#include "conversion/BatchDriver.h"
#include "conversion/OutputClaims.h"
#include "conversion/OutputFolder.h"
#include "conversion/OutputName.h"
#include "conversion/PictureText.h"
#include "conversion/SoundText.h"
#include "conversion/StartJob.h"
#include "conversion/TimeLeft.h"
#include "engine/JobPreview.h"
#include "engine/VideoEdit.h"
#include "platform/Terminal.h"
#include "platform/TerminationSignals.h"
#include "settings/OutputFormats.h"
#include "settings/SettingsModule.h"
#include "settings/cdSettings.h"
#include "text/VisibleText.h"

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

namespace pellucor::cli {

namespace {

struct ArgRows : conversion::BatchRows {
    struct Row {
        std::string path;
        bool taken = false;
        conversion::RowPicture picture = conversion::PictureWaiting;
    };
    std::vector<Row> rows;
    int rowCount() const override { return static_cast<int>(rows.size()); }
    std::string fullPath(int r) const override { return rows[r].path; }
    std::string caption(int r) const override { return conversion::FileNameOf(rows[r].path); }
    bool taken(int r) const override { return rows[r].taken; }
    void setTaken(int r, bool t) override { rows[r].taken = t; }
    void setPicture(int r, conversion::RowPicture p) override { rows[r].picture = p; }
    void resetRow(int r) override { rows[r].taken = false, rows[r].picture = conversion::PictureWaiting; }
};

struct PrintView : conversion::BatchView {
    using Clock = std::chrono::steady_clock;
    // A job on the progress line: its output, when it was first seen going, how far it got.
    struct Shown {
        std::string output;
        Clock::time_point started;
        engine::JobProgress progress;
    };
    std::ostream& out;
    std::ostream& err;
    bool terminal = platform::StandardErrorIsTerminal();
    bool progressShown = false;
    Clock::time_point drawn;  // when the progress line was last drawn
    std::map<const engine::VideoEdit*, Shown> jobs;
    PrintView(std::ostream& o, std::ostream& e) : out(o), err(e) {}

    void clearProgressLine() {
        if (progressShown) err << "\r\033[K" << std::flush;
        progressShown = false;
    }
    void setRunning(bool) override {}
    void storePresetSelections() override {}
    void appendMemo(const std::string& line) override {
        clearProgressLine();
        out << line << std::endl;
    }
    void showProgress(int) override {}
    // On a terminal: each running job's file and per cent, and for a job alone its speed and the
    // time left, redrawn at most ten times a second. Elsewhere (a log, a pipe) only the memo lines.
    void showDetail(const engine::VideoEdit& edit, const engine::JobProgress& p) {
        if (!terminal) return;
        const auto now = Clock::now();
        Shown& shown = jobs[&edit];
        if (shown.output != edit.Output_File_Name) shown = {edit.Output_File_Name, now, {}};
        shown.progress = p;
        if (progressShown && p.percent < 100 && now - drawn < std::chrono::milliseconds(100)) return;
        drawn = now;
        std::vector<const Shown*> running;
        for (const auto& [component, job] : jobs)
            if (component->IsRunning()) running.push_back(&job);
        std::string line;
        for (const Shown* job : running)
            line += (line.empty() ? "" : "   ") + (running.size() == 1 ? detailText(*job, now) : percentText(*job));
        err << "\r\033[K" << line << std::flush;
        progressShown = true;
    }
    static std::string percentText(const Shown& job) {
        return text::VisibleText(conversion::FileNameOf(job.output)) + "  " + std::to_string(job.progress.percent) +
               "%";
    }
    static std::string detailText(const Shown& job, Clock::time_point now) {
        const engine::JobProgress& p = job.progress;
        const double elapsed = std::chrono::duration<double>(now - job.started).count();
        std::ostringstream line;
        line << percentText(job);
        if (elapsed > 0.2 && p.secondsDone > 0) {
            if (p.frameRate > 0) line << "  " << std::lround(p.secondsDone * p.frameRate / elapsed) << " fps";
            char speed[32];
            std::snprintf(speed, sizeof speed, "%.1fx realtime", p.secondsDone / elapsed);
            line << "  " << speed;
            if (p.secondsTotal > p.secondsDone)
                if (const auto left = conversion::SecondsLeft(p.secondsDone / p.secondsTotal, elapsed))
                    line << "  " << conversion::ClockText(*left) << " left";
        }
        return line.str();
    }
    void resetProgress() override {}
    void hideProgress() override { clearProgressLine(); }
    void warnMissingFile(const std::string& path) override {
        err << "pellucor-cli: no such file: " << text::VisibleText(path) << std::endl;
    }
    void runEnded(const std::string&) override { QCoreApplication::quit(); }
};

// A component that takes a job's settings but starts nothing: what --dry-run describes.
struct SettingsOnly : engine::VideoEdit {
    using engine::VideoEdit::VideoEdit;
    void Start() override {}
};

// --dry-run: for each file, its output name and what the profile makes of it, nothing converted.
int describeRun(const ArgRows& rows, const std::string& output, const TcdSettings& run, app::QtScheduler& scheduler,
                std::ostream& out, std::ostream& err) {
    conversion::OutputClaims claims;
    std::vector<std::string> sources;
    for (const auto& row : rows.rows) sources.push_back(row.path);
    claims.reserveSources(sources);
    int failures = 0;
    for (const auto& row : rows.rows) {
        const std::string destination =
            claims.claim(row.path, text::JoinPath(output, conversion::BuildOutputName(row.path, CurrentFormat(run))));
        out << text::VisibleText(row.path) << " -> " << text::VisibleText(destination) << "\n";
        SettingsOnly edit(scheduler);
        try {
            // The job is built for a name in the temporary folder, which exists: building it for
            // the real destination would make the destination's folder.
            conversion::StartJob(
                edit, run, row.path,
                (std::filesystem::temp_directory_path() / conversion::FileNameOf(destination)).string());
            engine::PictureSteps picture;
            std::vector<engine::SoundTrack> sound;
            out << "  " << engine::DescribeJob(edit.CurrentJobRequest(), row.path, &picture, &sound) << "\n";
            const std::string name = conversion::FileNameOf(row.path);
            if (const std::string line = conversion::PictureLine(name, picture); !line.empty())
                out << "  " << line << "\n";
            for (const std::string& line : conversion::SoundLines(name, sound, true)) out << "  " << line << "\n";
        } catch (const std::exception& e) {
            ++failures;
            err << "pellucor-cli: " << text::VisibleText(row.path) << ": " << text::VisibleText(e.what()) << "\n";
        }
    }
    return failures == 0 ? kExitOk : kExitFailed;
}

}  // namespace

int runConvertVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // This run's profile: a copy of the stored settings, changed by the options and never saved.
    TcdSettings run;
    run.Assign(*AppSettings);
    run.AutoLoad = false;
    run.RegistryKey.clear();

    VerbOptions options("convert");
    FormatOptions format(options);
    const auto& outputOption =
        options.value("output", "DIR", "the folder the outputs go to; made when missing", "the stored output folder");
    const auto& dryRunOption = options.flag("dry-run", "say for each file what would be written, and convert nothing");
    const auto& twoPassOption = options.flag(
        "two-pass", "encode H.264 and H.265 at the profile's average bit rate in two passes, which hit the "
                    "size asked better (MP4 and MOV; a constant-quality preset has no size to hit)");
    const JobsOption jobsOption(options);
    options.helpEnd("exit status: 0 every file converted whole; 1 a file failed, or the run was stopped; 2 a usage "
                    "error; 3 every file converted, but some from a damaged source, as far as it could be read (its "
                    "[Warning] line says what is missing)");
    if (const std::optional<int> exit = options.parse(args, out, err)) return *exit;
    if (!format.read(options, err)) return kExitUsage;
    const std::optional<int> jobs = jobsOption.read(options, err);
    if (!jobs) return kExitUsage;
    const bool outputGiven = options.isSet(outputOption), dryRun = options.isSet(dryRunOption);
    const std::string output = outputGiven ? options.text(outputOption) : run.SavePath;
    if (outputGiven) {
        // A file's name where a folder is meant: an existing file, or a name a format writes.
        std::error_code ec;
        if (std::filesystem::exists(output, ec) && !std::filesystem::is_directory(output, ec))
            return options.usageError("--output takes a folder; " + output + " is a file", err);
        if (!std::filesystem::exists(output, ec) && FormatOfExtension(text::LowerExtensionOf(output)))
            return options.usageError("--output takes a folder; " + output + " names a file", err);
    }
    ArgRows rows;
    for (const std::string& path : options.positional()) rows.rows.push_back({path});
    if (rows.rows.empty()) return options.usageError("no files to convert", err);
    if (!format.applyTo(run, err)) return kExitUsage;
    if (options.isSet(twoPassOption))
        for (OutputFormat f : kOutputFormats)
            if (const auto& standard = Traits(f).standard; standard && standard->rate && standard->rate->twoPass)
                run.*standard->rate->twoPass = true;
    for (const auto& row : rows.rows) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(row.path, ec)) {
            err << "pellucor-cli: no such file: " << text::VisibleText(row.path) << std::endl;
            return kExitUsage;
        }
    }

    Headless headless;
    if (dryRun) return describeRun(rows, output, run, headless.scheduler, out, err);
    // The default folder (documents/Tamrix free Pellucor) does not exist before the first run.
    if (!outputGiven && conversion::MakeFolder(output).state == conversion::FolderState::Made)
        err << "pellucor-cli: made the output folder " << text::VisibleText(output) << std::endl;
    app::QtScheduler& scheduler = headless.scheduler;
    PrintView view(out, err);
    conversion::BatchDriver driver(scheduler, headless.edit, run, rows, view);
    // Every component's job is drawn on the progress line.
    const auto drawn = [&view](engine::VideoEdit& edit) {
        edit.OnProgressDetail = [&view, &edit](const engine::JobProgress& p) { view.showDetail(edit, p); };
    };
    drawn(headless.edit);
    driver.SetComponentMaker([&] {
        std::unique_ptr<engine::VideoEdit> made = headless.makeComponent();
        drawn(*made);
        return made;
    });
    conversion::RouteJobEvents(headless.edit, driver);

    bool interrupted = false;
    driver.OnJobEnded = [&] {
        if (interrupted) {
            // Every stopped job has removed its partial output once it has said it ended.
            if (!driver.JobPending()) QCoreApplication::quit();
            return;
        }
        // The next file starts as soon as one ends, rather than on the window's 500 ms beat.
        scheduler.postToMain([&] {
            if (driver.Running()) driver.Tick();
        });
    };
    platform::TerminationSignals termination([&](int) {
        interrupted = true;
        driver.Stop();
        if (!driver.JobPending()) QCoreApplication::quit();
    });

    if (!driver.Convert(output, run.PageIndex, *jobs)) return kExitUsage;
    driver.Tick();
    headless.exec();
    view.clearProgressLine();

    int converted = 0, damaged = 0;
    for (const auto& r : rows.rows) {
        converted += r.picture == conversion::PictureConverted;
        damaged += r.picture == conversion::PictureDamaged;
    }
    if (interrupted) err << "pellucor-cli: stopped\n";
    if (interrupted || converted + damaged < rows.rowCount()) return kExitFailed;
    return damaged > 0 ? kExitDamaged : kExitOk;
}

}  // namespace pellucor::cli
