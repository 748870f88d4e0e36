// pellucor-cli convert and watch, run as the real program on a temporary home: the conversions
// are real, the settings those of a fresh account.
#include "CliRun.h"
#include "Probe.h"
#include "fixtures/AviFixture.h"
#include "fixtures/SoundTracksFixture.h"
#include "fixtures/TempDir.h"
#include "LogBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/wait.h>
#include <fstream>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;
using pellucor::fixtures::AviSpec;
using pellucor::fixtures::readFile;
using pellucor::fixtures::TempDir;
using pellucor::fixtures::writeAvi;
using pellucor::test::BrokenBlock;

namespace {

// One run of pellucor-cli on the test's folder as its home; its output goes to files in `outputs`
// (the home folder unless another run's output must stay apart).
class Cli {
public:
    explicit Cli(const fs::path& home, const fs::path& outputs = {})
        : home_(home), outputs_(outputs.empty() ? home : outputs) {}

    pid_t start(const std::vector<std::string>& args) {
        return pellucor::test::startCli(PELLUCOR_CLI_PATH, home_, home_, args, outputs_);
    }
    static int wait(pid_t pid) { return pellucor::test::waitCli(pid); }
    int run(const std::vector<std::string>& args) { return wait(start(args)); }
    std::string out() const { return readFile(outputs_ / "stdout"); }
    std::string err() const { return readFile(outputs_ / "stderr"); }

private:
    fs::path home_;
    fs::path outputs_;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(CliConvert, ConvertsEveryFileAndKeepsTheStoredSettings) {
    TempDir home;
    Cli cli(home.path());
    const std::string a = writeAvi(home / "a.avi", {});
    const std::string b = writeAvi(home / "b clip.avi", {});
    ASSERT_EQ(cli.run({"settings", "set", "PageIndex", "4"}), 0);
    ASSERT_EQ(cli.run({"settings", "get", "MP4Width"}), 0);
    const std::string storedWidth = cli.out();

    const fs::path out = home / "out";
    EXPECT_EQ(cli.run({"convert", "--format", "mp4", "--preset", "1", "--jobs", "1", "--output", out.string(), a, b}),
              0)
        << cli.err();
    EXPECT_TRUE(fs::file_size(out / "a.mp4") > 0);
    EXPECT_TRUE(fs::file_size(out / "b clip.mp4") > 0);
    const std::string text = cli.out();
    for (const char* line : {"Task begin\n", "]Load: a.avi [Success]\n", "]Convert to: a.mp4 [Success]\n",
                             "]Load: b clip.avi [Success]\n", "]Convert to: b clip.mp4 [Success]\n", "Task End\n"})
        EXPECT_TRUE(contains(text, line)) << line << " missing in:\n" << text;
    EXPECT_LT(text.find("a.mp4"), text.find("b clip.avi"));

    // The run's format and preset were for that run only.
    ASSERT_EQ(cli.run({"settings", "get", "PageIndex"}), 0);
    EXPECT_EQ(cli.out(), "4\n");
    ASSERT_EQ(cli.run({"settings", "get", "MP4Width"}), 0);
    EXPECT_EQ(cli.out(), storedWidth) << "preset 1 writes 320";
}

TEST(CliConvert, AFailingFileIsReportedAndTheOthersConvert) {
    TempDir home;
    Cli cli(home.path());
    const fs::path bad = home / "bad.avi";
    std::ofstream(bad) << "RIFF this is not a video at all";
    const std::string good = writeAvi(home / "good.avi", {});
    EXPECT_EQ(cli.run({"convert", "--format", "flv", "--output", (home / "out").string(), bad.string(), good}), 1);
    EXPECT_TRUE(contains(cli.out(), "[Error message]: ")) << cli.out();
    EXPECT_TRUE(contains(cli.out(), "]Convert to: good.flv [Success]")) << cli.out();
    EXPECT_FALSE(fs::exists(home / "out" / "bad.flv"));
}

// An output never takes the name of a file that is a source of the same run, under any name:
// the file itself (by its own name or through a link) would be replaced by its own re-encode,
// and another source would be gone before it is read.
TEST(CliConvert, NeverWritesOverASourceOfTheRun) {
    TempDir home;
    Cli cli(home.path());
    const fs::path out = home / "out";
    ASSERT_EQ(cli.run({"convert", "--format", "mp4", "--output", out.string(), writeAvi(home / "clip.avi", {})}), 0)
        << cli.err();
    const std::string before = readFile(out / "clip.mp4");
    fs::create_symlink(out / "clip.mp4", home / "clip.mp4");
    for (const fs::path& input : {out / "clip.mp4", home / "clip.mp4"}) {
        EXPECT_EQ(cli.run({"convert", "--format", "mp4", "--output", out.string(), input.string()}), 0) << input;
        EXPECT_TRUE(contains(cli.out(), "]Convert to: clip (2).mp4 [Success]\n")) << cli.out();
        EXPECT_EQ(readFile(out / "clip.mp4"), before) << input << ": the source was replaced";
    }

    // "a.avi" would be named "a.mp4", which is the run's next source.
    writeAvi(home / "a.avi", {});
    fs::copy_file(out / "clip.mp4", home / "a.mp4");
    EXPECT_EQ(cli.run({"convert", "--format", "mp4", "--output", home.path().string(), (home / "a.avi").string(),
                       (home / "a.mp4").string()}),
              0)
        << cli.err();
    EXPECT_EQ(readFile(home / "a.mp4"), before) << "a source of the run was replaced before it was read";
    EXPECT_TRUE(contains(cli.out(), "]Convert to: a (2).mp4 [Success]\n")) << cli.out();
    EXPECT_TRUE(contains(cli.out(), "]Convert to: a (3).mp4 [Success]\n")) << cli.out();
}

// Two files of one name from different folders into one output folder: neither conversion is
// lost to the other.
TEST(CliConvert, TwoSourcesOfOneNameGetTwoOutputs) {
    TempDir home;
    Cli cli(home.path());
    fs::create_directories(home / "x");
    fs::create_directories(home / "y");
    AviSpec small;
    small.width = 96;
    const std::string a = writeAvi(home / "x" / "clip.avi", {});
    const std::string b = writeAvi(home / "y" / "clip.avi", small);
    const fs::path out = home / "out";
    EXPECT_EQ(cli.run({"convert", "--format", "flv", "--output", out.string(), a, b}), 0) << cli.err();
    EXPECT_TRUE(contains(cli.out(), "]Convert to: clip.flv [Success]\n")) << cli.out();
    EXPECT_TRUE(contains(cli.out(), "]Convert to: clip (2).flv [Success]\n")) << cli.out();
    EXPECT_NE(readFile(out / "clip.flv"), readFile(out / "clip (2).flv"));
}

TEST(CliConvert, UsageErrorsExitWithTwo) {
    TempDir home;
    Cli cli(home.path());
    const std::string a = writeAvi(home / "a.avi", {});
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"no files", {"convert"}, "usage: pellucor-cli convert"},
        {"unknown format", {"convert", "--format", "avi", a}, "unknown format 'avi'"},
        {"preset not a number", {"convert", "--preset", "x", a}, "'x' is not a preset number"},
        {"preset out of range", {"convert", "--format", "mp3", "--preset", "4", a}, "presets are 0 to 3"},
        {"unknown option", {"convert", "--fast", a}, "unknown option '--fast'"},
        {"missing file", {"convert", (home / "gone.avi").string()}, "no such file"},
        {"an option where a value belongs", {"convert", "--output", "--dry-run", a}, "--output needs DIR"},
        {"a format without its name", {"convert", a, "--format"}, "Missing value after '--format'"},
        {"an output that is a file", {"convert", "--output", a, a}, "--output takes a folder"},
        {"an output named like a file",
         {"convert", "--output", (home / "out.mp4").string(), a},
         "--output takes a folder"},
        {"no jobs at all", {"convert", "--jobs", "0", a}, "'0' is not a number of jobs"},
        {"jobs not a number", {"convert", "--jobs", "two", a}, "'two' is not a number of jobs"},
        {"jobs for a watcher that converts nothing",
         {"watch", "--in", home.path().string(), "--out", (home / "o").string(), "--log", home.path().string(),
          "--queue", "redis://127.0.0.1:1/jobs", "--jobs", "2"},
         "--jobs goes with the workers"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli.run(c.args), 2) << c.name;
        EXPECT_TRUE(contains(cli.err(), c.message)) << c.name << ": " << cli.err();
    }
}

