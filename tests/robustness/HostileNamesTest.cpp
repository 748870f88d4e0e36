// Hostile file and folder names: blanks, quotes, command substitutions, backslashes, line breaks,
// bytes that are not UTF-8, a leading dash, a protocol-like prefix, printf and glob characters,
// the longest name a folder takes. Converted by the real pellucor-cli and through the job builder:
// every output has its right name and nothing is ever run, which a file named "pwned" would show.
#include "EngineRun.h"
#include "Probe.h"
#include "conversion/OutputName.h"
#include "conversion/StartJob.h"
#include "fixtures/AviFixture.h"
#include "CliRun.h"
#include "fixtures/TempDir.h"
#include "settings/cdSettings.h"
#include "text/VisibleText.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <csignal>
#include <set>

namespace pellucor::test {
namespace {

namespace fs = std::filesystem;

// Names a user may well give files, each of which breaks a program that builds a command line
// or a format string from a path.
std::vector<std::string> hostileNames() {
    return {
        "with  spaces\tand a tab.avi",
        "quotes ' and \" both.avi",
        "$(touch pwned).avi",
        "`touch pwned`.avi",
        "semi; touch pwned; #.avi",
        "back\\slash \\n \\\\.avi",
        "new\nline.avi",
        "not UTF-8 \xff\xfe\xc0\x80.avi",
        "-leading dash.avi",
        "--output.avi",
        "pipe:1.avi",
        "concat:a.avi|b.avi",
        "percent %d %s %n %%.avi",
        "glob *?[a].avi",
        "many.dots..in.the...name.avi",
        // The longest name a folder entry takes, with the output's extension as long as the input's.
        std::string(251, 'L') + ".avi",
    };
}

// A folder name just as bad, for the output.
const char* kHostileFolder = "out $(touch pwned) 'q' \"d\" \\ \n -end";

using fixtures::readFile;

using fixtures::namesIn;

// Every path under root whose name contains "pwned" outside the names the test made.
std::vector<std::string> pwnedFiles(const fs::path& root) {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.path().filename().string() == "pwned") found.push_back(e.path().string());
    return found;
}

// Writes the fixture under every hostile name in folder (copies of one small file).
void writeSources(const fs::path& folder) {
    fs::create_directories(folder);
    fixtures::AviSpec spec;
    spec.seconds = 0.3;
    const std::string bytes = readFile(fixtures::writeAvi(folder / "seed", spec));
    fs::remove(folder / "seed");
    for (const std::string& name : hostileNames()) std::ofstream(folder / name, std::ios::binary) << bytes;
}

TEST(HostileNames, TheCommandLineConvertsEveryNameIntoItsOwnOutput) {
    fixtures::TempDir dir;
    const fs::path src = dir / "src";
    writeSources(src);
    const fs::path out = dir / kHostileFolder;
    fs::create_directories(dir / "home");

    // Relative names, as a user types them in the folder; "--" ends the options, so the names
    // that start with a dash are files.
    std::vector<std::string> args{"convert", "--format", "flv", "--output", out.string(), "--"};
    std::set<std::string> expected;
    for (const std::string& name : hostileNames()) {
        args.push_back(name);
        expected.insert(conversion::BuildOutputName(name, *FormatAt(3)));
    }
    const CliRun run = runCli(PELLUCOR_CLI_PATH, dir / "home", src, args);
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    ASSERT_TRUE(fs::is_directory(out)) << "the output folder was not made under its own name";
    EXPECT_EQ(namesIn(out), expected);
    for (const std::string& name : expected) EXPECT_GT(fs::file_size(out / name), 0u) << name;
    // Each name in its line as text::VisibleText writes it: one line whatever the name holds.
    for (const std::string& name : hostileNames())
        EXPECT_NE(run.out.find("]Load: " + text::VisibleText(name) + " [Success]\n"), std::string::npos) << name;
    EXPECT_EQ(pwnedFiles(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"home", "src", kHostileFolder}));
}

TEST(HostileNames, TheJobBuilderConvertsEveryNameIntoItsOwnOutput) {
    fixtures::TempDir dir;
    const fs::path src = dir / "src";
    writeSources(src);
    const fs::path out = dir / kHostileFolder;  // StartJob makes it

    // One format per name in turn, so every format meets some of the names.
    int page = 0;
    std::set<std::string> expected;
    for (const std::string& name : hostileNames()) {
        SCOPED_TRACE(name);
        [&] {  // an ASSERT ends this case only
            const std::string output = conversion::BuildOutputName(name, *FormatAt(page));
            expected.insert(output);
            TcdSettings settings;
            settings.PageIndex = page;
            EngineRun run;
            run.edit.Video_Preview_Enabled = false;
            conversion::StartJob(run.edit, settings, (src / name).string(), (out / output).string());
            ASSERT_TRUE(run.waitForEnd()) << name;
            EXPECT_TRUE(run.stopped() && run.edit.LastJobCompleted()) << name << ": " << run.describe();
            EXPECT_TRUE(probe((out / output).string()).readable) << name << " as " << output;
            page = (page + 1) % 6;
        }();
    }
    EXPECT_EQ(namesIn(out), expected);
    EXPECT_EQ(pwnedFiles(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"src", kHostileFolder}));
}

