#include "app/cli/FarmVerbs.h"

#include "app/cli/Cli.h"
#include "app/cli/Headless.h"
#include "app/cli/JobsOption.h"
#include "app/cli/VerbOptions.h"
#include "farm/JobQueue.h"
#include "farm/ProcessName.h"
#include "farm/RedisConnection.h"
#include "farm/WorkerPool.h"
#include "hotdir/HotDirMode.h"
#include "platform/TerminationSignals.h"
#include "text/VisibleText.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace pellucor::cli {

namespace {

QString visible(const std::string& text) { return QString::fromStdString(text::VisibleText(text)); }

// The watcher's "host <tab> pid <tab> folder" and a parked job's "entry <tab> file <tab> reason",
// their parts apart.
std::vector<std::string> partsOf(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t tab; (tab = text.find('\t', start)) != std::string::npos; start = tab + 1)
        parts.push_back(text.substr(start, tab - start));
    parts.push_back(text.substr(start));
    return parts;
}

std::string spaced(const std::string& text) {
    std::string shown = text;
    std::replace(shown.begin(), shown.end(), '\t', ' ');
    return shown;
}

void writeJson(const farm::QueueAddress& address, const farm::QueueStatus& s, std::ostream& out) {
    QJsonArray running, workers, parked;
    for (const auto& r : s.running)
        running.append(QJsonObject{
            {"file", visible(r.file)}, {"worker", visible(r.worker)}, {"renewedSecondsAgo", r.idleMillis / 1000}});
    for (const auto& w : s.workers)
        workers.append(QJsonObject{
            {"name", visible(w.name)}, {"lastSeenSecondsAgo", w.secondsAgo}, {"problem", visible(w.problem)}});
    for (const std::string& p : s.parked) {
        const std::vector<std::string> parts = partsOf(p);
        if (parts.size() == 3)
            parked.append(
                QJsonObject{{"entry", visible(parts[0])}, {"file", visible(parts[1])}, {"reason", visible(parts[2])}});
        else
            parked.append(QJsonObject{{"reason", visible(spaced(p))}});  // not the program's own
    }
    const QJsonObject report{{"queue", QString::fromStdString(address.text())},
                             {"watcher", visible(spaced(s.watcher))},
                             {"waiting", s.waiting},
                             {"running", running},
                             {"workers", workers},
                             {"finished", s.finished},
                             {"failed", s.failed},
                             {"parkedCount", s.parkedCount},
                             {"parked", parked}};
    out << QJsonDocument(report).toJson(QJsonDocument::Indented).toStdString();
}

void writeText(const farm::QueueAddress& address, const farm::QueueStatus& s, std::ostream& out) {
    const std::string watcher = spaced(s.watcher);
    out << "queue " << address.text() << "\n";
    out << "watcher: " << (watcher.empty() ? "none" : text::VisibleText(watcher)) << "\n";
    out << "waiting: " << s.waiting << "\n";
    out << "running: " << s.running.size() << "\n";
    for (const auto& r : s.running)
        out << "  " << text::VisibleText(r.file) << "  on " << text::VisibleText(r.worker) << ", renewed "
            << r.idleMillis / 1000 << " s ago\n";
    out << "workers: " << s.workers.size() << "\n";
    for (const auto& w : s.workers)
        out << "  " << text::VisibleText(w.name) << ", last seen " << w.secondsAgo << " s ago"
            << (w.problem.empty() ? "" : ": " + text::VisibleText(w.problem)) << "\n";
    out << "finished: " << s.finished << "\nfailed: " << s.failed << "\n";
    out << "parked: " << s.parkedCount << "\n";
    for (const std::string& p : s.parked) out << "  " << text::VisibleText(spaced(p)) << "\n";
}

}  // namespace

QueueOptions::QueueOptions(VerbOptions& options)
    : queueOption_(options.value("queue", "URL",
                                 "the farm's queue: redis://[USER][:PASSWORD]@HOST[:PORT]/NAME or "
                                 "redis+unix:///SOCKET/NAME")),
      passwordFileOption_(options.value("password-file", "FILE",
                                        "the queue's password, read from this file rather than the command line",
                                        "the URL's, or PELLUCOR_QUEUE_PASSWORD")) {}

bool QueueOptions::read(const VerbOptions& options, std::ostream& err) {
    passwordFile = options.text(passwordFileOption_);
    if (!options.isSet(queueOption_)) return true;
    std::string why;
    address = farm::ParseQueueUrl(options.text(queueOption_), why);
    if (!address) return options.usageError(why, err), false;
    return true;
}

bool QueueOptions::takePassword(std::ostream& err) {
    std::string why;
    if (farm::TakePassword(*address, passwordFile, why)) return true;
    err << "pellucor-cli: " << text::VisibleText(why) << "\n";
    return false;
}

int runWorkerVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    VerbOptions options("worker");
    QueueOptions queueOptions(options);
    const auto& in = options.value("in", "DIR", "where this machine sees the watched folder");
    const auto& outDir = options.value("out", "DIR", "where this machine sees the output folder");
    const auto& log = options.value("log", "DIR", "where this machine sees the folder of the day logs");
    farm::WorkerTimes times;
    const auto secondsOf = [](std::chrono::milliseconds d) {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(d).count());
    };
    const int claimDefault = secondsOf(times.claimTimeout), stallDefault = secondsOf(times.stallTimeout);
    const auto& claim =
        options.value("claim-timeout", "SECONDS", "after how long without a renewal another worker takes a job over",
                      QString::number(claimDefault));
    const auto& stall = options.value("stall-timeout", "SECONDS",
                                      "after how long without progress a conversion is ended and given back",
                                      QString::number(stallDefault));
    const JobsOption jobsOption(options);
    if (const std::optional<int> exit = options.parse(args, out, err)) return *exit;
    if (!queueOptions.read(options, err)) return kExitUsage;
    const std::optional<int> jobs = jobsOption.read(options, err);
    if (!jobs) return kExitUsage;
    farm::WorkerFolders folders{options.text(in), options.text(outDir), options.text(log)};
    const std::optional<int> claimSeconds = options.count(claim, claimDefault, "seconds", err);
    const std::optional<int> stallSeconds = options.count(stall, stallDefault, "seconds", err);
    if (!claimSeconds || !stallSeconds) return kExitUsage;
    times.claimTimeout = std::chrono::seconds(*claimSeconds);
    times.stallTimeout = std::chrono::seconds(*stallSeconds);
    if (!queueOptions.address || folders.inDir.empty() || folders.outDir.empty() || folders.logDir.empty())
        return options.usageError("--queue, --in, --out and --log are needed", err);
    if (!queueOptions.takePassword(err)) return kExitUsage;
    if (hotdir::HotDirMode::CheckFolders({folders.inDir, folders.outDir, folders.logDir, false}) !=
        hotdir::RunRefusal::None) {
        err << "pellucor-cli: the input, output and log folders must exist, the output outside the input\n";
        return kExitUsage;
    }

    Headless headless;
    farm::RedisConnection redis(*queueOptions.address);
    farm::JobQueue queue(redis);
    farm::WorkerPool workers(
        headless.scheduler, [&] { return headless.makeComponent(); }, queue, folders, farm::WorkerName(), times, *jobs);
    int exitCode = kExitOk;
    workers.OnProblem = [&](const std::string& text) { err << "pellucor-cli: " << text << std::endl; };
    workers.OnLogLine = [&](const std::string& line) { out << line << std::endl; };
    const platform::TerminationSignals termination([&](int) { workers.Stop(); });
    err << "pellucor-cli: worker " << workers.Name() << " takes jobs from " << queueOptions.address->text()
        << " (Ctrl+C ends)" << std::endl;
    workers.OnStopped = [&](bool refused) {
        if (refused) exitCode = kExitFailed;
        // Queued: a login refused at the start stops the workers before the event loop runs.
        QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    };
    workers.Start();
    headless.exec();
    return exitCode;
}

int runQueueVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    VerbOptions options("queue");
    QueueOptions queueOptions(options);
    const auto& jsonOption = options.flag("json", "the same as JSON, for scripts");
    if (const std::optional<int> exit = options.parse(args, out, err)) return *exit;
    if (!queueOptions.read(options, err)) return kExitUsage;
    if (!queueOptions.address) return options.usageError("--queue is needed", err);
    const bool json = options.isSet(jsonOption);
    if (!queueOptions.takePassword(err)) return kExitUsage;
    farm::RedisConnection redis(*queueOptions.address);
    farm::JobQueue queue(redis);
    farm::QueueStatus status;
    try {
        status = queue.status();
    } catch (const farm::RedisError& e) {
        err << "pellucor-cli: " << text::VisibleText(e.what()) << "\n";
        return kExitFailed;
    }
    if (!status.exists) {
        err << "pellucor-cli: there is no queue " << text::VisibleText(queueOptions.address->stream) << " at "
            << queueOptions.address->text() << " (nothing was ever queued there)\n";
        return kExitFailed;
    }
    for (const std::string& key : status.problems)
        err << "pellucor-cli: " << text::VisibleText(key) << " holds no number; it is shown as 0\n";
    if (json)
        writeJson(*queueOptions.address, status, out);
    else
        writeText(*queueOptions.address, status, out);
    return kExitOk;
}

}  // namespace pellucor::cli
