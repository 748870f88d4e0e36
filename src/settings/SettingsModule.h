#pragma once
// The settings' module start-up and shutdown, as one object: the GUI program and pellucor-cli
// both begin main() with `SettingsModule module;`, so both load and save AppSettings the same way.
//
// Start-up: AppSettings is created, given "Software\Tamrix\Pellucor\Setting" and loaded, and
// brought up to date (preset positions of older lists moved, profile values the hive lacks taken
// from the selected presets), under a lock that makes this one step among processes. Values
// that could not be read keep their defaults; their messages, those of a hive that had to be
// moved aside, and that of a hive that exists but cannot be read (whose file is then left alone),
// are kept for the main window (messages()). The load messages go to standard error here; the
// registry store already wrote its own there. Nothing here ends the program.
//
// Shutdown: the destructor deletes AppSettings, whose destructor saves it (AutoLoad). That runs in
// every run, also in a second instance that ends at once. A caller that must know whether the
// settings were stored calls save() first.
//
// Owner of AppSettings. Main thread only; one module at a time.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pellucor {

inline constexpr const char* kSettingsKey = "Software\\Tamrix\\Pellucor\\Setting";

class SettingsModule {
public:
    // hive: the user's hive unless a test names another file.
    explicit SettingsModule(std::optional<std::filesystem::path> hive = std::nullopt);
    ~SettingsModule();
    SettingsModule(const SettingsModule&) = delete;
    SettingsModule& operator=(const SettingsModule&) = delete;

    // What went wrong while loading: load messages first, then the hive's.
    const std::vector<std::string>& messages() const { return messages_; }

    // Stores what changed now. Returns why it could not, empty when it could.
    std::string save();

private:
    // Preset positions stored under an earlier version of the lists, moved to the same items;
    // profile values the hive lacks, taken from the selected presets.
    std::string bringUpToDate();

    std::vector<std::string> messages_;
};

}  // namespace pellucor
