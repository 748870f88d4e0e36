#include "farm/JobQueue.h"

#include <ctime>

namespace pellucor::farm {

namespace {
std::string millis(std::chrono::milliseconds ms) { return std::to_string(ms.count()); }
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
        if (std::string(e.what()).find("BUSYGROUP") == std::string::npos) throw;  // there already
    }
}

std::string JobQueue::add(const std::map<std::string, std::string>& fields) {
    std::vector<std::string> args{"XADD", stream_, "*"};
    for (const auto& [name, value] : fields) {
        args.push_back(name);
        args.push_back(value);
    }
    return redis_.command(args).text;
}

QueuedJob JobQueue::entryOf(const RedisValue& entry) {
    QueuedJob job;
    job.id = entry.at(0).text;
    const RedisValue& pairs = entry.at(1);
    for (std::size_t i = 0; i + 1 < pairs.elements.size(); i += 2)
        job.fields[pairs.elements[i].text] = pairs.elements[i + 1].text;
    return job;
}

std::optional<QueuedJob> JobQueue::take(const std::string& consumer, std::chrono::milliseconds claimTimeout,
                                        std::chrono::milliseconds wait) {
    // A dead worker's job first: nobody has renewed it for the claim timeout.
    const RedisValue claimed =
        redis_.command({"XAUTOCLAIM", stream_, kGroup, consumer, millis(claimTimeout), "0-0", "COUNT", "1"});
    for (const RedisValue& entry : claimed.at(1).elements) {
        if (entry.at(1).isNil()) {  // deleted from the stream meanwhile: nothing to do for it
            redis_.command({"XACK", stream_, kGroup, entry.at(0).text});
            continue;
        }
        return entryOf(entry);
    }
    const RedisValue read = redis_.command(
        {"XREADGROUP", "GROUP", kGroup, consumer, "COUNT", "1", "BLOCK", millis(wait), "STREAMS", stream_, ">"}, wait);
    const RedisValue& entries = read.at(0).at(1);
    if (entries.elements.empty()) return std::nullopt;
    return entryOf(entries.elements.front());
}

void JobQueue::renew(const std::string& id, const std::string& consumer) {
    redis_.command({"XCLAIM", stream_, kGroup, consumer, "0", id, "JUSTID"});
}

bool JobQueue::owns(const std::string& id, const std::string& consumer) {
    const RedisValue pending = redis_.command({"XPENDING", stream_, kGroup, id, id, "1"});
    return !pending.elements.empty() && pending.at(0).at(1).text == consumer;
}

void JobQueue::finish(const std::string& id, bool converted) {
    redis_.command({"XACK", stream_, kGroup, id});
    redis_.command({"INCR", stream_ + (converted ? ":finished" : ":failed")});
}

void JobQueue::giveBack(const QueuedJob& job) {
    add(job.fields);
    redis_.command({"XACK", stream_, kGroup, job.id});
}

void JobQueue::seen(const std::string& consumer) {
    redis_.command({"HSET", stream_ + ":workers", consumer, std::to_string(std::time(nullptr))});
}

QueueStatus JobQueue::status() {
    QueueStatus s;
    ensureGroup();
    // The group's lag: entries added after the last one any worker read.
    for (const RedisValue& group : redis_.command({"XINFO", "GROUPS", stream_}).elements)
        for (std::size_t i = 0; i + 1 < group.elements.size(); i += 2)
            if (group.elements[i].text == "lag") s.waiting = group.elements[i + 1].integer;
    const RedisValue pending = redis_.command({"XPENDING", stream_, kGroup, "-", "+", "1000"});
    for (const RedisValue& p : pending.elements) {
        QueueStatus::Running r{p.at(0).text, p.at(1).text, {}, p.at(2).integer};
        const RedisValue entry = redis_.command({"XRANGE", stream_, r.id, r.id});
        if (!entry.elements.empty()) r.file = entryOf(entry.at(0)).field("path");
        s.running.push_back(r);
    }
    const RedisValue workers = redis_.command({"HGETALL", stream_ + ":workers"});
    const long long now = std::time(nullptr);
    for (std::size_t i = 0; i + 1 < workers.elements.size(); i += 2)
        s.workersSeen[workers.elements[i].text] = now - std::stoll(workers.elements[i + 1].text);
    for (const auto& [suffix, count] :
         {std::pair<const char*, long long*>{":finished", &s.finished}, {":failed", &s.failed}}) {
        const RedisValue v = redis_.command({"GET", stream_ + suffix});
        *count = v.isNil() ? 0 : std::stoll(v.text);
    }
    return s;
}

}  // namespace pellucor::farm
