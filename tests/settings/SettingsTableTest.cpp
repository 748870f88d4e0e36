// The settings' names, kinds, defaults and positions, the text access the command line uses, and
// Assign.
#include "ExpectedSettings.h"
#include "fixtures/TempDir.h"
#include "settings/cdSettings.h"

#include "ScopedEnv.h"
#include "SettingsValues.h"

#include <gtest/gtest.h>

#include <fstream>

using pellucor::PropertyKind;
using pellucor::PropertyValueError;
using pellucor::TBaseSettings;
using pellucor::TcdSettings;
using pellucor::fixtures::TempDir;
using pellucor::test::ScopedEnv;
using pellucor::testing::expectedSettings;

namespace {

// The table holds 83 own properties after the base's four, 87 in all, so entry i sits at position
// i + 4.
TEST(SettingsTable, NamesKindsDefaultsAndPositions) {
    TcdSettings s;
    const auto& expected = expectedSettings();
    ASSERT_EQ(expected.size(), 83u);
    ASSERT_EQ(s.PublishedPropertyCount(), 87);
    const char* base[] = {"Name", "Tag", "AutoLoad", "RegistryKey"};
    for (int p = 0; p < 4; ++p) EXPECT_EQ(s.PublishedPropertyName(p), base[p]) << p;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const int p = static_cast<int>(i) + 4;
        const auto& e = expected[i];
        EXPECT_EQ(s.PublishedPropertyName(p), e.name) << "position " << p;
        EXPECT_EQ(s.PublishedProperty(p).kind, e.kind) << e.name;
        // Where an entry gives no default text, only its name, kind and position are checked.
        if (e.defaultText) {
            EXPECT_EQ(s.propertyText(p), e.defaultText) << e.name;
        }
        EXPECT_EQ(s.FindPublishedProperty(e.name), p) << e.name;
    }
    // 87 is one past the last position; both it and -1 throw rather than wrap around.
    EXPECT_THROW(s.PublishedPropertyName(87), std::out_of_range);
    EXPECT_THROW(s.PublishedPropertyName(-1), std::out_of_range);
}

TEST(SettingsTable, BaseInitialValues) {
    TcdSettings s;
    EXPECT_TRUE(s.AutoLoad);
    EXPECT_EQ(s.RegistryKey, "");
    EXPECT_EQ(s.Name, "");
    EXPECT_EQ(s.Tag, 0);
    // Exclusion ignores case, as "autoload" and "TAG" show, while an own property such as LogDir
    // is never excluded.
    for (const char* name : {"RegistryKey", "AutoLoad", "Name", "Tag", "autoload", "TAG"})
        EXPECT_TRUE(s.IsExcluded(name)) << name;
    EXPECT_FALSE(s.IsExcluded("LogDir"));
    TBaseSettings bare;
    // A plain base publishes only its four properties.
    EXPECT_EQ(bare.PublishedPropertyCount(), 4);
}

