#include "farm/JobFields.h"

#include "settings/cdSettings.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace pellucor::farm {

std::optional<FileVersion> VersionOf(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    const auto changed = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::file_clock::to_sys(changed).time_since_epoch());
    char modified[40];
    std::snprintf(modified, sizeof modified, "%lld.%09lld", static_cast<long long>(sinceEpoch.count() / 1000000000),
                  static_cast<long long>(sinceEpoch.count() % 1000000000));
    return FileVersion{std::to_string(size), modified};
}

bool IsJobProfileValue(const TcdSettings& settings, const std::string& name) {
    static const char* const kMachineOwn[] = {"LogDir", "Indir", "OutDir", "SubDir", "SavePath", "Applocation"};
    for (const char* own : kMachineOwn)
        if (name == own) return false;
    return settings.FindPublishedProperty(name).has_value() && !settings.IsExcluded(name);
}

std::map<std::string, std::string> JobFieldsFor(const std::string& relativePath, const FileVersion& version,
                                                const std::string& tree, const TcdSettings& profile) {
    std::map<std::string, std::string> fields{{"path", relativePath},
                                              {"size", version.size},
                                              {"modified", version.modified},
                                              {"tree", tree},
                                              {"queued", std::to_string(std::time(nullptr))}};
    for (int p = 0; p < profile.PublishedPropertyCount(); ++p) {
        const std::string name(profile.PublishedPropertyName(p));
        if (IsJobProfileValue(profile, name)) fields[kProfilePrefix + name] = profile.propertyText(p);
    }
    return fields;
}

}  // namespace pellucor::farm
