// Saving and loading the settings through the registry hive: what is written, what is read, and
// how a load treats values it cannot read.
#include "ExpectedSettings.h"
#include "fixtures/TempDir.h"
#include "platform/RegFile.h"
#include "platform/Registry.h"
#include "settings/cdSettings.h"
#include "text/AsciiCase.h"

#include "SettingsValues.h"

#include <gtest/gtest.h>

using pellucor::PropertyKind;
using pellucor::TcdSettings;
using pellucor::fixtures::readFile;
using pellucor::fixtures::TempDir;
using pellucor::fixtures::writeFile;
using pellucor::platform::RegistryKey;
using pellucor::testing::expectedSettings;
namespace regfile = pellucor::platform::regfile;

namespace {

// RegistryKey takes the key path without its root, while the .reg text names it under
// HKEY_CURRENT_USER; storedNames joins the two to find the section that a save writes.
const std::string kKey = "Software\\Tamrix\\Pellucor\\Setting";
const std::string kSection = "[HKEY_CURRENT_USER\\Software\\Tamrix\\Pellucor\\Setting]\n";
const std::string kHeader = "Windows Registry Editor Version 5.00\n\n";

struct SettingsTest : ::testing::Test {
    TempDir dir;
    // Members are built in declaration order, so dir must stay above hive: hive is built from
    // dir's path, and the file does not exist until a test or a save writes it.
    std::filesystem::path hive = dir / "user.reg";

    // A settings object on the test's hive that does not save when destroyed.
    std::unique_ptr<TcdSettings> make(bool withKey = true) {
        auto s = std::make_unique<TcdSettings>();
        s->HivePath = hive;
        s->AutoLoad = false;
        // Without a key the object has nowhere to load from or save to, which
        // NoKeyMeansNoLoadAndNoSave relies on.
        if (withKey) s->RegistryKey = kKey;
        return s;
    }

    // Every property's text, in position order (the base's four left out).
    static std::vector<std::string> texts(const TcdSettings& s) {
        std::vector<std::string> out;
        // Comparing two of these vectors compares every stored property at once: 87 published
        // properties give 83 texts, one per entry of expectedSettings.
        for (int p = 4; p < s.PublishedPropertyCount(); ++p) out.push_back(s.propertyText(p));
        return out;
    }

