#pragma once
// The mark a watcher leaves at the root of its input, output and log folders: the queue's name
// and a token for the tree, which the watcher also puts into the queue. A worker compares them
// before it takes a job: a share that is not mounted leaves an empty folder without the mark, and
// a worker that converted from it would fail every job it takes, or write where nobody looks.
#include <optional>
#include <string>

namespace pellucor::farm {

inline constexpr const char* kMarkerName = ".pellucor-farm";

struct TreeMarker {
    std::string queue;  // the stream's name
    std::string tree;   // a random token, the same in the queue
    friend bool operator==(const TreeMarker&, const TreeMarker&) = default;
};

// The folder's marker; nullopt when it has none (or one that is not a marker).
std::optional<TreeMarker> ReadMarker(const std::string& folder);
// Writes it whole (a temporary file renamed into place); false with `why` when it cannot.
bool WriteMarker(const std::string& folder, const TreeMarker& marker, std::string& why);
// A fresh token, 32 hex digits from the system's random source.
std::string NewTreeToken();

}  // namespace pellucor::farm
