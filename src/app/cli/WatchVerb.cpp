// pellucor-cli watch: Hot Directories Mode for servers, through the same HotDirMode as the
// window's page.
#include "app/cli/WatchVerb.h"

#include "app/QtScheduler.h"
#include "app/cli/Cli.h"
#include "app/cli/FarmVerbs.h"
#include "app/cli/FormatOptions.h"
#include "app/cli/Headless.h"
#include "conversion/ConversionLog.h"
#include "engine/VideoEdit.h"
#include "farm/JobQueue.h"
#include "farm/QueueWatcher.h"
#include "farm/RedisConnection.h"
#include "farm/TreeChangeSource.h"
#include "hotdir/HotDirMode.h"
#include "hotdir/MonitorHub.h"
#include "hotdir/uHotDir.h"
#include "lang/FindLanguageFile.h"
#include "lang/StringTable.h"
#include "platform/DirectoryChangeSource.h"
#include "platform/FileSystemKind.h"
#include "platform/TerminationSignals.h"
#include "settings/cdSettings.h"
#include "text/VisibleText.h"

#include <QCoreApplication>

#include <exception>
#include <optional>

namespace pellucor::cli {

namespace {

constexpr int kNetworkPollSeconds = 5;

int usage(std::ostream& err) {
    err << "usage: pellucor-cli watch --in DIR --out DIR --log DIR [--subdir] "
           "[--format mpeg|mp4|wmv|flv|mov|mp3] [--preset N] [--queue URL [--password-file FILE] "
           "[--poll SECONDS]]\n";
    return kExitUsage;
}

// The watcher's change source: inotify, or a look every pollInterval where inotify cannot see
// other machines' writes (said in the log); either way, the files already there first.
std::unique_ptr<farm::TreeChangeSource> farmChangeSource(const hotdir::HotDirFolders& folders, int pollSeconds,
                                                         std::ostream& err) {
    const std::string network = platform::NetworkFileSystemOf(folders.inDir);
    if (pollSeconds == 0 && network.empty())
        return std::make_unique<farm::TreeChangeSource>(std::make_unique<platform::DirectoryChangeSource>(),
                                                        std::chrono::milliseconds(0));
    if (pollSeconds == 0) pollSeconds = kNetworkPollSeconds;
    const std::string text =
        "The tree " + folders.inDir + " is looked at every " + std::to_string(pollSeconds) + " s" +
        (network.empty() ? std::string(" (--poll)")
                         : " (it is on " + network + ", where inotify does not see what other machines write)");
    err << "pellucor-cli: " << text::VisibleText(text) << std::endl;
    conversion::AppendToDayLog(text::VisibleText(text), folders.logDir);
    return std::make_unique<farm::TreeChangeSource>(nullptr, std::chrono::seconds(pollSeconds));
}

// With --queue: the complete files become jobs for the farm's workers instead of conversions.
int runQueueWatcher(const hotdir::HotDirFolders& folders, const farm::QueueAddress& address, int pollSeconds,
                    std::ostream& out, std::ostream& err) {
    Headless headless;
    hotdir::MonitorHub hub(headless.scheduler);
    hotdir::DirectoryMonitor monitor(hub, farmChangeSource(folders, pollSeconds, err));
    farm::RedisConnection redis(address);
    farm::JobQueue queue(redis);
    farm::QueueWatcher watcher(headless.scheduler, monitor, *AppSettings, queue);
    int exitCode = kExitOk;
    watcher.OnProblem = [&](const std::string& text) { err << "pellucor-cli: " << text << std::endl; };
    watcher.OnLogLine = [&](const std::string& line) { out << line << std::endl; };
    watcher.OnLeaseLost = [&] {
        exitCode = kExitFailed;
        QCoreApplication::quit();
    };
    const platform::TerminationSignals termination([&](int) { QCoreApplication::quit(); });
    try {
        if (const std::string why = watcher.Run(folders); !why.empty()) {
            err << "pellucor-cli: " << text::VisibleText(why) << "\n";
            return kExitFailed;
        }
    } catch (const std::exception& e) {
        err << "pellucor-cli: cannot watch " << text::VisibleText(folders.inDir) << ": " << e.what() << "\n";
        return kExitFailed;
    }
    err << "pellucor-cli: watching " << text::VisibleText(folders.inDir) << " for " << address.text()
        << " (Ctrl+C ends)" << std::endl;
    headless.exec();
    watcher.Tick();  // what is ready goes out before the end, if the queue takes it
    const std::size_t arriving = monitor.WaitingCount();
    watcher.End();
    if (arriving > 0)
        err << "pellucor-cli: " << arriving
            << " files were still arriving (not yet complete); the watcher queues them when it starts again"
            << std::endl;
    const std::vector<std::string> waiting = watcher.Waiting();
    for (const std::string& path : waiting)
        err << "pellucor-cli: not queued (the queue could not be reached): " << text::VisibleText(path) << std::endl;
    if (!waiting.empty())
        err << "pellucor-cli: " << waiting.size()
            << " complete files were not queued; the watcher queues them when it starts again" << std::endl;
    return waiting.empty() ? exitCode : kExitFailed;
}

}  // namespace

int runWatchVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    hotdir::HotDirFolders folders;
    FormatOptions format;
    QueueOptions queue;
    int pollSeconds = 0;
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
        else if (a == "--poll" && hasValue) {
            if (!ParseSeconds(args[++i], pollSeconds, err)) return usage(err);
        } else if (queue.parse(args, i, err))
            continue;
        else if (queue.failed)
            return usage(err);
        else if (format.parse(args, i, err))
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
    if (queue.address) {
        if (!queue.takePassword(err)) return kExitUsage;
        return runQueueWatcher(folders, *queue.address, pollSeconds, out, err);
    }
    if (pollSeconds || !queue.passwordFile.empty()) return usage(err);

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
