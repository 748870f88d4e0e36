#pragma once
// The audio half of a job: packets -> decoder -> resampler -> FIFO -> encoder -> muxer.
// Audio costs little next to video, so it runs on the job thread between packet reads.
//
// The sound follows its timestamps as the picture does. Output samples are counted from the
// source's start, and each decoded frame is placed where its timestamp says: sound that starts
// late, a packet that did not decode and a gap in the file's timestamps become silence of that
// length; sound whose timestamps go back over what was already played loses the overlap.
// Differences under one packet are the container's rounding and are absorbed, so a clean file's
// sound is never cut or padded. Gaps are filled whatever their length, as the picture's are: the
// timestamps are the file's only statement of when things happen. A packet the decoder refuses
// is silence of its own length even where no timestamp follows it (at the end of the file), and
// the sound lasts to the end of the last packet read, or that the container's index lists,
// whatever the parser and the decoder made of the packets.
#include "engine/FfmpegOwners.h"
#include "engine/plan/JobPlan.h"
#include "engine/files/OutputFile.h"

namespace pellucor::engine {

class AudioPipeline {
public:
    AudioPipeline(AVStream* input, std::int64_t inputStart, CodecContextPtr decoder, CodecContextPtr encoder,
                  const AudioPlan& plan, OutputFile& output, AVStream* outStream);
    ~AudioPipeline();
    AudioPipeline(const AudioPipeline&) = delete;
    AudioPipeline& operator=(const AudioPipeline&) = delete;

    // One packet of the audio stream.
    void send(const AVPacket* packet);
    // The source ended: drains decoder, resampler, FIFO and encoder. lastPacket: where the
    // container says the stream's last packet starts (input time base), AV_NOPTS_VALUE when it
    // does not say; the sound lasts at least to its end.
    void finish(std::int64_t lastPacket = AV_NOPTS_VALUE);

    std::int64_t decodedFrames() const { return decoded_; }
    AVStream* input() const { return input_; }
    // Packets the decoder refused (damage), and the seconds of silence put in for refused or
    // missing sound; read after finish().
    int damagedPackets() const { return damaged_; }
    double silenceSeconds() const { return static_cast<double>(silence_) / encoder_->sample_rate; }

private:
    // False when the decoder refused some of what it was given.
    bool receiveFrames();
    void resample(const AVFrame* frame);
    // Silence or a drop before the frame, so that it lands where its timestamp says.
    void followTimestamp(const AVFrame* frame);
    void queueSilence(std::int64_t samples);
    // The silence refused packets owe, where no timestamp came to say how long it is.
    void payOwed();
    // Where the stream's packets read so far end, for the sound's end.
    void noteEnd(const AVPacket& packet);
    // The first `got` samples of converted_ into the FIFO, less what is to be dropped.
    void queueConverted(int got);
    void encodeFromFifo(bool last);
    void encode(AVFrame* frame);
    void prepareResampler(const AVFrame* frame);

    AVStream* input_;
    std::int64_t inputStart_;
    CodecContextPtr decoder_;
    CodecContextPtr encoder_;
    OutputFile& output_;
    AVStream* outStream_;
    SwrPtr swr_;
    AVChannelLayout swrLayout_{};
    int swrFormat_ = -1, swrRate_ = 0;
    FifoPtr fifo_;
    FramePtr decoded_frame_;
    FramePtr converted_;                 // the resampler's output buffer, reused while it is big enough
    std::int64_t samplesOut_ = 0;        // encoder time base: one tick per sample
    std::int64_t queued_ = 0;            // samples put into the FIFO so far, silence included
    std::int64_t toDrop_ = 0;            // resampled samples still to be left out (an overlap)
    std::int64_t owed_ = 0;              // samples refused packets held, until a timestamp settles it
    std::int64_t lastFrameSamples_ = 0;  // the last frame's length, for a refused packet without one
    std::int64_t silence_ = 0;           // samples of silence put in for lost sound
    std::int64_t streamEnd_ = 0;         // output samples from the source's start to the end of the last packet
    bool started_ = false;
    std::int64_t decoded_ = 0;
    int damaged_ = 0;
    const int frameSize_;
};

}  // namespace pellucor::engine
