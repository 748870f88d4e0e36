// Choosing the language file from the registry value, with a hive and a program folder made
// for each case in a temporary folder.
#include "lang/FindLanguageFile.h"

#include "platform/Paths.h"
#include "platform/Registry.h"

#include "fixtures/TempDir.h"

#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace pellucor::lang {
namespace {

// Every case writes its value under this key in the temporary hive; ChooseLanguageFile looks up
// kLanguageRegistryValue, and the Lang2 test shows the part after the last backslash is used as
// the value name.
constexpr const char* kKey = "Software\\Tamrix\\Pellucor";

// <temp>/config/user.reg, <temp>/prefix/bin/ (the program) and <temp>/prefix/share/pellucor/.
struct Places {
    // The TempDir is declared first because hive, bin and share are initialised from it in
    // declaration order; each Places gets its own temporary folder, so no case sees another's
    // files.
    fixtures::TempDir folder;
    std::filesystem::path hive = folder.path() / "config" / "user.reg";
    // bin and share end in '/', so a file name can be appended directly, as in places.bin +
    // "German.lng".
    std::string bin = folder.directory() + "prefix/bin/";
    std::string share = folder.directory() + "prefix/share/pellucor/";

    // Only the folders are made, not the hive file, so "no hive at all" and NeverWritesTheHive see
    // no hive until value() is called.
    Places() {
        std::filesystem::create_directories(hive.parent_path());
        std::filesystem::create_directories(bin);
        std::filesystem::create_directories(share);
    }
    // The path is relative to the temporary folder, which is why cases pass "prefix/bin/..."
    // names; the content is just an empty [Strings] section.
    void file(const std::string& path) const { folder.write(path, "[Strings]\n"); }
    // Opens the key with create set to true, lets the case write its values, then closes the key.
    // An ASSERT_TRUE failure here returns only from this helper, not from the calling test.
    void value(const std::function<void(platform::RegistryKey&)>& write) const {
        platform::RegistryKey key(hive);
        ASSERT_TRUE(key.openKey(kKey, true));
        write(key);
        key.closeKey();
    }
    // An environment without any language, unless a case gives one.
    std::map<std::string, std::string> environment;
    // The lookup lambda captures this, so the returned places must not outlive this Places. A name
    // missing from the map gives nullptr, as for an unset variable.
    LanguageFilePlaces places() const {
        return {hive, bin, [this](const char* name) -> const char* {
                    const auto it = environment.find(name);
                    return it == environment.end() ? nullptr : it->second.c_str();
                }};
    }
    // choose() gives both the path and the reason; find() keeps only the path for tests that check
    // nothing else.
    LanguageChoice choose() const { return ChooseLanguageFile(kLanguageRegistryValue, places()); }
    std::string find() const { return choose().path; }
};

TEST(FindLanguageFile, Cases) {
    using Key = platform::RegistryKey;
    struct {
        const char* name;
        std::function<void(const Places&)> setUp;
        std::string expected;  // below <temp>/prefix/
    } cases[] = {
        {"German selects German.lng",
         [](const Places& p) {
             // Which folder a file sits in matters: bin is the program's folder and share is the
             // installed data folder.
             p.file("prefix/bin/German.lng");
             p.value([](Key& k) { k.writeString("Language", "German"); });
         },
         "bin/German.lng"},
        {"German.LNG is used unchanged",
         [](const Places& p) {
             p.file("prefix/bin/German.LNG");
             // A name that already ends in .lng, in any letter case, gets no second extension.
             p.value([](Key& k) { k.writeString("Language", "German.LNG"); });
         },
         "bin/German.LNG"},
        {"German.txt becomes German.txt.lng",
         [](const Places& p) {
             p.file("prefix/bin/German.txt");
             p.file("prefix/bin/German.txt.lng");
             p.value([](Key& k) { k.writeString("Language", "German.txt"); });
         },
         "bin/German.txt.lng"},
        {"German.txt without German.txt.lng falls back",
         [](const Places& p) {
             p.file("prefix/bin/German.txt");
             p.value([](Key& k) { k.writeString("Language", "German.txt"); });
         },
         "bin/English.lng"},
        {"a file that does not exist falls back to English.lng",
         [](const Places& p) { p.value([](Key& k) { k.writeString("Language", "French"); }); }, "bin/English.lng"},
        {"a value of another type is swallowed",
         [](const Places& p) {
             p.file("prefix/bin/German.lng");
             // A value of integer type counts as no value: German.lng exists, yet the English
             // fallback is chosen.
             p.value([](Key& k) { k.writeInteger("Language", 7); });
         },
         "bin/English.lng"},
        {"an expandable string is a string",
         [](const Places& p) {
             p.file("prefix/bin/German.lng");
             // The value is stored as an expandable string, yet it is read the same way as a plain
             // string.
             p.value([](Key& k) { k.writeExpandString("Language", "German"); });
         },
         "bin/German.lng"},
        {"missing value", [](const Places& p) { p.value([](Key& k) { k.writeString("Other", "German"); }); },
         "bin/English.lng"},
        {"empty value", [](const Places& p) { p.value([](Key& k) { k.writeString("Language", ""); }); },
         "bin/English.lng"},
        {"no hive at all", [](const Places&) {}, "bin/English.lng"},
        {"a name is relative to the program's folder",
         [](const Places& p) {
             p.file("prefix/bin/lang/German.lng");
             p.value([](Key& k) { k.writeString("Language", "lang/German"); });
         },
         "bin/lang/German.lng"},
        {"an absolute path is still taken below the program's folder",
         [](const Places& p) {
             p.file("prefix/bin/German.lng");
             // The full path is still joined below bin, which gives a file that does not exist, so
             // the choice falls back.
             p.value([&](Key& k) { k.writeString("Language", p.bin + "German.lng"); });
         },
         "bin/English.lng"},
        {"a folder named like the file is no file",
         [](const Places& p) {
             // A directory called German.lng exists, but only a regular file is accepted.
             std::filesystem::create_directories(p.bin + "German.lng");
             p.value([](Key& k) { k.writeString("Language", "German"); });
         },
         "bin/English.lng"},
        {"installed data folder holds the chosen file",
         [](const Places& p) {
             p.file("prefix/share/pellucor/German.lng");
             p.value([](Key& k) { k.writeString("Language", "German"); });
         },
         "share/pellucor/German.lng"},
        {"the program's folder comes first",
         [](const Places& p) {
             p.file("prefix/bin/German.lng");
             // When both folders hold the file, the program folder's copy is returned.
             p.file("prefix/share/pellucor/German.lng");
             p.value([](Key& k) { k.writeString("Language", "German"); });
         },
         "bin/German.lng"},
        {"English.lng from the installed data folder",
         [](const Places& p) { p.file("prefix/share/pellucor/English.lng"); }, "share/pellucor/English.lng"},
        {"a hive that is not .reg text",
         [](const Places& p) { p.folder.write("config/user.reg", std::string("\x00\xFF garbage [", 12)); },
         "bin/English.lng"},
    };
    // In the fallback cases no English.lng was written, yet bin/English.lng is expected. So the
    // fallback path is returned whether or not the file exists; share is used only when it holds
    // the file, as the English.lng data-folder case shows.
    for (const auto& c : cases) {
        Places places;
        c.setUp(places);
        EXPECT_EQ(places.find(), places.folder.directory() + "prefix/" + c.expected) << c.name;
    }
    platform::takeHiveMessages();  // the garbage hive's message is expected
}

// Without a stored choice the desktop's language decides, the Linux way: LC_ALL, then
// LC_MESSAGES, then LANG; a stored value always wins.
TEST(FindLanguageFile, TheDesktopsLanguageWhenNoneIsStored) {
    // reason records which rule decided: a Stored value, the Desktop locale, or the Default
    // fallback.
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        const char* stored;  // nullptr: no value
        const char* expected;
        LanguageReason reason;
    } cases[] = {
        {"LANG de_DE.UTF-8", {{"LANG", "de_DE.UTF-8"}}, nullptr, "German.lng", LanguageReason::Desktop},
        {"an empty stored value is none", {{"LANG", "de_AT"}}, "", "German.lng", LanguageReason::Desktop},
        {"LC_ALL before LANG",
         {{"LC_ALL", "de_CH.UTF-8"}, {"LANG", "en_GB.UTF-8"}},
         nullptr,
         "German.lng",
         LanguageReason::Desktop},
        {"LC_MESSAGES before LANG",
         {{"LC_MESSAGES", "en_US"}, {"LANG", "de_DE"}},
         nullptr,
         "English.lng",
         LanguageReason::Desktop},
        {"an empty LC_ALL is not set",
         {{"LC_ALL", ""}, {"LANG", "de"}},
         nullptr,
         "German.lng",
         LanguageReason::Desktop},
        {"C names no language", {{"LANG", "C.UTF-8"}}, nullptr, "English.lng", LanguageReason::Default},
        {"a language without a file", {{"LANG", "fr_FR.UTF-8"}}, nullptr, "English.lng", LanguageReason::Default},
        {"no environment", {}, nullptr, "English.lng", LanguageReason::Default},
        {"a stored value wins", {{"LANG", "de_DE.UTF-8"}}, "English", "English.lng", LanguageReason::Stored},
    };
    // German.lng and English.lng both exist in bin, so only the locale decides. en_US maps to
    // English with reason Desktop, while C.UTF-8 or fr_FR give the same English.lng path with
    // reason Default.
    for (const Case& c : cases) {
        Places places;
        places.file("prefix/bin/German.lng");
        places.file("prefix/bin/English.lng");
        places.environment = c.environment;
        // nullptr writes nothing, but "" writes an empty string, which the "an empty stored value
        // is none" case shows is treated as no stored choice.
        if (c.stored) places.value([&](platform::RegistryKey& k) { k.writeString("Language", c.stored); });
        const LanguageChoice choice = places.choose();
        EXPECT_EQ(choice.path, places.bin + c.expected) << c.name;
        EXPECT_EQ(choice.reason, c.reason) << c.name;
    }
}

