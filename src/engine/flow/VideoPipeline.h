#pragma once
// The video half of a job in three stages, each on threads of its own, so that both cores always
// have work:
//   decode stage:  packets -> decoder (or two taking turns, see DecoderLanes) -> source frames
//   scale stage:   source frames -> picture filters (crop, deinterlace; only when the plan asks)
//                  -> frame timeline (drop/repeat) -> scaler -> pictures
//   encode stage:  pictures -> encoder -> muxer
// Decoding, scaling and encoding cost about the same for the usual sizes, so three stages keep
// two cores busy where two stages would leave one waiting for the other. The job thread feeds
// packets through a short queue; each hand-over is a short queue too. The queues wait in short
// slices and give up when the job is cancelled; the end of the stream travels through them as
// an empty item. A stage that fails records the failure in the JobControl, which cancels the
// others; no exception leaves a stage's thread.
#include "engine/flow/BoundedQueue.h"
#include "engine/flow/DecoderLanes.h"
#include "engine/FfmpegOwners.h"
#include "engine/flow/FrameTimeline.h"
#include "engine/JobControl.h"
#include "engine/plan/JobPlan.h"
#include "engine/files/OutputFile.h"
#include "engine/flow/PictureFilter.h"
#include "engine/flow/PictureScaler.h"
#include "engine/StageClock.h"

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace pellucor::engine {

class VideoPipeline {
public:
    // `preview` is asked, for every frame that goes to the encoder, whether it wants a picture
    // now (wanted) and is then handed one (send). Both run on the scale thread.
    struct Preview {
        std::function<bool()> wanted;
        std::function<void(PreviewPicture)> send;
    };

    // `decoders`: DecoderLanes::lanesFor(input, plan.codec) decoders of the input stream.
    VideoPipeline(AVStream* input, std::int64_t inputStart, std::vector<CodecContextPtr> decoders,
                  const VideoPlan& plan, CodecContextPtr encoder, OutputFile& output, AVStream* outStream,
                  JobControl& control, Preview preview);
    ~VideoPipeline();  // cancels nothing itself; joins the stages (the job cancels first)

    void start();
    // Job thread: hands over one packet of the video stream. False when the job was cancelled.
    bool push(PacketPtr packet);
    // Job thread: no more packets; the stages drain and end.
    void endOfInput();
    void join();

    // Frames that could be decoded (for "nothing could be decoded" checks after join).
    std::int64_t decodedFrames() const { return decoding_.decodedFrames(); }
    // Packets the decoder could not read (damaged source), for the debug notes after join.
    int damagedPackets() const { return decoding_.damagedPackets(); }
    // Busy seconds of the three stages, read after join().
    double decodeSeconds() const { return decoding_.seconds(); }
    double scaleSeconds() const { return scaleClock_.seconds(); }
    double encodeSeconds() const { return encodeClock_.seconds(); }

private:
    void scaleStage();
    void encodeStage();
    void filterAndTake(const AVFrame* frame);  // nullptr: the end of the source
    void take(FramePtr frame);
    void emit(const AVFrame* source, FrameTimeline::Run run);
    void drainEncoder();
    double secondsOf(const AVFrame* frame) const;

    AVStream* input_;
    std::int64_t inputStart_;
    VideoPlan plan_;
    CodecContextPtr encoder_;
    OutputFile& output_;
    AVStream* outStream_;
    JobControl& control_;
    Preview preview_;

    BoundedQueue<FramePtr> decoded_;  // source frames, decode -> scale
    DecoderLanes decoding_;
    BoundedQueue<FramePtr> frames_;  // pictures, scale -> encode
    FrameTimeline timeline_;
    std::unique_ptr<PictureFilter> filter_;  // none for pictures taken as they are
    PictureScaler scaler_;
    FramePtr held_;        // the source frame on screen now, not yet sent out
    FramePtr heldScaled_;  // its scaled picture once made, for repeats
    double heldSeconds_ = 0;
    double frameSeconds_;  // a source frame's duration, for the last one
    StageClock scaleClock_, encodeClock_;
    std::thread scaleThread_, encodeThread_;
};

}  // namespace pellucor::engine
