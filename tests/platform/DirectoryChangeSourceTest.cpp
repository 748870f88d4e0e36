// The inotify change source on real folders: which events become which change records, the tree
// of watches as directories come, move and go, names as raw bytes relative to the watched
// folder, many events spread over several buffers, the kernel queue overflowing, and the wake-up
// that ends a read. Reads are bounded: a watchdog wakes the source when expected records never
// come, so a fault fails the test instead of hanging it.
#include "fixtures/TempDir.h"
#include "platform/ChangeRecords.h"
#include "platform/DirectoryChangeSource.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace pellucor::platform;
using pellucor::fixtures::TempDir;
namespace fs = std::filesystem;

namespace {

// One change record cut down to its action and name. operator< lets tests compare sets of records,
// which ignores order and repeats.
struct Rec {
    std::uint32_t action;
    std::string name;
    bool operator==(const Rec&) const = default;
    bool operator<(const Rec& o) const { return std::tie(action, name) < std::tie(o.action, o.name); }
};

// Lets gtest print records in failure messages.
std::ostream& operator<<(std::ostream& out, const Rec& r) { return out << "{" << r.action << ", " << r.name << "}"; }

void writeFile(const fs::path& path, const std::string& content = "data") {
    std::ofstream(path, std::ios::binary) << content;
}

// Reads until enough(records) holds; gives up (by waking the source) after 20 s.
class Reader {
public:
    explicit Reader(DirectoryChangeSource& source) : source_(source) {}

    // Reads until the predicate holds on all records gathered so far. The predicate is tested
    // before the first read, so a condition already met returns at once. A watchdog thread waits
    // up to 20 s and, if still not done, calls Wake, which makes the blocked Read return false;
    // the loop then stops and the result is false.
    bool readUntil(const std::function<bool(const std::vector<Rec>&)>& enough) {
        bool done = false;
        std::mutex m;
        std::condition_variable cv;
        std::thread watchdog([&] {
            std::unique_lock lock(m);
            // wait_for with a predicate returns false only when the time ran out with done still
            // unset.
            if (!cv.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) source_.Wake();
        });
        bool ok = true;
        while (!enough(records)) {
            std::vector<std::uint8_t> buffer(ChangeBufferSize);
            std::uint32_t bytes = 0;
            if (!source_.Read(buffer, bytes)) {
                ok = false;
                break;
            }
            ++reads;
            maxBytes = std::max(maxBytes, bytes);
            // A straightforward walk: the source must only ever write well-formed chains.
            for (std::size_t at = 0;;) {
                // Each record starts with a 32-bit offset to the next record (0 for the last),
                // then the action at byte 4, the name length in bytes at byte 8, and the name at
                // byte 12.
                const std::uint32_t next = loadU32(buffer.data() + at);
                const std::uint32_t length = loadU32(buffer.data() + at + 8);
                records.push_back({loadU32(buffer.data() + at + 4),
                                   std::string(reinterpret_cast<const char*>(buffer.data()) + at + 12, length)});
                if (next == 0) break;
                // The offset is relative to the current record, not to the start of the buffer.
                at += next;
            }
        }
        {
            // done is set under the lock so the watchdog's predicate sees it. The join comes
            // before returning because the watchdog holds references to these locals.
            std::lock_guard lock(m);
            done = true;
        }
        cv.notify_all();
        watchdog.join();
        return ok;
    }
    bool readUntilSeen(const Rec& wanted) {
        return readUntil([&](const std::vector<Rec>& r) { return std::find(r.begin(), r.end(), wanted) != r.end(); });
    }
    // Records in order, runs of the same record folded into one (a write and the close after it
    // are both "modified").
    std::vector<Rec> folded() const {
        // Only neighbours are folded. For example, ADDED a, MODIFIED a, MODIFIED a, ADDED b
        // becomes ADDED a, MODIFIED a, ADDED b.
        std::vector<Rec> out;
        for (const Rec& r : records)
            if (out.empty() || !(out.back() == r)) out.push_back(r);
        return out;
    }
    bool seen(const Rec& r) const { return std::find(records.begin(), records.end(), r) != records.end(); }

