// The module start-up and shutdown of AppSettings: load at start, messages kept, save at the end.
#include "ScopedEnv.h"
#include "fixtures/TempDir.h"
#include "platform/Registry.h"
#include "settings/Presets.h"
#include "settings/SettingsModule.h"
#include "settings/cdSettings.h"

#include <gtest/gtest.h>

using pellucor::AppSettings;
using pellucor::SettingsModule;
using pellucor::fixtures::readFile;
using pellucor::fixtures::TempDir;
using pellucor::fixtures::writeFile;

namespace {

const std::string kSection = "[HKEY_CURRENT_USER\\Software\\Tamrix\\Pellucor\\Setting]\n";
const std::string kHeader = "Windows Registry Editor Version 5.00\n\n";

TEST(SettingsModule, LoadsAtStartAndSavesAtTheEnd) {
    TempDir dir;
    const auto hive = dir / "user.reg";
    writeFile(hive, kHeader + kSection + "\"PageIndex\"=dword:00000004\n\"Indir\"=\"/in\"\n");
    {
        SettingsModule module(hive);
        ASSERT_NE(AppSettings, nullptr);
        EXPECT_TRUE(module.messages().empty());
        EXPECT_EQ(AppSettings->RegistryKey, "Software\\Tamrix\\Pellucor\\Setting");
        EXPECT_EQ(AppSettings->PageIndex, 4);
        EXPECT_EQ(AppSettings->Indir, "/in");
        AppSettings->OutDir = "/out";
    }
    EXPECT_EQ(AppSettings, nullptr);
    const std::string text = readFile(hive);
    EXPECT_NE(text.find("\"OutDir\"=\"/out\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"MP3CbbIdx\"=dword:00000000\n"), std::string::npos) << "all values are saved";

    SettingsModule again(hive);
    EXPECT_EQ(AppSettings->OutDir, "/out");
    EXPECT_THROW(SettingsModule{hive}, std::logic_error) << "AppSettings is never replaced";
    EXPECT_EQ(AppSettings->OutDir, "/out");
}

TEST(SettingsModule, CollectsLoadAndHiveMessagesAndGoesOn) {
    TempDir dir;
    const auto hive = dir / "user.reg";
    writeFile(hive, kHeader + kSection + "\"SubDir\"=\"1\"\n\"LogDir\"=\"/logs\"\n\"FLVCbbIdx\"=dword:00000002\n");
    {
        SettingsModule module(hive);
        EXPECT_EQ(module.messages(), std::vector<std::string>{"Invalid data type for 'SubDir'"});
        EXPECT_EQ(AppSettings->LogDir, "/logs");
        EXPECT_EQ(AppSettings->FLVCbbIdx, 2);
        EXPECT_FALSE(AppSettings->SubDir);
    }
    writeFile(hive, std::string("\x7f"
                                "ELF garbage\0\0\0",
                                15));
    {
        SettingsModule module(hive);
        ASSERT_EQ(module.messages().size(), 1u);
        EXPECT_NE(module.messages()[0].find(hive.string() + ".bad-"), std::string::npos) << module.messages()[0];
        EXPECT_EQ(AppSettings->LogDir, "") << "a moved-aside hive starts from defaults";
    }
    EXPECT_TRUE(pellucor::platform::takeHiveMessages().empty()) << "the module took them";
    EXPECT_NE(readFile(hive).find("\"LogDir\"=\"\"\n"), std::string::npos) << "a new valid hive was saved";
}

// The MP4 and MOV lists grew by their H.264 and H.265 presets before the custom items: a hive
// written before keeps its custom selections, one written after keeps its new presets, and a
// fresh account (no stored selection, no version) starts on the H.264 presets.
TEST(SettingsModule, StoredPresetPositionsKeepTheirMeaningAcrossTheNewPresets) {
    struct Case {
        const char* name;
        std::string stored;
        int mp4, mov;
    } cases[] = {
        {"custom items of old lists", "\"MP4CbbIdx\"=dword:00000004\n\"MOVCbbIdx\"=dword:00000005\n", 8, 6},
        {"presets of old lists", "\"MP4CbbIdx\"=dword:00000002\n\"MOVCbbIdx\"=dword:00000001\n", 2, 1},
        {"new presets of new lists",
         "\"MP4CbbIdx\"=dword:00000004\n\"MOVCbbIdx\"=dword:00000005\n\"PresetsVersion\"=dword:00000002\n", 4, 5},
        {"a fresh account", "", 4, 5},
        {"one list stored, the other fresh", "\"MP4CbbIdx\"=dword:00000004\n", 8, 5},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto hive = dir / "user.reg";
        writeFile(hive, kHeader + kSection + c.stored);
        SettingsModule module(hive);
        EXPECT_TRUE(module.messages().empty()) << c.name;
        EXPECT_EQ(AppSettings->MP4CbbIdx, c.mp4) << c.name;
        EXPECT_EQ(AppSettings->MOVCbbIdx, c.mov) << c.name;
        // Stored at once, with the version that tells the positions apart.
        const std::string text = readFile(hive);
        EXPECT_NE(text.find("\"PresetsVersion\"=dword:00000003\n"), std::string::npos) << c.name << "\n" << text;
        EXPECT_NE(text.find("\"MP4CbbIdx\"=dword:0000000" + std::to_string(c.mp4) + "\n"), std::string::npos)
            << c.name << "\n"
            << text;
    }
}

// What the list shows selected is what is converted: where the hive holds no profile value, the
// selected preset's stands (a fresh account's defaults were never a preset's: MOV at 320 kbit/s
// beside a preset that says 128). A stored value and a custom selection are left as they are.
TEST(SettingsModule, UnstoredProfileValuesAreTheSelectedPresets) {
    TempDir dir;
    const auto hive = dir / "user.reg";
    {
        SettingsModule module(hive);
        for (pellucor::OutputFormat format : pellucor::kOutputFormats) {
            pellucor::TcdSettings expected;
            expected.Assign(*AppSettings);
            expected.AutoLoad = false;
            expected.RegistryKey.clear();
            pellucor::ApplyPreset(expected, format, pellucor::FreshPresetSelection(format));
            for (int p = 0; p < expected.PublishedPropertyCount(); ++p) {
                if (expected.IsExcluded(expected.PublishedPropertyName(p))) continue;
                EXPECT_EQ(AppSettings->propertyText(p), expected.propertyText(p))
                    << "format " << pellucor::IndexOf(format) << ": " << expected.PublishedPropertyName(p);
            }
        }
        EXPECT_EQ(AppSettings->MOVAudioBitrate, "128");
        EXPECT_EQ(AppSettings->MP4AudioCodec, "AAC");
    }
    EXPECT_NE(readFile(hive).find("\"MOVAudioBitrate\"=\"128\"\n"), std::string::npos) << "stored as converted";

    writeFile(hive, kHeader + kSection +
                        "\"MOVAudioBitrate\"=\"320\"\n\"MOVCbbIdx\"=dword:00000000\n\"WMVCbbIdx\"=dword:00000006\n"
                        "\"PresetsVersion\"=dword:00000002\n");
    SettingsModule module(hive);
    EXPECT_EQ(AppSettings->MOVAudioBitrate, "320") << "a stored value stays";
    EXPECT_EQ(AppSettings->MP4AudioCodec, "AAC") << "the unstored rest is the preset's";
    EXPECT_EQ(AppSettings->WMVFramerate, pellucor::TcdSettings().WMVFramerate) << "a custom selection takes nothing";
}

// Rows of version 2 that changed: a profile a changed preset made, and not changed since, takes
// what the preset writes now; a value the user changed, another selection, or a hive of version 3
// keeps what it holds. A list whose selection the hive does not hold is a new account's: its
// H.264 preset.
TEST(SettingsModule, StoredProfilesOfChangedPresetsTakeTheirNewValues) {
    struct Case {
        const char* name;
        std::string stored;
        std::string mp4FrameRate, mp4Constraint, movAudioCodec;
    } cases[] = {
        {"the H.264 preset as version 2 wrote it",
         "\"MP4CbbIdx\"=dword:00000005\n\"MP4FrameRate\"=\"30\"\n\"MP4constraint\"=\"None\"\n"
         "\"PresetsVersion\"=dword:00000002\n",
         "60", "At most", "AAC"},
        {"MOV's MP2 preset from before the lists had a version",
         "\"MOVCbbIdx\"=dword:00000000\n\"MOVAudioCodec\"=\"AAC\"\n", "30", "At most", "MP2"},
        {"a frame rate the user changed",
         "\"MP4CbbIdx\"=dword:00000005\n\"MP4FrameRate\"=\"25\"\n\"MP4constraint\"=\"None\"\n"
         "\"MOVCbbIdx\"=dword:00000006\n\"MOVAudioCodec\"=\"AAC\"\n\"PresetsVersion\"=dword:00000002\n",
         "25", "None", "AAC"},
        {"version 3 is kept as it is",
         "\"MP4CbbIdx\"=dword:00000005\n\"MP4FrameRate\"=\"30\"\n\"MP4constraint\"=\"None\"\n"
         "\"PresetsVersion\"=dword:00000003\n",
         "30", "None", "AAC"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto hive = dir / "user.reg";
        writeFile(hive, kHeader + kSection + c.stored);
        {
            SettingsModule module(hive);
            EXPECT_TRUE(module.messages().empty()) << c.name;
            EXPECT_EQ(AppSettings->MP4FrameRate, c.mp4FrameRate) << c.name;
            EXPECT_EQ(AppSettings->MP4constraint, c.mp4Constraint) << c.name;
            EXPECT_EQ(AppSettings->MOVAudioCodec, c.movAudioCodec) << c.name;
        }
        const std::string text = readFile(hive);
        EXPECT_NE(text.find("\"MP4FrameRate\"=\"" + c.mp4FrameRate + "\"\n"), std::string::npos) << c.name << "\n"
                                                                                                 << text;
    }
}

// The H.264 and WebM presets became constant quality: a profile stored before, still the preset's
// (its list selects it), converts at the preset's quality now; a custom profile with the same
// values, and a hive from before whose rate control was never stored, keeps its average bit rate.
TEST(SettingsModule, StoredQualityPresetProfilesTakeConstantQuality) {
    struct Case {
        const char* name;
        std::string stored;
        const char* mp4RateControl;
        const char* mp4Quality;
        const char* mp4Bitrate;
        const char* webmRateControl;
    } cases[] = {
        {"the H.264 and VP9 presets stored at their bit rates",
         "\"MP4CbbIdx\"=dword:00000004\n\"MP4TragetBitrate\"=\"2048\"\n\"MP4Compression\"=\"H264\"\n"
         "\"WEBMCbbIdx\"=dword:00000000\n\"WEBMTragetBitrate\"=\"1150\"\n\"PresetsVersion\"=dword:00000003\n",
         "Quality", "22", "2048", "Quality"},
        {"custom profiles with the same values",
         "\"MP4CbbIdx\"=dword:00000008\n\"MP4TragetBitrate\"=\"2048\"\n\"MP4Compression\"=\"H264\"\n"
         "\"WEBMCbbIdx\"=dword:00000003\n\"WEBMTragetBitrate\"=\"1150\"\n\"PresetsVersion\"=dword:00000003\n",
         "Average", "22", "2048", "Average"},
        {"the MPEG-4 iPhone preset stays at its bit rate",
         "\"MP4CbbIdx\"=dword:00000000\n\"MP4TragetBitrate\"=\"1150\"\n\"PresetsVersion\"=dword:00000003\n", "Average",
         "22", "1150", "Quality"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto hive = dir / "user.reg";
        writeFile(hive, kHeader + kSection + c.stored);
        SettingsModule module(hive);
        EXPECT_TRUE(module.messages().empty()) << c.name;
        EXPECT_EQ(AppSettings->MP4RateControl, c.mp4RateControl) << c.name;
        EXPECT_EQ(AppSettings->MP4Quality, c.mp4Quality) << c.name;
        EXPECT_EQ(AppSettings->MP4TragetBitrate, c.mp4Bitrate) << c.name << ": a stored bit rate stays";
        EXPECT_EQ(AppSettings->WEBMRateControl, c.webmRateControl) << c.name;
    }
}

TEST(SettingsModule, UsesTheUsersHiveUnderXdgConfigHome) {
    TempDir dir;
    {
        const pellucor::test::ScopedEnv config("XDG_CONFIG_HOME", dir.path().string());
        SettingsModule module;
        AppSettings->MP3Samplerate = "22050";
    }
    EXPECT_NE(readFile(dir / "Tamrix" / "Pellucor" / "user.reg").find("\"MP3Samplerate\"=\"22050\"\n"),
              std::string::npos);
}

}  // namespace
