#pragma once
// The decoding stage of a job's video: packets in, source pictures out, in the stream's order.
//
// Usually one decoder on one thread. Motion JPEG pictures stand alone, and FFmpeg's decoder for
// them has no threads of its own, so on a 1280x720 camera clip it sets the pace of the whole
// job; there a second decoder on a thread of its own takes every other picture. Each lane takes
// the next packet from the shared queue, decodes it, and hands its pictures on when its turn
// comes (the turns follow the packets' order), so the pictures leave in the order a single
// decoder would give them. What the second decoder needs to read any picture:
//   - the tables earlier pictures defined: MjpegTables puts them into every packet that
//     inherits them;
//   - the decoder's first-picture decisions (interlacing, the picture's size): the helper
//     decodes the stream's first packet itself, and takes no part when that packet does not
//     give exactly one picture (fields split over packets, damage).
#include "engine/flow/BoundedQueue.h"
#include "engine/FfmpegOwners.h"
#include "engine/JobControl.h"
#include "engine/plan/JobPlan.h"
#include "engine/flow/MjpegTables.h"
#include "engine/StageClock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pellucor::engine {

class DecoderLanes {
public:
    // How many decoders to open for a stream that is encoded with `output`: two for Motion JPEG
    // on a machine with more than one core, else one. Not beside an encoder that keeps every core
    // busy itself (encoderFillsEveryCore): there a second decoder wins no time and costs its
    // picture pool.
    static int lanesFor(const AVCodecParameters* stream, VideoCodec output);

    // `decoders`: lanesFor(stream, output) decoders of the same stream (more than one only for Motion
    // JPEG; anything else is refused). Pictures go to `out`, the end of the stream as an empty
    // item.
    DecoderLanes(std::vector<CodecContextPtr> decoders, BoundedQueue<FramePtr>& out, JobControl& control);
    ~DecoderLanes();  // joins (the job cancels first when it ends early)

    void start();
    // Job thread: hands over one packet. False when the job was cancelled.
    bool push(PacketPtr packet);
    // Job thread: no more packets; the lanes drain and end.
    void endOfInput();
    void join();

    // Read after join().
    std::int64_t decodedFrames() const;
    int damagedPackets() const { return badPackets_; }
    double seconds() const;  // busy seconds of every lane together
    // Pictures each lane handed on; a helper that stayed out has none.
    std::vector<std::int64_t> picturesPerLane() const;

private:
    struct Decoded {
        std::vector<FramePtr> pictures;
        int damaged = 0;  // packets or pictures the decoder could not read
    };

    void lane(std::size_t index);
    bool prime(std::size_t index);
    bool take(PacketPtr& packet, std::int64_t& turn);
    Decoded decode(std::size_t index, const AVPacket* packet);
    bool waitForTurn(std::int64_t turn);
    void passTurn();

    std::vector<CodecContextPtr> decoders_;
    std::vector<StageClock> clocks_;      // one per lane
    std::vector<std::int64_t> pictures_;  // per lane; each written only by its lane
    BoundedQueue<PacketPtr> packets_;
    BoundedQueue<FramePtr>& out_;
    JobControl& control_;
    std::unique_ptr<MjpegTables> tables_;  // only where several lanes share the pictures

    std::mutex firstMutex_;  // the first packet, for the helpers to start from
    std::condition_variable firstArrived_;
    PacketPtr first_;
    bool inputEnded_ = false;

    std::mutex takeMutex_;  // taking a packet and its turn number together
    std::int64_t taken_ = 0;
    bool endTaken_ = false;

    std::mutex turnMutex_;
    std::condition_variable turnPassed_;
    std::int64_t turn_ = 0;  // the packet whose pictures go out next

    std::atomic<int> badPackets_{0};
    std::vector<std::thread> threads_;
};

}  // namespace pellucor::engine
