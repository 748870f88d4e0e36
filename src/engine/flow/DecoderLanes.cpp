#include "engine/flow/DecoderLanes.h"

#include "engine/flow/Encoders.h"
#include "engine/EngineError.h"

#include <chrono>

namespace pellucor::engine {
namespace {

constexpr std::size_t kPacketQueue = 8;          // compressed: a 1280x720 Motion JPEG picture is 100-250 kB
constexpr std::chrono::milliseconds kSlice{50};  // waits notice a cancelled job within this

}  // namespace

int DecoderLanes::lanesFor(const AVCodecParameters* stream, VideoCodec output) {
    const bool coreLeft = !encoderFillsEveryCore(output) && std::thread::hardware_concurrency() > 1;
    return stream->codec_id == AV_CODEC_ID_MJPEG && coreLeft ? 2 : 1;
}

DecoderLanes::DecoderLanes(std::vector<CodecContextPtr> decoders, BoundedQueue<FramePtr>& out, JobControl& control)
    : decoders_(std::move(decoders)),
      clocks_(decoders_.size()),
      pictures_(decoders_.size()),
      packets_(kPacketQueue, control.cancelledFlag()),
      out_(out),
      control_(control) {
    if (decoders_.size() > 1) {
        // Sharing the pictures out is right only where each stands alone with the tables it
        // inherits, which MjpegTables knows for Motion JPEG alone.
        if (decoders_[0]->codec_id != AV_CODEC_ID_MJPEG)
            throw EngineError(Error_Internal, "video decoding: several decoders for a stream that needs one");
        tables_ = std::make_unique<MjpegTables>();
    }
}

DecoderLanes::~DecoderLanes() { join(); }

void DecoderLanes::start() {
    for (std::size_t i = 0; i < decoders_.size(); ++i)
        threads_.emplace_back([this, i] { runGuarded(control_, "video decoding", [this, i] { lane(i); }); });
}

bool DecoderLanes::push(PacketPtr packet) {
    if (tables_) {
        packet = tables_->complete(std::move(packet));
        std::lock_guard lock(firstMutex_);
        if (!first_) {
            first_ = newPacket();
            check(av_packet_ref(first_.get(), packet.get()), "decode video", Error_Convert);
            firstArrived_.notify_all();
        }
    }
    return packets_.push(std::move(packet));
}

void DecoderLanes::endOfInput() {
    {
        std::lock_guard lock(firstMutex_);
        inputEnded_ = true;
        firstArrived_.notify_all();
    }
    packets_.push(nullptr);
}

void DecoderLanes::join() {
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

std::vector<std::int64_t> DecoderLanes::picturesPerLane() const { return pictures_; }

std::int64_t DecoderLanes::decodedFrames() const {
    std::int64_t sum = 0;
    for (std::int64_t n : pictures_) sum += n;
    return sum;
}

double DecoderLanes::seconds() const {
    double sum = 0;
    for (const StageClock& clock : clocks_) sum += clock.seconds();
    return sum;
}

void DecoderLanes::lane(std::size_t index) {
    if (index > 0 && !prime(index)) return;  // the helper stays out; the first lane does it all
    for (;;) {
        PacketPtr packet;
        std::int64_t turn;
        if (!take(packet, turn)) return;  // cancelled, or another lane has taken the end
        const bool end = !packet;
        Decoded decoded = decode(index, packet.get());  // no packet: drain the decoder
        badPackets_ += decoded.damaged;
        if (!waitForTurn(turn)) return;
        for (FramePtr& picture : decoded.pictures) {
            ++pictures_[index];
            if (!out_.push(std::move(picture))) return;
        }
        if (end) {
            out_.push(nullptr);
            return;
        }
        passTurn();
    }
}

// A helper decodes the stream's first packet before any other, so that it makes the same
// first-picture decisions as the first lane. It joins only when that packet gives exactly one
// picture, as every packet of a stream of standalone pictures does.
bool DecoderLanes::prime(std::size_t index) {
    {
        std::unique_lock lock(firstMutex_);
        while (!first_ && !inputEnded_) {
            if (control_.cancelled()) return false;
            firstArrived_.wait_for(lock, kSlice);
        }
        if (!first_) return false;
    }
    // first_ does not change once set.
    const Decoded decoded = decode(index, first_.get());
    return decoded.damaged == 0 && decoded.pictures.size() == 1;
}

bool DecoderLanes::take(PacketPtr& packet, std::int64_t& turn) {
    std::lock_guard lock(takeMutex_);
    if (endTaken_) return false;
    if (!packets_.pop(packet)) return false;
    turn = taken_++;
    if (!packet) endTaken_ = true;
    return true;
}

DecoderLanes::Decoded DecoderLanes::decode(std::size_t index, const AVPacket* packet) {
    AVCodecContext* decoder = decoders_[index].get();
    StageClock& clock = clocks_[index];
    Decoded decoded;
    int err;
    {
        StageClock::Span busy(clock);
        err = avcodec_send_packet(decoder, packet);
    }
    // A damaged packet costs its picture, not the job: truncated and corrupt files still give
    // what can be read. Decoders name damage differently (MJPEG says EPERM for some broken
    // frames), so only running out of memory ends the job here. EAGAIN cannot happen, as every
    // picture is received below.
    if (err == AVERROR(ENOMEM))
        check(err, "decode video", Error_Convert);
    else if (err < 0 && err != AVERROR_EOF)
        ++decoded.damaged;
    for (;;) {
        FramePtr picture = newFrame();
        {
            StageClock::Span busy(clock);
            err = avcodec_receive_frame(decoder, picture.get());
        }
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) break;  // needs input / fully drained
        if (err == AVERROR(ENOMEM)) check(err, "decode video", Error_Convert);
        if (err < 0) {
            // A picture the decoder could not make: dropped like its packet. Damage may leave
            // more pictures to collect; anything else waits for the next packet.
            ++decoded.damaged;
            if (err == AVERROR_INVALIDDATA) continue;
            break;
        }
        decoded.pictures.push_back(std::move(picture));
    }
    return decoded;
}

bool DecoderLanes::waitForTurn(std::int64_t turn) {
    std::unique_lock lock(turnMutex_);
    while (turn_ != turn) {
        if (control_.cancelled()) return false;
        turnPassed_.wait_for(lock, kSlice);
    }
    return true;
}

void DecoderLanes::passTurn() {
    {
        std::lock_guard lock(turnMutex_);
        ++turn_;
    }
    turnPassed_.notify_all();
}

}  // namespace pellucor::engine
