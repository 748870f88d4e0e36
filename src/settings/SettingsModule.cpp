#include "settings/SettingsModule.h"

#include "platform/Registry.h"
#include "settings/Presets.h"
#include "settings/cdSettings.h"

#include <iostream>
#include <stdexcept>

namespace pellucor {

SettingsModule::SettingsModule(std::optional<std::filesystem::path> hive) {
    if (AppSettings) throw std::logic_error("SettingsModule: AppSettings already exists");
    AppSettings = new TcdSettings();
    if (hive) AppSettings->HivePath = *hive;
    AppSettings->RegistryKey = kSettingsKey;
    // Loading and bringing the stored values up to date are one step: a process started at the
    // same moment as another must not load values from before the other's update and then keep
    // them as if they were after it.
    const platform::HiveUpgradeLock upgrading(AppSettings->HivePath);
    try {
        messages_ = AppSettings->LoadSettings();
    } catch (const std::exception& e) {
        // The store raises only for what it cannot read at all; the defaults stay and we go on.
        messages_.emplace_back(e.what());
    }
    for (const std::string& m : messages_)
        std::cerr << "Pellucor: a stored setting keeps its default: " << m << std::endl;
    if (const std::string& problem = AppSettings->HiveProblem(); !problem.empty()) {
        std::cerr << "Pellucor: " << problem << std::endl;
        messages_.push_back(problem);
    } else if (std::string error = bringUpToDate(); !error.empty()) {
        std::cerr << "Pellucor: " << error << std::endl;
        messages_.push_back(std::move(error));
    }
    for (std::string& m : platform::takeHiveMessages()) messages_.push_back(std::move(m));
}

std::string SettingsModule::bringUpToDate() {
    try {
        platform::RegistryKey key(AppSettings->HivePath);
        if (!key.openKey(kSettingsKey, true)) return {};
        const std::int32_t version = key.valueExists(kPresetsVersionValue) ? key.readInteger(kPresetsVersionValue) : 1;
        MigratePresetPositions(*AppSettings, version);
        MigratePresetValues(*AppSettings, version);
        FillUnstoredFromSelectedPresets(*AppSettings);
        if (version >= kPresetsVersion) return {};
        // The moved positions and values and the version that says so are stored together, at once: a
        // later save could otherwise pair new positions with no version, or the reverse.
        AppSettings->SaveSettings();
        key.writeInteger(kPresetsVersionValue, kPresetsVersion);
        key.closeKey();
    } catch (const std::exception& e) {
        return std::string("the preset positions could not be brought up to date: ") + e.what();
    }
    return {};
}

std::string SettingsModule::save() {
    try {
        AppSettings->SaveSettings();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

SettingsModule::~SettingsModule() {
    delete AppSettings;  // saves, and reports a failed save on standard error
    AppSettings = nullptr;
}

}  // namespace pellucor
