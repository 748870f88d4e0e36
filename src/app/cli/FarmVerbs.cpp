#include "app/cli/FarmVerbs.h"

#include "app/cli/Cli.h"
#include "app/cli/Headless.h"
#include "farm/JobQueue.h"
#include "farm/ProcessName.h"
#include "farm/QueueWorker.h"
#include "farm/RedisConnection.h"
#include "hotdir/HotDirMode.h"
#include "platform/TerminationSignals.h"
#include "text/IntegerText.h"
#include "text/VisibleText.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <charconv>

namespace pellucor::cli {

namespace {

constexpr const char* kQueueUsage = "--queue redis://[USER][:PASSWORD]@HOST[:PORT]/NAME|redis+unix:///SOCKET/NAME "
                                    "[--password-file FILE]";

int workerUsage(std::ostream& err) {
    err << "usage: pellucor-cli worker " << kQueueUsage
        << " --in DIR --out DIR --log DIR [--claim-timeout SECONDS] [--stall-timeout SECONDS]\n";
    return kExitUsage;
}

int queueUsage(std::ostream& err) {
    err << "usage: pellucor-cli queue " << kQueueUsage << " [--json]\n";
    return kExitUsage;
}

bool secondsFrom(const std::string& text, std::chrono::milliseconds& into, std::ostream& err) {
    int seconds = 0;
    if (!ParseSeconds(text, seconds, err)) return false;
    into = std::chrono::seconds(seconds);
    return true;
}

QString visible(const std::string& text) { return QString::fromStdString(text::VisibleText(text)); }

void writeJson(const farm::QueueAddress& address, const farm::QueueStatus& s, std::ostream& out) {
    QJsonArray running, workers, parked;
    for (const auto& r : s.running)
        running.append(QJsonObject{
            {"file", visible(r.file)}, {"worker", visible(r.worker)}, {"renewedSecondsAgo", r.idleMillis / 1000}});
    for (const auto& w : s.workers)
        workers.append(QJsonObject{
            {"name", visible(w.name)}, {"lastSeenSecondsAgo", w.secondsAgo}, {"problem", visible(w.problem)}});
    for (const std::string& p : s.parked) parked.append(visible(p));
    const QJsonObject report{{"queue", QString::fromStdString(address.text())},
                             {"watcher", visible(s.watcher)},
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
    std::string watcher = s.watcher;
    std::replace(watcher.begin(), watcher.end(), '\t', ' ');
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
    for (std::string p : s.parked) {
        std::replace(p.begin(), p.end(), '\t', ' ');
        out << "  " << text::VisibleText(p) << "\n";
    }
}

}  // namespace

bool ParseSeconds(const std::string& text, int& seconds, std::ostream& err) {
    const std::optional<std::int32_t> number = text::ParseInt32(text);
    if (number && *number >= 1) {
        seconds = *number;
        return true;
    }
    err << "pellucor-cli: '" << text::VisibleText(text) << "' is not a number of seconds\n";
    return false;
}

bool QueueOptions::parse(const std::vector<std::string>& args, std::size_t& i, std::ostream& err) {
    if (i + 1 >= args.size()) return false;
    if (args[i] == "--password-file") {
        passwordFile = args[++i];
        return true;
    }
    if (args[i] != "--queue") return false;
    std::string why;
    address = farm::ParseQueueUrl(args[++i], why);
    if (!address) {
        err << "pellucor-cli: " << why << "\n";
        failed = true;
        return false;
    }
    return true;
}

bool QueueOptions::takePassword(std::ostream& err) {
    std::string why;
    if (farm::TakePassword(*address, passwordFile, why)) return true;
    err << "pellucor-cli: " << text::VisibleText(why) << "\n";
    return false;
}

int runWorkerVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    QueueOptions queueOptions;
    farm::WorkerFolders folders;
    farm::WorkerTimes times;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (queueOptions.parse(args, i, err)) continue;
        if (queueOptions.failed) return workerUsage(err);
        if (a == "--in" && hasValue) {
            folders.inDir = args[++i];
        } else if (a == "--out" && hasValue) {
            folders.outDir = args[++i];
        } else if (a == "--log" && hasValue) {
            folders.logDir = args[++i];
        } else if (a == "--claim-timeout" && hasValue) {
            if (!secondsFrom(args[++i], times.claimTimeout, err)) return workerUsage(err);
        } else if (a == "--stall-timeout" && hasValue) {
            if (!secondsFrom(args[++i], times.stallTimeout, err)) return workerUsage(err);
        } else {
            err << "pellucor-cli: unknown argument '" << text::VisibleText(a) << "'\n";
            return workerUsage(err);
        }
    }
    if (!queueOptions.address || folders.inDir.empty() || folders.outDir.empty() || folders.logDir.empty())
        return workerUsage(err);
    if (!queueOptions.takePassword(err)) return kExitUsage;
    if (hotdir::HotDirMode::CheckFolders({folders.inDir, folders.outDir, folders.logDir, false}) !=
        hotdir::RunRefusal::None) {
        err << "pellucor-cli: the input, output and log folders must exist, the output outside the input\n";
        return kExitUsage;
    }

    Headless headless;
    farm::RedisConnection redis(*queueOptions.address);
    farm::JobQueue queue(redis);
    farm::QueueWorker worker(headless.scheduler, headless.edit, queue, folders, farm::WorkerName(), times);
    int exitCode = kExitOk;
    worker.OnProblem = [&](const std::string& text) { err << "pellucor-cli: " << text << std::endl; };
    worker.OnLogLine = [&](const std::string& line) { out << line << std::endl; };
    headless.edit.OnStart = [&] { worker.VideoEditStart(); };
    headless.edit.OnProgress = [&](int percent) { worker.VideoEditProgress(percent); };
    headless.edit.OnError = [&](int code, const std::string& text) {
        headless.edit.Input_Clear_List();
        worker.VideoEditError(code, text);
    };
    headless.edit.OnStop = [&] {
        headless.edit.Input_Clear_List();
        worker.VideoEditStop();
    };
    bool signalled = false;  // else the worker stopped by itself: the queue refused its login
    const platform::TerminationSignals termination([&](int) {
        signalled = true;
        worker.Stop();
    });
    err << "pellucor-cli: worker " << worker.Name() << " takes jobs from " << queueOptions.address->text()
        << " (Ctrl+C ends)" << std::endl;
    worker.OnStopped = [&] {
        if (!signalled) exitCode = kExitFailed;
        // Queued: a login refused at the start stops the worker before the event loop runs.
        QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    };
    worker.Start();
    headless.exec();
    return exitCode;
}

int runQueueVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    QueueOptions queueOptions;
    bool json = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (queueOptions.parse(args, i, err)) continue;
        if (queueOptions.failed) return queueUsage(err);
        if (args[i] != "--json") return queueUsage(err);
        json = true;
    }
    if (!queueOptions.address) return queueUsage(err);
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