    std::vector<Rec> records;
    int reads = 0;
    std::uint32_t maxBytes = 0;

private:
    DirectoryChangeSource& source_;
};

// Changes to file names, directory names, sizes and write times are reported.
constexpr std::uint32_t Filter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE |
                                 FILE_NOTIFY_CHANGE_LAST_WRITE;

TEST(DirectoryChangeSource, FileEventsBecomeTheirActions) {
    TempDir dir;
    fs::create_directory(dir / "in");
    fs::create_directory(dir / "elsewhere");
    DirectoryChangeSource source;
    // The second argument false watches only this folder, not the folders below it.
    source.Open((dir / "in").string(), false, Filter);

    writeFile(dir / "in/a.avi");
    // A rename inside the watched folder gives an old-name record followed by a new-name record.
    fs::rename(dir / "in/a.avi", dir / "in/b.avi");
    writeFile(dir / "elsewhere/c.avi");
    // A file moved in from an unwatched folder gives only a new-name record. A file moved out
    // (next line) gives only an old-name record.
    fs::rename(dir / "elsewhere/c.avi", dir / "in/c.avi");
    fs::rename(dir / "in/b.avi", dir / "elsewhere/b.avi");
    fs::remove(dir / "in/c.avi");
    fs::create_directory(dir / "in/Folder");
    // Written last, so once it is seen every earlier change has been read as well.
    writeFile(dir / "in/marker");

    Reader reader(source);
    ASSERT_TRUE(reader.readUntilSeen({FILE_ACTION_ADDED, "marker"}));
    const std::vector<Rec> expected = {
        {FILE_ACTION_ADDED, "a.avi"},
        {FILE_ACTION_MODIFIED, "a.avi"},
        {FILE_ACTION_RENAMED_OLD_NAME, "a.avi"},
        {FILE_ACTION_RENAMED_NEW_NAME, "b.avi"},
        {FILE_ACTION_RENAMED_NEW_NAME, "c.avi"},
        {FILE_ACTION_RENAMED_OLD_NAME, "b.avi"},
        {FILE_ACTION_REMOVED, "c.avi"},
        {FILE_ACTION_ADDED, "Folder"},
        {FILE_ACTION_ADDED, "marker"},
    };
    std::vector<Rec> got = reader.folded();
    // Cuts everything after the marker's ADDED record, because its write and close may add a
    // MODIFIED record behind it.
    got.erase(std::find(got.begin(), got.end(), expected.back()) + 1, got.end());  // the marker's own write may follow
    EXPECT_EQ(got, expected);
}

TEST(DirectoryChangeSource, NamesComeBackAsTheirBytes) {
    TempDir dir;
    DirectoryChangeSource source;
    source.Open(dir.path().string(), false, Filter);
    // Invalid UTF-8, quotes, a leading dash and mixed case must all come back byte for byte.
    const std::vector<std::string> names = {"\xFF\xFE not utf-8 \x80.avi", "\xC3\x84pfel \"quoted\".AVI",
                                            "-leading dash.avi", "Mixed Case.Avi"};
    for (const auto& name : names) writeFile(dir / name);
    Reader reader(source);
    ASSERT_TRUE(reader.readUntilSeen({FILE_ACTION_ADDED, names.back()}));
    for (const auto& name : names) EXPECT_TRUE(reader.seen({FILE_ACTION_ADDED, name})) << name;
}

TEST(DirectoryChangeSource, WithoutTheTreeSubDirectoryFilesAreNotSeen) {
    TempDir dir;
    DirectoryChangeSource source;
    source.Open(dir.path().string(), false, Filter);
    fs::create_directory(dir / "sub");
    Reader reader(source);
    // Creating "sub" is a name change in the watched folder itself, so it is reported even though
    // nothing below it is.
    ASSERT_TRUE(reader.readUntilSeen({FILE_ACTION_ADDED, "sub"}));
    writeFile(dir / "sub/x.avi");
    writeFile(dir / "marker");
    ASSERT_TRUE(reader.readUntilSeen({FILE_ACTION_ADDED, "marker"}));
    for (const Rec& r : reader.records) EXPECT_EQ(r.name.find("sub/"), std::string::npos) << r;
    // Only the root folder has a watch. "sub" gets none.
    EXPECT_EQ(source.watchedDirectories(), 1u);
}

TEST(DirectoryChangeSource, TreeWatchesFollowDirectoriesThatComeMoveAndGo) {
    TempDir dir;
    fs::create_directories(dir / "in/Old/Deep");
    fs::create_directories(dir / "staging/Day1/Morning");
    writeFile(dir / "staging/Day1/first.avi");
    writeFile(dir / "staging/Day1/Morning/second.avi");
    DirectoryChangeSource source;
    // true watches the whole tree. The count 3 is in, Old and Old/Deep.
    source.Open((dir / "in").string(), true, Filter);
    EXPECT_EQ(source.watchedDirectories(), 3u) << "the tree as it was at the start";
    Reader reader(source);

    // A tree moved in, with files made before any watch could exist: found by listing it.
    fs::rename(dir / "staging/Day1", dir / "in/Day1");
    writeFile(dir / "in/marker1");
    ASSERT_TRUE(reader.readUntilSeen({FILE_ACTION_ADDED, "marker1"}));
    EXPECT_TRUE(reader.seen({FILE_ACTION_RENAMED_NEW_NAME, "Day1"}));
    EXPECT_TRUE(reader.seen({FILE_ACTION_ADDED, "Day1/first.avi"}));
    EXPECT_TRUE(reader.seen({FILE_ACTION_ADDED, "Day1/Morning"}));
    EXPECT_TRUE(reader.seen({FILE_ACTION_ADDED, "Day1/Morning/second.avi"}));
    // The 3 from the start plus Day1 and Day1/Morning.
    EXPECT_EQ(source.watchedDirectories(), 5u);

    // Files in the new directories are reported by their own watches from now on.
    writeFile(dir / "in/Day1/Morning/third.avi");
    ASSERT_TRUE(reader.readUntilSeen({FILE_ACTION_ADDED, "Day1/Morning/third.avi"}));

    // A directory made and filled in one go.
    fs::create_directories(dir / "in/Fresh/Inner");
    writeFile(dir / "in/Fresh/Inner/quick.avi");
    ASSERT_TRUE(reader.readUntilSeen({FILE_ACTION_ADDED, "Fresh/Inner/quick.avi"}));

    // Renamed within the tree: same watches, new names.
    fs::rename(dir / "in/Old", dir / "in/New");
    writeFile(dir / "in/New/Deep/moved.avi");
    ASSERT_TRUE(reader.readUntilSeen({FILE_ACTION_ADDED, "New/Deep/moved.avi"}));

    // Moved out of the tree: no longer watched, nothing more from it.
    fs::rename(dir / "in/Day1", dir / "staging/Day1");
    writeFile(dir / "in/marker2");
    ASSERT_TRUE(reader.readUntilSeen({FILE_ACTION_ADDED, "marker2"}));
    // Only records read after this point are searched for the write outside the tree.
    const std::size_t before = reader.records.size();
    writeFile(dir / "staging/Day1/Morning/outside.avi");
    // Deleting Fresh is reported as REMOVED "Fresh" and drops the watches on Fresh and
    // Fresh/Inner.
    fs::remove_all(dir / "in/Fresh");
    writeFile(dir / "in/marker3");
    ASSERT_TRUE(reader.readUntilSeen({FILE_ACTION_ADDED, "marker3"}));
    for (std::size_t i = before; i < reader.records.size(); ++i)
        EXPECT_EQ(reader.records[i].name.find("outside"), std::string::npos) << reader.records[i];
    EXPECT_TRUE(reader.seen({FILE_ACTION_REMOVED, "Fresh"}));
    // 5, plus Fresh and Fresh/Inner makes 7, minus the two Day1 watches and the two Fresh watches
    // leaves 3.
    EXPECT_EQ(source.watchedDirectories(), 3u) << "root, New, New/Deep";
}

TEST(DirectoryChangeSource, EventsBeyondOneBufferComeWithTheNextReadNoneDropped) {
    TempDir dir;
    DirectoryChangeSource source;
    source.Open(dir.path().string(), false, Filter);
    std::set<std::string> names;
    // Enough long names that the records must be split over several reads. The set comparison then
    // shows that none is lost and no stray name appears.
    for (int i = 0; i < 400; ++i) {
        const std::string name = "clip-number-" + std::to_string(1000 + i) + "-with-a-longish-name.avi";
        writeFile(dir / name);
        names.insert(name);
    }
    Reader reader(source);
    ASSERT_TRUE(reader.readUntil([&](const std::vector<Rec>& r) {
        return std::count_if(r.begin(), r.end(), [](const Rec& x) { return x.action == FILE_ACTION_ADDED; }) >= 400;
    }));
    std::set<std::string> added;
    for (const Rec& r : reader.records)
        if (r.action == FILE_ACTION_ADDED) added.insert(r.name);
    EXPECT_EQ(added, names);
    EXPECT_GT(reader.reads, 5) << "400 records of 60 bytes cannot fit one buffer";
    // Read never reports more bytes than the buffer it was given.
    EXPECT_LE(reader.maxBytes, ChangeBufferSize);
}

TEST(DirectoryChangeSource, RescanAfterOverflowReportsRecentFilesAsModified) {
    TempDir dir;
    fs::create_directories(dir / "in/sub");
    DirectoryChangeSource source;
    source.Open((dir / "in").string(), true, Filter);
    writeFile(dir / "in/top.avi");
    writeFile(dir / "in/sub/below.avi");
    writeFile(dir / "in/marker");
    Reader reader(source);
    ASSERT_TRUE(reader.readUntilSeen({FILE_ACTION_ADDED, "marker"}));
    // Cleared so that only what the rescan produces is compared.
    reader.records.clear();

    // The rescan walks the tree and reports each recently changed file as MODIFIED, using its
    // relative name. The directory "sub" itself is not reported.
    source.RescanAfterOverflow();
    ASSERT_TRUE(reader.readUntilSeen({FILE_ACTION_MODIFIED, "sub/below.avi"}));
    std::set<Rec> got(reader.records.begin(), reader.records.end());
    EXPECT_EQ(got, (std::set<Rec>{{FILE_ACTION_MODIFIED, "top.avi"},
                                  {FILE_ACTION_MODIFIED, "sub/below.avi"},
                                  {FILE_ACTION_MODIFIED, "marker"}}))
        << "files changed just now, directories left out";
}

// Folders the kernel refuses to watch (the watch limit reached, no permission) are named once
// with the cause, and their files are still found by listing them: what was there at the start
// is left alone, what arrives or changes later is reported, also in folders made later.
TEST(DirectoryChangeSource, FoldersTheKernelRefusesAreNamedAndListedInstead) {
    TempDir dir;
    fs::create_directories(dir / "in/full/deeper");
    fs::create_directories(dir / "in/private");
    fs::create_directories(dir / "in/fine");
    writeFile(dir / "in/full/old.avi");
    writeFile(dir / "in/full/deeper/old.avi");
    // The injected function takes the place of inotify_add_watch. It fails with ENOSPC for any
    // path containing "/full" (so "full2" as well) and with EACCES for "/private", setting errno
    // as the real call does.
    DirectoryChangeSource source([](int fd, const char* path, std::uint32_t mask) {
        const std::string p = path;
        if (p.find("/full") != std::string::npos || p.find("/private") != std::string::npos) {
            errno = p.find("/full") != std::string::npos ? ENOSPC : EACCES;
            return -1;
        }
        return ::inotify_add_watch(fd, path, mask);
    });
    source.Open((dir / "in").string(), true, Filter);
    // TakeProblems hands over the pending messages and empties them, as the second call further
    // down shows.
    const std::vector<std::string> problems = source.TakeProblems();
    struct Expected {
        std::string folder, cause;
    } expected[] = {
        {"full", "the system's limit of watched folders is reached (raise the fs.inotify.max_user_watches setting)"},
        {"full/deeper", "fs.inotify.max_user_watches"},
        {"private", "Permission denied"},
    };
    ASSERT_EQ(problems.size(), std::size(expected));
    for (const Expected& e : expected) {
        // Each message starts "Cannot watch the folder '<path>': ". rfind at position 0 tests for
        // that prefix. ENOSPC is explained through the watch limit setting, and EACCES through the
        // system's text.
        const std::string start = "Cannot watch the folder '" + (dir / "in" / e.folder).string() + "': ";
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& text) {
            return text.rfind(start, 0) == 0 && text.find(e.cause) != std::string::npos;
        })) << e.folder;
    }
    EXPECT_TRUE(source.TakeProblems().empty()) << "each folder is named once";

    writeFile(dir / "in/full/new.avi");
    writeFile(dir / "in/full/deeper/new.avi");
    fs::create_directories(dir / "in/full/later");
    writeFile(dir / "in/full/later/new.avi");
    // Its creation is seen by the watch on "in", but its own watch is refused, so it joins the
    // listed folders.
    fs::create_directories(dir / "in/full2");  // made in a watched folder, refused itself
    writeFile(dir / "in/full2/new.avi");
    writeFile(dir / "in/fine/new.avi");
    Reader reader(source);
    // Files in listed folders come back as MODIFIED, because a listing cannot tell a new file from
    // a changed one. The file in the watched "fine" folder comes back as ADDED from its watch.
    const std::set<Rec> arrivals = {{FILE_ACTION_MODIFIED, "full/new.avi"},
                                    {FILE_ACTION_MODIFIED, "full/deeper/new.avi"},
                                    {FILE_ACTION_MODIFIED, "full/later/new.avi"},
                                    {FILE_ACTION_MODIFIED, "full2/new.avi"},
                                    {FILE_ACTION_ADDED, "fine/new.avi"}};
    ASSERT_TRUE(reader.readUntil([&](const std::vector<Rec>& r) {
        return std::all_of(arrivals.begin(), arrivals.end(),
                           [&](const Rec& a) { return std::find(r.begin(), r.end(), a) != r.end(); });
    })) << ::testing::PrintToString(reader.records);
    // Listing starts from what was there at Open, so files that existed then are never reported.
    for (const char* old : {"full/old.avi", "full/deeper/old.avi"})
        for (const Rec& r : reader.records) EXPECT_NE(r.name, old) << "a file that was there at the start";
    EXPECT_EQ(source.TakeProblems().size(), 2u) << "full/later and full2";

    // Nothing new: a rescan reports nothing. A file that grows is reported again.
    reader.records.clear();
    // Nothing changed since the last listing, so the rescan adds no records. Appending then makes
    // the file grow, and that file alone is reported.
    source.RescanUnwatched();
    std::ofstream(dir / "in/full/new.avi", std::ios::app) << "more";
    ASSERT_TRUE(reader.readUntilSeen({FILE_ACTION_MODIFIED, "full/new.avi"}));
    for (const Rec& r : reader.records) EXPECT_EQ(r.name, "full/new.avi");
}

