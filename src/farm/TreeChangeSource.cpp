/*
 * Reports changes in a directory tree as change records, either from an inner source or by
 * polling. Open queues every regular file found as added. Read first drains those pending records
 * into the caller's buffer; once none are pending it either hands over to the inner source or
 * waits a poll interval and looks again, queuing files whose size or write time differ as
 * modified. Wake, from any thread, ends such a wait, and Read then returns false.
 */
#include "farm/TreeChangeSource.h"

#include "platform/ChangeRecords.h"

namespace pellucor::farm {

namespace fs = std::filesystem;

TreeChangeSource::TreeChangeSource(std::unique_ptr<platform::ChangeSource> inner,
                                   std::chrono::milliseconds pollInterval)
    : inner_(std::move(inner)), pollInterval_(pollInterval) {}

void TreeChangeSource::Open(const std::string& directory, bool watchSubtree, std::uint32_t notifyFilter) {
    // inotify first: a file that arrives during the first look is then reported by one or both.
    if (inner_) inner_->Open(directory, watchSubtree, notifyFilter);
    directory_ = directory;
    subtree_ = watchSubtree;
    // Clears a previous Wake so that a reopened source reads again.
    woken_ = false;
    seen_.clear();
    pending_.clear();
    look(platform::FILE_ACTION_ADDED);
}

void TreeChangeSource::look(std::uint32_t action) {
    std::map<std::string, Seen> now;
    std::error_code ec;
    const auto options = fs::directory_options::skip_permission_denied;
    // An error opening or advancing the walk ends it quietly; files not reached are missing from
    // now, so the next look reports them again.
    for (fs::recursive_directory_iterator it(directory_, options, ec), end; !ec && it != end; it.increment(ec)) {
        // Called on each entry, this keeps the walk at the top level when subtrees are not
        // watched.
        if (!subtree_) it.disable_recursion_pending();
        std::error_code statError;
        if (!it->is_regular_file(statError)) continue;
        const Seen seen{it->file_size(statError), it->last_write_time(statError)};
        if (statError) continue;  // gone meanwhile
        const std::string name = fs::relative(it->path(), directory_, statError).string();
        // Names are relative to the directory, e.g. "a/clip.mov"; a size or write time that
        // differs from the last look queues a record.
        if (seen_.find(name) == seen_.end() || !(seen_[name] == seen)) pending_.emplace_back(action, name);
        now[name] = seen;
    }
    // Replacing seen_ drops files that vanished; deletions are never reported.
    seen_ = std::move(now);
}

bool TreeChangeSource::waitForNextLook() {
    std::unique_lock lock(mutex_);
    // The predicate guards against spurious wakeups; the wait ends early only on Wake.
    wake_.wait_for(lock, pollInterval_, [this] { return woken_; });
    return !woken_;
}

bool TreeChangeSource::Read(std::span<std::uint8_t> buffer, std::uint32_t& bytesReturned) {
    while (pending_.empty()) {
        if (inner_) return inner_->Read(buffer, bytesReturned);
        if (!waitForNextLook()) return false;
        look(platform::FILE_ACTION_MODIFIED);
    }
    {
        std::lock_guard lock(mutex_);
        // A Wake that came while records were pending still ends the read, without handing them
        // out.
        if (woken_) return false;
    }
    platform::ChangeRecordWriter writer(buffer);
    while (!pending_.empty()) {
        const auto& [action, name] = pending_.front();
        // A name no buffer could hold is left out, as the inotify source leaves it out.
        if (!platform::ChangeRecordWriter::fitsAtAll(name.size(), buffer.size())) {
            pending_.pop_front();
            continue;
        }
        // Buffer full: the rest stays in pending_ for the next Read.
        if (!writer.append(action, name)) break;
        pending_.pop_front();
    }
    bytesReturned = writer.bytesUsed();
    return true;
}

void TreeChangeSource::Wake() {
    if (inner_) inner_->Wake();
    std::lock_guard lock(mutex_);
    woken_ = true;
    wake_.notify_all();
}

std::vector<std::string> TreeChangeSource::TakeProblems() {
    return inner_ ? inner_->TakeProblems() : std::vector<std::string>{};
}

void TreeChangeSource::Close() {
    if (inner_) inner_->Close();
    pending_.clear();
    seen_.clear();
}

}  // namespace pellucor::farm