// What a user types first: the version, and --help after any verb.
TEST(CliConvert, VersionAndEachVerbsHelp) {
    TempDir home;
    Cli cli(home.path());
    EXPECT_EQ(cli.run({"--version"}), 0);
    EXPECT_EQ(cli.out().rfind("pellucor-cli 0.", 0), 0u) << cli.out();
    EXPECT_TRUE(contains(cli.out(), "\nFFmpeg ")) << cli.out();
    struct Case {
        std::vector<std::string> args;
        const char* usage;
    } cases[] = {
        {{"convert", "--help"}, "usage: pellucor-cli convert [--format"},
        {{"convert", "--format", "mp4", "-h"}, "usage: pellucor-cli convert [--format"},
        {{"watch", "--help"}, "usage: pellucor-cli watch --in DIR"},
        {{"settings", "-h"}, "usage: pellucor-cli settings list"},
        {{"presets", "--help"}, "usage: pellucor-cli presets"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cli.run(c.args), 0) << c.args[0];
        EXPECT_EQ(cli.out().rfind(c.usage, 0), 0u) << cli.out();
    }
    EXPECT_EQ(cli.run({"convert", "--fast", "a.avi"}), 2) << "unknown options still fail";
    // The help explains each option and its default, from the same declarations the verb reads.
    ASSERT_EQ(cli.run({"worker", "--help"}), 0);
    EXPECT_TRUE(contains(cli.out(), "  --claim-timeout SECONDS\n      after how long without a renewal another worker "
                                    "takes a job over (default: 60)\n"))
        << cli.out();
    EXPECT_FALSE(fs::exists(home / "out.mp4")) << "a folder was made where a file was named";
    // Format names in any case.
    EXPECT_EQ(cli.run({"convert", "--format", "MP4", "--dry-run", writeAvi(home / "b.avi", {})}), 0) << cli.err();
    EXPECT_TRUE(contains(cli.out(), "b.mp4")) << cli.out();
}