// What the Help menu and `pellucor-cli language` offer, and what choosing stores.
TEST(FindLanguageFile, TheFilesOnOfferAndAStoredChoice) {
    Places places;
    places.file("prefix/bin/German.lng");
    places.file("prefix/bin/English.lng");
    places.file("prefix/share/pellucor/Dutch.lng");
    places.file("prefix/bin/notes.txt");
    // Only bin is passed, yet Dutch from share is listed. Names are listed without .lng, in name
    // order, and notes.txt is left out.
    EXPECT_EQ(AvailableLanguages(places.bin), (std::vector<std::string>{"Dutch", "English", "German"}));

    // LANG names English, so getting German.lng proves the stored choice overrides the desktop.
    places.environment = {{"LANG", "en_US.UTF-8"}};
    StoreLanguageChoice("German", places.hive);
    EXPECT_EQ(places.find(), places.bin + "German.lng");
    StoreLanguageChoice("", places.hive);  // the desktop's language again
    // LANG is still en_US here, so the reason shows whether the empty store really removed the
    // stored choice.
    EXPECT_EQ(places.choose().reason, LanguageReason::Desktop);
}

TEST(FindLanguageFile, NeverWritesTheHive) {
    Places places;
    // An integer value makes the lookup reject the type. The hive's bytes are compared before and
    // after to show that reading leaves them unchanged.
    places.value([](platform::RegistryKey& k) { k.writeInteger("Language", 1); });
    const std::string before = fixtures::readFile(places.hive);
    places.find();
    EXPECT_EQ(fixtures::readFile(places.hive), before);

    // With no hive at all, the lookup must not create the file.
    Places empty;
    empty.find();
    EXPECT_FALSE(std::filesystem::exists(empty.hive));
}

