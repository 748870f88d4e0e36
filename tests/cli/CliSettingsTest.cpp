// `pellucor-cli settings`: the verb in process against a test hive, and the real program run on a
// temporary XDG_CONFIG_HOME, where a value set in one run is there in the next.
#include "settings/ExpectedSettings.h"
#include "fixtures/TempDir.h"
#include "CliRun.h"
#include "app/cli/Cli.h"
#include "settings/Presets.h"
#include "settings/SettingsModule.h"
#include "settings/cdSettings.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using pellucor::AppSettings;
using pellucor::SettingsModule;
using pellucor::fixtures::readFile;
using pellucor::fixtures::TempDir;
using pellucor::fixtures::writeFile;
using pellucor::test::CliRun;
using pellucor::test::runCli;
using pellucor::test::startCli;
using pellucor::test::waitCli;
using pellucor::testing::expectedSettings;

namespace {

// What one run yields: its exit code and both outputs. The code starts at -1, so an Outcome that
// no run filled never reads as a success.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Calls the verb dispatcher in this process with string streams in place of the console, so each
// output can be compared whole. Its effect on settings is then read through AppSettings, so each
// caller first builds a SettingsModule on a temporary hive.
Outcome runInProcess(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    Outcome r;
    r.code = pellucor::cli::runCli(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Splits at newlines with getline. A final newline adds no empty element, so "a\nb\n" gives two
// lines, and the list's line count can be compared with the expected settings count.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// One row of the table below. The output must match exactly, while errContains only has to appear
// somewhere in standard error.
struct VerbCase {
    std::vector<std::string> args;
    int code;
    std::string out;          // exact standard output
    std::string errContains;  // "" : standard error must be empty
};

// The cases share one module on one hive, so each sees what the earlier ones left. Names match
// without regard to case (mp4CONSTRAINT), but the spelling must be the stored one:
// MPEGTragetBitrate is found and MPEGTargetBitrate is not.
TEST(CliSettingsVerb, AnswersAndRefusesAsDocumented) {
    const std::vector<VerbCase> cases = {
        {{"settings", "get", "MPEGTragetBitrate"}, 0, "1150\n", ""},
        {{"settings", "get", "mp4CONSTRAINT"}, 0, "At most\n", ""},  // a new account's MP4 preset, H.264
        {{"settings", "get", "WMVAudioFormat2"}, 0, "6\n", ""},
        {{"settings", "get", "SubDir"}, 0, "false\n", ""},
        {{"settings", "get", "MPEGTargetBitrate"}, 2, "", "no setting named 'MPEGTargetBitrate'"},
        {{"settings", "get", "AutoLoad"}, 2, "", "no setting named 'AutoLoad'"},
        {{"settings", "get", "RegistryKey"}, 2, "", "no setting named 'RegistryKey'"},
        {{"settings", "get"}, 2, "", "get takes one setting name"},
        {{"settings", "get", "PageIndex", "extra"}, 2, "", "get takes one setting name"},
        {{"settings", "set", "PageIndex", "abc"}, 2, "", "'abc' is not a valid integer value"},
        {{"settings", "set", "PageIndex", "1.5"}, 2, "", "PageIndex is Integer"},
        {{"settings", "set", "PageIndex", "99999999999"}, 2, "", "not a valid integer value"},
        {{"settings", "set", "SubDir", "maybe"}, 2, "", "not a valid Boolean value"},
        {{"settings", "set", "Nothing", "1"}, 2, "", "no setting named 'Nothing'"},
        {{"settings", "set", "PageIndex"}, 2, "", "set takes a setting name and a value"},
        {{"settings", "list", "all"}, 2, "", "list takes no arguments"},
        {{"settings"}, 2, "", "list, get or set is missing"},
        {{"settings", "show"}, 2, "", "unknown action 'show'"},
        {{}, 2, "", "Usage: pellucor-cli VERB"},
        {{"convertt"}, 2, "", "unknown verb 'convertt'"},
    };
    // The module lives through the whole loop, so every in-process call reads and writes the same
    // settings.
    TempDir dir;
    SettingsModule module(dir / "user.reg");
    for (const VerbCase& c : cases) {
        std::string name;
        // Builds a label such as "settings get PageIndex extra " so a failed check names its case.
        // The empty-argument case gets an empty label.
        for (const std::string& a : c.args) name += a + " ";
        const Outcome r = runInProcess(c.args);
        EXPECT_EQ(r.code, c.code) << name;
        EXPECT_EQ(r.out, c.out) << name;
        // An empty errContains is checked as an exact empty string, because find("") would match
        // any text at position 0.
        if (c.errContains.empty()) {
            EXPECT_EQ(r.err, "") << name;
        } else {
            EXPECT_NE(r.err.find(c.errContains), std::string::npos) << name << "\n" << r.err;
        }
    }
    // The refused values abc, 1.5 and 99999999999 all targeted PageIndex. A partly applied one
    // would leave something other than the fresh 0 here.
    EXPECT_EQ(AppSettings->PageIndex, 0) << "refused values change nothing";
    EXPECT_FALSE(AppSettings->SubDir);
}

// The help says what a new account converts to, and it is what a new account's settings hold.
TEST(CliSettingsVerb, ConvertHelpSaysWhatANewAccountConvertsToAndHowToChooseH264) {
    TempDir dir;
    SettingsModule module(dir / "user.reg");
    // Help for a verb answers on standard output with exit code 0, as the top-level help does.
    const Outcome r = runInProcess({"convert", "--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("a new account converts to mpeg"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--format mp4"), std::string::npos) << r.out;
    // The help's "mpeg" and the stored first format index agree, so the help text and the settings
    // are checked against each other.
    EXPECT_EQ(AppSettings->PageIndex, 0) << "a new account's format is the first, TO MPEG";
}

TEST(CliSettingsVerb, SetStoresTypedValues) {
    TempDir dir;
    SettingsModule module(dir / "user.reg");
    EXPECT_EQ(runInProcess({"settings", "set", "PageIndex", "4"}).code, 0);
    // Both the setting name ("subdir") and the Boolean word ("TRUE") are taken without regard to
    // case.
    EXPECT_EQ(runInProcess({"settings", "set", "subdir", "TRUE"}).code, 0);
    // -1 is within the preset index's range (-1 to 4 for MP3CbbIdx, as the range test shows), so
    // set accepts it.
    EXPECT_EQ(runInProcess({"settings", "set", "MP3CbbIdx", "-1"}).code, 0);
    // An empty string is a valid value. With three arguments this differs from "set PageIndex",
    // which is refused for lacking a value.
    EXPECT_EQ(runInProcess({"settings", "set", "LogDir", ""}).code, 0);
    // The arguments are a vector and no shell splits them, so a value with a space arrives as one
    // argument.
    EXPECT_EQ(runInProcess({"settings", "set", "SavePath", "/media/Videos out"}).code, 0);
    EXPECT_EQ(AppSettings->PageIndex, 4);
    EXPECT_TRUE(AppSettings->SubDir);
    EXPECT_EQ(AppSettings->MP3CbbIdx, -1);
    EXPECT_EQ(AppSettings->LogDir, "");
    EXPECT_EQ(AppSettings->SavePath, "/media/Videos out");
    // get prints the stored integer with its sign and a newline.
    EXPECT_EQ(runInProcess({"settings", "get", "MP3CbbIdx"}).out, "-1\n");
}

// A fresh account: every setting at its default, but for the profile values the selected preset
// (a new account's: H.264 for MP4 and MOV, the first elsewhere) writes, which are that preset's.
TEST(CliSettingsVerb, ListShowsEverySettingInOrder) {
    TempDir dir;
    SettingsModule module(dir / "user.reg");
    // Builds a fresh account's profile values: every format's fresh preset is applied onto a
    // default TcdSettings. The expected listed value can then be taken from it.
    pellucor::TcdSettings presets;
    presets.AutoLoad = false;
    for (pellucor::OutputFormat format : pellucor::kOutputFormats)
        pellucor::ApplyPreset(presets, format, pellucor::FreshPresetSelection(format));
    // A value with a line break, set before listing, so the output can show how such a value is
    // printed.
    AppSettings->Indir = "two\nlines";
    const Outcome r = runInProcess({"settings", "list"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto listed = lines(r.out);
    const auto& expected = expectedSettings();
    ASSERT_EQ(listed.size(), expected.size()) << r.out;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        std::istringstream row(listed[i]);
        std::string name, kind;
        // Each row is "name kind value". The two extractions take the first two words, and getline
        // after skipping blanks keeps the rest whole, so values with spaces such as "At most"
        // survive.
        row >> name >> kind;
        EXPECT_EQ(name, expected[i].name) << listed[i];
        EXPECT_EQ(kind, pellucor::kindName(expected[i].kind)) << listed[i];
        // Settings with no or empty default text are not compared by value. For the rest, the
        // expected text is the preset's where it differs from a default TcdSettings' text, and the
        // published default otherwise.
        if (expected[i].defaultText && *expected[i].defaultText) {
            std::string value;
            std::getline(row >> std::ws, value);
            const std::string preset = presets.propertyText(*presets.FindPublishedProperty(expected[i].name));
            const pellucor::TcdSettings defaults;
            const bool presetWrites =
                preset != defaults.propertyText(*defaults.FindPublishedProperty(expected[i].name));
            EXPECT_EQ(value, presetWrites ? preset : std::string(expected[i].defaultText)) << listed[i];
        }
    }
    EXPECT_NE(r.out.find("two\\nlines"), std::string::npos) << "a line break is shown, not printed";
}

TEST(CliSettingsVerb, HelpGoesToStandardOutput) {
    // Top-level help, with no verb, also goes to standard output with code 0.
    const Outcome r = runInProcess({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("pellucor-cli settings set NAME VALUE"), std::string::npos) << r.out;
}

// The real program, its output in files, with HOME and XDG_CONFIG_HOME in a temporary folder.
class CliProgram : public ::testing::Test {
protected:
    TempDir home;
    // The hive path the program is expected to use under the temporary home. Tests write, block or
    // read it directly to set up and check each case.
    std::filesystem::path hive = home / "config" / "Tamrix" / "Pellucor" / "user.reg";

    // Each call starts a separate process, so nothing carries over between calls except files
    // under the temporary home.
    Outcome run(const std::vector<std::string>& args) {
        CliRun r = runCli(PELLUCOR_CLI_PATH, home.path(), home.path(), args);
        return {r.status, std::move(r.out), std::move(r.err)};
    }
};

TEST_F(CliProgram, AValueSetInOneRunIsThereInTheNext) {
    Outcome r = run({"settings", "set", "MPEGCbbIdx", "-1"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const std::string text = readFile(hive);
    // -1 is stored as a 32-bit dword, written as ffffffff in the hive.
    EXPECT_NE(text.find("\"MPEGCbbIdx\"=dword:ffffffff\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Applocation\"=\"" + std::string(PELLUCOR_CLI_PATH) + "\"\n"), std::string::npos)
        << "the module's save at exit wrote every setting";

    r = run({"settings", "get", "MPEGCbbIdx"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "-1\n");

    // A refused set exits 2 and stores nothing. The next two runs show PageIndex still at 0 and
    // the earlier -1 kept.
    r = run({"settings", "set", "PageIndex", "five"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("'five' is not a valid integer value"), std::string::npos) << r.err;
    EXPECT_EQ(run({"settings", "get", "PageIndex"}).out, "0\n");
    EXPECT_EQ(run({"settings", "get", "MPEGCbbIdx"}).out, "-1\n");
}

TEST_F(CliProgram, ABrokenHiveIsMovedAsideAndTheRunGoesOn) {
    // A file without the registry header, which the load cannot parse.
    writeFile(hive, "this is not a registry file\n");
    const Outcome r = run({"settings", "get", "MOVAudioBitrate"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "128\n") << "a fresh start: the selected preset's";
    // The broken file is renamed to the hive's name plus ".bad-" and a suffix, and the new name is
    // reported on standard error.
    EXPECT_NE(r.err.find(hive.string() + ".bad-"), std::string::npos) << r.err;
    // A new hive with the registry header is written in the old one's place.
    EXPECT_NE(readFile(hive).find("Windows Registry Editor Version 5.00"), std::string::npos);
}

TEST_F(CliProgram, AValueOfTheWrongTypeIsReportedAndTheOthersAreKept) {
    // SubDir is stored as a string, not a dword. The load reports that one value, still reads
    // OutDir, and the save keeps OutDir.
    writeFile(hive, "Windows Registry Editor Version 5.00\n\n"
                    "[HKEY_CURRENT_USER\\Software\\Tamrix\\Pellucor\\Setting]\n"
                    "\"SubDir\"=\"1\"\n\"OutDir\"=\"/videos/out\"\n");
    const Outcome r = run({"settings", "get", "OutDir"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "/videos/out\n");
    EXPECT_NE(r.err.find("Invalid data type for 'SubDir'"), std::string::npos) << r.err;
    EXPECT_NE(readFile(hive).find("\"OutDir\"=\"/videos/out\"\n"), std::string::npos);
}

// The value is on disk before `set` says so; when it cannot be stored the real cause is given
// and the exit code says it failed.
TEST_F(CliProgram, SetStoresAtOnceOrFailsWithTheCause) {
    // A regular file where the config folder belongs makes creating the hive's folders fail.
    writeFile(home / "config", "a file where the settings folder should be");
    const Outcome r = run({"settings", "set", "PageIndex", "3"});
    // Failing to store exits 1, which the tests keep apart from 2 for refused input.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("PageIndex was not stored: Failed to set data for"), std::string::npos) << r.err;
    // Three levels up from the hive is home/config itself, the name the file already holds.
    EXPECT_NE(r.err.find("cannot create the folder '" + hive.parent_path().parent_path().parent_path().string()),
              std::string::npos)
        << r.err;
}

// A hive that exists but cannot be read is named at start, and never replaced.
TEST_F(CliProgram, AnUnreadableHiveIsReportedAndLeftAlone) {
    // A directory at the hive's path exists but cannot be read as a file.
    std::filesystem::create_directories(hive);  // a folder in the file's place
    Outcome r = run({"settings", "get", "MOVAudioBitrate"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "320\n");
    EXPECT_NE(r.err.find("'" + hive.string() + "': Is a directory"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("will not be stored"), std::string::npos) << r.err;

    // The store is attempted at once and fails with code 1, and the cause is reported for that one
    // setting.
    r = run({"settings", "set", "MOVAudioBitrate", "128"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("MOVAudioBitrate was not stored"), std::string::npos) << r.err;
    // The value the verb said was not stored is not kept either: no save at the end tries it again.
    EXPECT_EQ(r.err.find("could not be stored"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("could not be saved"), std::string::npos) << r.err;

    // The stored language choice also comes from the unreadable hive, so the report falls back to
    // the default and says why.
    r = run({"language"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.find("chosen: the stored"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("the default: the stored choice could not be read ("), std::string::npos) << r.out;
    // The directory is still in place. Checking with rfind at position 0 tests that no entry
    // beside it has a name starting with user.reg.tmp.
    EXPECT_TRUE(std::filesystem::is_directory(hive));
    for (const auto& entry : std::filesystem::directory_iterator(hive.parent_path()))
        EXPECT_EQ(entry.path().filename().string().rfind("user.reg.tmp", 0), std::string::npos) << entry.path();
}

// The format index, the preset indices and the hot directory's jobs at once have a range: outside
// it the window would show no format, fail every conversion or start a conversion per file.
TEST_F(CliProgram, ValuesOutsideTheirRangeAreRefusedWhenSetAndWhenLoaded) {
    // Each case gives the bounds in its message. For example, PageIndex allows 0 to 6, so 7 and -1
    // are both refused.
    struct Case {
        const char* name;
        const char* value;
        const char* message;
    } cases[] = {
        {"PageIndex", "7", "Value out of range for 'PageIndex': 7 (0 to 6)"},
        {"PageIndex", "-1", "Value out of range for 'PageIndex': -1 (0 to 6)"},
        {"MPEGCbbIdx", "9", "Value out of range for 'MPEGCbbIdx': 9 (-1 to 8)"},
        {"MP3CbbIdx", "-2", "Value out of range for 'MP3CbbIdx': -2 (-1 to 4)"},
        {"HotDirJobs", "-1", "Value out of range for 'HotDirJobs': -1 (0 to 64)"},
        {"HotDirJobs", "65", "Value out of range for 'HotDirJobs': 65 (0 to 64)"},
    };
    // Every out-of-range set exits 2, like other refused input.
    for (const Case& c : cases) {
        const Outcome r = run({"settings", "set", c.name, c.value});
        EXPECT_EQ(r.code, 2) << c.name << "=" << c.value;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // None of the refused values was stored.
    EXPECT_EQ(run({"settings", "get", "PageIndex"}).out, "0\n");

    // Out-of-range values written straight into the hive. The load reports them and resets them,
    // while the in-range MP4CbbIdx 2 is kept.
    writeFile(hive, "Windows Registry Editor Version 5.00\n\n"
                    "[HKEY_CURRENT_USER\\Software\\Tamrix\\Pellucor\\Setting]\n"
                    "\"PageIndex\"=dword:00000007\n\"MPEGCbbIdx\"=dword:00000009\n\"MP4CbbIdx\"=dword:00000002\n");
    const Outcome r = run({"settings", "list"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.err.find("Value out of range for 'PageIndex': 7 (0 to 6)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Value out of range for 'MPEGCbbIdx': 9 (-1 to 8)"), std::string::npos) << r.err;
    // PageIndex 7 becomes 0 rather than the bound 6, and MPEGCbbIdx 9 becomes 0 rather than 8.
    // Names are padded to one width, so the exact spacing is part of the check.
    EXPECT_NE(r.out.find("\nPageIndex            Integer 0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nMPEGCbbIdx           Integer 0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nMP4CbbIdx            Integer 2\n"), std::string::npos) << r.out;
}

// The presets as --preset counts them, the stored choice marked, the custom item unnumbered.
TEST_F(CliProgram, PresetsListsEveryFormatsItemsAndMarksTheStoredOne) {
    // Storing 5 makes the mp4 list mark item 5 with an asterisk.
    ASSERT_EQ(run({"settings", "set", "MP4CbbIdx", "5"}).code, 0);
    Outcome r = run({"presets", "--format", "mp4"});
    EXPECT_EQ(r.code, 0) << r.err;
    // rfind at position 0 is a starts-with test: the output opens with the format's name and then
    // its numbered items.
    EXPECT_EQ(r.out.rfind("mp4\n    0  MPEG-4 iPhone", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\n  * 5  H.264 HD 720p - plays in browsers, phones and TVs"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n    7  H.265 - half the size for recent devices"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n    -  [Custom MP4]\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("mpeg\n"), std::string::npos) << "only the format asked for";

    r = run({"presets"});
    EXPECT_EQ(r.code, 0);
    for (const char* format : {"mpeg\n", "\nmp4\n", "\nwmv\n", "\nflv\n", "\nmov\n", "\nmp3\n", "\nwebm\n"})
        EXPECT_NE(r.out.find(format), std::string::npos) << format;
    // An unknown format is refused with code 2.
    EXPECT_EQ(run({"presets", "--format", "avi"}).code, 2);

    // The format name is matched without regard to case and printed in lower case. With no stored
    // choice, item 0 is marked.
    r = run({"presets", "--format", "WebM"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("webm\n  * 0  WebM VP9 - plays in every browser", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\n    1  WebM AV1 - the smallest files"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n    2  WebM VP9 360p"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n    -  [Custom WebM]\n"), std::string::npos) << r.out;
}

// The preset chosen on the command line is the one the lists show selected afterwards.
TEST_F(CliProgram, APresetGivenToWatchIsTheOneSelected) {
    for (const char* folder : {"in", "out", "log"}) std::filesystem::create_directories(home / folder);
    // Storing 0 first means the later mark on item 4 can only come from watch's --preset.
    ASSERT_EQ(run({"settings", "set", "MP4CbbIdx", "0"}).code, 0);
    // The watcher never ends by itself, so it is started in the background and ended with SIGTERM.
    const pid_t pid = startCli(PELLUCOR_CLI_PATH, home.path(), home.path(),
                               {"watch", "--in", (home / "in").string(), "--out", (home / "out").string(), "--log",
                                (home / "log").string(), "--format", "mp4", "--preset", "4"});
    // Run stores the folders at once: once the input folder is stored, the watcher is running.
    for (int i = 0; i < 3000 && readFile(hive).find("\"Indir\"=\"" + (home / "in").string()) == std::string::npos; ++i)
        ::usleep(10000);
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // SIGTERM must end the watcher with a normal exit and code 0, not kill it by the signal.
    ASSERT_TRUE(WIFEXITED(status)) << "the watcher did not end on SIGTERM";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const Outcome r = run({"presets", "--format", "mp4"});
    EXPECT_NE(r.out.find("\n  * 4  H.264 - plays"), std::string::npos) << r.out;
    // Choosing preset 4 also stored that preset's compression, H264.
    EXPECT_EQ(run({"settings", "get", "MP4Compression"}).out, "H264\n");
}

// Several runs started at once on a hive from before the H.264 presets: each moves the stored
// positions once, under the hive's lock, so every one of them shows the custom item the user chose
// (a run that loaded before another's move and checked the version after it kept the old
// position, which now names the H.264 preset).
TEST_F(CliProgram, RunsStartedAtOnceBringTheHiveUpToDateOnce) {
    // 24 rounds of 4 concurrent runs each.
    constexpr int kRounds = 24, kRuns = 4;  // the race showed in about one round of 25 before the lock
    // Each run has its own output folder, so every run's standard output can be read after all
    // have ended.
    auto outputs = [&](int run) { return home / ("run" + std::to_string(run)); };
    for (int i = 0; i < kRuns; ++i) std::filesystem::create_directories(outputs(i));
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Each round rewrites the hive with only MP4CbbIdx at 4 and no PresetsVersion, so every
        // round starts again from the old layout.
        writeFile(hive, "Windows Registry Editor Version 5.00\n\n"
                        "[HKEY_CURRENT_USER\\Software\\Tamrix\\Pellucor\\Setting]\n\"MP4CbbIdx\"=dword:00000004\n");
        std::vector<pid_t> runs;
        for (int i = 0; i < kRuns; ++i)
            runs.push_back(
                startCli(PELLUCOR_CLI_PATH, home.path(), home.path(), {"presets", "--format", "mp4"}, outputs(i)));
        // All runs must have ended before their outputs and the hive are read.
        for (pid_t pid : runs) waitCli(pid);
        for (int i = 0; i < kRuns; ++i) {
            const std::string out = readFile(outputs(i) / "stdout");
            EXPECT_NE(out.find("\n  * -  [Custom MP4]\n"), std::string::npos) << "run " << i << ":\n" << out;
        }
        const std::string text = readFile(hive);
        // The check is exact, so the stored 4 must now read 8 and PresetsVersion 3. Any run that
        // wrote back the old 4 fails this.
        EXPECT_NE(text.find("\"MP4CbbIdx\"=dword:00000008\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\"PresetsVersion\"=dword:00000003\n"), std::string::npos) << text;
        // After the first failing round the loop stops, keeping the failure output to one round.
        if (::testing::Test::HasFailure()) break;
    }
}

// Which language file and why, and choosing one for the next start.
TEST_F(CliProgram, LanguageSaysWhichFileAndWhyAndStoresAChoice) {
    Outcome r = run({"language"});
    EXPECT_EQ(r.code, 0) << r.err;
    // With nothing stored, the report still names a .lng file.
    EXPECT_NE(r.out.find(".lng\n"), std::string::npos) << r.out;

    r = run({"language", "German"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Language is stored under the parent key, not under Setting.
    EXPECT_NE(readFile(hive).find("[HKEY_CURRENT_USER\\Software\\Tamrix\\Pellucor]\n\"Language\"=\"German\"\n"),
              std::string::npos)
        << readFile(hive);
    r = run({"language"});
    EXPECT_NE(r.out.find("German.lng\nchosen: the stored Language value\n"), std::string::npos) << r.out;

    // An unknown language exits 2 and lists the files that exist.
    r = run({"language", "Klingon"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("there is no language file 'Klingon.lng'; there are: English German"), std::string::npos)
        << r.err;
    // After --desktop, the report no longer gives the stored value as the reason for its choice.
    EXPECT_EQ(run({"language", "--desktop"}).code, 0);
    EXPECT_EQ(run({"language"}).out.find("chosen: the stored"), std::string::npos);
}

}  // namespace
