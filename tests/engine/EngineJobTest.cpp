// The component's life around a job: the order of its events, stopping, destinations that
// cannot be written, sources that are damaged or hold only one kind of stream, the user's
// locale, and going away while a job runs.
#include "EngineRun.h"
#include "PresetJobs.h"
#include "Probe.h"
#include "engine/EngineError.h"
#include "engine/plan/NumberText.h"
#include "platform/ContainedFile.h"
#include "fixtures/AviFixture.h"
#include "fixtures/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace pellucor::test {
namespace {

namespace fs = std::filesystem;
using fixtures::AviSpec;

using fixtures::readFile;
using fixtures::writeFile;

// Names in the folder other than the ones given: a leftover temporary file shows up here.
std::vector<std::string> othersIn(const fs::path& folder, std::vector<std::string> known) {
    // Only entry names are compared, one level deep; subfolders count as names too.
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // A linear search over the known names, which are few.
        if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
    }
    return others;
}

std::string randomBytes(std::size_t n, unsigned seed) {
    // Deterministic for a given seed, so a failing case gives the same bytes on every run.
    std::string s(n, '\0');
    for (char& c : s) {
        // Unsigned arithmetic wraps, so the state stays within the range of unsigned and the step
        // is well defined.
        seed = seed * 1664525u + 1013904223u;
        // Each byte is taken from the top of the state, after the step.
        c = static_cast<char>(seed >> 24);
    }
    return s;
}

AviSpec seconds(double s) {
    // A default spec with only its length changed.
    AviSpec spec;
    spec.seconds = s;
    return spec;
}

TEST(EngineEvents, AJobThatRunsThroughStartsProgressesAndStopsOnce) {
    fixtures::TempDir dir;
    const std::string src = fixtures::writeAvi(dir / "clip.avi", seconds(2));
    // EngineRun records each event name in order, together with the progress percentages, the
    // previews and the number of ends.
    EngineRun run;
    presets::configure(run.edit, presets::Mp4, 1, src, (dir / "clip.mp4").string());
    run.edit.Start();
    // Start returns while the job is still running, so the checks that follow need waitForEnd.
    EXPECT_TRUE(run.edit.IsRunning());
    ASSERT_TRUE(run.waitForEnd());
    EXPECT_FALSE(run.edit.IsRunning());
    EXPECT_TRUE(run.edit.LastJobCompleted());

    ASSERT_FALSE(run.events.empty());
    EXPECT_EQ(run.events.front(), "start");
    EXPECT_EQ(run.events.back(), "stop");
    EXPECT_EQ(run.ends, 1);
    // Exactly one start and, through ends, exactly one end: a second start would mean the job was
    // begun twice.
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "start"), 1);
    ASSERT_FALSE(run.percents.empty());
    EXPECT_EQ(run.percents.back(), 100);
    // The comparison is strict, so a repeated percentage fails as well as a falling one.
    for (std::size_t i = 1; i < run.percents.size(); ++i)
        EXPECT_LT(run.percents[i - 1], run.percents[i]) << "progress fell back or repeated at event " << i;
    for (int p : run.percents) EXPECT_TRUE(p >= 0 && p <= 100) << p;
    // Previews: at least the first picture, small, with the frame's shape and a full buffer.
    ASSERT_FALSE(run.previews.empty());
    for (const auto& p : run.previews) {
        EXPECT_GT(p.width, 0);
        EXPECT_LE(p.width, 192);
        EXPECT_LE(p.height, 144);
        // A 4:3 preview of the 320x240 output, such as 192x144 or 160x120.
        EXPECT_EQ(p.width * 3, p.height * 4);  // 320x240 output
        // Three bytes per pixel with no padding, so 192x144 needs 82944 bytes.
        EXPECT_EQ(p.rgb.size(), static_cast<std::size_t>(p.width) * p.height * 3);
    }
    // After a completed job only the source and the output remain in the folder.
    EXPECT_TRUE(othersIn(dir.path(), {"clip.avi", "clip.mp4"}).empty()) << "a temporary file was left behind";

    // The same component runs the next job just as well.
    run.events.clear();
    run.ends = 0;
    presets::configure(run.edit, presets::Flv, 0, src, (dir / "clip.flv").string());
    // Disabling previews must hold for this job, which the count of preview events below checks.
    run.edit.Video_Preview_Enabled = false;
    run.edit.Start();
    ASSERT_TRUE(run.waitForEnd());
    EXPECT_EQ(run.ends, 1);
    EXPECT_TRUE(run.edit.LastJobCompleted());
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "preview"), 0) << "preview while disabled";
    EXPECT_TRUE(probe((dir / "clip.flv").string()).readable);
}