TEST(FindLanguageFile, ValueNameIsThePartAfterTheLastBackslash) {
    Places places;
    places.file("prefix/bin/German.lng");
    places.value([](platform::RegistryKey& k) { k.writeString("Lang2", "German"); });
    // The value name comes from the last backslash-separated part, so Lang2 is read instead of
    // Language.
    EXPECT_EQ(FindLanguageFile("Software\\Tamrix\\Pellucor\\Lang2", places.places()), places.bin + "German.lng");
}

TEST(FindLanguageFile, ProgramFilePathOfTheRunningProgram) {
    // Names that exist in neither place give the program-folder path, as the platform's own
    // data lookup does.
    for (const std::string name : {"no-such-file.lng", "sub/none.avi"}) {
        // With one argument, the program folder is the running program's folder. Since the names
        // exist nowhere, both checks compare the plain program-folder path.
        EXPECT_EQ(ProgramFilePath(name), platform::programDirectory() + name) << name;
        EXPECT_EQ(ProgramFilePath(name), platform::dataFilePath(name).string()) << name;
    }
    // With an explicit folder that lacks a trailing '/', one is inserted before the name.
    EXPECT_EQ(ProgramFilePath("x", "/opt/p/bin"), "/opt/p/bin/x");  // a '/' is added when missing
}

}  // namespace
}  // namespace pellucor::lang