// --dry-run: the output names and the encoder settings, nothing converted.
TEST(CliConvert, DryRunSaysWhatWouldBeWrittenAndWritesNothing) {
    TempDir home;
    Cli cli(home.path());
    const std::string a = writeAvi(home / "a.avi", {});
    fs::create_directories(home / "x");
    const std::string b = writeAvi(home / "x" / "a.avi", {});
    const fs::path out = home / "out";
    ASSERT_EQ(cli.run({"convert", "--format", "mp4", "--preset", "5", "--output", out.string(), "--dry-run", a, b}), 0)
        << cli.err();
    const std::string text = cli.out();
    // 720p is at most 1280x720: the 160x120 source keeps its size and its 25 frames a second.
    EXPECT_TRUE(contains(text, a + " -> " + (out / "a.mp4").string() + "\n  mp4: video libx264 160x120")) << text;
    EXPECT_TRUE(contains(text, "25/1 fps (the source's timing)")) << text;
    EXPECT_TRUE(contains(text, b + " -> " + (out / "a (2).mp4").string() + "\n")) << text;
    EXPECT_TRUE(contains(text, "quality 22 (peak 10000 kbit/s")) << text;
    EXPECT_TRUE(contains(text, "audio aac 48000 Hz 2 ch 128 kbit/s")) << text;
    EXPECT_FALSE(fs::exists(out)) << "a dry run converted";

    // The WMV profile names codecs FFmpeg has no encoder for; the run says what is written.
    ASSERT_EQ(cli.run({"convert", "--format", "wmv", "--preset", "0", "--output", out.string(), "--dry-run", a}), 0)
        << cli.err();
    const std::string wmv = cli.out();
    EXPECT_TRUE(contains(wmv, "asf: video wmv2 320x240")) << wmv;
    EXPECT_TRUE(contains(wmv, "note: 'Windows Media Video 9' is written as Windows Media Video 8 (wmv2)")) << wmv;
    EXPECT_TRUE(contains(wmv, "note: 'Windows Media Audio 9.2' is written as Windows Media Audio 2 (wmav2)")) << wmv;

    // WebM: VP9 or AV1 with Opus, the source's picture and timing kept.
    for (const auto& [preset, codec, quality] : {std::tuple{"0", "libvpx-vp9", "quality 32 (peak 6000"},
                                                 std::tuple{"1", "libsvtav1", "quality 30 (peak 6000"}}) {
        ASSERT_EQ(
            cli.run({"convert", "--format", "webm", "--preset", preset, "--output", out.string(), "--dry-run", a}), 0)
            << cli.err();
        const std::string webm = cli.out();
        EXPECT_TRUE(contains(webm, a + " -> " + (out / "a.webm").string() + "\n  webm: video " + codec + " 160x120"))
            << webm;
        EXPECT_TRUE(contains(webm, "25/1 fps (the source's timing)")) << webm;
        EXPECT_TRUE(contains(webm, quality)) << webm;
        EXPECT_TRUE(contains(webm, "audio libopus 48000 Hz 2 ch 128 kbit/s")) << webm;
    }
    EXPECT_FALSE(fs::exists(out)) << "a dry run converted";
}

// --two-pass: the custom H.264 profile at its average bit rate in two passes, for this run only;
// a constant-quality preset stays one pass.
TEST(CliConvert, TwoPassIsForThisRunsAverageBitRate) {
    TempDir home;
    Cli cli(home.path());
    const std::string a = writeAvi(home / "a.avi", {});
    const fs::path out = home / "out";
    // A new account's MP4 profile is the H.264 preset's: H.264, here the custom profile at its
    // average bit rate.
    ASSERT_EQ(cli.run({"settings", "set", "MP4CbbIdx", "8"}), 0) << cli.err();
    ASSERT_EQ(cli.run({"settings", "set", "MP4RateControl", "Average"}), 0) << cli.err();
    ASSERT_EQ(cli.run({"convert", "--format", "mp4", "--two-pass", "--output", out.string(), "--dry-run", a}), 0)
        << cli.err();
    EXPECT_TRUE(contains(cli.out(), "in two passes")) << cli.out();
    ASSERT_EQ(cli.run({"convert", "--format", "mp4", "--output", out.string(), "--dry-run", a}), 0);
    EXPECT_FALSE(contains(cli.out(), "in two passes")) << "the option was stored: " << cli.out();
    ASSERT_EQ(cli.run({"convert", "--format", "mp4", "--preset", "4", "--two-pass", "--output", out.string(),
                       "--dry-run", a}),
              0);
    EXPECT_TRUE(contains(cli.out(), "quality 22")) << cli.out();
    EXPECT_FALSE(contains(cli.out(), "in two passes")) << cli.out();
}

// What a run found of each source's picture and did about it: said by a dry run, and in the memo
// between the Load and the Convert line, in the language file's words.
TEST(CliConvert, SaysWhatBecomesOfFieldsAndBars) {
    TempDir home;
    Cli cli(home.path());
    const std::string tape = (home / "tape.avi").string(), film = (home / "film.avi").string();
    // A DV camcorder tape (interlaced bottom field first, 16:9) and a 2.35:1 film in a 4:3 frame.
    pellucor::test::commandOutput("ffmpeg -nostdin -v error -f lavfi -i testsrc2=s=720x576:r=50:d=1 "
                                  "-vf tinterlace=mode=interleave_bottom,setfield=bff,setsar=64/45 -c:v dvvideo "
                                  "-pix_fmt yuv420p -flags +ildct -field_order bb -top 0 '" +
                                  tape + "'");
    pellucor::test::commandOutput("ffmpeg -nostdin -v error -f lavfi -i testsrc2=s=640x272:r=25:d=1 "
                                  "-vf gblur=sigma=1.5,pad=640:480:0:104:black -c:v mjpeg -q:v 3 '" +
                                  film + "'");
    ASSERT_TRUE(fs::exists(tape) && fs::exists(film)) << "the ffmpeg tool made no fixtures";
    const fs::path out = home / "out";

    ASSERT_EQ(cli.run({"convert", "--format", "mpeg", "--preset", "3", "--output", out.string(), "--dry-run", tape}), 0)
        << cli.err();
    EXPECT_TRUE(
        contains(cli.out(), "\n  Picture: tape.avi: interlaced, bottom field first: kept interlaced; 16:9 kept\n"))
        << cli.out();
    ASSERT_EQ(cli.run({"convert", "--format", "mp4", "--preset", "4", "--output", out.string(), "--dry-run", film}), 0)
        << cli.err();
    EXPECT_TRUE(contains(cli.out(), "\n  Picture: film.avi: progressive; cropped 640x480 to 640x272\n")) << cli.out();
    EXPECT_FALSE(fs::exists(out)) << "a dry run converted";
    // Kept bars, as the stored setting says: the film is taken as it is, with nothing to say.
    ASSERT_EQ(cli.run({"settings", "set", "CropBlackBars", "false"}), 0) << cli.err();
    ASSERT_EQ(cli.run({"convert", "--format", "mp4", "--preset", "4", "--output", out.string(), "--dry-run", film}), 0)
        << cli.err();
    EXPECT_TRUE(contains(cli.out(), "video libx264 640x480")) << cli.out();
    EXPECT_FALSE(contains(cli.out(), "Picture:")) << cli.out();

    ASSERT_EQ(cli.run({"convert", "--format", "mp4", "--preset", "4", "--output", out.string(), tape}), 0) << cli.err();
    const std::string memo = cli.out();
    const auto load = memo.find("]Load: tape.avi"),
               picture = memo.find("Picture: tape.avi: interlaced, bottom field first: "
                                   "deinterlaced\n"),
               convert = memo.find("]Convert to: tape.mp4");
    ASSERT_NE(picture, std::string::npos) << memo;
    EXPECT_LT(load, picture) << memo;
    EXPECT_LT(picture, convert) << memo;
}