// Names strangers give files dropped into a watched folder, each made to forge or break a line.
std::vector<std::string> strangersNames() {
    return {
        "cr\rname.avi",
        "lf\nname.avi",
        "evil\r\nFinish: [00:00:00]\r\nfake.avi",
        "esc \x1b[2J\x1b]0;owned\x07 name.avi",
        "tab\tname.avi",
        "del\x7fname.avi",
        "separator \xe2\x80\xa8 name.avi",
        "bad\xff\xfe.avi",
        "back\\slash.avi",
        "Grüße aus Köln.avi",
    };
}

bool isUtf8WithoutControls(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 || c == 0x7f) return false;
        if (c < 0x80) continue;
        const std::size_t more = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc2 ? 1 : 0;
        if (more == 0 || i + more >= line.size() + 0) return false;
        for (std::size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(line[i + k]) & 0xc0) != 0x80) return false;
        i += more;
    }
    return true;
}

// The watcher on a folder strangers write into: every name is converted once into the same bytes
// with the new extension, every log line is one whole readable line, nothing reaches the
// terminal raw; a link leading out of the folder is refused with its line and never read, a link
// inside it is converted.
TEST(HostileNames, TheWatcherConvertsStrangersFilesAndKeepsEveryLogLineWhole) {
    fixtures::TempDir dir;
    for (auto d : {"in", "out", "log", "private", "home"}) fs::create_directories(dir / d);
    fixtures::AviSpec spec;
    spec.seconds = 0.3;
    const std::string bytes = readFile(fixtures::writeAvi(dir / "seed.avi", spec));
    std::ofstream(dir / "private" / "secret.avi", std::ios::binary) << bytes;
    // Not new, and --new-only leaves what was there before alone: never converted.
    std::ofstream(dir / "in" / "there before.avi", std::ios::binary) << bytes;

    const pid_t watcher = startCli(PELLUCOR_CLI_PATH, dir / "home", dir.path(),
                                   {"watch", "--in", (dir / "in").string(), "--out", (dir / "out").string(), "--log",
                                    (dir / "log").string(), "--format", "flv", "--new-only"});
    auto logText = [&] {
        std::string text;
        for (const auto& e : fs::directory_iterator(dir / "log")) text += readFile(e.path());
        return text;
    };
    for (int i = 0; i < 600 && readFile(dir / "home" / "stderr").find("watching") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));

    // Each file arrives whole: written beside the folder, then moved in.
    for (const std::string& name : strangersNames()) {
        std::ofstream(dir / "seed.part", std::ios::binary) << bytes;
        fs::rename(dir / "seed.part", dir / "in" / name);
    }
    fs::create_symlink(dir / "private" / "secret.avi", dir / "in" / "link out.avi");
    fs::create_symlink(dir / "in" / "there before.avi", dir / "in" / "link in.avi");

    const std::size_t converted = strangersNames().size() + 1;
    auto count = [](const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    for (int i = 0; i < 2400 && (count(logText(), "\r\nFinish: [") < converted || count(logText(), "[Error") < 1); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::seconds(3));  // a second conversion of anything would show now
    ::kill(watcher, SIGTERM);
    int status = 0;
    ::waitpid(watcher, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(dir / "home" / "stderr");

    // The outputs: the same bytes with the new extension, one each; nothing of the secret.
    std::set<std::string> expected{"link in.flv"};
    for (const std::string& name : strangersNames()) expected.insert(conversion::BuildOutputName(name, *FormatAt(3)));
    EXPECT_EQ(namesIn(dir / "out"), expected);

    // The log: lines ended by CR LF, each one readable line; five per converted file (the clips
    // are too short to tell their scan, which the Picture line says), two for the refused link
    // (Start and its error: it was never loaded); every name shown as text::VisibleText writes it.
    const std::string log = logText();
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = log.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(log.substr(from, end - from));
    EXPECT_EQ(from, log.size()) << "the log does not end with a whole line";
    for (const std::string& line : lines) EXPECT_TRUE(isUtf8WithoutControls(line)) << text::VisibleText(line);
    EXPECT_EQ(lines.size(), 5 * converted + 2) << log;
    const auto finishes =
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Finish: [", 0) == 0; });
    EXPECT_EQ(static_cast<std::size_t>(finishes), converted) << "a file converted twice, or a forged Finish line";
    for (const std::string& name : strangersNames())
        EXPECT_EQ(count(log, "\r\nLoad: " + text::VisibleText((dir / "in" / name).string()) + " [Success]\r\n"), 1u)
            << text::VisibleText(name);
    EXPECT_EQ(count(log, "[Error message]: '" + (dir / "in" / "link out.avi").string() +
                             "' is not converted: it leads outside the watched folder\r\n"),
              1u)
        << log;

    // The terminal got the same lines: nothing it would obey.
    const std::string terminal = readFile(dir / "home" / "stdout") + readFile(dir / "home" / "stderr");
    EXPECT_EQ(terminal.find('\x1b'), std::string::npos);
    EXPECT_EQ(terminal.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace pellucor::test
