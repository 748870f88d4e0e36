// engine-bench: runs one conversion through the engine exactly as a preset configures it, and
// waits for it. Used by bench/engine-bench.sh to time the engine against the ffmpeg tool.
//   engine-bench [--debug] [--no-preview] [--ffmpeg-args] PAGE PRESET INPUT OUTPUT
// PAGE is mpeg, mp4, wmv, flv, mov or mp3; PRESET the item position in that format's list.
// With --ffmpeg-args nothing is converted: the ffmpeg tool's output options that do the same
// work (same encoders, sizes, bars, rates, rate control, multiplex) are printed, one per line.
// Exit code 0 when the job ran through, 1 when it failed, 2 for a usage error.
#include "PresetJobs.h"
#include "engine/plan/JobPlanner.h"
#include "engine/flow/Encoders.h"
#include "engine/FfmpegOwners.h"
#include "engine/EngineError.h"
#include "engine/files/InputFile.h"
#include "engine/JobControl.h"
#include "engine/VideoEdit.h"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// The main thread's queue: the engine posts its events here and main() runs them.
class WaitingScheduler : public pellucor::Scheduler {
public:
    // No timers are served here: a request throws instead, so a run that needs one ends at once
    // rather than waiting for a callback that runUntil would never run.
    TimerId startTimer(std::chrono::milliseconds, std::function<void()>) override {
        throw std::logic_error("engine-bench: the engine asked for a timer");
    }
    void stopTimer(TimerId) override {}
    // Engine threads may call this, so the lock guards the queue, and notify_one wakes runUntil if
    // it is blocked on an empty queue.
    void postToMain(std::function<void()> fn) override {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(fn));
        ready_.notify_one();
    }
    // done is read only between posted functions, so this returns right after the function that
    // set it. Functions run outside the lock, so they can post more work without deadlock. If
    // nothing is ever posted and done stays false, it blocks for good.
    void runUntil(const bool& done) {
        while (!done) {
            std::function<void()> fn;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return !posted_.empty(); });
                fn = std::move(posted_.front());
                posted_.pop_front();
            }
            fn();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> posted_;
};

using namespace pellucor;
using namespace pellucor::engine;

// Writes the fraction as num/den, e.g. {30000, 1001} gives "30000/1001".
std::string fraction(Fraction f) { return std::to_string(f.num) + "/" + std::to_string(f.den); }

// The ffmpeg tool's options for the same plan.
std::vector<std::string> ffmpegArgs(const JobPlan& p) {
    std::vector<std::string> a;
    auto add = [&a](std::initializer_list<std::string> items) { a.insert(a.end(), items); };
    const VideoPlan& v = p.video;
    if (v.codec == VideoCodec::None) {
        add({"-vn"});
    } else {
        const PictureRect& r = v.picture;
        // The picture rectangle is scaled to its own size, then padded with black to the full
        // frame at offset (x, y). For example, a 640x360 picture at 0,60 in a 640x480 frame gives
        // "scale=640:360:flags=bicubic,pad=640:480:0:60:black,setsar=…". yuvj420p marks full-range
        // output.
        add({"-c:v", codecName(v.codec), "-pix_fmt", v.fullRange ? "yuvj420p" : "yuv420p", "-vf",
             "scale=" + std::to_string(r.width) + ":" + std::to_string(r.height) +
                 ":flags=bicubic,pad=" + std::to_string(v.width) + ":" + std::to_string(v.height) + ":" +
                 std::to_string(r.x) + ":" + std::to_string(r.y) + ":black,setsar=" + fraction(v.sampleAspect),
             "-r", fraction(v.frameRate), "-g", std::to_string(v.gopSize), "-bf", std::to_string(v.maxBFrames)});
        // Exactly one rate mode is chosen, in this order: a fixed quantiser, then constant quality
        // with a -b:v cap (maxRate for Vp9, 0 for the rest), then a plain average bit rate.
        if (v.rate.quality > 0)
            add({"-q:v", std::to_string(v.rate.quality)});
        else if (v.rate.constantQuality > 0)  // libvpx's cap is its average, the others' a peak
            add({"-crf", std::to_string(v.rate.constantQuality), "-b:v",
                 std::to_string(v.codec == VideoCodec::Vp9 ? v.rate.maxRate : 0)});
        else
            add({"-b:v", std::to_string(v.rate.bitRate)});
        // Tolerance is left out under a fixed quantiser, where no bit rate is aimed at.
        if (v.rate.quality == 0 && v.rate.tolerance > 0) add({"-bt", std::to_string(v.rate.tolerance)});
        if (v.rate.maxRate) add({"-maxrate", std::to_string(v.rate.maxRate)});
        if (v.rate.minRate) add({"-minrate", std::to_string(v.rate.minRate)});
        if (v.rate.bufferSize) add({"-bufsize", std::to_string(v.rate.bufferSize)});
        // -lmin carries the same floor in lambda units: the quantiser times FF_QP2LAMBDA.
        if (v.rate.minQuantiser)
            add({"-qmin", std::to_string(v.rate.minQuantiser), "-lmin",
                 std::to_string(v.rate.minQuantiser * FF_QP2LAMBDA)});
        // The encoder's own options, as the codec table gives them to the engine.
        for (const EncoderOption& option : Video(v.codec).options) add({std::string("-") + option.name, option.value});
        if (v.codec == VideoCodec::H264 || v.codec == VideoCodec::H265) {
            const bool avc = v.codec == VideoCodec::H264;
            // For H.264, 66 maps to baseline, 77 to main and any other value to high. H.265 is
            // always main.
            const char* profile = !avc ? "main" : v.profile == 66 ? "baseline" : v.profile == 77 ? "main" : "high";
            add({"-profile:v", profile});
            // -99 means no level. Otherwise the level is shown in tenths: 31 gives "3.100000", cut
            // to "3.1".
            if (v.level != -99) add({"-level", std::to_string(v.level / 10.0).substr(0, 3)});
            // H.265 in this path is tagged hvc1.
            if (!avc) add({"-tag:v", "hvc1"});
        } else if (v.profile != -99) {
            // The other codecs take profile and level as plain numbers, and only when a profile is
            // set.
            add({"-profile:v", std::to_string(v.profile), "-level", std::to_string(v.level)});
        }
        if (v.scanOffset) add({"-scan_offset", "1"});
    }
    const AudioPlan& au = p.audio;
    if (au.codec == AudioCodec::None) {
        add({"-an"});
    } else {
        add({"-c:a", codecName(au.codec), "-ar", std::to_string(au.sampleRate), "-ac", std::to_string(au.channels)});
        // A vbrQuality of zero or above wins over the bit rate. With neither set, no audio rate
        // option is printed.
        if (au.vbrQuality >= 0)
            add({"-q:a", std::to_string(au.vbrQuality)});
        else if (au.bitRate)
            add({"-b:a", std::to_string(au.bitRate)});
    }
    add({"-f", muxerName(p.container.muxer)});
    // MP4 and MOV get +faststart on top of the plain muxer name.
    if (p.container.muxer == Muxer::Mp4 || p.container.muxer == Muxer::Mov) add({"-movflags", "+faststart"});
    if (p.container.packetSize) add({"-packetsize", std::to_string(p.container.packetSize)});
    if (p.container.muxRate) add({"-muxrate", std::to_string(p.container.muxRate)});
    // Preload is given in seconds, e.g. 500000 µs prints "0.500000". A negative value leaves the
    // option out.
    if (p.container.preloadMicros >= 0) add({"-muxpreload", std::to_string(p.container.preloadMicros / 1e6)});
    return a;
}

