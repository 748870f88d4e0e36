// H.264 and H.265 at an average bit rate in two passes: the size asked is hit better than in
// one, on a picture that is still for a while and then busy, and two jobs at once each keep
// their first pass's statistics to themselves, in a folder of their own that goes with the job.
#include "EngineRun.h"
#include "Probe.h"
#include "ScopedEnv.h"
#include "conversion/StartJob.h"
#include "fixtures/TempDir.h"
#include "settings/OutputFormats.h"
#include "settings/cdSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace pellucor::test {
namespace {

namespace fs = std::filesystem;

class TwoPass : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<fixtures::TempDir>();
        // Two seconds of a still picture, then two of fresh grain in every picture.
        source_ = madeByFfmpeg(folder_->path() / "varied.avi",
                               "-f lavfi -i 'testsrc2=s=320x240:r=25:d=4,loop=loop=49:size=1:start=0,setpts=N/25/TB,"
                               "noise=alls=30:allf=t:enable=gte(t\\,2),trim=end_frame=100' -r 25 -c:v ffv1");
    }
    static void TearDownTestSuite() { folder_.reset(); }

    // An MP4 job at `kbps` average, of one or two passes.
    static void configure(engine::VideoEdit& edit, const char* codec, int kbps, bool twoPass, const std::string& dest) {
        TcdSettings s;
        s.PageIndex = IndexOf(OutputFormat::MP4);
        s.MP4Compression = codec;
        s.MP4FrameSize = "Original";
        s.MP4Width = s.MP4Height = "0";
        s.MP4constraint = "At most";
        s.MP4FrameRate = "30";
        s.MP4TragetBitrate = std::to_string(kbps);
        s.MP4RateControl = kAverageBitrate;
        s.MP4TwoPass = twoPass;
        s.MP4AudioCodec = "None";
        conversion::ConfigureJob(edit, s, source_, dest);
    }
    // How far the video's average rate is from `kbps`, as a share of it.
    static double miss(const std::string& path, int kbps) {
        double bytes = 0;
        for (const Packet& p : videoPackets(path)) bytes += static_cast<double>(p.bytes);
        return std::abs(bytes * 8 / 4.0 / 1000 - kbps) / kbps;
    }

    static std::unique_ptr<fixtures::TempDir> folder_;
    static std::string source_;
};
std::unique_ptr<fixtures::TempDir> TwoPass::folder_;
std::string TwoPass::source_;

TEST_F(TwoPass, HitsTheSizeAskedBetterThanOnePass) {
    for (const char* codec : {"H264", "H265"}) {
        SCOPED_TRACE(codec);
        double misses[2] = {0, 0};
        for (bool twoPass : {false, true}) {
            const std::string dest =
                (folder_->path() / (std::string(codec) + (twoPass ? "-two" : "-one") + ".mp4")).string();
            EngineRun run;
            configure(run.edit, codec, 600, twoPass, dest);
            run.edit.Start();
            ASSERT_TRUE(run.waitForEnd());
            ASSERT_TRUE(run.edit.LastJobCompleted()) << run.describe();
            EXPECT_EQ(run.percents.back(), 100);
            EXPECT_TRUE(std::is_sorted(run.percents.begin(), run.percents.end())) << "progress went back";
            misses[twoPass] = miss(dest, 600);
        }
        EXPECT_LT(misses[1], misses[0]) << "one pass missed by " << misses[0] * 100 << " %, two by " << misses[1] * 100
                                        << " %";
        EXPECT_LT(misses[1], 0.1);
    }
}

TEST_F(TwoPass, TwoJobsAtOnceKeepTheirStatisticsApart) {
    // The statistics go to a folder of each job's own in the temporary folder, never into the
    // current folder, and nothing of them stays.
    const fs::path temporary = folder_->path() / "tmp", current = folder_->path() / "cwd";
    fs::create_directories(temporary);
    fs::create_directories(current);
    ScopedEnv tmpdir("TMPDIR", temporary.string());
    const fs::path before = fs::current_path();
    fs::current_path(current);
    const int rates[2] = {300, 900};
    EngineRun runs[2];
    std::string dests[2];
    for (int i = 0; i < 2; ++i) {
        dests[i] = (folder_->path() / ("at-once-" + std::to_string(i) + ".mp4")).string();
        configure(runs[i].edit, "H264", rates[i], true, dests[i]);
        runs[i].edit.Start();
    }
    for (EngineRun& run : runs) {
        EXPECT_TRUE(run.waitForEnd());
        EXPECT_TRUE(run.edit.LastJobCompleted()) << run.describe();
    }
    fs::current_path(before);
    for (int i = 0; i < 2; ++i) EXPECT_LT(miss(dests[i], rates[i]), 0.1) << rates[i] << " kbit/s";
    EXPECT_TRUE(fs::is_empty(current)) << "statistics were written into the current folder";
    EXPECT_TRUE(fs::is_empty(temporary)) << "a job left its statistics behind";
}

}  // namespace
}  // namespace pellucor::test
