#pragma once
// What a job in the queue says: the file (relative to the watched folder, so that every machine
// finds it under its own mount), its size and time when it was complete, when it was queued, and
// a snapshot of the profile (the format and every profile value), so every worker converts it
// the same way whatever its own settings.
#include "farm/JobQueue.h"

#include <cstdint>
#include <map>
#include <string>

namespace pellucor {
class TcdSettings;
}

namespace pellucor::farm {

std::map<std::string, std::string> JobFieldsFor(const std::string& relativePath, std::int64_t size,
                                                std::int64_t modified, const TcdSettings& profile);

// The job's profile written into settings (a scratch object, never saved). Values the settings
// refuse (out of range, not a number) keep the settings' own.
void ApplyJobProfile(const QueuedJob& job, TcdSettings& settings);

}  // namespace pellucor::farm
