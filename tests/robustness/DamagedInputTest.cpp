// A damaged piece of a source costs that piece alone. Each source carries a white flash and a
// beep at the same moment (8.0 s); one copy of it is damaged the way real files are (a bad byte
// in one picture's tables, broken sound frames, the end of the file missing), and both copies are
// converted with the same preset. The damaged copy must keep every other picture and the sound's
// timing (flash, beep and the tracks' ends within 15 ms of the whole copy's), and the job must
// say what it could not read.
#include "BrokenAvi.h"
#include "CliRun.h"
#include "ConvertFile.h"
#include "Marks.h"
#include "Probe.h"
#include "fixtures/AviFixture.h"
#include "fixtures/SoundTracksFixture.h"
#include "fixtures/TempDir.h"
#include "settings/Presets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>

namespace pellucor::test {
namespace {

namespace fs = std::filesystem;
using fixtures::AviSpec;

constexpr double kMark = 8.0;
constexpr double kSame = 0.015;  // seconds: "at the same moment" for two conversions of one source

// The data of every chunk with this id ("00dc" pictures, "01wb" sound), in file order.
std::vector<RiffChunk> chunksOf(const std::string& bytes, const char* id) {
    std::vector<RiffChunk> out;
    for (const RiffChunk& c : riffChunks(bytes))
        if (c.id == id) out.push_back(c);
    return out;
}

// The first byte of the first segment with `marker` (its table's class and number) in a JPEG.
std::size_t firstTableByte(const std::string& bytes, const RiffChunk& picture, unsigned char marker) {
    for (std::size_t at = picture.offset + 2; at + 4 <= picture.offset + picture.size;) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF) break;
        if (static_cast<unsigned char>(bytes[at + 1]) == marker) return at + 4;
        at += 2 + (static_cast<unsigned char>(bytes[at + 2]) << 8 | static_cast<unsigned char>(bytes[at + 3]));
    }
    throw std::runtime_error("the picture has no such segment");
}

// Breaks the side information of an MPEG-1 Layer III stereo frame (the header and the length
// stay valid): a big_values of 511 where at most 288 can be, which the decoder refuses.
void breakMp3Frame(std::string& bytes, const RiffChunk& frame) {
    const bool crc = (static_cast<unsigned char>(bytes[frame.offset + 1]) & 1) == 0;
    const std::size_t side = frame.offset + 4 + (crc ? 2 : 0);
    // main_data_begin (9 bits), private bits (3), scfsi (8), part2_3_length (12): big_values
    // is bits 32 to 40 of the side information.
    bytes[side + 4] = static_cast<char>(0xFF);
    bytes[side + 5] = static_cast<char>(static_cast<unsigned char>(bytes[side + 5]) | 0x80);
}

struct Damage {
    const char* name;
    AviSpec::Video video;
    AviSpec::Audio audio;
    std::function<void(std::string&)> apply;
    std::vector<std::pair<OutputFormat, int>> targets;  // format, preset
    int pictures, soundPackets;                         // what the job must say it left out
};

std::string describe(const engine::InputDamage& d) {
    return std::to_string(d.pictures) + " pictures, " + std::to_string(d.soundPackets) + " sound packets, " +
           std::to_string(d.silenceSeconds) + " s silence, read " + std::to_string(d.readSeconds) + " of " +
           std::to_string(d.declaredSeconds) + " s";
}

