#pragma once
// The farm's queue: a Redis stream of jobs with one consumer group of workers, and beside it
// (all keys start with the stream's name, NAME):
//
//   NAME:file:<sha1 of path>  each file's record: its size and time when queued, its job's current
//                             entry, the output name it was given, how far its job got
//   NAME:files                the records, for forgetting those of files that are gone
//   NAME:outputs              output name -> the file it was given to, so no two files share one
//   NAME:finished, :failed    counters
//   NAME:parked               jobs no worker will get again, newest first, with the reason
//   NAME:workers              worker -> its last sign of life, and what keeps it from working
//   NAME:watcher, NAME:tree   the watcher's lease, and the token of the tree it watches
//
// A job is added once per version of a file (its path, size and time), however often the add
// is sent. A worker takes one (a job a silent worker left pending longer than the claim timeout
// first, then a new one), renews its claim while the job is still its own, records the Finish
// it is about to write before writing it, and ends the job. Each step checks ownership on the
// server in the same step that acts on it (QueueScripts.h), so a worker that lost its job
// can neither renew, give back, nor end it. A finished job's entry leaves the stream.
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

// What the watcher says of a complete file when it queues it.
struct JobFile {
    std::string path;  // relative to the watched folder
    std::string size, modified;
    std::string outputStem, outputExtension;  // "sub/a" and ".mp4": the output name wanted
    std::string request;                      // the same for every sending of this one add
};

struct Added {
    bool queued = false;  // false: the file's version is known already (queued, running or ended)
    std::string output;   // the output name the file was given, relative to the output folder
};

// The Save to and Finish lines a worker is about to write, and where: the day log's file name and
// its size before, so that whoever completes the job finds whether they were written; and the
// finished file waiting beside the output, so that whoever completes the job puts it in place.
// Read from the queue, the lines are visible text of a bounded length whatever it holds.
struct FinishRecord {
    std::string text;
    std::string logName;
    long long offset = 0;
    std::string held{};  // its file name, in the output's folder; "" when it is in place already
};

struct TakenJob {
    QueuedJob job;
    long long deliveries = 0;            // how often it was handed out, this time included
    bool hasRecord = false;              // false: no watcher of this queue queued it
    std::optional<FinishRecord> finish;  // set when it was converted and its Finish begun
};

// A job the take script parked on its way to one it hands out.
struct ParkedJob {
    std::string path, reason;  // as the queue holds them (the path cut to 300 bytes)
};

struct Lease {
    // New: the tree was not known. OtherTree: the queue serves another (holder: its token).
    enum class State { Ours, New, Held, OtherTree } state = State::Held;
    std::string holder;
    long long millisLeft = 0;
};

struct QueueStatus {
    bool exists = false;
    long long waiting = 0;  // not yet taken by any worker
    struct Running {
        std::string id, worker, file;
        long long idleMillis = 0;  // since the worker last renewed its claim
    };
    std::vector<Running> running;
    struct Worker {
        std::string name;
        long long secondsAgo = 0;  // since its last sign of life
        std::string problem;       // what keeps it from working, when anything does
    };
    std::vector<Worker> workers;
    long long finished = 0, failed = 0, parkedCount = 0;
    std::vector<std::string> parked;    // the newest, "entry <tab> file <tab> reason"
    std::string watcher;                // the lease holder, when a watcher runs
    std::vector<std::string> problems;  // keys whose values make no sense
};

class JobQueue {
public:
    static constexpr const char* kGroup = "pellucor-workers";
    static constexpr int kMostDeliveries = 5;

    explicit JobQueue(RedisConnection& redis);
    const QueueAddress& address() const { return redis_.address(); }

    // The stream and the group, made when missing (a server that restarted empty forgot both).
    void ensureGroup();

    // The watcher's side.
    Added add(const JobFile& file, const std::map<std::string, std::string>& fields);
    // Takes or renews the watcher's lease for ttl, naming the tree; `replaces` is a holder known
    // to be gone. Released with ttl 0. Refused (OtherTree) while the queue serves another tree,
    // unless newTree.
    Lease lease(const std::string& holder, std::chrono::milliseconds ttl, const std::string& replaces,
                const std::string& tree, bool newTree = false);
    std::string tree();
    // Forgets the records of ended jobs whose files are gone (gone(path) says so).
    template <class Gone>
    void forgetGone(Gone gone);

    // The workers' side.
    // Every silent worker's job is looked at, however many jobs other workers hold; jobs handed
    // out too often are parked on the way, and named in `parked` when it is given.
    std::optional<TakenJob> take(const std::string& consumer, std::chrono::milliseconds claimTimeout,
                                 std::vector<ParkedJob>* parked = nullptr);
    bool renew(const QueuedJob& job, const std::string& consumer);
    // Records the Finish about to be written; the one to write (an earlier sending's) or nullopt
    // when the job is no longer this consumer's or its file was queued again since.
    std::optional<FinishRecord> converted(const QueuedJob& job, const std::string& consumer,
                                          const FinishRecord& finish);
    // The job ended, converted or failed; false when it was no longer this consumer's.
    bool end(const QueuedJob& job, const std::string& consumer, bool converted);
    // Back to the queue for another worker. counted: this hand-out counts towards parking it.
    bool giveBack(const QueuedJob& job, const std::string& consumer, bool counted);
    // Never handed out again; `queue` shows it with the reason.
    bool park(const QueuedJob& job, const std::string& consumer, const std::string& reason);
    // The worker's sign of life, with what keeps it from working ("" when nothing does); workers
    // silent for longer than forgetAfter are forgotten.
    void seen(const std::string& consumer, const std::string& problem, std::chrono::seconds forgetAfter);

    // Reads only: a mistyped name creates nothing.
    QueueStatus status();

private:
    RedisValue run(const std::string& script, std::vector<std::string> arguments);
    std::string key(const std::string& suffix) const { return stream_ + ":" + suffix; }
    void forgetRecord(const std::string& recordKey, const std::string& path, const std::string& output);

    RedisConnection& redis_;
    std::string stream_;
};

template <class Gone>
void JobQueue::forgetGone(Gone gone) {
    std::string cursor = "0";
    do {
        const RedisValue page = redis_.command({"SSCAN", key("files"), cursor, "COUNT", "200"});
        cursor = page.at(0).text;
        for (const RedisValue& recordKey : page.at(1).elements) {
            const RedisValue r = redis_.command({"HMGET", recordKey.text, "path", "state", "output"});
            const std::string& state = r.at(1).text;
            const bool ended = state == "done" || state == "failed" || state == "parked";
            if (r.at(0).isNil() || (ended && gone(r.at(0).text)))
                forgetRecord(recordKey.text, r.at(0).text, r.at(2).text);
        }
    } while (cursor != "0");
}

}  // namespace pellucor::farm
