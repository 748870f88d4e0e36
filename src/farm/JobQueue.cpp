#include "farm/JobQueue.h"

#include "text/IntegerText.h"
#include "text/VisibleText.h"

#include "farm/QueueScripts.h"

#include <algorithm>
#include <charconv>
#include <ctime>

namespace pellucor::farm {

namespace {

std::string millis(std::chrono::milliseconds ms) { return std::to_string(ms.count()); }

QueuedJob entryOf(const std::string& id, const RedisValue& pairs) {
    QueuedJob job;
    job.id = id;
    for (std::size_t i = 0; i + 1 < pairs.elements.size(); i += 2)
        job.fields[pairs.elements[i].text] = pairs.elements[i + 1].text;
    return job;
}

// A number an operator or another program may have written anything into.
std::optional<long long> numberIn(const std::string& text) { return text::ParseInteger(text); }

constexpr std::size_t kMostRecordLines = 8;       // Start, Load, Save to, the warning, Finish
constexpr std::size_t kLongestRecordLine = 4200;  // a Load line of the longest path

std::string doubledBackslashes(const std::string& text) {
    std::string doubled;
    for (const char c : text) {
        doubled += c;
        if (c == '\\') doubled += c;
    }
    return doubled;
}

// A Finish record goes from the queue into the day log and onto terminals: whatever someone put
// there, only a few lines of visible text of a bounded length. A worker's own record passes as it
// is, its names being visible text already (VisibleText would only double their backslashes).
std::string boundedRecord(const std::string& record) {
    std::string bounded;
    std::size_t start = 0;
    for (std::size_t n = 0; n < kMostRecordLines && start <= record.size(); ++n) {
        const std::size_t end = std::min(record.find("\r\n", start), record.size());
        std::string line = record.substr(start, std::min(end - start, kLongestRecordLine));
        if (const std::string escaped = text::VisibleText(line); escaped != doubledBackslashes(line)) line = escaped;
        if (end - start > kLongestRecordLine) line += "...";
        if (n > 0) bounded += "\r\n";
        bounded += line;
        start = end + 2;
    }
    return bounded;
}

// The record in a reply, from its element `first` on: text, log name, offset, the waiting file.
FinishRecord finishIn(const RedisValue& reply, std::size_t first) {
    return FinishRecord{boundedRecord(reply.at(first).text), reply.at(first + 1).text,
                        numberIn(reply.at(first + 2).text).value_or(0),
                        reply.elements.size() > first + 3 ? reply.at(first + 3).text : std::string()};
}

}  // namespace

std::string QueuedJob::field(const std::string& name) const {
    const auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

JobQueue::JobQueue(RedisConnection& redis) : redis_(redis), stream_(redis.address().stream) {}

void JobQueue::ensureGroup() {
    try {
        redis_.command({"XGROUP", "CREATE", stream_, kGroup, "0", "MKSTREAM"});
    } catch (const RedisError& e) {
        if (!e.is("BUSYGROUP")) throw;  // there already
    }
}

RedisValue JobQueue::run(const std::string& script, std::vector<std::string> arguments) {
    try {
        return redis_.script(script, {stream_}, arguments);
    } catch (const RedisError& e) {
        // A server restarted without its data forgot the group: made anew, and the job files
        // come back through the watcher's look at its tree.
        if (std::string(e.what()).find("NOGROUP") == std::string::npos) throw;
    }
    ensureGroup();
    return redis_.script(script, {stream_}, arguments);
}

Added JobQueue::add(const JobFile& file, const std::map<std::string, std::string>& fields) {
    std::vector<std::string> args{"add",         file.request,    file.path,           file.size,
                                  file.modified, file.outputStem, file.outputExtension};
    for (const auto& [name, value] : fields) {
        args.push_back(name);
        args.push_back(value);
    }
    const RedisValue reply = run(scripts::kAdd, std::move(args));
    return {reply.at(0).text == "queued", reply.at(2).text};
}

Lease JobQueue::lease(const std::string& holder, std::chrono::milliseconds ttl, const std::string& replaces,
                      const std::string& tree, bool newTree) {
    const RedisValue reply = run(scripts::kLease, {"lease", holder, millis(ttl), replaces, tree, newTree ? "1" : "0"});
    const std::string& state = reply.at(0).text;
    if (state == "held") return {Lease::State::Held, reply.at(1).text, reply.at(2).integer};
    if (state == "othertree") return {Lease::State::OtherTree, reply.at(1).text, 0};
    return {state == "new" ? Lease::State::New : Lease::State::Ours, holder, ttl.count()};
}

std::string JobQueue::tree() { return redis_.command({"GET", key("tree")}).text; }

void JobQueue::forgetRecord(const std::string& recordKey, const std::string& path, const std::string& output) {
    if (!output.empty() && redis_.command({"HGET", key("outputs"), output}).text == path)
        redis_.command({"HDEL", key("outputs"), output});
    redis_.command({"DEL", recordKey});
    redis_.command({"SREM", key("files"), recordKey});
}

std::optional<TakenJob> JobQueue::take(const std::string& consumer, std::chrono::milliseconds claimTimeout,
                                       std::vector<ParkedJob>* parked) {
    const RedisValue reply =
        run(scripts::kTake, {"take", consumer, millis(claimTimeout), std::to_string(kMostDeliveries)});
    if (reply.isNil() || reply.elements.empty()) return std::nullopt;
    const RedisValue& parkedNow = reply.at(0);
    for (std::size_t i = 0; parked && i + 1 < parkedNow.elements.size(); i += 2)
        parked->push_back({parkedNow.elements[i].text, parkedNow.elements[i + 1].text});
    if (reply.elements.size() < 5) return std::nullopt;
    TakenJob taken;
    taken.job = entryOf(reply.at(1).text, reply.at(2));
    taken.deliveries = reply.at(3).integer;
    const std::string& state = reply.at(4).text;
    taken.hasRecord = !state.empty();
    if (state == "finishing") taken.finish = finishIn(reply, 5);
    return taken;
}

bool JobQueue::renew(const QueuedJob& job, const std::string& consumer) {
    return run(scripts::kRenew, {"renew", consumer, job.id, job.field("path")}).integer == 1;
}

std::optional<FinishRecord> JobQueue::converted(const QueuedJob& job, const std::string& consumer,
                                                const FinishRecord& finish) {
    const RedisValue reply = run(scripts::kConverted, {"converted", consumer, job.id, job.field("path"), finish.text,
                                                       finish.logName, std::to_string(finish.offset), finish.held});
    if (reply.isNil() || reply.elements.empty()) return std::nullopt;
    return finishIn(reply, 0);
}

bool JobQueue::end(const QueuedJob& job, const std::string& consumer, bool converted) {
    return run(scripts::kEnd, {"end", consumer, job.id, job.field("path"), converted ? "finished" : "failed"})
               .integer == 1;
}

bool JobQueue::giveBack(const QueuedJob& job, const std::string& consumer, bool counted) {
    return run(scripts::kGiveBack, {"giveback", consumer, job.id, job.field("path"), counted ? "1" : "0"}).integer == 1;
}

bool JobQueue::park(const QueuedJob& job, const std::string& consumer, const std::string& reason) {
    return run(scripts::kPark, {"park", consumer, job.id, job.field("path"), reason}).integer == 1;
}

void JobQueue::seen(const std::string& consumer, const std::string& problem, std::chrono::seconds forgetAfter) {
    run(scripts::kSeen,
        {"seen", consumer, std::to_string(std::time(nullptr)), std::to_string(forgetAfter.count()), problem});
}

QueueStatus JobQueue::status() {
    QueueStatus s;
    s.exists = redis_.command({"TYPE", stream_}).text == "stream";
    if (!s.exists) return s;
    const long long entries = redis_.command({"XLEN", stream_}).integer;
    try {
        for (const RedisValue& p : redis_.command({"XPENDING", stream_, kGroup, "-", "+", "1000"}).elements) {
            QueueStatus::Running r{p.at(0).text, p.at(1).text, {}, p.at(2).integer};
            const RedisValue entry = redis_.command({"XRANGE", stream_, r.id, r.id});
            if (!entry.elements.empty()) r.file = entryOf(r.id, entry.at(0).at(1)).field("path");
            s.running.push_back(r);
        }
    } catch (const RedisError& e) {
        if (!e.is("NOGROUP")) throw;  // no worker has come yet
    }
    // Entries of ended jobs leave the stream: what is left either runs or waits.
    s.waiting = std::max(0LL, entries - static_cast<long long>(s.running.size()));
    const long long now = std::time(nullptr);
    const RedisValue workers = redis_.command({"HGETALL", key("workers")});
    for (std::size_t i = 0; i + 1 < workers.elements.size(); i += 2) {
        const std::string& value = workers.elements[i + 1].text;
        const auto space = value.find(' ');
        const std::optional<long long> seen = numberIn(value.substr(0, space));
        if (!seen) s.problems.push_back(key("workers") + " " + workers.elements[i].text);
        s.workers.push_back({workers.elements[i].text, seen ? now - *seen : -1,
                             space == std::string::npos ? std::string() : value.substr(space + 1)});
    }
    for (const auto& [suffix, count] :
         {std::pair<const char*, long long*>{"finished", &s.finished}, {"failed", &s.failed}}) {
        const RedisValue v = redis_.command({"GET", key(suffix)});
        const std::optional<long long> n = v.isNil() ? 0 : numberIn(v.text);
        if (!n) s.problems.push_back(key(suffix));
        *count = n.value_or(0);
    }
    s.parkedCount = redis_.command({"LLEN", key("parked")}).integer;
    for (const RedisValue& p : redis_.command({"LRANGE", key("parked"), "0", "19"}).elements)
        s.parked.push_back(p.text);
    s.watcher = redis_.command({"GET", key("watcher")}).text;
    return s;
}

}  // namespace pellucor::farm
