// pellucor-cli watch: Hot Directories Mode for servers, through the same HotDirMode as the
// window's page.
#include "app/cli/WatchVerb.h"

#include "app/QtScheduler.h"
#include "app/cli/Cli.h"
#include "app/cli/FormatOptions.h"
#include "app/cli/Headless.h"
#include "engine/VideoEdit.h"
#include "farm/JobQueue.h"
#include "farm/QueueWatcher.h"
#include "farm/RedisConnection.h"
#include "hotdir/HotDirMode.h"
#include "hotdir/MonitorHub.h"
#include "hotdir/uHotDir.h"
#include "lang/FindLanguageFile.h"
#include "lang/StringTable.h"
#include "platform/TerminationSignals.h"
#include "settings/cdSettings.h"
#include "text/VisibleText.h"

#include <QCoreApplication>

#include <exception>
#include <optional>

namespace pellucor::cli {

namespace {

int usage(std::ostream& err) {
    err << "usage: pellucor-cli watch --in DIR --out DIR --log DIR [--subdir] "
           "[--format mpeg|mp4|wmv|flv|mov|mp3] [--preset N] [--queue redis://HOST[:PORT]/NAME]\n";
    return kExitUsage;
}

// With --queue: the complete files become jobs for the farm's workers instead of conversions.
int runQueueWatcher(const hotdir::HotDirFolders& folders, const farm::QueueAddress& address, std::ostream& out,
                    std::ostream& err) {
    Headless headless;
    hotdir::MonitorHub hub(headless.scheduler);
    hotdir::DirectoryMonitor monitor(hub);
    farm::RedisConnection redis(address);
    farm::JobQueue queue(redis);
    farm::QueueWatcher watcher(headless.scheduler, monitor, *AppSettings, queue);
    watcher.OnProblem = [&](const std::string& text) { err << "pellucor-cli: " << text << std::endl; };
    watcher.OnLogLine = [&](const std::string& line) { out << line << std::endl; };
    const platform::TerminationSignals termination([&](int) { QCoreApplication::quit(); });
    try {
        if (watcher.Run(folders) != hotdir::RunRefusal::None) return kExitUsage;
    } catch (const std::exception& e) {
        err << "pellucor-cli: cannot watch " << text::VisibleText(folders.inDir) << ": " << e.what() << "\n";
        return kExitFailed;
    }
    err << "pellucor-cli: watching " << text::VisibleText(folders.inDir) << " for " << address.text()
        << " (Ctrl+C ends)" << std::endl;
    headless.exec();
    watcher.Tick();  // what is ready goes out before the end, if the queue takes it
    if (watcher.Waiting() > 0)
        err << "pellucor-cli: " << watcher.Waiting()
            << " complete files were not queued: the queue could not be reached" << std::endl;
    return watcher.Waiting() == 0 ? kExitOk : kExitFailed;
}

}  // namespace

int runWatchVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    hotdir::HotDirFolders folders;
    FormatOptions format;
    std::optional<farm::QueueAddress> queue;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--in" && hasValue)
            folders.inDir = args[++i];
        else if (a == "--out" && hasValue)
            folders.outDir = args[++i];
        else if (a == "--log" && hasValue)
            folders.logDir = args[++i];
        else if (a == "--subdir")
            folders.subDir = true;
        else if (a == "--queue" && hasValue) {
            std::string why;
            queue = farm::ParseQueueUrl(args[++i], why);
            if (!queue) {
                err << "pellucor-cli: " << why << "\n";
                return usage(err);
            }
        } else if (format.parse(args, i, err))
            continue;
        else if (format.failed)
            return usage(err);
        else {
            err << "pellucor-cli: unknown argument '" << text::VisibleText(a) << "'\n";
            return usage(err);
        }
    }
    if (folders.inDir.empty() || folders.outDir.empty() || folders.logDir.empty()) return usage(err);

    // The refusals speak the language file's words, as the window's do.
    lang::LanguageFile = lang::FindLanguageFile(lang::kLanguageRegistryValue);
    lang::LoadStringTable(lang::StringTable, lang::kStringTableHighest, lang::LanguageFile, "Strings");
    const auto refusal = hotdir::HotDirMode::CheckFolders(folders);
    if (refusal != hotdir::RunRefusal::None) {
        const std::string& text = lang::StringTable[static_cast<std::size_t>(refusal)];
        err << "pellucor-cli: " << (text.empty() ? "the folders cannot be watched" : text) << "\n";
        return kExitUsage;
    }
    // Like choosing the format page and preset in the window before Run: kept in the settings.
    if (!format.applyTo(*AppSettings, err)) return kExitUsage;
    if (queue) return runQueueWatcher(folders, *queue, out, err);

    Headless headless;
    app::QtScheduler& scheduler = headless.scheduler;
    engine::VideoEdit& edit = headless.edit;
    hotdir::MonitorHub hub(scheduler);
    hotdir::DirectoryMonitor monitor(hub);
    hotdir::HotDirMode mode(scheduler, edit, *AppSettings, monitor);
    mode.OnProblem = [&](const std::string& text) { err << "pellucor-cli: " << text << std::endl; };
    mode.OnLogLine = [&](const std::string& line) { out << line << std::endl; };

    bool ending = false;
    edit.OnStart = [&] { mode.VideoEditStart(); };
    edit.OnError = [&](int code, const std::string& text) {
        edit.Input_Clear_List();
        mode.VideoEditError(code, text);
        if (ending) QCoreApplication::quit();
    };
    edit.OnStop = [&] {
        edit.Input_Clear_List();
        mode.VideoEditStop();
        if (ending) QCoreApplication::quit();
    };
    const platform::TerminationSignals termination([&](int) {
        if (ending) return;
        ending = true;
        const bool jobRunning = edit.IsRunning();
        mode.End();
        if (!jobRunning) QCoreApplication::quit();
    });

    try {
        if (mode.Run(folders) != hotdir::RunRefusal::None) return kExitUsage;
    } catch (const std::exception& e) {
        err << "pellucor-cli: cannot watch " << text::VisibleText(folders.inDir) << ": " << e.what() << "\n";
        return kExitFailed;
    }
    err << "pellucor-cli: watching " << text::VisibleText(folders.inDir) << " (Ctrl+C ends)" << std::endl;
    headless.exec();
    return kExitOk;
}

}  // namespace pellucor::cli