TEST(EngineStop, StoppingEndsWithStopAndKeepsTheEarlierFile) {
    fixtures::TempDir dir;
    const std::string src = fixtures::writeAvi(dir / "long.avi", seconds(30));
    const fs::path dest = dir / "long.mpeg";
    struct Case {
        const char* name;
        bool stopAtFirstProgress;
    } cases[] = {
        {"stop right after start", false},
        {"stop at the first progress", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {  // an ASSERT ends this case only
            // Each case starts with an earlier file at the destination, which the stopped job must
            // leave exactly as it was.
            writeFile(dest, "an earlier conversion");
            EngineRun run;
            presets::configure(run.edit, presets::Mpeg, 2, src, dest.string());  // DVD: slow enough
            if (c.stopAtFirstProgress) {
                // This replaces EngineRun's own progress handler, so it records the event itself
                // and then asks for a stop from inside the callback.
                run.edit.OnProgress = [&run](int p) {
                    run.events.push_back("progress");
                    run.percents.push_back(p);
                    run.edit.Stop();
                };
            }
            run.edit.Start();
            // Without the handler the stop comes right after Start, before any progress has been
            // reported.
            if (!c.stopAtFirstProgress) run.edit.Stop();
            ASSERT_TRUE(run.waitForEnd()) << c.name;
            EXPECT_TRUE(run.stopped()) << c.name << ": " << run.describe();
            EXPECT_EQ(run.ends, 1) << c.name;
            EXPECT_FALSE(run.edit.LastJobCompleted()) << c.name;
            EXPECT_FALSE(run.edit.IsRunning()) << c.name;
            if (c.stopAtFirstProgress) {
                ASSERT_FALSE(run.percents.empty()) << c.name;
                // The stop came before completion, so the last percentage is below 100.
                EXPECT_LT(run.percents.back(), 100) << c.name;
            }
            EXPECT_EQ(readFile(dest), "an earlier conversion") << c.name << ": the earlier file was touched";
            // A stopped job leaves neither a new output nor its temporary file.
            EXPECT_TRUE(othersIn(dir.path(), {"long.avi", "long.mpeg"}).empty()) << c.name << ": temporary file left";
        }();
    }
}

TEST(EngineDestination, AFolderThatCannotTakeTheFileGivesErrorWithoutStart) {
    fixtures::TempDir dir;
    const std::string src = fixtures::writeAvi(dir / "clip.avi", AviSpec{});
    writeFile(dir / "plain.txt", "not a folder");
    // An existing folder at the destination path must be refused just like a missing folder.
    fs::create_directory(dir / "afolder");
    struct Case {
        const char* name;
        fs::path dest;
    } cases[] = {
        {"missing folder", dir / "missing" / "deeper" / "clip.mp4"},
        {"a file where the folder should be", dir / "plain.txt" / "clip.mp4"},
        {"the destination is a folder", dir / "afolder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {  // an ASSERT ends this case only
            EngineRun run;
            presets::configure(run.edit, presets::Mp4, 0, src, c.dest.string());
            run.edit.Start();
            ASSERT_TRUE(run.waitForEnd()) << c.name;
            // The only event is the error: no start and no stop, because the destination is
            // checked before the job begins.
            EXPECT_EQ(run.events, std::vector<std::string>{"error"}) << c.name << ": " << run.describe();
            EXPECT_EQ(run.errorCode, engine::Error_Output) << c.name;
            EXPECT_FALSE(run.errorText.empty()) << c.name;
            EXPECT_FALSE(run.edit.IsRunning()) << c.name;
            EXPECT_FALSE(run.edit.LastJobCompleted()) << c.name;
        }();
    }
}

TEST(EngineDestination, AReadOnlyFolderGivesErrorWithoutStart) {
    // The permission check below relies on a user whom the folder's mode can stop.
    if (::geteuid() == 0) GTEST_SKIP() << "running as root, which may write into read-only folders";
    fixtures::TempDir dir;
    const std::string src = fixtures::writeAvi(dir / "clip.avi", AviSpec{});
    fs::create_directory(dir / "locked");
    // Read and execute with no write, so the folder can be listed but no file can be made in it.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    EngineRun run;
    presets::configure(run.edit, presets::Mp4, 0, src, (dir / "locked" / "clip.mp4").string());
    run.edit.Start();
    ASSERT_TRUE(run.waitForEnd());
    EXPECT_EQ(run.events, std::vector<std::string>{"error"}) << run.describe();
    EXPECT_EQ(run.errorCode, engine::Error_Output);
}

TEST(EngineInput, BadSourcesGiveAClearErrorOrWhatCouldBeRead) {
    fixtures::TempDir dir;
    // The bytes of a valid two-second clip, used to derive the damaged sources.
    const std::string good = readFile(fixtures::writeAvi(dir / "good.avi", seconds(2)));
    std::string middle = good;
    const std::string noise = randomBytes(good.size() / 3, 7);
    // The middle third is overwritten; for a 30000-byte file that is bytes 10000 to 19999.
    middle.replace(good.size() / 3, noise.size(), noise);
    struct Case {
        const char* name;
        std::string bytes;
        bool exists;
        bool mustFail;
        // The cases without a why only require the stage and the file name in the text.
        const char* why = "";  // what a failure's text says after "open input '<file>'"
    } cases[] = {
        {"empty file", "", true, true, ": the file is empty"},
        {"random bytes", randomBytes(65536, 1), true, true},
        {"a text file", "hello, this is not a video\n", true, true},
        {"missing file", "", false, true, ": no such file"},
        {"only the header", good.substr(0, 4096), true, false},
        {"cut in half", good.substr(0, good.size() / 2), true, false},
        {"garbage in the middle", middle, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {  // an ASSERT ends this case only
            const fs::path src = dir / (std::string(c.name) + ".avi");
            // The missing-file case writes nothing, so the path does not exist.
            if (c.exists) writeFile(src, c.bytes);
            const fs::path dest = dir / (std::string(c.name) + ".mp4");
            EngineRun run;
            presets::configure(run.edit, presets::Mp4, 1, src.string(), dest.string());
            run.edit.Start();
            ASSERT_TRUE(run.waitForEnd()) << c.name;
            EXPECT_EQ(run.ends, 1) << c.name;
            // The damaged-but-readable cases may either fail or succeed; each outcome has its own
            // checks.
            if (run.failed()) {
                EXPECT_FALSE(run.errorText.empty()) << c.name;
                EXPECT_NE(run.errorText.find(src.filename().string()), std::string::npos)
                    << c.name << ": the message does not name the file: " << run.errorText;
                if (c.mustFail) {
                    // The text must hold the stage, the quoted file name and, when given, the
                    // cause right after it.
                    EXPECT_NE(run.errorText.find("open input '" + src.filename().string() + "'" + c.why),
                              std::string::npos)
                        << "the stage and the cause: " << run.errorText;
                }
                EXPECT_FALSE(fs::exists(dest)) << c.name << ": a failed job left an output";
            } else {
                EXPECT_FALSE(c.mustFail) << c.name << ": converted anyway";
                EXPECT_TRUE(run.edit.LastJobCompleted()) << c.name;
                // A job that succeeds on a damaged source must still produce a file the probe can
                // read.
                EXPECT_TRUE(probe(dest.string()).readable) << c.name << ": the partial output is unreadable";
            }
        }();
    }
    // With nothing known, every name is checked for the temporary marker, including the sources
    // and the outputs.
    for (const std::string& name : othersIn(dir.path(), {}))
        EXPECT_EQ(name.find(".part-"), std::string::npos) << "a temporary file was left behind: " << name;
}

TEST(EngineInput, AFailedJobKeepsTheEarlierFileAndASuccessfulOneReplacesIt) {
    fixtures::TempDir dir;
    const fs::path dest = dir / "clip.mp4";
    writeFile(dest, "earlier");
    // Ten thousand noise bytes from seed 3, which the job must refuse.
    writeFile(dir / "broken.avi", randomBytes(10000, 3));
    EngineRun failing;
    presets::configure(failing.edit, presets::Mp4, 1, (dir / "broken.avi").string(), dest.string());
    failing.edit.Start();
    ASSERT_TRUE(failing.waitForEnd());
    ASSERT_TRUE(failing.failed()) << failing.describe();
    // The failed job must not have touched the earlier file.
    EXPECT_EQ(readFile(dest), "earlier");

    const std::string src = fixtures::writeAvi(dir / "clip.avi", AviSpec{});
    EngineRun working;
    presets::configure(working.edit, presets::Mp4, 1, src, dest.string());
    working.edit.Start();
    ASSERT_TRUE(working.waitForEnd());
    ASSERT_TRUE(working.edit.LastJobCompleted()) << working.describe();
    // The earlier file is plain text, so a video stream proves the new output replaced it.
    EXPECT_TRUE(probe(dest.string()).first("video")) << "the earlier file was not replaced";
}

TEST(EngineInput, Mp3FromASourceWithoutAudioIsAnError) {
    fixtures::TempDir dir;
    AviSpec silent;
    silent.audio = AviSpec::Audio::None;
    const std::string src = fixtures::writeAvi(dir / "silent.avi", silent);
    EngineRun run;
    presets::configure(run.edit, presets::Mp3, 0, src, (dir / "silent.mp3").string());
    run.edit.Start();
    ASSERT_TRUE(run.waitForEnd());
    ASSERT_TRUE(run.failed()) << run.describe();
    // A request the source cannot satisfy is reported as Error_Nothing, not as an input or output
    // error.
    EXPECT_EQ(run.errorCode, engine::Error_Nothing);
    EXPECT_NE(run.errorText.find("audio"), std::string::npos) << run.errorText;
    EXPECT_FALSE(fs::exists(dir / "silent.mp3"));
}

// A job told which file its input must be reads only that one: a file put in its place after
// the check is refused, and the job fails naming it.
TEST(EngineInput, ARequiredIdentityRefusesAFileSwappedIn) {
    fixtures::TempDir dir;
    const std::string src = fixtures::writeAvi(dir / "clip.avi", {});
    std::string why;
    // The identity is taken once, before both passes, and stays the one the job is told to
    // require.
    const auto checked = platform::resolveInside(src, dir.path().string(), why);
    ASSERT_TRUE(checked) << why;
    // The same file is checked first and the swap happens second, because the swap changes src for
    // good.
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "swapped" : "same file");
        [&] {  // an ASSERT ends this case only
            if (swapped) {
                fixtures::writeAvi(dir / "other.avi", {});
                // The rename puts a different file at the same path as the one whose identity was
                // taken.
                fs::rename(dir / "other.avi", src);
            }
            EngineRun run;
            presets::configure(run.edit, presets::Flv, 0, src, (dir / "clip.flv").string());
            run.edit.Input_RequireIdentity(checked->identity);
            run.edit.Start();
            ASSERT_TRUE(run.waitForEnd());
            EXPECT_EQ(run.failed(), swapped) << run.describe();
            if (swapped) {
                // The whole text is compared: the stage, the file name and the reason.
                EXPECT_EQ(run.errorText,
                          "open input 'clip.avi': it was replaced by another file after it was checked; it "
                          "is not read");
            }
        }();
    }
}

