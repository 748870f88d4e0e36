#pragma once
// Choosing the language file at start-up, and where the program's own files are.
//
// The registry value "Language" under Software\Tamrix\Pellucor names a file in the program's
// directory; without a value the desktop's language is used when we have its file, and English.lng
// when the named file is missing or there is none.
// Neither the registry nor any file is written here. Called once by the start-up, on the main
// thread, before any window exists.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pellucor::lang {

inline constexpr const char* kLanguageRegistryValue = "Software\\Tamrix\\Pellucor\\Language";
inline constexpr const char* kDefaultLanguageFile = "English.lng";

// The program's directory (with a trailing '/') followed by name, when that file exists or when
// the installed data folder ../share/pellucor beside it does not hold the file either; otherwise
// the file in that data folder. name is appended as text, so it stays relative to the program's
// directory even when it starts with '/'.
std::string ProgramFilePath(const std::string& name);
// The same for a given program directory, so tests can set up both places.
std::string ProgramFilePath(const std::string& name, const std::string& programDirectory);

// Where FindLanguageFile looks: the program's own hive, directory and environment unless a test
// says otherwise.
struct LanguageFilePlaces {
    std::filesystem::path hive;    // empty: platform::defaultHivePath()
    std::string programDirectory;  // empty: platform::programDirectory()
    // The environment's variables (LC_ALL, LC_MESSAGES, LANG); empty: the process's own.
    std::function<const char*(const char* name)> environment;
};

// Why a language file was chosen.
enum class LanguageReason {
    Stored,      // the stored value names a file that exists
    Desktop,     // no value is stored: the environment's language has a file
    Default,     // English.lng: neither of the above
    Unreadable,  // English.lng: the stored choice could not be read (why: LanguageChoice::problem)
};

struct LanguageChoice {
    std::string path;
    LanguageReason reason = LanguageReason::Default;
    std::string desktopLanguage;  // the environment's language code ("de"), when it names one
    std::string problem;          // why the stored choice could not be read (Unreadable)
};

// keyAndValue is a key path below HKEY_CURRENT_USER and a value name in one text, the part after
// the last backslash being the value name (kLanguageRegistryValue). The steps:
// 1. the string value, when the key exists and holds it (a value of another type, or a hive that
//    cannot be read, counts as "English.lng");
// 2. without a value, or with an empty one, the desktop's language: the language code of the
//    first of LC_ALL, LC_MESSAGES and LANG that is set ("de_DE.UTF-8" -> "de"), named by
//    DesktopLanguageName ("German") when that file exists; else "English.lng";
// 3. ".lng" appended unless the text already ends in it (ASCII case ignored);
// 4. ProgramFilePath of that;
// 5. when no such file exists, ProgramFilePath("English.lng"), whether that exists or not.
// A stored value always wins over the environment.
LanguageChoice ChooseLanguageFile(const std::string& keyAndValue, const LanguageFilePlaces& places = {});
// ChooseLanguageFile's path.
std::string FindLanguageFile(const std::string& keyAndValue, const LanguageFilePlaces& places = {});

// The language file's name for a language code of the environment ("de" -> "German", "en" ->
// "English"); empty for a code without a file of ours.
std::string DesktopLanguageName(const std::string& code);

// Stores the choice of language for the next start: name (a language file's name without
// ".lng"), or an empty text to let the desktop's language decide. hive empty: the user's. Throws
// platform::RegistryError with the cause when it cannot be stored.
void StoreLanguageChoice(const std::string& name, const std::filesystem::path& hive = {});

// The language files beside the program (or in its data folder), by their names without ".lng",
// sorted.
std::vector<std::string> AvailableLanguages(const std::string& programDirectory = {});

}  // namespace pellucor::lang
