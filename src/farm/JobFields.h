#pragma once
// What a job in the queue says: the file (relative to the watched folder, so that every machine
// finds it under its own mount), its size and Unix time of last change when it was complete, when
// it was queued, the tree it belongs to, and a snapshot of the profile (the format and every
// profile value), so every worker converts it the same way whatever its own settings. The queue
// adds the output name it gave the file.
#include <map>
#include <optional>
#include <string>

namespace pellucor {
class TcdSettings;
}

namespace pellucor::farm {

inline constexpr const char* kProfilePrefix = "profile:";

// A file as it is now: its size and its time of last change as Unix time with nanoseconds
// ("1702400000.123456789"), the same text on every machine that sees the same file.
struct FileVersion {
    std::string size, modified;
    friend bool operator==(const FileVersion&, const FileVersion&) = default;
};
std::optional<FileVersion> VersionOf(const std::string& path);

// Whether a published property of the settings travels with a job: the profile values and the
// format do, this machine's folders and paths do not.
bool IsJobProfileValue(const TcdSettings& settings, const std::string& name);

std::map<std::string, std::string> JobFieldsFor(const std::string& relativePath, const FileVersion& version,
                                                const std::string& tree, const TcdSettings& profile);

}  // namespace pellucor::farm
