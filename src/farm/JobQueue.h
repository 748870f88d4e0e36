#pragma once
// The farm's queue: a Redis stream of jobs with one consumer group of workers.
//
// The watcher adds a job per complete file. A worker takes one (jobs a dead worker left pending
// longer than the claim timeout first, with XAUTOCLAIM; then new ones), renews its claim while it
// converts (XCLAIM resets the pending entry's idle time), checks the job is still its own before
// it writes Finish, and acknowledges it. A worker that ends in a job gives it back: a copy goes
// to the end of the stream and the old entry is acknowledged. Counters of finished and failed
// jobs and the workers' last signs of life sit beside the stream ("NAME:finished",
// "NAME:failed", "NAME:workers").
//
// At-least-once: a job may be converted twice (a worker that was thought dead), never lost.
#include "farm/RedisConnection.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pellucor::farm {

struct QueuedJob {
    std::string id;  // the stream entry's
    std::map<std::string, std::string> fields;
    std::string field(const std::string& name) const;
};

struct QueueStatus {
    long long waiting = 0;  // not yet taken by any worker
    struct Running {
        std::string id, worker, file;
        long long idleMillis = 0;  // since the worker last renewed its claim
    };
    std::vector<Running> running;
    std::map<std::string, long long> workersSeen;  // worker -> seconds since its last sign of life
    long long finished = 0, failed = 0;
};

class JobQueue {
public:
    static constexpr const char* kGroup = "pellucor-workers";

    explicit JobQueue(RedisConnection& redis);
    const QueueAddress& address() const { return redis_.address(); }

    // The stream and the group, made when missing.
    void ensureGroup();
    // Adds a job; returns its id.
    std::string add(const std::map<std::string, std::string>& fields);
    // A job for consumer: one another worker left pending longer than claimTimeout, else a new
    // one, waiting up to `wait` for it. nullopt when there is none.
    std::optional<QueuedJob> take(const std::string& consumer, std::chrono::milliseconds claimTimeout,
                                  std::chrono::milliseconds wait);
    // Tells the others the job is still being worked on.
    void renew(const std::string& id, const std::string& consumer);
    // Whether the job is still this consumer's (not taken over by another).
    bool owns(const std::string& id, const std::string& consumer);
    // The job is done: acknowledged and counted.
    void finish(const std::string& id, bool converted);
    // The job goes back to the queue for another worker.
    void giveBack(const QueuedJob& job);
    // The worker's sign of life, for `pellucor-cli queue`.
    void seen(const std::string& consumer);
    QueueStatus status();

private:
    static QueuedJob entryOf(const RedisValue& entry);
    RedisConnection& redis_;
    std::string stream_;
};

}  // namespace pellucor::farm