TEST(DamagedInput, ADamagedPieceCostsThatPieceAloneAndIsSaid) {
    fixtures::TempDir dir;
    auto picture = [](unsigned char marker, char value) {
        return [marker, value](std::string& bytes) {
            const RiffChunk hundredth = chunksOf(bytes, "00dc").at(100);
            bytes[firstTableByte(bytes, hundredth, marker)] = value;
        };
    };
    auto soundFrames = [](std::vector<int> which) {
        return [which](std::string& bytes) {
            const std::vector<RiffChunk> frames = chunksOf(bytes, "01wb");
            for (int i : which) breakMp3Frame(bytes, frames.at(i < 0 ? frames.size() + i : i));
        };
    };
    // Motion JPEG goes to these formats with two decoders taking turns.
    const std::vector<std::pair<OutputFormat, int>> twoDecoders = {
        {OutputFormat::WMV, 0}, {OutputFormat::MP4, 0}, {OutputFormat::FLV, 0}};
    const std::vector<std::pair<OutputFormat, int>> withSound = {
        {OutputFormat::MP4, 0}, {OutputFormat::FLV, 0}, {OutputFormat::MPEG, 3}};
    const Damage cases[] = {
        {"picture 100 with a Huffman table of class 2", AviSpec::Video::MJPEG, AviSpec::Audio::PCM, picture(0xC4, 0x20),
         twoDecoders, 1, 0},
        {"picture 100 with quantisation table number 4", AviSpec::Video::MJPEG, AviSpec::Audio::PCM,
         picture(0xDB, 0x04), twoDecoders, 1, 0},
        {"one broken MP3 frame", AviSpec::Video::MPEG4, AviSpec::Audio::MP3, soundFrames({120}), withSound, 0, 1},
        {"three broken MP3 frames", AviSpec::Video::MPEG4, AviSpec::Audio::MP3, soundFrames({100, 140, 180}), withSound,
         0, 3},
        {"the last MP3 frame broken", AviSpec::Video::MPEG4, AviSpec::Audio::MP3, soundFrames({-1}), withSound, 0, 1},
    };
    int number = 0;
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stem = "case" + std::to_string(number++);
        [&] {  // an ASSERT ends this case only
            AviSpec spec;
            spec.seconds = 10;
            spec.video = c.video;
            spec.audio = c.audio;
            spec.markAt = kMark;
            const fs::path whole = dir / (stem + ".avi");
            const fs::path damaged = dir / (stem + " damaged.avi");
            fixtures::writeAvi(whole, spec);
            std::string bytes = fixtures::readFile(whole);
            c.apply(bytes);
            fixtures::writeFile(damaged, bytes);
            for (const auto& [format, preset] : c.targets) {
                const std::string target = std::string(Traits(format).name) + "-" + std::to_string(preset);
                SCOPED_TRACE("format " + target);
                const std::string extension = Traits(format).extension;
                const fs::path a = dir / (stem + " " + target + extension);
                const fs::path b = dir / (stem + " damaged " + target + extension);
                const Converted clean = convertFile(whole, a, format, preset);
                ASSERT_EQ(clean.error, "");
                EXPECT_FALSE(clean.damage.any()) << describe(clean.damage);
                const Converted hurt = convertFile(damaged, b, format, preset);
                ASSERT_EQ(hurt.error, "");
                EXPECT_EQ(hurt.damage.pictures, c.pictures) << describe(hurt.damage);
                EXPECT_EQ(hurt.damage.soundPackets, c.soundPackets) << describe(hurt.damage);
                EXPECT_FALSE(hurt.damage.endsEarly()) << describe(hurt.damage);

                const auto flashA = flashTime(a), flashB = flashTime(b);
                const auto beepA = beepTime(a), beepB = beepTime(b);
                ASSERT_TRUE(flashA && beepA) << "no mark in the whole file's conversion";
                ASSERT_TRUE(flashB) << "the picture was lost after the damage";
                ASSERT_TRUE(beepB) << "the sound was lost after the damage";
                EXPECT_NEAR(*flashB, *flashA, kSame);
                EXPECT_NEAR(*beepB, *beepA, kSame) << "the sound moved after the damage";
                const auto endsA = trackEnds(a), endsB = trackEnds(b);
                for (const char* track : {"video", "audio"})
                    EXPECT_NEAR(endsB.at(track), endsA.at(track), kSame) << track << " ends elsewhere";
                std::cout << "[   INFO   ] " << c.name << " to " << target << ": beep moved "
                          << std::lround((*beepB - *beepA) * 1000) << " ms, flash moved "
                          << std::lround((*flashB - *flashA) * 1000) << " ms\n";
            }
        }();
    }
}

