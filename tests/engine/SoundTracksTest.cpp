// A source with two sound tracks (a 440 Hz tone titled "Film", a 1000 Hz tone titled
// "Commentary") through one preset of each format: the formats that hold several tracks keep both,
// in the source's order, each as long as the picture, the first the default; FLV, MP3 and VCD keep
// one. The tracks are told apart by the pitch the ffmpeg tool decodes from them.
#include "EngineRun.h"
#include "PresetJobs.h"
#include "Probe.h"
#include "fixtures/SoundTracksFixture.h"
#include "fixtures/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace pellucor::test {
namespace {

using Fate = engine::SoundTrack::Fate;

struct Case {
    const char* name;
    OutputFormat page;
    int index;
    std::vector<int> hertz;  // the output's sound tracks, in order, by their tone
    bool tagsDefault;        // the container marks a default track
};

const Case kCases[] = {
    {"MpegOne", presets::Mpeg, 0, {440, 1000}, false}, {"MpegTwo", presets::Mpeg, 1, {440, 1000}, false},
    {"Dvd", presets::Mpeg, 3, {440, 1000}, false},     {"Svcd", presets::Mpeg, 5, {440, 1000}, false},
    {"Vcd", presets::Mpeg, 7, {440}, false},           {"Mp4", presets::Mp4, 4, {440, 1000}, true},
    {"Wmv", presets::Wmv, 0, {440, 1000}, false},      {"Flv", presets::Flv, 0, {440}, false},
    {"Mov", presets::Mov, 5, {440, 1000}, true},       {"Mp3", presets::Mp3, 0, {440}, false},
    {"Webm", presets::Webm, 0, {440, 1000}, true},
};

class SoundTracks : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<fixtures::TempDir>();
        source_ = fixtures::writeSoundTracks(folder_->path() / "two tracks.avi", fixtures::filmAndCommentary());
    }
    static void TearDownTestSuite() { folder_.reset(); }
    static std::unique_ptr<fixtures::TempDir> folder_;
    static std::string source_;
};
std::unique_ptr<fixtures::TempDir> SoundTracks::folder_;
std::string SoundTracks::source_;

// The pictures' length as shown: their count at the stream's frame rate.
double pictureSeconds(const std::string& path, const ProbedStream& video) {
    const std::string rate = video.get("r_frame_rate");
    const auto slash = rate.find('/');
    const double fps = slash == std::string::npos
                           ? std::atof(rate.c_str())
                           : std::atof(rate.substr(0, slash).c_str()) / std::atof(rate.substr(slash + 1).c_str());
    return fps > 0 ? static_cast<double>(pictureTimes(path).size()) / fps : 0;
}

TEST_P(SoundTracks, EveryTrackTheOutputHoldsInTheSourcesOrder) {
    const Case& c = GetParam();
    const std::string dest = (folder_->path() / (std::string(c.name) + presets::extensionOf(c.page))).string();
    EngineRun run;
    presets::configure(run.edit, c.page, c.index, source_, dest);
    run.edit.Start();
    ASSERT_TRUE(run.waitForEnd()) << "the job never ended";
    ASSERT_TRUE(run.stopped()) << run.describe();
    EXPECT_FALSE(run.edit.LastJobDamage().any());

    const Probed p = probe(dest);
    ASSERT_TRUE(p.readable);
    std::vector<const ProbedStream*> sound;
    for (const ProbedStream& s : p.streams)
        if (s.get("codec_type") == "audio") sound.push_back(&s);
    ASSERT_EQ(sound.size(), c.hertz.size());
    const ProbedStream* video = p.first("video");
    ASSERT_EQ(video == nullptr, c.page == presets::Mp3);
    const double picture = video ? pictureSeconds(dest, *video) : 2.0;
    EXPECT_NEAR(picture, 2.0, 0.15);
    for (std::size_t i = 0; i < sound.size(); ++i) {
        SCOPED_TRACE("sound track " + std::to_string(i + 1));
        const Tone t = tone(dest, static_cast<int>(i));
        EXPECT_NEAR(t.hertz, c.hertz[i], c.hertz[i] * 0.03);
        EXPECT_NEAR(t.seconds, picture, 0.12) << "out of step with the picture";
        if (c.tagsDefault) {
            EXPECT_EQ(sound[i]->get("disposition:default"), i == 0 ? "1" : "0");
        }
        // Of these containers, FFmpeg reads a track's title back from Matroska only.
        if (c.page == presets::Webm) {
            EXPECT_EQ(sound[i]->get("tag:title"), i == 0 ? "Film" : "Commentary");
        }
    }
    // What the job tells of each source track.
    const std::vector<engine::SoundTrack> told = run.edit.LastJobSound();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].fate, Fate::Kept);
    EXPECT_EQ(told[1].fate, c.hertz.size() == 2 ? Fate::Kept : Fate::OutputHoldsOne);
    EXPECT_EQ(told[1].title, "Commentary");
    EXPECT_EQ(told[1].codec, "mp3");
}

INSTANTIATE_TEST_SUITE_P(OnePresetOfEachFormat, SoundTracks, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A Matroska source names its tracks' languages and its default track: the default is the one a
// one-track output keeps, and every output that holds several keeps the languages, in the
// source's order, its own first track the default.
TEST(SoundTracksFromMatroska, TheDefaultTrackAndTheLanguagesAreKept) {
    fixtures::TempDir dir;
    fixtures::SoundTracksSpec spec = fixtures::filmAndCommentary();
    spec.tracks[0].language = "eng";
    spec.tracks[1].language = "ger";
    spec.tracks[1].isDefault = true;
    const std::string source = fixtures::writeSoundTracks(dir / "languages.mkv", spec);
    struct Expect {
        OutputFormat page;
        int index;
        std::vector<int> hertz;
        std::vector<std::string> languages;  // empty where the container keeps none
    };
    const Expect expects[] = {
        {presets::Mp4, 4, {440, 1000}, {"eng", "ger"}},
        {presets::Webm, 0, {440, 1000}, {"eng", "ger"}},
        {presets::Mov, 5, {440, 1000}, {"eng", "ger"}},
        {presets::Flv, 0, {1000}, {}},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(presets::nameOf(e.page));
        const std::string dest = (dir / ("out" + presets::extensionOf(e.page))).string();
        EngineRun run;
        presets::configure(run.edit, e.page, e.index, source, dest);
        run.edit.Start();
        ASSERT_TRUE(run.waitForEnd());
        ASSERT_TRUE(run.stopped()) << run.describe();
        const Probed p = probe(dest);
        std::vector<const ProbedStream*> sound;
        for (const ProbedStream& s : p.streams)
            if (s.get("codec_type") == "audio") sound.push_back(&s);
        ASSERT_EQ(sound.size(), e.hertz.size());
        for (std::size_t i = 0; i < sound.size(); ++i) {
            EXPECT_NEAR(tone(dest, static_cast<int>(i)).hertz, e.hertz[i], e.hertz[i] * 0.03) << i;
            if (!e.languages.empty()) {
                EXPECT_EQ(sound[i]->get("tag:language"), e.languages[i]) << i;
                EXPECT_EQ(sound[i]->get("disposition:default"), i == 0 ? "1" : "0") << i;
            }
        }
    }
}

}  // namespace
}  // namespace pellucor::test