// What becomes of each sound track: a dry run says it of every track, the memo of each track
// left out, in the language file's words (English, then German).
TEST(CliConvert, SaysWhatBecomesOfEverySoundTrack) {
    TempDir home;
    Cli cli(home.path());
    const std::string source =
        pellucor::fixtures::writeSoundTracks(home / "two.avi", pellucor::fixtures::filmAndCommentary(1));
    const fs::path out = home / "out";
    ASSERT_EQ(cli.run({"convert", "--format", "mp4", "--output", out.string(), "--dry-run", source}), 0) << cli.err();
    for (const char* line : {"\n  Sound: two.avi: track 1 (Film): pcm_s16le 44100 Hz 1 ch, kept as aac ",
                             "\n  Sound: two.avi: track 2 (Commentary): mp3 22050 Hz 1 ch, kept as aac "})
        EXPECT_TRUE(contains(cli.out(), line)) << line << " missing in:\n" << cli.out();
    EXPECT_TRUE(contains(cli.out(), "(2 tracks)")) << cli.out();
    ASSERT_EQ(cli.run({"convert", "--format", "flv", "--output", out.string(), "--dry-run", source}), 0) << cli.err();
    for (const char* line : {"\n  Sound: two.avi: track 1 (Film): pcm_s16le 44100 Hz 1 ch, kept as libmp3lame ",
                             "\n  Sound: two.avi: track 2 (Commentary): mp3 22050 Hz 1 ch, not kept: the output "
                             "holds one sound track\n"})
        EXPECT_TRUE(contains(cli.out(), line)) << line << " missing in:\n" << cli.out();
    EXPECT_FALSE(fs::exists(out)) << "a dry run converted";

    ASSERT_EQ(cli.run({"convert", "--format", "flv", "--output", out.string(), source}), 0) << cli.err();
    const std::string memo = cli.out();
    const auto left = memo.find("Sound: two.avi: track 2 (Commentary): mp3 22050 Hz 1 ch, not kept: the output holds "
                                "one sound track\n"),
               convert = memo.find("]Convert to: two.flv");
    ASSERT_NE(left, std::string::npos) << memo;
    EXPECT_LT(left, convert) << memo;
    EXPECT_FALSE(contains(memo, "track 1 (Film)")) << "a kept track needs no line in the log:\n" << memo;

    ASSERT_EQ(cli.run({"language", "German"}), 0) << cli.err();
    ASSERT_EQ(cli.run({"convert", "--format", "flv", "--output", out.string(), source}), 0) << cli.err();
    EXPECT_TRUE(contains(cli.out(), "Ton: two.avi: Spur 2 (Commentary): mp3 22050 Hz 1 ch, nicht übernommen: die "
                                    "Ausgabe fasst nur eine Tonspur\n"))
        << cli.out();
}

// The custom page's crop choice, as stored: off keeps a letterboxed film's bars, automatic crops
// them, said by a dry run and seen in the files written.
TEST(CliConvert, TheCustomPagesCropChoiceKeepsOrCropsTheBars) {
    TempDir home;
    Cli cli(home.path());
    const std::string film = (home / "film.avi").string();
    pellucor::test::commandOutput("ffmpeg -nostdin -v error -f lavfi -i testsrc2=s=640x272:r=25:d=1 "
                                  "-vf gblur=sigma=1.5,pad=640:480:0:104:black -c:v mjpeg -q:v 3 '" +
                                  film + "'");
    ASSERT_TRUE(fs::exists(film)) << "the ffmpeg tool made no fixture";
    for (const auto& [name, value] :
         {std::pair{"MP4FrameSize", "Original"}, std::pair{"MP4Width", "0"}, std::pair{"MP4Height", "0"}})
        ASSERT_EQ(cli.run({"settings", "set", name, value}), 0) << cli.err();

    const struct {
        const char* choice;
        int width, height;
        bool cropped;
    } cases[] = {{"1", 640, 480, false}, {"0", 640, 272, true}};
    for (const auto& c : cases) {
        ASSERT_EQ(cli.run({"settings", "set", "MP4CropBlackBars", c.choice}), 0) << cli.err();
        const fs::path out = home / (std::string("out") + c.choice);
        ASSERT_EQ(cli.run({"convert", "--format", "mp4", "--output", out.string(), "--dry-run", film}), 0) << cli.err();
        EXPECT_EQ(contains(cli.out(), "Picture: film.avi: progressive; cropped 640x480 to 640x272\n"), c.cropped)
            << c.choice << ": " << cli.out();
        ASSERT_EQ(cli.run({"convert", "--format", "mp4", "--output", out.string(), film}), 0) << cli.err();
        const pellucor::test::Probed probed = pellucor::test::probe((out / "film.mp4").string());
        const pellucor::test::ProbedStream* video = probed.first("video");
        ASSERT_NE(video, nullptr) << c.choice;
        EXPECT_EQ(video->integer("width"), c.width) << c.choice;
        EXPECT_EQ(video->integer("height"), c.height) << c.choice;
        // Cropped, the film fills the picture; kept, the bars stay black above and below it.
        EXPECT_NEAR(pellucor::test::picturedArea((out / "film.mp4").string()).height, 272, 4) << c.choice;
    }
}

