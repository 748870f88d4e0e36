#pragma once
// One conversion, from the source file to the temporary output file, as a short sequence of
// named stages: open input, plan, open encoders, write header, open decoders, pump packets,
// drain, write trailer. Runs on the job's worker thread; the video stages add three threads of
// their own (decode, scale, encode). Every failure is an EngineError naming its stage.
#include "engine/JobControl.h"
#include "engine/FfmpegOwners.h"
#include "engine/JobRequest.h"
#include "engine/flow/VideoPipeline.h"
#include "engine/StageClock.h"
#include "platform/PrivateFolder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pellucor::engine {

class InputFile;
class OutputFile;
class AudioPipeline;
class ProgressMeter;

// What the planner needs of sampled pictures (files/PictureSampler), when it needs them; nullopt
// also when they cannot be read (said through `note`).
std::optional<PictureSamples> samplesFor(const JobRequest& request, const SourceFacts& facts, const std::string& path,
                                         JobControl& control, const std::function<void(const std::string&)>& note);

class Transcoder {
public:
    struct Callbacks {
        std::function<void(const JobProgress&)> progress;  // any job thread
        VideoPipeline::Preview preview;                    // scale thread
        std::function<void(const std::string&)> note;      // Debug_Mode lines; job thread
        std::function<void()> opened;                      // the source was opened and read as media; job thread
    };
    enum class Outcome { Completed, Stopped };

    // `useVideo` / `useAudio`: which of the source's streams were added as inputs.
    Transcoder(JobRequest request, std::string inputPath, bool useVideo, bool useAudio, std::string outputPath,
               JobControl& control, Callbacks callbacks);
    ~Transcoder();

    // Converts; returns Stopped when a stop was asked for, throws EngineError on failure.
    // The output file is complete only after Completed.
    Outcome run();
    // What could not be read of the source; after run() returned Completed.
    InputDamage damage() const;
    // What was found of the source's picture and done about it; after run() returned Completed.
    const PictureSteps& picture() const { return plan_.pictureSteps; }
    // The source's sound tracks and what became of each; after run() returned Completed.
    const std::vector<SoundTrack>& sound() const { return plan_.sound; }

private:
    Outcome runPass();
    void openInput();
    void plan();
    void openSoundDecoders();
    void openEncoders();
    void writeHeader();
    void openDecoders();
    void pumpPackets();
    void drain();
    void noteRead(const AVPacket& packet);
    void writeTrailer();
    // "the sound" of a source with one track, "sound track 2" of one with several.
    std::string trackName(std::size_t i) const;

    JobRequest request_;
    std::string inputPath_;
    bool useVideo_, useAudio_;
    std::string outputPath_;
    JobControl& control_;
    Callbacks callbacks_;
    std::unique_ptr<InputFile> input_;
    JobPlan plan_;
    std::unique_ptr<OutputFile> output_;
    // Between "open encoders" and "open decoders": each encoder and its output stream, until
    // handed to the stage that uses them; a sound track's decoder is opened with its encoder, so
    // that a track no decoder takes is left out before the output has its streams.
    struct SoundOut {
        AVStream* in;
        CodecContextPtr decoder, encoder;
        AVStream* out = nullptr;
    };
    CodecContextPtr videoEncoder_;
    AVStream* videoOut_ = nullptr;
    std::vector<SoundOut> soundOut_;
    std::unique_ptr<ProgressMeter> progress_;
    StageClock demuxClock_, audioClock_;
    // One per kept sound track, in the output's order; audioFor_ finds a packet's by its stream.
    std::vector<std::unique_ptr<AudioPipeline>> audio_;
    std::vector<AudioPipeline*> audioFor_;
    // A two-pass job: the pass at work (1 or 2; 0 for a job of one pass) and the folder of its
    // first pass's statistics and throwaway file, its own, removed with the transcoder.
    int pass_ = 0;
    std::unique_ptr<platform::PrivateFolder> passFolder_;
    std::unique_ptr<VideoPipeline> video_;  // declared last: its threads end before the rest goes
    std::string readError_;
    std::vector<std::string> leftOut_;  // streams that cannot be decoded, as InputDamage names them
    double readSeconds_ = 0;            // the end of the latest packet read, from the source's start
};

}  // namespace pellucor::engine