// A file cut short (a failed copy) converts as far as it goes and says how far that was; a file
// that is not media at all fails without ever counting as loaded.
TEST(DamagedInput, ACutFileSaysHowMuchWasConvertedAndAFileThatIsNotMediaIsNeverLoaded) {
    fixtures::TempDir dir;
    AviSpec spec;
    spec.seconds = 10;
    spec.video = AviSpec::Video::MPEG4;
    const fs::path whole = dir / "whole.avi";
    fixtures::writeAvi(whole, spec);
    const std::string bytes = fixtures::readFile(whole);
    const fs::path cut = dir / "cut.avi";
    fixtures::writeFile(cut, bytes.substr(0, bytes.size() * 3 / 10));
    const Converted result = convertFile(cut, dir / "cut.mp4", OutputFormat::MP4, 0);
    ASSERT_EQ(result.error, "");
    EXPECT_TRUE(result.damage.endsEarly()) << describe(result.damage);
    EXPECT_NEAR(result.damage.declaredSeconds, 10.0, 0.1);
    EXPECT_GT(result.damage.readSeconds, 1.5);
    EXPECT_LT(result.damage.readSeconds, 4.5);

    const fs::path notMedia = dir / "notes.avi";
    fixtures::writeFile(notMedia, std::string(4096, 'x'));
    const Converted refused = convertFile(notMedia, dir / "notes.mp4", OutputFormat::MP4, 0);
    EXPECT_NE(refused.error, "");
    EXPECT_FALSE(refused.started) << "a file that is not media was reported as started";

    // What the user reads: the command line prints the warning line after the converted one,
    // and nothing says "Load ... [Success]" of the file that is not media.
    fs::create_directories(dir / "home");
    const CliRun run =
        runCli(PELLUCOR_CLI_PATH, dir / "home", dir.path(),
               {"convert", "--format", "mp4", "--output", (dir / "out").string(), cut.string(), notMedia.string()});
    EXPECT_EQ(run.status, 1) << run.err << run.out;
    EXPECT_NE(run.out.find("]Convert to: cut.mp4 [Success]\n[Warning]: cut.avi: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("the file ends at "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" of its 10.00 s"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Load: notes.avi"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[Error message]: "), std::string::npos) << run.out;

    // Converted, but not whole: an exit status of its own, which the help explains; 0 stays for
    // files converted whole.
    const struct {
        std::vector<std::string> files;
        int status;
    } ends[] = {{{cut.string()}, 3}, {{whole.string()}, 0}, {{whole.string(), cut.string()}, 3}};
    for (const auto& e : ends) {
        std::vector<std::string> args{"convert", "--format", "mp4", "--output", (dir / "out").string()};
        args.insert(args.end(), e.files.begin(), e.files.end());
        const CliRun alone = runCli(PELLUCOR_CLI_PATH, dir / "home", dir.path(), args);
        EXPECT_EQ(alone.status, e.status) << alone.out << alone.err;
    }
    const CliRun help = runCli(PELLUCOR_CLI_PATH, dir / "home", dir.path(), {"convert", "--help"});
    EXPECT_NE(help.out.find("3 every file converted, but some from a damaged source"), std::string::npos) << help.out;
}

// Sound damaged near the end keeps its length: what the parser and the decoder swallow there
// without a word (no frame is found in the last second's sound chunks, zeroed as a failing disk
// leaves them) is silence as a refused packet is, in every format, and the warning says how much
// was replaced.
TEST(DamagedInput, SoundDamagedNearTheEndLastsToTheEndAndTheWarningSaysHowLong) {
    fixtures::TempDir dir;
    AviSpec spec;
    spec.seconds = 4;
    spec.video = AviSpec::Video::MPEG4;
    spec.audio = AviSpec::Audio::MP3;
    const fs::path whole = dir / "whole.avi", damaged = dir / "damaged.avi";
    std::string bytes = fixtures::readFile(fixtures::writeAvi(whole, spec));
    const std::vector<RiffChunk> frames = chunksOf(bytes, "01wb");
    for (std::size_t n = frames.size() - 40; n < frames.size(); ++n)
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(frames[n].offset), frames[n].size, '\0');
    fixtures::writeFile(damaged, bytes);
    for (const auto& [format, preset] : std::vector<std::pair<OutputFormat, int>>{
             {OutputFormat::MP3, 0}, {OutputFormat::MP4, 0}, {OutputFormat::MPEG, 3}}) {
        const std::string target = std::string(Traits(format).name) + "-" + std::to_string(preset);
        SCOPED_TRACE("format " + target);
        const fs::path a = dir / ("whole " + target + Traits(format).extension);
        const fs::path b = dir / ("damaged " + target + Traits(format).extension);
        ASSERT_EQ(convertFile(whole, a, format, preset).error, "");
        const Converted hurt = convertFile(damaged, b, format, preset);
        ASSERT_EQ(hurt.error, "");
        EXPECT_TRUE(hurt.damage.any()) << describe(hurt.damage);
        EXPECT_FALSE(hurt.damage.endsEarly()) << "the file is whole: " << describe(hurt.damage);
        const auto endsA = trackEnds(a), endsB = trackEnds(b);
        EXPECT_NEAR(endsB.at("audio"), endsA.at("audio"), kSame) << "the sound ends early";
        // The whole file's sound is a tone throughout: what is silent in the damaged one's was put in.
        EXPECT_NEAR(hurt.damage.silenceSeconds, silentSeconds(b) - silentSeconds(a), 0.1) << describe(hurt.damage);
    }
}

// A stream no decoder knows is never passed over in silence: the log's warning and the dry run
// name it by its codec tag, a video format refuses a source whose picture is lost rather than
// writing sound alone, and MP3 says that the sound is there but cannot be decoded.
TEST(DamagedInput, AStreamThatCannotBeDecodedIsNamedAndAVideoWithoutItsPictureFails) {
    fixtures::TempDir dir;
    AviSpec spec;
    spec.seconds = 2;
    const std::string good = fixtures::readFile(fixtures::writeAvi(dir / "good.avi", spec));
    const fs::path strangeVideo = dir / "strange video.avi", strangeSound = dir / "strange sound.avi";
    fixtures::writeFile(strangeVideo, withUnknownVideoCodec(good));
    fixtures::writeFile(strangeSound, withUnknownSoundCodec(good));
    struct Case {
        const char* name;
        fs::path source;
        const char* format;
        bool dryRun;
        int status;
        std::string outHas;     // in what the run printed; "" for nothing to find
        std::string errHas;     // in its error output; "" for an empty error output
        const char* trackKept;  // the one kind of track in the output; nullptr for no output
    };
    const Case cases[] = {
        {"sound lost, to MP4", strangeSound, "mp4", false, 3,
         "[Warning]: strange sound.avi: the sound (codec tag 0x7A7A) cannot be decoded and is left out", "", "video"},
        {"sound lost, to MP3", strangeSound, "mp3", false, 1,
         "The source's sound (codec tag 0x7A7A) cannot be decoded, so there is nothing to put into an MP3 file", "",
         nullptr},
        {"picture lost, to MP4", strangeVideo, "mp4", false, 1,
         "The source's video (codec tag XVQZ) cannot be decoded, so there is no picture to convert", "", nullptr},
        {"picture lost, to MP3", strangeVideo, "mp3", false, 0, "Convert to: strange video.mp3 [Success]", "", "audio"},
        {"sound lost, dry run", strangeSound, "mp4", true, 0,
         "Sound: strange sound.avi: track 1: codec tag 0x7A7A, not kept: it cannot be decoded", "", nullptr},
        {"picture lost, dry run", strangeVideo, "mp4", true, 1, "",
         "The source's video (codec tag XVQZ) cannot be decoded", nullptr},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path home = dir / ("home" + std::to_string(number)), out = dir / ("out" + std::to_string(number));
        ++number;
        fs::create_directories(home);
        std::vector<std::string> args{"convert", "--format", c.format, "--output", out.string()};
        if (c.dryRun) args.push_back("--dry-run");
        args.push_back(c.source.string());
        const CliRun run = runCli(PELLUCOR_CLI_PATH, home, dir.path(), args);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        if (!c.outHas.empty()) {
            EXPECT_NE(run.out.find(c.outHas), std::string::npos) << run.out;
        }
        // Nothing of FFmpeg's own log ("Could not find codec parameters") reaches the user.
        if (c.errHas.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_NE(run.err.find(c.errHas), std::string::npos) << run.err;
        }
        const fs::path output = out / (c.source.stem().string() + (std::string(c.format) == "mp3" ? ".mp3" : ".mp4"));
        if (!c.trackKept) {
            EXPECT_FALSE(fs::exists(output)) << "an output was written";
            continue;
        }
        const Probed probed = probe(output.string());
        ASSERT_TRUE(probed.readable);
        ASSERT_EQ(probed.streams.size(), 1u);
        EXPECT_EQ(probed.streams[0].get("codec_type"), c.trackKept);
    }
}

// A second sound track no decoder knows costs that track alone: the picture and the first track
// are converted whole, and the warning and the dry run name the track.
TEST(DamagedInput, ASecondSoundTrackThatCannotBeDecodedCostsThatTrackOnly) {
    fixtures::TempDir dir;
    const std::string good =
        fixtures::readFile(fixtures::writeSoundTracks(dir / "two.avi", fixtures::filmAndCommentary(1)));
    const fs::path source = dir / "second lost.avi", home = dir / "home", out = dir / "out";
    fixtures::writeFile(source, withUnknownSoundCodec(good, 1));
    fs::create_directories(home);

    CliRun run = runCli(PELLUCOR_CLI_PATH, home, dir.path(),
                        {"convert", "--format", "mp4", "--output", out.string(), "--dry-run", source.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Sound: second lost.avi: track 1 (Film): pcm_s16le 44100 Hz 1 ch, kept as aac"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Sound: second lost.avi: track 2 (Commentary): codec tag 0x7A7A, not kept: it cannot be "
                           "decoded"),
              std::string::npos)
        << run.out;

    run = runCli(PELLUCOR_CLI_PATH, home, dir.path(),
                 {"convert", "--format", "mp4", "--output", out.string(), source.string()});
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    EXPECT_NE(run.out.find("[Warning]: second lost.avi: sound track 2 (codec tag 0x7A7A) cannot be decoded and is "
                           "left out"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "");
    const std::string output = (out / "second lost.mp4").string();
    const Probed probed = probe(output);
    ASSERT_TRUE(probed.readable);
    ASSERT_EQ(probed.streams.size(), 2u);
    EXPECT_EQ(probed.streams[0].get("codec_type"), "video");
    EXPECT_EQ(probed.streams[1].get("codec_type"), "audio");
    const Tone kept = tone(output, 0);
    EXPECT_NEAR(kept.hertz, 440, 15);
    EXPECT_NEAR(kept.seconds, 1.0, 0.1);
}

}  // namespace
}  // namespace pellucor::test
