#include "farm/JobFields.h"

#include "settings/cdSettings.h"

#include <ctime>

namespace pellucor::farm {

namespace {
constexpr const char* kProfilePrefix = "profile:";
}

std::map<std::string, std::string> JobFieldsFor(const std::string& relativePath, std::int64_t size,
                                                std::int64_t modified, const TcdSettings& profile) {
    std::map<std::string, std::string> fields{{"path", relativePath},
                                              {"size", std::to_string(size)},
                                              {"modified", std::to_string(modified)},
                                              {"queued", std::to_string(std::time(nullptr))}};
    for (int p = 0; p < profile.PublishedPropertyCount(); ++p) {
        const std::string name(profile.PublishedPropertyName(p));
        if (!profile.IsExcluded(name)) fields[kProfilePrefix + name] = profile.propertyText(p);
    }
    return fields;
}

void ApplyJobProfile(const QueuedJob& job, TcdSettings& settings) {
    const std::string prefix = kProfilePrefix;
    for (const auto& [name, value] : job.fields) {
        if (name.rfind(prefix, 0) != 0) continue;
        const auto position = settings.FindPublishedProperty(name.substr(prefix.size()));
        if (!position || settings.IsExcluded(name.substr(prefix.size()))) continue;
        try {
            settings.setPropertyText(*position, value);
        } catch (const PropertyValueError&) {
            // A value this worker cannot take keeps its own; the job still runs.
        }
    }
}

}  // namespace pellucor::farm