// Opens the input for its facts and plans the preset's current request, as the engine would. Only
// EngineError is turned into exit code 1; other exceptions propagate.
int printFfmpegArgs(const VideoEdit& edit, const std::string& input) {
    try {
        JobControl control;
        InputFile source(input, control, false);
        for (const std::string& arg : ffmpegArgs(planJob(edit.CurrentJobRequest(), source.facts())))
            std::printf("%s\n", arg.c_str());
        return 0;
    } catch (const EngineError& e) {
        std::fprintf(stderr, "engine-bench: %s\n", e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool debug = false, preview = true, printArgs = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--debug"))
            debug = true;
        else if (!std::strcmp(argv[i], "--no-preview"))
            preview = false;
        else if (!std::strcmp(argv[i], "--ffmpeg-args"))
            printArgs = true;
        else
            args.emplace_back(argv[i]);
    }
    // A format is looked up only with exactly four positionals. atoi yields 0 for non-numeric
    // text, so a preset of "x" selects item 0.
    const std::optional<OutputFormat> format = args.size() == 4 ? FormatNamed(args[0]) : std::nullopt;
    const int preset = format ? std::atoi(args[1].c_str()) : -1;
    if (!format || preset < 0 || preset >= PresetCount(*format)) {
        std::string names;
        // The usage line lists the format names joined by "|".
        for (OutputFormat f : kOutputFormats) names += (names.empty() ? "" : "|") + std::string(Traits(f).name);
        std::fprintf(stderr, "usage: engine-bench [--debug] [--no-preview] [--ffmpeg-args] %s PRESET INPUT OUTPUT\n",
                     names.c_str());
        return 2;
    }
    WaitingScheduler scheduler;
    VideoEdit edit(scheduler);
    presets::configure(edit, *format, preset, args[2], args[3]);
    // These are assigned after presets::configure, so configure cannot overwrite them.
    edit.Debug_Mode = debug;
    edit.Video_Preview_Enabled = preview;
    // This returns before any handler is set or Start is called, so nothing is converted.
    if (printArgs) return printFfmpegArgs(edit, args[2]);
    bool done = false;
    // lastPercent stays -1 when no progress event arrives.
    int result = 0, previews = 0, lastPercent = -1;
    edit.OnProgress = [&](int percent) { lastPercent = percent; };
    edit.OnPreview = [&](const PreviewPicture&) { ++previews; };
    edit.OnStop = [&] {
        done = true;
        // A stop that did not run through still counts as a failure.
        result = edit.LastJobCompleted() ? 0 : 1;
    };
    edit.OnError = [&](int code, const std::string& text) {
        std::fprintf(stderr, "engine-bench: error %d: %s\n", code, text.c_str());
        done = true;
        result = 1;
    };
    edit.Start();
    // Returns after OnStop or OnError, whichever sets done first. The handlers run on this thread.
    scheduler.runUntil(done);
    if (debug) std::fprintf(stderr, "engine-bench: last progress %d%%, %d previews\n", lastPercent, previews);
    return result;
}
