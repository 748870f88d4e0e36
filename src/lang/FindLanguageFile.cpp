/*
 * Chooses the language file to load: a name stored in the registry hive, else the desktop language
 * mapped to a known file, else the default file. It adds ".lng" and looks beside the program, then
 * in <prefix>/share/pellucor. It records why that choice was made and any read problem. It also
 * stores a chosen name and lists the .lng files found in both folders.
 */
#include "lang/FindLanguageFile.h"

#include "text/AsciiCase.h"

#include "platform/Paths.h"
#include "platform/Registry.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <system_error>

namespace pellucor::lang {

namespace {

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The stored value: nullopt when there is none (no key, no value, or an empty one). When it
// cannot be read, "English.lng" and why in `problem`.
std::optional<std::string> ReadLanguageValue(const std::string& keyAndValue, const std::filesystem::path& hive,
                                             std::string& problem) {
    // The text is split at its last backslash: "A\B\Lang" gives key "A\B" and value "Lang"; with
    // no backslash the key path is empty and the whole text is the value name.
    const std::size_t split = keyAndValue.rfind('\\');
    const std::string keyPath = split == std::string::npos ? std::string() : keyAndValue.substr(0, split);
    const std::string valueName = split == std::string::npos ? keyAndValue : keyAndValue.substr(split + 1);
    try {
        platform::RegistryKey key(hive.empty() ? platform::defaultHivePath() : hive);
        // A failed open with no hive error means the key is absent and is treated as no value;
        // with an error the choice falls back to English and records why.
        if (!key.openKey(keyPath, false)) {
            if (key.hiveError().empty()) return std::nullopt;
            problem = key.hiveError();
            return kDefaultLanguageFile;
        }
        std::string value = key.readString(valueName);
        if (value.empty()) return std::nullopt;
        return value;
    } catch (const std::exception& e) {
        // A value of another type (RegistryError): choosing a language is no reason to stop the
        // program, and English is always there to fall back on.
        problem = e.what();
    }
    return kDefaultLanguageFile;
}

// The language code of the environment the Linux way: the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty decides; "C" and "POSIX" name no language.
std::string EnvironmentLanguage(const std::function<const char*(const char*)>& environment) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A caller-supplied environment function replaces getenv.
        const char* value = environment ? environment(variable) : std::getenv(variable);
        if (!value || !*value) continue;
        std::string code(value);
        // The code ends at the first '_', '.' or '@': "de_DE.UTF-8" gives "de", and "C.UTF-8"
        // gives "C".
        code = code.substr(0, code.find_first_of("_.@"));
        // The first variable that is set decides, even when it is C or POSIX; later ones are not
        // consulted.
        if (code == "C" || code == "POSIX") return {};
        return text::AsciiLower(code);
    }
    return {};
}

}  // namespace

std::string ProgramFilePath(const std::string& name, const std::string& programDirectory) {
    std::string directory = programDirectory;
    // A trailing slash is made certain so that joining the name and taking parent paths behave the
    // same for both spellings of the directory.
    if (directory.empty() || directory.back() != '/') directory += '/';
    const std::string beside = directory + name;
    if (FileExists(beside)) return beside;
    // An installed program keeps its data in <prefix>/share/pellucor beside <prefix>/bin.
    const std::filesystem::path prefix = std::filesystem::path(directory).parent_path().parent_path();
    const std::string shared = (prefix / "share" / "pellucor").string() + "/" + name;
    // When neither file exists, the path beside the program is returned, and the caller's own
    // existence check decides what happens next.
    return FileExists(shared) ? shared : beside;
}

std::string ProgramFilePath(const std::string& name) { return ProgramFilePath(name, platform::programDirectory()); }

std::string DesktopLanguageName(const std::string& code) {
    // The languages we have a file for; a new language file adds its line.
    static const std::pair<const char*, const char*> kNames[] = {{"de", "German"}, {"en", "English"}};
    for (const auto& [language, name] : kNames)
        if (code == language) return name;
    return {};
}

LanguageChoice ChooseLanguageFile(const std::string& keyAndValue, const LanguageFilePlaces& places) {
    const std::string programDirectory =
        places.programDirectory.empty() ? platform::programDirectory() : places.programDirectory;
    LanguageChoice choice;
    std::optional<std::string> name = ReadLanguageValue(keyAndValue, places.hive, choice.problem);
    // A read problem outranks everything else; otherwise a stored value gives Stored, and its
    // absence gives Desktop until the lookup below decides.
    choice.reason = !choice.problem.empty() ? LanguageReason::Unreadable
                    : name                  ? LanguageReason::Stored
                                            : LanguageReason::Desktop;
    if (!name) {
        choice.desktopLanguage = EnvironmentLanguage(places.environment);
        const std::string desktop = DesktopLanguageName(choice.desktopLanguage);
        // "de" gives "German", and ".lng" is added below.
        name = desktop.empty() ? std::string(kDefaultLanguageFile) : desktop;
        if (desktop.empty()) choice.reason = LanguageReason::Default;
    }
    // The extension is compared without case, so "x.LNG" is kept as it is and "German" becomes
    // "German.lng".
    if (name->size() < 4 || text::AsciiLower(name->substr(name->size() - 4)) != ".lng") *name += ".lng";
    choice.path = ProgramFilePath(*name, programDirectory);
    // An Unreadable reason is kept so the recorded problem still explains the fallback.
    if (!FileExists(choice.path)) {
        choice.path = ProgramFilePath(kDefaultLanguageFile, programDirectory);
        if (choice.reason != LanguageReason::Unreadable) choice.reason = LanguageReason::Default;
    }
    return choice;
}

std::string FindLanguageFile(const std::string& keyAndValue, const LanguageFilePlaces& places) {
    return ChooseLanguageFile(keyAndValue, places).path;
}

void StoreLanguageChoice(const std::string& name, const std::filesystem::path& hive) {
    const std::string& keyAndValue = kLanguageRegistryValue;
    const std::size_t split = keyAndValue.rfind('\\');
    platform::RegistryKey key(hive.empty() ? platform::defaultHivePath() : hive);
    // The key is opened with creation allowed; a failure throws with the hive's message.
    if (!key.openKey(keyAndValue.substr(0, split), true)) throw platform::RegistryError(key.hiveError());
    key.writeString(keyAndValue.substr(split + 1), name);
    key.closeKey();
}

std::vector<std::string> AvailableLanguages(const std::string& programDirectory) {
    const std::string directory = programDirectory.empty() ? platform::programDirectory() : programDirectory;
    std::vector<std::string> names;
    // The same prefix rule as ProgramFilePath, with the slash added so that parent_path steps over
    // the program directory itself.
    const std::filesystem::path prefix = std::filesystem::path(directory + "/").parent_path().parent_path();
    for (const std::filesystem::path& folder : {std::filesystem::path(directory), prefix / "share" / "pellucor"}) {
        std::error_code ec;
        // With the error_code form, a missing folder simply yields no entries.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            const std::string file = entry.path().filename().string();
            // The name must be longer than four bytes, so a file named just ".lng" is skipped.
            if (file.size() > 4 && text::AsciiLower(file.substr(file.size() - 4)) == ".lng")
                names.push_back(file.substr(0, file.size() - 4));
        }
    }
    std::sort(names.begin(), names.end());
    // Sorting first lets unique remove a name found in both folders.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace pellucor::lang