TEST(EngineInput, OnlyTheStreamsAddedAsInputsAreConverted) {
    fixtures::TempDir dir;
    const std::string src = fixtures::writeAvi(dir / "clip.avi", AviSpec{});
    struct Case {
        const char* name;
        bool addVideo, addAudio;
        bool video, audio;
    } cases[] = {
        {"video input only", true, false, true, false},
        {"audio input only", false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {  // an ASSERT ends this case only
            const fs::path dest = dir / (std::string(c.name) + ".mp4");
            EngineRun run;
            presets::configure(run.edit, presets::Mp4, 1, src, dest.string());
            // Clears the inputs that configure added, so that only the inputs listed below are
            // used.
            run.edit.Input_Clear_List();
            // The first three numbers are -1 here, whereas the trimmed case below passes 1000 and
            // 2000 in those places; 1.0 is the speed.
            if (c.addVideo) run.edit.Input_AddVideoFile(src, -1, -1, -1, src, 0, 0, 1.0);
            if (c.addAudio) run.edit.Input_AddAudioFile(src, -1, -1, -1, true, 1.0);
            run.edit.Start();
            ASSERT_TRUE(run.waitForEnd()) << c.name;
            ASSERT_TRUE(run.edit.LastJobCompleted()) << c.name << ": " << run.describe();
            const Probed p = probe(dest.string());
            EXPECT_EQ(p.first("video") != nullptr, c.video) << c.name;
            EXPECT_EQ(p.first("audio") != nullptr, c.audio) << c.name;
        }();
    }
}

TEST(EngineInput, InputsTheEngineCannotHonourAreRefusedBeforeStart) {
    fixtures::TempDir dir;
    const std::string a = fixtures::writeAvi(dir / "a.avi", AviSpec{});
    const std::string b = fixtures::writeAvi(dir / "b.avi", AviSpec{});
    struct Case {
        const char* name;
        std::function<void(engine::VideoEdit&)> inputs;
    } cases[] = {
        {"no input", [](engine::VideoEdit&) {}},
        {"two different files",
         [&](engine::VideoEdit& e) {
             // The audio and the video come from different files, which the engine refuses.
             e.Input_AddAudioFile(a, -1, -1, -1, true, 1.0);
             e.Input_AddVideoFile(b, -1, -1, -1, b, 0, 0, 1.0);
         }},
        {"a trimmed input", [&](engine::VideoEdit& e) { e.Input_AddVideoFile(a, 1000, 2000, -1, a, 0, 0, 1.0); }},
        {"double speed", [&](engine::VideoEdit& e) { e.Input_AddVideoFile(a, -1, -1, -1, a, 0, 0, 2.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {  // an ASSERT ends this case only
            EngineRun run;
            // configure names a as the source, but the inputs are cleared right after, so each
            // case's own inputs decide.
            presets::configure(run.edit, presets::Mp4, 1, a, (dir / "out.mp4").string());
            run.edit.Input_Clear_List();
            c.inputs(run.edit);
            run.edit.Start();
            ASSERT_TRUE(run.waitForEnd()) << c.name;
            // Each refusal comes before the job starts, so the error is the only event.
            EXPECT_EQ(run.events, std::vector<std::string>{"error"}) << c.name << ": " << run.describe();
            EXPECT_FALSE(run.errorText.empty()) << c.name;
            EXPECT_FALSE(fs::exists(dir / "out.mp4")) << c.name;
        }();
    }
}

// Sets LC_NUMERIC to a locale whose decimal separator is a comma, making one with localedef
// in `scratch` when the system has none. Empty when neither works.
std::string commaLocale(const fs::path& scratch) {
    // setlocale returns null for a name the system lacks, and the loop moves on to the next one.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"})
        if (std::setlocale(LC_NUMERIC, name)) return name;
    // localedef compiles the locale into scratch, where setlocale finds it only once LOCPATH
    // points there.
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (scratch / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    ::setenv("LOCPATH", scratch.c_str(), 1);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) return "de_DE.UTF-8";
    ::unsetenv("LOCPATH");
    return {};
}

TEST(EngineLocale, ACommaDecimalLocaleChangesNothing) {
    fixtures::TempDir dir;
    const std::string locale = commaLocale(dir.path());
    // The check on the separator guards against a locale that loads but still uses a dot.
    if (locale.empty() || std::localeconv()->decimal_point != std::string(","))
        GTEST_SKIP() << "no locale with a decimal comma is installed and localedef could not make one";
    // The destructor restores the C numeric locale and clears LOCPATH on every exit from the test,
    // including a failed ASSERT.
    struct Restore {
        ~Restore() {
            std::setlocale(LC_NUMERIC, "C");
            ::unsetenv("LOCPATH");
        }
    } restore;
    // The locale is live: the C library now reads "29.97" as 29.
    EXPECT_NE(std::strtod("29.97", nullptr), 29.97) << "the locale did not take effect";
    // The frame rate is read the same way with either separator, giving the exact 30000/1001
    // whatever the locale.
    EXPECT_EQ(engine::parseFrameRate("29.97"), (engine::Fraction{30000, 1001}));
    EXPECT_EQ(engine::parseFrameRate("29,97"), (engine::Fraction{30000, 1001}));

    const std::string src = fixtures::writeAvi(dir / "clip.avi", AviSpec{});
    struct Case {
        const char* name;
        OutputFormat page;
        int preset;
        const char* extension;
    } cases[] = {
        {"MPEG at 29.97", presets::Mpeg, 0, ".mpeg"},
        {"WMV at 29.97", presets::Wmv, 0, ".wmv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        [&] {  // an ASSERT ends this case only
            const fs::path dest = dir / (std::string("out") + c.extension);
            EngineRun run;
            presets::configure(run.edit, c.page, c.preset, src, dest.string());
            run.edit.Start();
            ASSERT_TRUE(run.waitForEnd()) << c.name;
            ASSERT_TRUE(run.edit.LastJobCompleted()) << c.name << ": " << run.describe();
            const Probed p = probe(dest.string());
            const ProbedStream* v = p.first("video");
            ASSERT_NE(v, nullptr) << c.name;
            // The rate written into the file must also be untouched by the locale.
            EXPECT_EQ(v->get("r_frame_rate"), "30000/1001") << c.name << " under " << locale;
        }();
    }
}

TEST(EngineLifetime, DestroyingTheComponentDuringAJobStopsItQuietly) {
    fixtures::TempDir dir;
    const std::string src = fixtures::writeAvi(dir / "long.avi", seconds(30));
    // Callbacks the worker posts wait in this scheduler until runPosted runs them.
    ManualScheduler scheduler;
    std::vector<std::string> events;
    {
        // The component lives only in this block, so it is destroyed while the long DVD job is
        // still running.
        engine::VideoEdit edit(scheduler);
        presets::configure(edit, presets::Mpeg, 2, src, (dir / "long.mpeg").string());
        edit.OnStart = [&] { events.push_back("start"); };
        edit.OnStop = [&] { events.push_back("stop"); };
        edit.OnError = [&](int, const std::string&) { events.push_back("error"); };
        edit.OnProgress = [&](int) { events.push_back("progress"); };
        edit.Start();
    }                       // the destructor stops and joins the worker
    // Anything the worker posted before it was joined is run now, and must not call the handlers.
    scheduler.runPosted();  // what the worker had queued must not reach the gone component
    EXPECT_TRUE(events.empty()) << events.size() << " events after the component was destroyed";
    // The job did not complete, so no output may exist.
    EXPECT_FALSE(fs::exists(dir / "long.mpeg"));
    EXPECT_TRUE(othersIn(dir.path(), {"long.avi"}).empty()) << "a temporary file was left behind";
}

}  // namespace
}  // namespace pellucor::test