// On a terminal the progress line names the file and tells the speed and the time left; the
// first run makes the default output folder and says so.
TEST(CliConvert, ATerminalSeesTheSpeedAndTheFirstRunMakesItsFolder) {
    TempDir home;
    const std::string source = writeAvi(home / "clip.avi", {.width = 320, .height = 240, .seconds = 10.0});
    // util-linux's script(1) gives the run a terminal, as a user's shell has.
    const std::string command = "cd '" + home.path().string() + "' && HOME='" + home.path().string() +
                                "' XDG_CONFIG_HOME='" + (home / "config").string() + "' script -qec \"" +
                                PELLUCOR_CLI_PATH + " convert --format mp4 --preset 4 clip.avi\" /dev/null";
    std::string shown;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) shown.append(buffer, n);
        EXPECT_EQ(::pclose(pipe), 0) << shown;
    }
    EXPECT_TRUE(contains(shown, "made the output folder ")) << shown;
    EXPECT_TRUE(contains(shown, "clip.mp4  ")) << shown;
    EXPECT_TRUE(contains(shown, "% ")) << shown;
    EXPECT_TRUE(contains(shown, "x realtime")) << shown;
    EXPECT_TRUE(contains(shown, " fps")) << shown;
    EXPECT_TRUE(contains(shown, "]Convert to: clip.mp4 [Success]")) << shown;
    bool made = false;
    for (const auto& entry : fs::recursive_directory_iterator(home.path()))
        made = made || (entry.path().filename() == "clip.mp4" &&
                        entry.path().parent_path().filename() == "Tamrix free Pellucor");
    EXPECT_TRUE(made) << "no clip.mp4 in the default folder";
}

TEST(CliWatch, RefusesFoldersWithTheLanguageFilesMessages) {
    TempDir home;
    Cli cli(home.path());
    fs::create_directories(home / "in" / "out");
    fs::create_directories(home / "log");
    const std::string in = (home / "in").string();
    EXPECT_EQ(cli.run({"watch", "--in", (home / "nope").string(), "--out", in, "--log", in}), 2);
    EXPECT_TRUE(contains(cli.err(), "input")) << cli.err();
    EXPECT_EQ(cli.run({"watch", "--in", in, "--out", in + "/out", "--log", (home / "log").string()}), 2);
    EXPECT_TRUE(contains(cli.err(), "pellucor-cli: ")) << cli.err();
    EXPECT_EQ(cli.run({"watch", "--in", in}), 2);
}

