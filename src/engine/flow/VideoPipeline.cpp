#include "engine/flow/VideoPipeline.h"

#include "engine/EngineError.h"

namespace pellucor::engine {
namespace {

// Two pictures per hand-over even out the stages as well as four did (measured on 1280x720 Motion
// JPEG to WMV, FLV and H.264), and each picture held is up to 1.8 MB at 1280x720: with two
// decoders, each keeping a pool of the pictures it has out, four cost 5 MB more at the peak.
constexpr std::size_t kDecodedQueue = 2;  // source frames, held from the decoders' own pools
constexpr std::size_t kFrameQueue = 2;    // scaled pictures

}  // namespace

VideoPipeline::VideoPipeline(AVStream* input, std::int64_t inputStart, std::vector<CodecContextPtr> decoders,
                             const VideoPlan& plan, CodecContextPtr encoder, OutputFile& output, AVStream* outStream,
                             JobControl& control, Preview preview)
    : input_(input),
      inputStart_(inputStart),
      plan_(plan),
      encoder_(std::move(encoder)),
      output_(output),
      outStream_(outStream),
      control_(control),
      preview_(std::move(preview)),
      decoded_(kDecodedQueue, control.cancelledFlag()),
      decoding_(std::move(decoders), decoded_, control),
      frames_(kFrameQueue, control.cancelledFlag()),
      timeline_(plan),
      scaler_(plan) {
    if (plan.crop.width > 0 || plan.deinterlace)
        filter_ = std::make_unique<PictureFilter>(
            [plan](int width, int height) { return PictureFilter::forPlan(plan, width, height); }, input->time_base);
    const AVRational rate = av_guess_frame_rate(nullptr, input, nullptr);
    frameSeconds_ = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / plan.frameRate.value();
}

VideoPipeline::~VideoPipeline() { join(); }

void VideoPipeline::start() {
    decoding_.start();
    scaleThread_ = std::thread([this] { runGuarded(control_, "video stage", [this] { scaleStage(); }); });
    encodeThread_ = std::thread([this] { runGuarded(control_, "video stage", [this] { encodeStage(); }); });
}

bool VideoPipeline::push(PacketPtr packet) { return decoding_.push(std::move(packet)); }

void VideoPipeline::endOfInput() { decoding_.endOfInput(); }

void VideoPipeline::join() {
    decoding_.join();
    if (scaleThread_.joinable()) scaleThread_.join();
    if (encodeThread_.joinable()) encodeThread_.join();
}

double VideoPipeline::secondsOf(const AVFrame* frame) const {
    // Decoder frames are in the input stream's time base (pkt_timebase).
    const std::int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return heldSeconds_ + (held_ ? frameSeconds_ : 0.0);
    return (pts - inputStart_) * av_q2d(input_->time_base);
}

void VideoPipeline::scaleStage() {
    for (;;) {
        FramePtr frame;
        if (!decoded_.pop(frame)) return;  // cancelled
        if (!frame) break;
        if (filter_)
            filterAndTake(frame.get());
        else
            take(std::move(frame));
    }
    if (filter_) filterAndTake(nullptr);
    // End of the source: the last frame fills its own duration.
    if (held_) emit(held_.get(), timeline_.finish(heldSeconds_ + frameSeconds_));
    frames_.push(nullptr);
}

void VideoPipeline::filterAndTake(const AVFrame* frame) {
    std::vector<FramePtr> ready;
    {
        StageClock::Span busy(scaleClock_);
        ready = filter_->send(frame);
    }
    for (FramePtr& picture : ready) take(std::move(picture));
}

// A source picture stays on screen until the next one arrives, so it is held back until then:
// only the next picture's time says how many output frames the held one fills (none when
// frames are dropped, several when they are repeated). The held picture is scaled at most once
// (heldScaled_), however many frames repeat it; a picture sent out before anything is held
// (the lead-in) is scaled on the spot and not kept.
void VideoPipeline::take(FramePtr frame) {
    const double seconds = secondsOf(frame.get());
    const FrameTimeline::Run run = timeline_.arrive(seconds);
    if (held_)
        emit(held_.get(), run);
    else
        emit(frame.get(), run);  // lead-in before the first picture
    held_ = std::move(frame);
    heldScaled_.reset();
    heldSeconds_ = seconds;
}

void VideoPipeline::emit(const AVFrame* source, FrameTimeline::Run run) {
    if (run.count <= 0) return;
    const bool isHeld = source == held_.get();
    FramePtr scaledHere;
    if (!isHeld || !heldScaled_) {
        StageClock::Span busy(scaleClock_);
        scaledHere = scaler_.scale(source);
    }
    const AVFrame* picture = scaledHere ? scaledHere.get() : heldScaled_.get();
    for (std::int64_t i = 0; i < run.count; ++i) {
        FramePtr out(av_frame_clone(picture));  // shares the picture's buffers
        if (!out) throw EngineError(Error_Internal, "copy video frame: out of memory");
        out->pts = run.first + i;  // encoder time base: the plan's ticks
        out->pict_type = AV_PICTURE_TYPE_NONE;
        if (preview_.wanted && preview_.wanted()) preview_.send(scaler_.preview(out.get(), 192, 144));
        if (!frames_.push(std::move(out))) return;
    }
    if (isHeld && scaledHere) heldScaled_ = std::move(scaledHere);
}

void VideoPipeline::encodeStage() {
    for (;;) {
        FramePtr frame;
        if (!frames_.pop(frame)) return;  // cancelled
        {
            StageClock::Span busy(encodeClock_);
            check(avcodec_send_frame(encoder_.get(), frame.get()), "encode video", Error_Convert);
        }
        drainEncoder();
        if (!frame) return;  // the encoder was flushed and has given everything
    }
}

void VideoPipeline::drainEncoder() {
    PacketPtr packet = newPacket();
    for (;;) {
        int err;
        {
            StageClock::Span busy(encodeClock_);
            err = avcodec_receive_packet(encoder_.get(), packet.get());
        }
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return;  // needs input / fully flushed
        check(err, "encode video", Error_Convert);
        output_.write(packet.get(), encoder_->time_base, outStream_);
    }
}

}  // namespace pellucor::engine