    // The value names of the settings key in file order.
    std::vector<std::string> storedNames() const {
        const regfile::ParseResult parsed = regfile::parse(readFile(hive));
        std::vector<std::string> out;
        // A missing or unparsable hive gives an empty list, as does a hive without the settings
        // section; entries that are not values are skipped.
        if (!parsed.hive) return out;
        if (const regfile::Section* s = parsed.hive->findSection("HKEY_CURRENT_USER\\" + kKey))
            for (const regfile::Entry& e : s->entries)
                if (e.isValue) out.push_back(e.name);
        return out;
    }
};

TEST_F(SettingsTest, AFreshAccountGetsTheEmptyKeyThenAllValuesInOrder) {
    auto s = make();
    EXPECT_TRUE(s->LoadSettings().empty());
    // The defaults come from a second freshly constructed object, not from a written list, so a
    // changed default cannot make this pass by accident.
    EXPECT_EQ(texts(*s), texts(*make())) << "nothing stored: every property keeps its default";
    RegistryKey key(hive);
    EXPECT_TRUE(key.openKey(kKey, false)) << "the load created the key";
    key.closeKey();
    // The load left the key present but holding no values; only the save below fills it.
    EXPECT_TRUE(storedNames().empty());

    s->SaveSettings();
    std::vector<std::string> expected;
    for (const auto& e : expectedSettings()) expected.push_back(e.name);
    // The save writes the names in table order, so a reordered table shows up here as well as in
    // SettingsTableTest.
    EXPECT_EQ(storedNames(), expected);
    const std::string text = readFile(hive);
    EXPECT_NE(text.find("\"LogDir\"=\"\"\n"), std::string::npos) << "an empty text is an empty REG_SZ";
    // A Boolean is stored as a DWORD, here false as 0, not as text.
    EXPECT_NE(text.find("\"SubDir\"=dword:00000000\n"), std::string::npos);
    EXPECT_NE(text.find("\"WMVAudioFormat2\"=dword:00000006\n"), std::string::npos);
    EXPECT_NE(text.find("\"FLVCompression\"=\"Flash Vedio\"\n"), std::string::npos);
}

TEST_F(SettingsTest, EveryPropertyRoundTrips) {
    auto s = make();
    for (int p = 4; p < s->PublishedPropertyCount(); ++p) {
        switch (s->PublishedProperty(p).kind) {
        case PropertyKind::String:
            // Every third position (p % 3 == 0) gets an empty string; the rest get quotes, a
            // backslash, a non-ASCII letter and a newline, which the .reg text must escape and
            // read back.
            s->setPropertyText(p, p % 3 ? "text \"" + std::to_string(p) + "\" \\ é\nline" : "");
            break;
        // Odd positions get negatives and even ones thousands, e.g. p = 5 gives -5 and p = 6 gives
        // 6000, so no integer keeps its default.
        case PropertyKind::Integer: pellucor::test::setInteger(*s, p, p % 2 ? -p : p * 1000); break;
        case PropertyKind::Boolean: s->setPropertyText(p, "true"); break;
        }
    }
    s->MPEGCbbIdx = -1;
    s->SaveSettings();
    // -1 is stored as the 32-bit pattern ffffffff and must load back as -1, not as a large
    // positive number.
    EXPECT_NE(readFile(hive).find("\"MPEGCbbIdx\"=dword:ffffffff\n"), std::string::npos);
    auto loaded = make();
    EXPECT_TRUE(loaded->LoadSettings().empty());
    EXPECT_EQ(texts(*loaded), texts(*s));
    EXPECT_EQ(loaded->MPEGCbbIdx, -1);
}

struct BooleanCase {
    const char* stored;
    bool expected;
};

TEST_F(SettingsTest, ABooleanIsTrueForAnyNumberButZero) {
    for (const BooleanCase& c : {BooleanCase{"00000000", false},
                                 {"00000001", true},
                                 {"00000002", true},
                                 {"ffffffff", true},
                                 {"80000000", true}}) {
        writeFile(hive, kHeader + kSection + "\"SubDir\"=dword:" + c.stored + "\n");
        auto s = make();
        // The field starts as the opposite of the expected result, so a load that skipped the
        // value would fail; 80000000 checks that only the high bit set still counts as true.
        s->SubDir = !c.expected;
        EXPECT_TRUE(s->LoadSettings().empty()) << c.stored;
        EXPECT_EQ(s->SubDir, c.expected) << c.stored;
    }
}

TEST_F(SettingsTest, AKeyWithOnlyPageIndexLoadsThatAlone) {
    writeFile(hive, kHeader + kSection + "\"PageIndex\"=dword:00000003\n");
    auto s = make();
    EXPECT_TRUE(s->LoadSettings().empty());
    auto defaults = make();
    defaults->PageIndex = 3;
    EXPECT_EQ(texts(*s), texts(*defaults));
}

TEST_F(SettingsTest, TheBaseNamesAreNeverReadNorWritten) {
    // Lower-case "tag" and upper-case "REGISTRYKEY" show the base names are matched ignoring case.
    const std::string stored = "\"Name\"=\"Hacked\"\n\"tag\"=dword:00000009\n\"AutoLoad\"=dword:00000000\n"
                               "\"REGISTRYKEY\"=\"Software\\\\Else\"\n";
    writeFile(hive, kHeader + kSection + stored);
    auto s = make();
    s->AutoLoad = true;
    EXPECT_TRUE(s->LoadSettings().empty());
    EXPECT_EQ(s->Name, "");
    EXPECT_EQ(s->Tag, 0);
    EXPECT_TRUE(s->AutoLoad);
    EXPECT_EQ(s->RegistryKey, kKey);
    s->Name = "Mine";
    s->Tag = 5;
    s->SaveSettings();
    // The destructor saves when AutoLoad is true, so it is turned off here to keep the end of the
    // test from saving again.
    s->AutoLoad = false;
    EXPECT_NE(readFile(hive).find(stored), std::string::npos) << "the hand-written lines are untouched";
    const auto names = storedNames();
    // The four hand-written lines stay and the save adds its 83 values.
    EXPECT_EQ(names.size(), 4u + 83u);

    // With the hive removed, every name found afterwards was written by this save alone.
    std::filesystem::remove(hive);
    s->SaveSettings();
    for (const std::string& name : storedNames())
        for (const char* base : {"Name", "Tag", "AutoLoad", "RegistryKey"})
            EXPECT_FALSE(pellucor::text::EqualsNoCase(name, base)) << name;
}

struct WrongTypeCase {
    const char* name;
    std::string storedLine;
    std::string message;
};

// A value of the wrong type keeps its default and is reported; the load goes on, so the values
// after it are loaded and the next save does not write defaults over them.
TEST_F(SettingsTest, AWrongTypeIsReportedAndTheLoadGoesOn) {
    const std::vector<WrongTypeCase> cases = {
        {"a Boolean stored as the text \"1\"", "\"SubDir\"=\"1\"", "Invalid data type for 'SubDir'"},
        {"an Integer stored as a long text", "\"PageIndex\"=\"12345\"", "Failed to get data for 'PageIndex'"},
        {"an Integer stored as binary", "\"MPEGCbbIdx\"=hex:01", "Invalid data type for 'MPEGCbbIdx'"},
        {"an Integer stored as a qword", "\"MP4CbbIdx\"=hex(b):01,00,00,00,00,00,00,00",
         "Failed to get data for 'MP4CbbIdx'"},
        {"a String stored as a DWORD", "\"OutDir\"=dword:00000001", "Invalid data type for 'OutDir'"},
        {"a String stored as binary", "\"WMVWidth\"=hex:31,00", "Invalid data type for 'WMVWidth'"},
    };
    for (const WrongTypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The bad line sits between good ones, so the checks below prove that values on both sides
        // of it are loaded.
        writeFile(hive, kHeader + kSection + "\"LogDir\"=\"/before\"\n" + c.storedLine + "\n" +
                            "\"G_WMVVedioCodec\"=\"after\"\n\"Applocation\"=\"/opt/old/pellucor\"\n" +
                            "\"WMVTVFormat\"=dword:00000002\n");
        auto s = make();
        const auto messages = s->LoadSettings();
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        EXPECT_EQ(s->LogDir, "/before");
        EXPECT_EQ(s->G_WMVVedioCodec, "after");
        EXPECT_EQ(s->Applocation, "/opt/old/pellucor");
        EXPECT_EQ(s->WMVTVFormat, 2);
        auto defaults = make();
        defaults->LogDir = "/before";
        defaults->G_WMVVedioCodec = "after";
        defaults->Applocation = "/opt/old/pellucor";
        defaults->WMVTVFormat = 2;
        // The four good values are copied onto fresh defaults, so any other difference would be
        // the bad value leaking into its property.
        EXPECT_EQ(texts(*s), texts(*defaults)) << "the bad value keeps its default";

        // Reloading with no messages shows the bad value was replaced by its default in a readable
        // type, while the good values stayed.
        s->SaveSettings();  // what the save at exit does after such a load
        auto again = make();
        EXPECT_TRUE(again->LoadSettings().empty());
        EXPECT_EQ(again->G_WMVVedioCodec, "after") << "the user's values survive the save";
        EXPECT_EQ(again->WMVTVFormat, 2);
    }
}

TEST_F(SettingsTest, SeveralBadValuesAreReportedInOrder) {
    // Applocation is stored first, yet its message comes last: the messages come in SubDir,
    // PageIndex, Applocation order, not in file order.
    writeFile(hive, kHeader + kSection + "\"Applocation\"=dword:00000001\n\"SubDir\"=\"x\"\n\"PageIndex\"=hex:\n");
    auto s = make();
    EXPECT_EQ(s->LoadSettings(),
              (std::vector<std::string>{"Invalid data type for 'SubDir'", "Invalid data type for 'PageIndex'",
                                        "Invalid data type for 'Applocation'"}));
}

TEST_F(SettingsTest, AnUnrelatedValueSurvivesEverySave) {
    const std::string unrelated = "\"Somebody\"=\"else's\"\n\"Raw\"=hex(b):01,02,03,04,05,06,07,08\n";
    writeFile(hive, kHeader + kSection + unrelated + "\n[HKEY_CURRENT_USER\\Software\\Tamrix\\Pellucor]\n" +
                        "\"Language\"=\"English.lng\"\n");
    auto s = make();
    s->LoadSettings();
    // Three saves in a row must each keep the unrelated values, the qword and the other section;
    // the last PageIndex, 2, is what ends up stored.
    for (int i = 0; i < 3; ++i) {
        s->PageIndex = i;
        s->SaveSettings();
    }
    const std::string text = readFile(hive);
    EXPECT_NE(text.find(unrelated), std::string::npos) << text;
    EXPECT_NE(text.find("\"Language\"=\"English.lng\"\n"), std::string::npos);
    EXPECT_NE(text.find("\"PageIndex\"=dword:00000002\n"), std::string::npos);
}

// Two processes on one hive (the window and pellucor-cli): each save writes what that process
// changed, so the other's change stays.
TEST_F(SettingsTest, ASaveKeepsWhatAnotherProcessChangedMeanwhile) {
    auto window = make();
    window->LoadSettings();
    window->SaveSettings();  // the hive as a first run leaves it
    auto cli = make();
    cli->LoadSettings();
    cli->MP4TragetBitrate = "2000";
    // cli changed only MP4TragetBitrate, so window still holds the old bit rate in memory when it
    // saves LogDir below.
    cli->SaveSettings();

    window->LogDir = "/logs";
    window->SaveSettings();
    auto after = make();
    after->LoadSettings();
    EXPECT_EQ(after->MP4TragetBitrate, "2000") << "the other process's change was put back";
    EXPECT_EQ(after->LogDir, "/logs");

    // A value both change: the later save wins. Nothing changed: nothing is written.
    window->MP4TragetBitrate = "3000";
    window->SaveSettings();
    after->LoadSettings();
    EXPECT_EQ(after->MP4TragetBitrate, "3000");
    // cli still holds 2000, but nothing changed since its last save, so it writes nothing and 3000
    // stays.
    cli->SaveSettings();
    after->LoadSettings();
    EXPECT_EQ(after->MP4TragetBitrate, "3000") << "a save without changes wrote an old value";
}

// A value that could not be loaded, and one the hive lacks, are written as before.
TEST_F(SettingsTest, BadAndMissingValuesAreStillWritten) {
    // SubDir is the wrong type and PageIndex 9 is outside PageIndex's range of 0 to 5 (see
    // PropertiesAsText), which gives the two messages; both are saved back as their defaults, 0.
    writeFile(hive, kHeader + kSection + "\"SubDir\"=\"1\"\n\"PageIndex\"=dword:00000009\n\"LogDir\"=\"/kept\"\n");
    auto s = make();
    EXPECT_EQ(s->LoadSettings().size(), 2u);
    s->SaveSettings();
    const std::string text = readFile(hive);
    EXPECT_NE(text.find("\"SubDir\"=dword:00000000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"PageIndex\"=dword:00000000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"LogDir\"=\"/kept\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"MP3CbbIdx\"=dword:00000000\n"), std::string::npos) << text;
}

TEST_F(SettingsTest, NoKeyMeansNoLoadAndNoSave) {
    auto s = make(false);
    s->PageIndex = 4;
    EXPECT_TRUE(s->LoadSettings().empty());
    s->SaveSettings();
    // No file is created, and the load does not reset the field the test set.
    EXPECT_FALSE(std::filesystem::exists(hive));
    EXPECT_EQ(s->PageIndex, 4);
}

TEST_F(SettingsTest, DestroyingSavesOnlyWithAutoLoad) {
    {
        auto s = make();
        s->AutoLoad = true;
        s->OutDir = "/saved/at/exit";
    }
    auto loaded = make();
    loaded->LoadSettings();
    EXPECT_EQ(loaded->OutDir, "/saved/at/exit");
    {
        auto s = make();
        s->OutDir = "/not/saved";  // AutoLoad false
    }
    loaded->LoadSettings();
    EXPECT_EQ(loaded->OutDir, "/saved/at/exit");
    // A new object reports nothing as loaded before any load.
    EXPECT_TRUE(make()->Loaded().empty());
}

TEST_F(SettingsTest, AFailedSaveRaisesButNeverLeavesTheDestructor) {
    // A plain file where the hive's folder should be makes every write of the save fail.
    writeFile(dir / "file", "a file where the folder should be");
    auto s = make();
    s->HivePath = dir / "file" / "user.reg";
    try {
        s->SaveSettings();
        ADD_FAILURE() << "no error";
    } catch (const pellucor::platform::RegistryError& e) {
        // rfind at position 0 checks for a prefix: the error names the first value the save
        // writes, LogDir, followed by the cause.
        EXPECT_EQ(std::string(e.what()).rfind("Failed to set data for 'LogDir': ", 0), 0u) << e.what();
    }
    s->AutoLoad = true;
    // With AutoLoad on, the destructor's save fails the same way, but the error must not escape
    // the destructor.
    EXPECT_NO_THROW(s.reset());
}

}  // namespace