// The real thing: more events than the kernel queues. Changes made after the queue filled
// are lost by the kernel and must come back through the rescan, and a directory made then must
// get its watch.
TEST(DirectoryChangeSource, KernelQueueOverflowLosesNoFile) {
    // The queue size is read from the kernel. The test is skipped if it cannot be read or is too
    // large to fill in reasonable time.
    std::ifstream limitFile("/proc/sys/fs/inotify/max_queued_events");
    long limit = 0;
    if (!(limitFile >> limit) || limit > 200000) GTEST_SKIP() << "kernel queue too large to fill: " << limit;

    TempDir dir;
    fs::create_directory(dir / "in");
    writeFile(dir / "in/p.dat");
    writeFile(dir / "in/q.dat");
    DirectoryChangeSource source;
    source.Open((dir / "in").string(), true, Filter);
    {
        const int p = ::open((dir / "in/p.dat").c_str(), O_WRONLY | O_APPEND);
        const int q = ::open((dir / "in/q.dat").c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(p, 0);
        ASSERT_GE(q, 0);
        // Alternating files, so the kernel cannot fold the events together.
        for (long i = 0; i < limit / 2 + 100; ++i) {
            ASSERT_EQ(::write(p, "x", 1), 1);
            ASSERT_EQ(::write(q, "y", 1), 1);
        }
        ::close(p);
        ::close(q);
    }
    // Made after the queue filled, so its creation may be lost. The rescan must report lost.avi,
    // and the new directory must have a watch for after.avi to arrive as ADDED.
    fs::create_directory(dir / "in/late");
    writeFile(dir / "in/late/lost.avi");

    Reader reader(source);
    ASSERT_TRUE(reader.readUntilSeen({FILE_ACTION_MODIFIED, "late/lost.avi"}));
    writeFile(dir / "in/late/after.avi");
    ASSERT_TRUE(reader.readUntilSeen({FILE_ACTION_ADDED, "late/after.avi"}));
}

TEST(DirectoryChangeSource, WakeEndsTheReadAndEveryLaterOne) {
    TempDir dir;
    DirectoryChangeSource source;
    source.Open(dir.path().string(), false, Filter);
    std::vector<std::uint8_t> buffer(ChangeBufferSize);
    // Preset to a nonzero value so the test can see that a woken Read resets it to 0.
    std::uint32_t bytes = 99;
    // Wake can run before Read even starts. Read still returns false because the wake persists.
    std::thread waker([&] { source.Wake(); });
    EXPECT_FALSE(source.Read(buffer, bytes));
    waker.join();
    EXPECT_EQ(bytes, 0u);
    writeFile(dir / "after.avi");
    // A pending event does not undo the wake.
    EXPECT_FALSE(source.Read(buffer, bytes)) << "still woken";

    // Closing and opening again clears the wake.
    source.Close();
    source.Open(dir.path().string(), false, Filter);
    writeFile(dir / "again.avi");
    Reader reader(source);
    EXPECT_TRUE(reader.readUntilSeen({FILE_ACTION_ADDED, "again.avi"})) << "a new Open is not woken";
}

TEST(DirectoryChangeSource, OpenFailsWithTheSystemsMessage) {
    TempDir dir;
    writeFile(dir / "file.avi");
    struct Case {
        const char* name;
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {"missing", (dir / "missing").string(), "No such file or directory"},
        {"a file", (dir / "file.avi").string(), "Not a directory"},
        {"empty path", "", "No such file or directory"},
    };
    DirectoryChangeSource source;
    for (const auto& c : cases) {
        try {
            source.Open(c.path, true, Filter);
            ADD_FAILURE() << c.name << ": Open did not raise";
        } catch (const ChangeSourceError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
        // A failed Open leaves no watches, even after an earlier failed Open on the same object.
        EXPECT_EQ(source.watchedDirectories(), 0u) << c.name;
    }
    // The same object opens normally after the failures.
    source.Open(dir.path().string(), false, Filter);
    EXPECT_EQ(source.watchedDirectories(), 1u);
}

}  // namespace