TEST(CliWatch, ConvertsACopiedFileIntoTheMirroredTreeAndEndsOnSigint) {
    TempDir home;
    Cli cli(home.path());
    for (auto d : {"in/day1", "out", "log", "src"}) fs::create_directories(home / d);
    const std::string source = writeAvi(home / "src" / "clip.avi", {});

    const pid_t pid = cli.start({"watch", "--in", (home / "in").string(), "--out", (home / "out").string(), "--log",
                                 (home / "log").string(), "--subdir", "--format", "mov"});
    // Give the watcher its start, then copy the file in under a temporary name and rename it,
    // as a careful copier would.
    const fs::path target = home / "out" / "day1" / "clip.mov";
    for (int i = 0; i < 200 && !contains(cli.err(), "watching"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    fs::copy_file(source, home / "in" / "day1" / "clip.part");
    fs::rename(home / "in" / "day1" / "clip.part", home / "in" / "day1" / "clip.avi");
    for (int i = 0; i < 600 && !contains(cli.out(), "Finish: ["); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, SIGINT);
    EXPECT_EQ(Cli::wait(pid), 0) << cli.err();

    EXPECT_TRUE(fs::exists(target)) << cli.out() << cli.err();
    std::string log;
    for (auto& e : fs::directory_iterator(home / "log")) log += readFile(e.path());
    EXPECT_TRUE(contains(log, "Load: " + (home / "in" / "day1" / "clip.avi").string() + " [Success]\r\n")) << log;
    EXPECT_TRUE(contains(log, "Save to: " + target.string() + " [Success]\r\n")) << log;

    ASSERT_EQ(cli.run({"settings", "get", "Indir"}), 0);
    EXPECT_EQ(cli.out(), (home / "in").string() + "\n");
}

// What another pellucor-cli changes while the watcher runs is still there when the watcher ends.
TEST(CliWatch, ASettingChangedMeanwhileSurvivesTheWatchersEnd) {
    TempDir home;
    Cli cli(home.path());
    for (auto d : {"in", "out", "log", "other"}) fs::create_directories(home / d);
    const pid_t pid = cli.start({"watch", "--in", (home / "in").string(), "--out", (home / "out").string(), "--log",
                                 (home / "log").string(), "--format", "mov"});
    for (int i = 0; i < 200 && !contains(cli.err(), "watching"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Cli other(home.path(), home / "other");
    ASSERT_EQ(other.run({"settings", "set", "MP4TragetBitrate", "2000"}), 0) << other.err();
    ASSERT_EQ(other.run({"settings", "set", "PageIndex", "2"}), 0) << other.err();
    kill(pid, SIGTERM);
    EXPECT_EQ(Cli::wait(pid), 0) << cli.err();

    EXPECT_EQ(other.run({"settings", "get", "MP4TragetBitrate"}), 0);
    EXPECT_EQ(other.out(), "2000\n");
    EXPECT_EQ(other.run({"settings", "get", "PageIndex"}), 0);
    EXPECT_EQ(other.out(), "2\n") << "the watcher stored its format at Run, and has not changed it since";
}

// A watcher whose settings cannot be stored says so and does not end as a success.
TEST(CliWatch, ExitsWithOneWhenItsSettingsCannotBeStored) {
    TempDir home;
    Cli cli(home.path());
    for (auto d : {"in", "out", "log"}) fs::create_directories(home / d);
    std::ofstream(home / "config") << "a file where the settings folder should be";
    const pid_t pid = cli.start(
        {"watch", "--in", (home / "in").string(), "--out", (home / "out").string(), "--log", (home / "log").string()});
    for (int i = 0; i < 200 && !contains(cli.err(), "watching"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, SIGTERM);
    EXPECT_EQ(Cli::wait(pid), 1) << cli.err();
    EXPECT_TRUE(contains(cli.err(), "the settings could not be stored: Failed to set data for")) << cli.err();
}

namespace {

// The temporary files of running jobs in folder (".clip.flv.part-XXXXXX").
int partialFiles(const fs::path& folder) {
    int count = 0;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec))
        count += e.path().filename().string().find(".part-") != std::string::npos;
    return count;
}

bool waitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1200 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return done();
}

}  // namespace

// Two at a time: the names are those of the files' order whichever job ends first, a file that
// fails stops no other, each file's memo lines come together, and the run ends with 1.
TEST(CliConvert, TwoAtATimeEachFileOnceNamedInOrderWithItsLinesTogether) {
    TempDir home;
    Cli cli(home.path());
    fs::create_directories(home / "x");
    fs::create_directories(home / "y");
    AviSpec longer;
    longer.seconds = 3;
    const std::string first = writeAvi(home / "x" / "clip.avi", longer);  // ends after the second
    const std::string second = writeAvi(home / "y" / "clip.avi", {});
    std::ofstream(home / "bad.avi") << "RIFF this is not a video at all";
    const std::string last = writeAvi(home / "c.avi", {});
    const fs::path out = home / "out";
    EXPECT_EQ(cli.run({"convert", "--format", "flv", "--jobs", "2", "--output", out.string(), first, second,
                       (home / "bad.avi").string(), last}),
              1)
        << cli.err();
    EXPECT_GT(fs::file_size(out / "clip.flv"), fs::file_size(out / "clip (2).flv")) << "the first file's is longer";
    EXPECT_TRUE(fs::exists(out / "c.flv"));
    EXPECT_FALSE(fs::exists(out / "bad.flv"));
    EXPECT_EQ(partialFiles(out), 0);

    std::istringstream memo(cli.out());
    std::vector<std::string> lines;
    for (std::string line; std::getline(memo, line);) lines.push_back(line);
    int errors = 0, converted = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        errors += lines[i].rfind("[Error message]: ", 0) == 0;
        if (lines[i].find("]Load: ") == std::string::npos) continue;
        ASSERT_LT(i + 1, lines.size());
        const std::string name = lines[i].substr(lines[i].find("]Load: ") + 7, 4);  // "clip" or "c.av"
        EXPECT_NE(lines[i + 1].find("]Convert to: " + name.substr(0, name.find('.'))), std::string::npos)
            << "the Load line of " << name << " is not followed by its own Convert line:\n"
            << cli.out();
        ++converted;
    }
    EXPECT_EQ(converted, 3) << cli.out();
    EXPECT_EQ(errors, 1) << cli.out();
}

// Ctrl+C while two jobs run ends both, and neither leaves a partial file.
TEST(CliConvert, CtrlCEndsEveryRunningJobAndRemovesTheirPartialFiles) {
    TempDir home;
    Cli cli(home.path());
    AviSpec longer;
    longer.seconds = 10;
    longer.width = 640;
    longer.height = 480;
    const std::string a = writeAvi(home / "a.avi", longer);
    const std::string b = writeAvi(home / "b.avi", longer);
    const fs::path out = home / "out";
    const pid_t pid = cli.start({"convert", "--format", "wmv", "--jobs", "2", "--output", out.string(), a, b});
    ASSERT_TRUE(waitUntil([&] { return partialFiles(out) == 2; })) << cli.err();
    kill(pid, SIGINT);
    EXPECT_EQ(Cli::wait(pid), 1) << cli.err();
    EXPECT_TRUE(contains(cli.err(), "stopped")) << cli.err();
    EXPECT_EQ(partialFiles(out), 0);
    EXPECT_FALSE(fs::exists(out / "a.wmv"));
    EXPECT_FALSE(fs::exists(out / "b.wmv"));
}

// The watcher with two jobs: every file once, each file's lines together in the day log; Ctrl+C
// while two run ends both and leaves no partial file.
TEST(CliWatch, TwoJobsConvertEachFileOnceAndCtrlCLeavesNoPartialFile) {
    TempDir home;
    Cli cli(home.path());
    for (auto d : {"in", "out", "log", "src"}) fs::create_directories(home / d);
    const std::string small = writeAvi(home / "src" / "small.avi", {});
    AviSpec longer;
    longer.seconds = 10;
    longer.width = 640;
    longer.height = 480;
    const std::string large = writeAvi(home / "src" / "large.avi", longer);
    const pid_t pid = cli.start({"watch", "--in", (home / "in").string(), "--out", (home / "out").string(), "--log",
                                 (home / "log").string(), "--format", "flv", "--jobs", "2"});
    ASSERT_TRUE(waitUntil([&] { return contains(cli.err(), "watching"); })) << cli.err();
    const auto copyIn = [&](const std::string& source, const std::string& name) {
        fs::copy_file(source, home / "src" / "part", fs::copy_options::overwrite_existing);
        fs::rename(home / "src" / "part", home / "in" / name);
    };
    for (int i = 0; i < 5; ++i) copyIn(small, "clip" + std::to_string(i) + ".avi");
    const auto dayLog = [&] {
        std::string text;
        for (auto& e : fs::directory_iterator(home / "log")) text += readFile(e.path());
        return text;
    };
    ASSERT_TRUE(waitUntil([&] {
        const std::string text = dayLog();
        std::size_t finished = 0;
        for (auto at = text.find("Finish: ["); at != std::string::npos; at = text.find("Finish: [", at + 1)) ++finished;
        return finished == 5;
    })) << dayLog();
    for (int i = 0; i < 5; ++i) {
        const std::string output = (home / "out" / ("clip" + std::to_string(i) + ".flv")).string();
        EXPECT_TRUE(contains(dayLog(), "Save to: " + output + " [Success]\r\n")) << output;
    }
    EXPECT_EQ(BrokenBlock(dayLog()), "") << dayLog();

    copyIn(large, "large1.avi");
    copyIn(large, "large2.avi");
    ASSERT_TRUE(waitUntil([&] { return partialFiles(home / "out") == 2; })) << dayLog();
    kill(pid, SIGINT);
    EXPECT_EQ(Cli::wait(pid), 0) << cli.err();
    EXPECT_EQ(partialFiles(home / "out"), 0);
    EXPECT_FALSE(fs::exists(home / "out" / "large1.flv"));
    EXPECT_FALSE(fs::exists(home / "out" / "large2.flv"));
    const std::string text = dayLog();
    EXPECT_EQ(BrokenBlock(text), "") << text;
    // Each small file once: one Save line each, and no second output numbered beside the first.
    for (int i = 0; i < 5; ++i) {
        const std::string save = "Save to: " + (home / "out" / ("clip" + std::to_string(i) + ".flv")).string();
        EXPECT_EQ(text.find(save), text.rfind(save)) << save;
    }
    std::vector<std::string> outputs;
    for (const auto& e : fs::directory_iterator(home / "out")) outputs.push_back(e.path().filename().string());
    std::sort(outputs.begin(), outputs.end());
    EXPECT_EQ(outputs, (std::vector<std::string>{"clip0.flv", "clip1.flv", "clip2.flv", "clip3.flv", "clip4.flv"}));
}

// Anyone who can read the day log can take its lock and keep it. The watcher waits for nobody:
// the next file converts, every line reaches the log, and SIGTERM still ends it at once.
TEST(CliWatch, ADayLogLockedByAnotherProcessStopsNoConversionAndNoSignal) {
    TempDir home;
    Cli cli(home.path());
    for (auto d : {"in", "out", "log", "src"}) fs::create_directories(home / d);
    fs::permissions(home / "log", fs::perms::owner_all);
    const std::string clip = writeAvi(home / "src" / "clip.avi", {});
    const pid_t pid = cli.start({"watch", "--in", (home / "in").string(), "--out", (home / "out").string(), "--log",
                                 (home / "log").string(), "--format", "flv"});
    ASSERT_TRUE(waitUntil([&] { return contains(cli.err(), "watching"); })) << cli.err();
    fs::copy_file(clip, home / "src" / "part");
    fs::rename(home / "src" / "part", home / "in" / "first.avi");
    ASSERT_TRUE(waitUntil([&] { return contains(cli.out(), "Finish: ["); })) << cli.out() << cli.err();
    fs::path log;
    for (auto& e : fs::directory_iterator(home / "log")) log = e.path();
    EXPECT_EQ(fs::status(log).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << "the log folder is the owner's alone, and so is its log";

    // Another process (this test) holds the log's lock while a file arrives and SIGTERM comes.
    const int held = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    fs::copy_file(clip, home / "src" / "part");
    fs::rename(home / "src" / "part", home / "in" / "second.avi");
    const bool converted = waitUntil([&] { return fs::exists(home / "out" / "second.flv"); });
    kill(pid, SIGTERM);
    int status = -1;
    bool reaped = false;
    const bool ended = waitUntil([&] {
        int raw = 0;
        if (!reaped && ::waitpid(pid, &raw, WNOHANG) == pid) {
            reaped = true;
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        }
        return reaped;
    });
    ::close(held);  // a watcher still waiting for the lock can now end
    if (!ended) status = Cli::wait(pid);
    EXPECT_TRUE(converted) << "the file that arrived while the log was locked was not converted";
    EXPECT_TRUE(ended) << "SIGTERM did not end the watcher while the log was locked";
    EXPECT_EQ(status, 0) << cli.err();
    const std::string text = readFile(log);
    EXPECT_TRUE(contains(text, "Save to: " + (home / "out" / "second.flv").string() + " [Success]\r\n")) << text;
    EXPECT_EQ(BrokenBlock(text), "") << text;
}

// A folder's name may end in a space on Linux: "in " is watched as it is named, beside an "in"
// that is left alone, and the folders given relative to where the watcher started are stored
// absolute, so that the window, started anywhere, finds the same ones.
TEST(CliWatch, WatchesAFolderNamedWithATrailingSpaceAndStoresItsFoldersAbsolute) {
    TempDir home;
    Cli cli(home.path());
    for (auto d : {"in /day", "in/day", "out", "log", "src"}) fs::create_directories(home / d);
    const std::string clip = writeAvi(home / "src" / "clip.avi", {});
    const pid_t pid =
        cli.start({"watch", "--in", "in ", "--out", "out", "--log", "log", "--subdir", "--format", "flv"});
    ASSERT_TRUE(waitUntil([&] { return contains(cli.err(), "watching"); })) << cli.err();
    for (const char* folder : {"in /day", "in/day"}) {
        fs::copy_file(clip, home / "src" / "part", fs::copy_options::overwrite_existing);
        fs::rename(home / "src" / "part", home / folder / (folder[2] == ' ' ? "spaced.avi" : "plain.avi"));
    }
    const bool converted = waitUntil([&] { return contains(cli.out(), "Finish: ["); });
    kill(pid, SIGTERM);
    EXPECT_EQ(Cli::wait(pid), 0) << cli.err();
    EXPECT_TRUE(converted) << cli.out() << cli.err();
    EXPECT_TRUE(fs::exists(home / "out" / "day" / "spaced.flv")) << cli.out();
    EXPECT_FALSE(fs::exists(home / "out" / "day" / "plain.flv")) << "the folder without the space was watched";
    EXPECT_TRUE(contains(cli.out(), "Load: " + (home / "in " / "day" / "spaced.avi").string() + " [Success]"))
        << cli.out();
    const struct {
        const char* name;
        fs::path folder;
    } stored[] = {{"Indir", home / "in "}, {"OutDir", home / "out"}, {"LogDir", home / "log"}};
    for (const auto& s : stored) {
        ASSERT_EQ(cli.run({"settings", "get", s.name}), 0);
        EXPECT_EQ(cli.out(), s.folder.string() + "\n") << s.name;
    }
}

// SIGTERM while two files convert: the day log's stop record names both, and the next start
// converts them first. A file put in while nothing watched is left by --new-only, and converted
// by a start without it, which says how many such files it found.
TEST(CliWatch, AStopNamesTheUnfinishedFilesAndTheNextStartConvertsThemFirst) {
    TempDir home;
    Cli cli(home.path());
    for (auto d : {"in", "out", "log", "src"}) fs::create_directories(home / d);
    AviSpec longer;
    longer.seconds = 10;
    longer.width = 640;
    longer.height = 480;
    const std::string large = writeAvi(home / "src" / "large.avi", longer);
    const std::string small = writeAvi(home / "src" / "small.avi", {});
    const auto copyIn = [&](const std::string& source, const std::string& name) {
        fs::copy_file(source, home / "src" / "part", fs::copy_options::overwrite_existing);
        fs::rename(home / "src" / "part", home / "in" / name);
    };
    const auto dayLog = [&] {
        std::string text;
        for (auto& e : fs::directory_iterator(home / "log")) text += readFile(e.path());
        return text;
    };
    const std::vector<std::string> watch{"watch",
                                         "--in",
                                         (home / "in").string(),
                                         "--out",
                                         (home / "out").string(),
                                         "--log",
                                         (home / "log").string(),
                                         "--format",
                                         "wmv",
                                         "--jobs",
                                         "2"};
    const auto withNewOnly = [&] {
        std::vector<std::string> args = watch;
        args.push_back("--new-only");
        return args;
    };
    const std::string a = (home / "in" / "a.avi").string(), b = (home / "in" / "b.avi").string();

    pid_t pid = cli.start(withNewOnly());
    ASSERT_TRUE(waitUntil([&] { return contains(cli.err(), "watching"); })) << cli.err();
    copyIn(large, "a.avi");
    copyIn(large, "b.avi");
    ASSERT_TRUE(waitUntil([&] { return partialFiles(home / "out") == 2; })) << dayLog();
    kill(pid, SIGTERM);
    EXPECT_EQ(Cli::wait(pid), 0) << cli.err();
    std::string text = dayLog();
    EXPECT_TRUE(contains(text, "Stop: [")) << text;
    EXPECT_TRUE(contains(text, "] 2 files not finished; the next Run converts them first\r\n")) << text;
    EXPECT_TRUE(contains(text, "Not finished: " + a + "\r\n")) << text;
    EXPECT_TRUE(contains(text, "Not finished: " + b + "\r\n")) << text;
    EXPECT_EQ(BrokenBlock(text), "") << text;

    copyIn(small, "c.avi");  // while nothing watches
    pid = cli.start(withNewOnly());
    const bool resumed = waitUntil([&] {
        return fs::exists(home / "out" / "a.wmv") && fs::exists(home / "out" / "b.wmv") &&
               contains(dayLog(), "Save to: " + (home / "out" / "b.wmv").string()) &&
               contains(dayLog(), "Save to: " + (home / "out" / "a.wmv").string());
    });
    kill(pid, SIGTERM);
    EXPECT_EQ(Cli::wait(pid), 0) << cli.err();
    EXPECT_TRUE(resumed) << dayLog();
    EXPECT_TRUE(contains(cli.out(), "] 2 files the last stop left unfinished are converted first")) << cli.out();
    EXPECT_FALSE(fs::exists(home / "out" / "c.wmv")) << "--new-only converted a file that was there before";

    pid = cli.start(watch);
    const bool found = waitUntil([&] { return fs::exists(home / "out" / "c.wmv"); });
    kill(pid, SIGTERM);
    EXPECT_EQ(Cli::wait(pid), 0) << cli.err();
    EXPECT_TRUE(found) << dayLog();
    EXPECT_TRUE(contains(cli.out(), "Found: 1 file in " + (home / "in").string() + " without an output is converted"))
        << cli.out();
    text = dayLog();
    for (const char* output : {"a.wmv", "b.wmv", "c.wmv"}) {
        const std::string save = "Save to: " + (home / "out" / output).string() + " [Success]";
        EXPECT_NE(text.find(save), std::string::npos) << output;
        EXPECT_EQ(text.find(save), text.rfind(save)) << output << " was converted twice";
    }
    EXPECT_EQ(BrokenBlock(text), "") << text;
}