TEST(SettingsTable, SavePathIsTheDocumentsFolderAndApplocationTheProgram) {
    TempDir home;
    // HOME and XDG_CONFIG_HOME point at a temporary home whose user-dirs.dirs names "Dokumente" as
    // the documents folder, so SavePath must follow that file and not the developer's own.
    const ScopedEnv homeVariable("HOME", home.path().string());
    const ScopedEnv configVariable("XDG_CONFIG_HOME", (home / ".config").string());
    std::filesystem::create_directories(home / ".config");
    std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    std::filesystem::create_directories(home / "Dokumente");
    TcdSettings s;
    EXPECT_EQ(s.SavePath, (home / "Dokumente").string() + "/Tamrix free Pellucor");
    // Applocation is the running test program's own path, read from /proc/self/exe.
    EXPECT_EQ(s.Applocation, std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_TRUE(std::filesystem::path(s.Applocation).is_absolute());
}

struct TextCase {
    const char* property;
    const char* text;
    const char* expected;  // nullptr: refused
};

TEST(SettingsTable, PropertiesAsText) {
    // Integers accept only an optional sign and digits within 32 bits ("+7" reads back as "7");
    // spaces, decimals, hex and 2147483648 are refused. Booleans take true or false in any case,
    // or 1 or 0, and read back in lower case.
    const std::vector<TextCase> cases = {
        {"LogDir", "/var/log/pellucor", "/var/log/pellucor"},
        {"LogDir", "", ""},
        {"LogDir", "  spaced \"quoted\" \\ ", "  spaced \"quoted\" \\ "},
        {"WMVTVFormat", "3", "3"},
        {"WMVTVFormat", "-1", "-1"},
        {"WMVTVFormat", "+7", "7"},
        {"WMVTVFormat", "2147483647", "2147483647"},
        {"WMVTVFormat", "-2147483648", "-2147483648"},
        {"WMVTVFormat", "2147483648", nullptr},
        {"WMVTVFormat", "abc", nullptr},
        {"WMVTVFormat", "", nullptr},
        {"WMVTVFormat", "4.5", nullptr},
        {"WMVTVFormat", " 1", nullptr},
        {"WMVTVFormat", "1 ", nullptr},
        {"WMVTVFormat", "0x10", nullptr},
        {"WMVTVFormat", "+-1", nullptr},
        // Values with a fixed range: a format index, and an item of each format's list or -1.
        {"PageIndex", "0", "0"},
        {"PageIndex", "5", "5"},
        {"PageIndex", "6", nullptr},
        {"PageIndex", "-1", nullptr},
        {"MPEGCbbIdx", "-1", "-1"},
        {"MPEGCbbIdx", "8", "8"},
        {"MPEGCbbIdx", "9", nullptr},
        {"MP4CbbIdx", "8", "8"},
        {"MP4CbbIdx", "9", nullptr},
        {"WMVCbbIdx", "7", nullptr},
        {"FLVCbbIdx", "-2", nullptr},
        {"MOVCbbIdx", "6", "6"},
        {"MOVCbbIdx", "7", nullptr},
        {"MP3CbbIdx", "5", nullptr},
        {"SubDir", "true", "true"},
        {"SubDir", "TRUE", "true"},
        {"SubDir", "1", "true"},
        {"SubDir", "false", "false"},
        {"SubDir", "0", "false"},
        {"SubDir", "yes", nullptr},
        {"SubDir", "2", nullptr},
        {"SubDir", "", nullptr},
    };
    for (const TextCase& c : cases) {
        // Each case uses a fresh object, so a refused text is compared against that property's
        // untouched default.
        TcdSettings s;
        const int p = *s.FindPublishedProperty(c.property);
        const std::string before = s.propertyText(p);
        if (c.expected) {
            EXPECT_NO_THROW(s.setPropertyText(p, c.text)) << c.property << "=" << c.text;
            EXPECT_EQ(s.propertyText(p), c.expected) << c.property << "=" << c.text;
        } else {
            EXPECT_THROW(s.setPropertyText(p, c.text), PropertyValueError) << c.property << "=" << c.text;
            EXPECT_EQ(s.propertyText(p), before) << "a refused text changes nothing: " << c.text;
        }
    }
    TcdSettings s;
    try {
        s.setPropertyText(*s.FindPublishedProperty("PageIndex"), "abc");
    } catch (const PropertyValueError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
    // Lookup ignores case but not spelling: the stored name is spelled "Traget", so the correct
    // spelling finds nothing.
    EXPECT_EQ(s.FindPublishedProperty("mpegtragetbitrate"), s.FindPublishedProperty("MPEGTragetBitrate"));
    EXPECT_FALSE(s.FindPublishedProperty("MPEGTargetBitrate")) << "the stored spelling only";
}

TEST(SettingsAssign, CopiesEveryPropertyButName) {
    TcdSettings source;
    source.Name = "source";
    source.Tag = 7;
    source.AutoLoad = false;
    source.RegistryKey = "Software\\Elsewhere";
    for (int p = 4; p < source.PublishedPropertyCount(); ++p) {
        switch (source.PublishedProperty(p).kind) {
        case PropertyKind::String: source.setPropertyText(p, "value " + std::to_string(p)); break;
        // Each integer is set to -p, so no two integer properties hold the same value and a value
        // copied to the wrong position would show.
        case PropertyKind::Integer: pellucor::test::setInteger(source, p, -p); break;
        case PropertyKind::Boolean: source.setPropertyText(p, "true"); break;
        }
    }
    TcdSettings target;
    target.AutoLoad = false;
    target.Name = "target";
    // Assign copies Tag, AutoLoad and RegistryKey too; only Name keeps the target's value.
    target.Assign(source);
    EXPECT_EQ(target.Name, "target");
    EXPECT_EQ(target.Tag, 7);
    EXPECT_FALSE(target.AutoLoad);
    EXPECT_EQ(target.RegistryKey, "Software\\Elsewhere");
    for (int p = 4; p < source.PublishedPropertyCount(); ++p)
        EXPECT_EQ(target.propertyText(p), source.propertyText(p)) << source.PublishedPropertyName(p);

    TBaseSettings bare;
    bare.AutoLoad = false;
    // A TcdSettings refuses a plain base as its source, while a plain base accepts a TcdSettings
    // and takes only its own four properties from it.
    EXPECT_THROW(target.Assign(bare), std::invalid_argument) << "another class is refused";
    bare.Assign(source);  // a plain base takes the base's own properties from any settings object
    EXPECT_EQ(bare.RegistryKey, "Software\\Elsewhere");
    EXPECT_EQ(bare.Tag, 7);
}

}  // namespace
