#include "app/cli/FarmVerbs.h"

#include "app/cli/Cli.h"
#include "app/cli/Headless.h"
#include "farm/JobQueue.h"
#include "farm/QueueWorker.h"
#include "farm/RedisConnection.h"
#include "hotdir/HotDirMode.h"
#include "platform/TerminationSignals.h"
#include "text/VisibleText.h"

#include <QCoreApplication>

#include <charconv>
#include <optional>

namespace pellucor::cli {

namespace {

int workerUsage(std::ostream& err) {
    err << "usage: pellucor-cli worker --queue redis://HOST[:PORT]/NAME --in DIR --out DIR --log DIR "
           "[--claim-timeout SECONDS]\n";
    return kExitUsage;
}

std::optional<farm::QueueAddress> queueFrom(const std::string& url, std::ostream& err) {
    std::string why;
    std::optional<farm::QueueAddress> address = farm::ParseQueueUrl(url, why);
    if (!address) err << "pellucor-cli: " << why << "\n";
    return address;
}

}  // namespace

int runWorkerVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<farm::QueueAddress> address;
    farm::WorkerFolders folders;
    int claimSeconds = 60;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--queue" && hasValue) {
            if (!(address = queueFrom(args[++i], err))) return workerUsage(err);
        } else if (a == "--in" && hasValue) {
            folders.inDir = args[++i];
        } else if (a == "--out" && hasValue) {
            folders.outDir = args[++i];
        } else if (a == "--log" && hasValue) {
            folders.logDir = args[++i];
        } else if (a == "--claim-timeout" && hasValue) {
            const std::string& v = args[++i];
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), claimSeconds);
            if (ec != std::errc() || end != v.data() + v.size() || claimSeconds < 1) {
                err << "pellucor-cli: '" << text::VisibleText(v) << "' is not a number of seconds\n";
                return workerUsage(err);
            }
        } else {
            err << "pellucor-cli: unknown argument '" << text::VisibleText(a) << "'\n";
            return workerUsage(err);
        }
    }
    if (!address || folders.inDir.empty() || folders.outDir.empty() || folders.logDir.empty()) return workerUsage(err);
    if (hotdir::HotDirMode::CheckFolders({folders.inDir, folders.outDir, folders.logDir, false}) !=
        hotdir::RunRefusal::None) {
        err << "pellucor-cli: the input, output and log folders must exist, the output outside the input\n";
        return kExitUsage;
    }

    Headless headless;
    farm::RedisConnection redis(*address);
    farm::JobQueue queue(redis);
    farm::QueueWorker worker(headless.scheduler, headless.edit, queue, folders, farm::WorkerName(),
                             std::chrono::seconds(claimSeconds));
    worker.OnProblem = [&](const std::string& text) { err << "pellucor-cli: " << text << std::endl; };
    worker.OnLogLine = [&](const std::string& line) { out << line << std::endl; };
    worker.OnStopped = [] { QCoreApplication::quit(); };
    headless.edit.OnError = [&](int code, const std::string& text) {
        headless.edit.Input_Clear_List();
        worker.VideoEditError(code, text);
    };
    headless.edit.OnStop = [&] {
        headless.edit.Input_Clear_List();
        worker.VideoEditStop();
    };
    const platform::TerminationSignals termination([&](int) { worker.Stop(); });
    worker.Start();
    err << "pellucor-cli: worker " << worker.Name() << " takes jobs from " << address->text() << " (Ctrl+C ends)"
        << std::endl;
    headless.exec();
    return kExitOk;
}

int runQueueVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2 || args[0] != "--queue") {
        err << "usage: pellucor-cli queue --queue redis://HOST[:PORT]/NAME\n";
        return kExitUsage;
    }
    const std::optional<farm::QueueAddress> address = queueFrom(args[1], err);
    if (!address) return kExitUsage;
    farm::RedisConnection redis(*address);
    farm::JobQueue queue(redis);
    farm::QueueStatus status;
    try {
        status = queue.status();
    } catch (const farm::RedisError& e) {
        err << "pellucor-cli: " << text::VisibleText(e.what()) << "\n";
        return kExitFailed;
    }
    out << "queue " << address->text() << "\n";
    out << "waiting: " << status.waiting << "\n";
    out << "running: " << status.running.size() << "\n";
    for (const auto& r : status.running)
        out << "  " << text::VisibleText(r.file) << "  on " << r.worker << ", renewed " << r.idleMillis / 1000
            << " s ago\n";
    out << "workers: " << status.workersSeen.size() << "\n";
    for (const auto& [worker, seconds] : status.workersSeen)
        out << "  " << worker << ", last seen " << seconds << " s ago\n";
    out << "finished: " << status.finished << "\nfailed: " << status.failed << "\n";
    return kExitOk;
}

}  // namespace pellucor::cli
