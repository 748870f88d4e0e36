// pellucor-cli watch: Hot Directories Mode for servers, through the same HotDirMode as the
// window's page.
#include "app/cli/WatchVerb.h"

#include "app/QtScheduler.h"
#include "conversion/JobEvents.h"
#include "app/cli/Cli.h"
#include "app/cli/FarmVerbs.h"
#include "app/cli/FormatOptions.h"
#include "app/cli/Headless.h"
#include "app/cli/JobsOption.h"
#include "app/cli/VerbOptions.h"
#include "conversion/ConversionLog.h"
#include "conversion/JobSlots.h"
#include "conversion/OutputFolder.h"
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
#include <filesystem>
#include <optional>

namespace pellucor::cli {

namespace {

// Used when --poll is not given but the watched tree is on a network file system.
constexpr int kNetworkPollSeconds = 5;

// The watcher's change source: inotify, or a look every pollInterval where inotify cannot see
// other machines' writes (said in the log); either way, the files already there first.
std::unique_ptr<farm::TreeChangeSource> farmChangeSource(const hotdir::HotDirFolders& folders, int pollSeconds,
                                                         std::ostream& err) {
    // Empty for a local tree, and otherwise the name that the log line below gives.
    const std::string network = platform::NetworkFileSystemOf(folders.inDir);
    // Only a local tree without --poll gets the directory change source, with a zero interval, so
    // nothing is polled.
    if (pollSeconds == 0 && network.empty())
        return std::make_unique<farm::TreeChangeSource>(std::make_unique<platform::DirectoryChangeSource>(),
                                                        std::chrono::milliseconds(0));
    // A network tree without --poll is looked at every 5 seconds, while a --poll given wins on
    // either kind of file system.
    if (pollSeconds == 0) pollSeconds = kNetworkPollSeconds;
    const std::string text =
        "The tree " + folders.inDir + " is looked at every " + std::to_string(pollSeconds) + " s" +
        (network.empty() ? std::string(" (--poll)")
                         : " (it is on " + network + ", where inotify does not see what other machines write)");
    // The reason goes both to err and to the day log in logDir, so the log itself tells why this
    // watcher polls.
    err << "pellucor-cli: " << text::VisibleText(text) << std::endl;
    conversion::AppendToDayLog(text::VisibleText(text), folders.logDir);
    // Without a directory source the TreeChangeSource relies on its interval alone.
    return std::make_unique<farm::TreeChangeSource>(nullptr, std::chrono::seconds(pollSeconds));
}

// With --queue: the complete files become jobs for the farm's workers instead of conversions.
int runQueueWatcher(const hotdir::HotDirFolders& folders, const farm::QueueAddress& address, int pollSeconds,
                    bool newTree, std::ostream& out, std::ostream& err) {
    // These are built in this order on the stack and so destroyed in reverse, the watcher first
    // and the Headless with its event loop last.
    Headless headless;
    hotdir::MonitorHub hub(headless.scheduler);
    hotdir::DirectoryMonitor monitor(hub, farmChangeSource(folders, pollSeconds, err));
    farm::RedisConnection redis(address);
    farm::JobQueue queue(redis);
    farm::QueueWatcher watcher(headless.scheduler, monitor, *AppSettings, queue);
    int exitCode = kExitOk;
    // Problems go to err and log lines to out, each flushed with endl so they appear as they
    // happen.
    watcher.OnProblem = [&](const std::string& text) { err << "pellucor-cli: " << text << std::endl; };
    watcher.OnLogLine = [&](const std::string& line) { out << line << std::endl; };
    // Losing the lease ends the loop with exit code 1, which is returned after exec() once the
    // ending steps are done.
    watcher.OnLeaseLost = [&] {
        exitCode = kExitFailed;
        QCoreApplication::quit();
    };
    // A termination signal only quits the loop; the Tick, End and report after exec() run for it
    // as for a lost lease.
    const platform::TerminationSignals termination([&](int) { QCoreApplication::quit(); });
    try {
        // A non-empty result is the reason Run refused, and it exits before the loop. An exception
        // thrown here is reported as not being able to watch the tree.
        if (const std::string why = watcher.Run(folders, newTree); !why.empty()) {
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
    // Files still arriving only warn; they do not change the exit code.
    if (arriving > 0)
        err << "pellucor-cli: " << arriving
            << " files were still arriving (not yet complete); the watcher queues them when it starts again"
            << std::endl;
    const std::vector<std::string> waiting = watcher.Waiting();
    if (watcher.LeaseLost()) {
        // Its look at the tree, or its own inotify, finds them: they are neither lost nor ours.
        if (!waiting.empty())
            err << "pellucor-cli: " << waiting.size() << " complete files are left to the watcher that took the queue"
                << std::endl;
        // Already kExitFailed, set by OnLeaseLost.
        return exitCode;
    }
    for (const std::string& path : waiting)
        err << "pellucor-cli: not queued (the queue could not be reached): " << text::VisibleText(path) << std::endl;
    if (!waiting.empty())
        err << "pellucor-cli: " << waiting.size()
            << " complete files were not queued; the watcher queues them when it starts again" << std::endl;
    // Any complete file left unqueued makes a clean stop end with exit code 1 as well.
    return waiting.empty() ? exitCode : kExitFailed;
}

}  // namespace

int runWatchVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    VerbOptions options("watch");
    const auto& in = options.value("in", "DIR", "the folder to watch");
    const auto& outDir = options.value("out", "DIR", "the folder the mirrored outputs go to");
    const auto& log = options.value("log", "DIR", "the folder of the day logs (yy-mm-dd.log)");
    const auto& subdir = options.flag("subdir", "watch the sub-folders too");
    const auto& newOnly =
        options.flag("new-only", "convert only the files that arrive from now on, not those already there without an "
                                 "output (the files a stop left unfinished are converted all the same)");
    FormatOptions format(options);
    QueueOptions queue(options);
    const auto& poll =
        options.value("poll", "SECONDS", "with --queue: look at the tree this often instead of relying on inotify",
                      "inotify, or 5 on a network file system");
    const auto& newTree = options.flag(
        "new-tree", "with --queue: start a new tree even though the queue serves another (without it a watcher "
                    "refuses a folder that lacks the marker of the queue's tree, most likely a share not mounted; "
                    "with it every file there is queued as new)");
    const JobsOption jobsOption(options);
    if (const std::optional<int> exit = options.parse(args, out, err)) return *exit;
    // Format and queue are read before --jobs, and the first that fails has already printed its
    // usage error.
    if (!format.read(options, err) || !queue.read(options, err)) return kExitUsage;
    const std::optional<int> jobs = jobsOption.read(options, err);
    if (!jobs) return kExitUsage;
    // Absolute, as they are stored: the window, started from another folder, finds the same ones.
    const auto absolute = [](const std::string& text) {
        std::error_code ec;
        const std::string named = conversion::FolderAsNamed(text);
        if (named.empty()) return named;
        const std::filesystem::path path = std::filesystem::absolute(named, ec);
        return ec ? named : path.string();
    };
    const hotdir::HotDirFolders folders{absolute(options.text(in)), absolute(options.text(outDir)),
                                        absolute(options.text(log)), options.isSet(subdir)};
    // The fallback 0 means --poll was not given; farmChangeSource then chooses inotify or the
    // 5-second look.
    const std::optional<int> pollSeconds = options.count(poll, 0, "seconds", err);
    if (!pollSeconds) return kExitUsage;
    // All three folders are needed with and without --queue.
    if (folders.inDir.empty() || folders.outDir.empty() || folders.logDir.empty())
        return options.usageError("--in, --out and --log are needed", err);
    // These three only act on the queue watcher, so without an address they are refused rather
    // than ignored.
    if (!queue.address && (options.isSet(poll) || !queue.passwordFile.empty() || options.isSet(newTree)))
        return options.usageError("--poll, --password-file and --new-tree go with --queue", err);
    if (queue.address && options.isSet(newOnly))
        return options.usageError("--new-only goes without --queue: a farm's watcher queues the files already there",
                                  err);
    // kByEncoder is what read() returns when --jobs is absent, so any other count given with
    // --queue is refused.
    if (queue.address && *jobs != conversion::JobSlots::kByEncoder)
        return options.usageError("--jobs goes with the workers: a watcher with --queue converts nothing", err);

    // The refusals speak the language file's words, as the window's do.
    lang::LanguageFile = lang::FindLanguageFile(lang::kLanguageRegistryValue);
    lang::LoadStringTable(lang::StringTable, lang::kStringTableHighest, lang::LanguageFile, "Strings");
    // Refused folders are caught before the format and preset are written into the settings below.
    const auto refusal = hotdir::HotDirMode::CheckFolders(folders);
    if (refusal != hotdir::RunRefusal::None) {
        // The refusal's value doubles as a message number, and a language file without that string
        // gives the fallback text.
        const std::string& text = lang::Text(static_cast<lang::Message>(refusal));
        err << "pellucor-cli: " << (text.empty() ? "the folders cannot be watched" : text) << "\n";
        return kExitUsage;
    }
    // Like choosing the format page and preset in the window before Run: kept in the settings.
    if (!format.applyTo(*AppSettings, err)) return kExitUsage;
    if (queue.address) {
        // The password is read only once every usage check has passed.
        if (!queue.takePassword(err)) return kExitUsage;
        return runQueueWatcher(folders, *queue.address, *pollSeconds, options.isSet(newTree), out, err);
    }

    // Without --queue a HotDirMode converts the arrivals itself, with the headless component and
    // any further ones it asks for.
    Headless headless;
    hotdir::MonitorHub hub(headless.scheduler);
    hotdir::DirectoryMonitor monitor(hub);
    hotdir::HotDirMode mode(headless.scheduler, headless.edit, *AppSettings, monitor);
    mode.OnProblem = [&](const std::string& text) { err << "pellucor-cli: " << text << std::endl; };
    mode.OnLogLine = [&](const std::string& line) { out << line << std::endl; };
    // Further components come from Headless and share its scheduler.
    mode.SetComponentMaker([&] { return headless.makeComponent(); });
    conversion::RouteJobEvents(headless.edit, mode);

    // Set by the first termination signal; later signals are then ignored, and OnJobEnded quits
    // the loop only while it is set.
    bool ending = false;
    // Every stopped job has removed its partial output once it has said it ended.
    mode.OnJobEnded = [&] {
        if (ending && !mode.Busy()) QCoreApplication::quit();
    };
    // The first signal ends the mode. With no job running the loop quits at once; otherwise the
    // last job's OnJobEnded quits it.
    const platform::TerminationSignals termination([&](int) {
        if (ending) return;
        ending = true;
        mode.End();
        if (!mode.Busy()) QCoreApplication::quit();
    });

    try {
        const auto there = options.isSet(newOnly) ? hotdir::HotDirMode::FilesThere::UnfinishedOnly
                                                  : hotdir::HotDirMode::FilesThere::AlsoWithoutOutput;
        // A refusal here exits with the usage code without a line of its own on err.
        if (mode.Run(folders, *jobs, there) != hotdir::RunRefusal::None) return kExitUsage;
    } catch (const std::exception& e) {
        err << "pellucor-cli: cannot watch " << text::VisibleText(folders.inDir) << ": " << e.what() << "\n";
        return kExitFailed;
    }
    err << "pellucor-cli: watching " << text::VisibleText(folders.inDir) << " (Ctrl+C ends)" << std::endl;
    headless.exec();
    // Ending after a signal, once every job has stopped, is exit code 0.
    return kExitOk;
}

}  // namespace pellucor::cli
