#include "engine/flow/AudioPipeline.h"

#include "engine/EngineError.h"
#include "engine/flow/Encoders.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace pellucor::engine {

AudioPipeline::AudioPipeline(AVStream* input, std::int64_t inputStart, CodecContextPtr decoder, CodecContextPtr encoder,
                             const AudioPlan& plan, OutputFile& output, AVStream* outStream)
    : input_(input),
      inputStart_(inputStart),
      decoder_(std::move(decoder)),
      encoder_(std::move(encoder)),
      output_(output),
      outStream_(outStream),
      decoded_frame_(newFrame()),
      frameSize_(audioFrameSize(encoder_.get(), plan)) {
    fifo_.reset(av_audio_fifo_alloc(encoder_->sample_fmt, encoder_->ch_layout.nb_channels, frameSize_ * 4));
    if (!fifo_) throw EngineError(Error_Internal, "allocate audio buffer: out of memory");
}

AudioPipeline::~AudioPipeline() { av_channel_layout_uninit(&swrLayout_); }

void AudioPipeline::send(const AVPacket* packet) {
    if (packet) noteEnd(*packet);
    const int err = avcodec_send_packet(decoder_.get(), packet);
    // A damaged audio packet is a moment of silence, not a failed job, whatever error the
    // decoder names the damage with; only running out of memory ends the job.
    if (err == AVERROR(ENOMEM)) check(err, "decode audio", Error_Convert);
    const bool refused = (err < 0 && err != AVERROR_EOF) || !receiveFrames();
    if (refused && packet) {
        ++damaged_;
        // Its length is owed as silence. The next frame's timestamp says exactly how much; this
        // stands in where no timestamp follows (the last packets, or a stream without them).
        const std::int64_t length = packet->duration > 0 ? av_rescale_q(packet->duration, input_->time_base,
                                                                        AVRational{1, encoder_->sample_rate})
                                                         : lastFrameSamples_;
        owed_ += length;
    }
}

bool AudioPipeline::receiveFrames() {
    bool whole = true;
    for (;;) {
        const int err = avcodec_receive_frame(decoder_.get(), decoded_frame_.get());
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return whole;  // needs input / drained
        if (err == AVERROR(ENOMEM)) check(err, "decode audio", Error_Convert);
        if (err < 0) {
            // A frame the decoder could not make: damage costs that frame. INVALIDDATA may leave
            // more frames to collect; anything else waits for the next packet.
            whole = false;
            if (err == AVERROR_INVALIDDATA) continue;
            return whole;
        }
        ++decoded_;
        resample(decoded_frame_.get());
        av_frame_unref(decoded_frame_.get());
        encodeFromFifo(false);
    }
}

void AudioPipeline::prepareResampler(const AVFrame* frame) {
    AVChannelLayout layout{};
    // PCM in AVI has no channel layout: the default one of its channel count stands in.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
    else
        check(av_channel_layout_copy(&layout, &frame->ch_layout), "copy channel layout", Error_Internal);
    if (swr_ && frame->format == swrFormat_ && frame->sample_rate == swrRate_ &&
        av_channel_layout_compare(&layout, &swrLayout_) == 0) {
        av_channel_layout_uninit(&layout);
        return;
    }
    SwrContext* raw = nullptr;
    int err = swr_alloc_set_opts2(&raw, &encoder_->ch_layout, encoder_->sample_fmt, encoder_->sample_rate, &layout,
                                  static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    swr_.reset(raw);
    if (err >= 0) err = swr_init(swr_.get());
    av_channel_layout_uninit(&swrLayout_);
    swrLayout_ = layout;  // takes over the copy
    swrFormat_ = frame->format;
    swrRate_ = frame->sample_rate;
    check(err, "set up audio resampler", Error_Convert);
}

void AudioPipeline::queueSilence(std::int64_t samples) {
    // In pieces, so a long gap never needs one huge buffer.
    constexpr int kPiece = 1 << 15;
    FramePtr quiet;
    while (samples > 0) {
        const int n = static_cast<int>(std::min<std::int64_t>(samples, kPiece));
        if (!quiet) {
            quiet = newFrame();
            quiet->format = encoder_->sample_fmt;
            quiet->nb_samples = n;
            check(av_channel_layout_copy(&quiet->ch_layout, &encoder_->ch_layout), "copy channel layout",
                  Error_Internal);
            check(av_frame_get_buffer(quiet.get(), 0), "allocate silence", Error_Internal);
            av_samples_set_silence(quiet->extended_data, 0, n, encoder_->ch_layout.nb_channels, encoder_->sample_fmt);
        }
        check(av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(quiet->extended_data), n), "buffer audio",
              Error_Internal);
        queued_ += n;
        samples -= n;
        encodeFromFifo(false);
    }
}

void AudioPipeline::followTimestamp(const AVFrame* frame) {
    const int rate = encoder_->sample_rate;
    const std::int64_t length = av_rescale(frame->nb_samples, rate, frame->sample_rate);
    const std::int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) {
        // Nothing to follow: the samples go on where the last ended, after what refused packets owe.
        payOwed();
        lastFrameSamples_ = length;
        return;
    }
    // Output sample positions, counted from the source's start: where this frame belongs, and
    // where it would land (after what is queued and what the resampler still holds).
    const std::int64_t due = av_rescale_q(pts - inputStart_, input_->time_base, AVRational{1, rate});
    const std::int64_t landing = queued_ + swr_get_delay(swr_.get(), rate) - toDrop_;
    const std::int64_t late = due - landing;
    // Jitter below half a packet is the container's rounding, not lost sound: absorbed. A whole
    // packet that is missing or was refused is half a packet and more: silence of its length. A
    // sound that starts late is preceded by silence, however short.
    const bool midStream = started_;
    const std::int64_t tolerance = midStream ? length / 2 : 0;
    started_ = true;
    owed_ = 0;  // the timestamp says what is owed
    lastFrameSamples_ = length;
    if (late > tolerance) {
        // A packet that did not decode, or a gap in the file's timestamps: silence of that length.
        if (midStream) silence_ += late;
        queueSilence(late);
    } else if (-late > tolerance) {
        toDrop_ += -late;  // sound that goes back over what was already played: the overlap goes
    }
}

void AudioPipeline::noteEnd(const AVPacket& packet) {
    const std::int64_t at = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    if (at == AV_NOPTS_VALUE) return;
    const std::int64_t end = av_rescale_q(at - inputStart_ + std::max<std::int64_t>(packet.duration, 0),
                                          input_->time_base, AVRational{1, encoder_->sample_rate});
    streamEnd_ = std::max(streamEnd_, end);
}

void AudioPipeline::payOwed() {
    if (owed_ <= 0) return;
    silence_ += owed_;
    queueSilence(std::exchange(owed_, 0));
}

void AudioPipeline::resample(const AVFrame* frame) {
    if (frame->nb_samples <= 0 || frame->ch_layout.nb_channels <= 0) return;
    prepareResampler(frame);
    followTimestamp(frame);
    const int room = swr_get_out_samples(swr_.get(), frame->nb_samples);
    if (!converted_ || converted_->nb_samples < std::max(room, 1)) {
        converted_ = newFrame();
        converted_->format = encoder_->sample_fmt;
        converted_->nb_samples = std::max(room, 1);
        check(av_channel_layout_copy(&converted_->ch_layout, &encoder_->ch_layout), "copy channel layout",
              Error_Internal);
        check(av_frame_get_buffer(converted_.get(), 0), "allocate audio buffer", Error_Internal);
    }
    const int got = check(swr_convert(swr_.get(), converted_->extended_data, converted_->nb_samples,
                                      const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples),
                          "resample audio", Error_Convert);
    queueConverted(got);
}

void AudioPipeline::queueConverted(int got) {
    const int dropped = static_cast<int>(std::min<std::int64_t>(got, toDrop_));
    toDrop_ -= dropped;
    if (got <= dropped) return;
    std::vector<void*> planes(static_cast<std::size_t>(encoder_->ch_layout.nb_channels));
    const bool planar = av_sample_fmt_is_planar(encoder_->sample_fmt);
    const int bytesPerSample =
        av_get_bytes_per_sample(encoder_->sample_fmt) * (planar ? 1 : encoder_->ch_layout.nb_channels);
    for (std::size_t c = 0; c < planes.size(); ++c)
        planes[c] = converted_->extended_data[planar ? c : 0] + static_cast<std::ptrdiff_t>(dropped) * bytesPerSample;
    check(av_audio_fifo_write(fifo_.get(), planes.data(), got - dropped), "buffer audio", Error_Internal);
    queued_ += got - dropped;
}

void AudioPipeline::encodeFromFifo(bool last) {
    const bool shortLastOk =
        encoder_->codec->capabilities & (AV_CODEC_CAP_VARIABLE_FRAME_SIZE | AV_CODEC_CAP_SMALL_LAST_FRAME) ||
        encoder_->frame_size == 0;
    while (av_audio_fifo_size(fifo_.get()) >= frameSize_ || (last && av_audio_fifo_size(fifo_.get()) > 0)) {
        const int available = std::min(av_audio_fifo_size(fifo_.get()), frameSize_);
        FramePtr frame = newFrame();
        frame->format = encoder_->sample_fmt;
        frame->sample_rate = encoder_->sample_rate;
        frame->nb_samples = (available < frameSize_ && !shortLastOk) ? frameSize_ : available;
        check(av_channel_layout_copy(&frame->ch_layout, &encoder_->ch_layout), "copy channel layout", Error_Internal);
        check(av_frame_get_buffer(frame.get(), 0), "allocate audio frame", Error_Internal);
        if (frame->nb_samples > available)  // a fixed-size encoder gets its last frame padded
            av_samples_set_silence(frame->extended_data, available, frame->nb_samples - available,
                                   encoder_->ch_layout.nb_channels, encoder_->sample_fmt);
        av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame->extended_data), available);
        frame->pts = samplesOut_;
        samplesOut_ += frame->nb_samples;
        encode(frame.get());
    }
}

void AudioPipeline::encode(AVFrame* frame) {
    check(avcodec_send_frame(encoder_.get(), frame), "encode audio", Error_Convert);
    PacketPtr packet = newPacket();
    for (;;) {
        const int err = avcodec_receive_packet(encoder_.get(), packet.get());
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return;  // needs input / fully flushed
        check(err, "encode audio", Error_Convert);
        output_.write(packet.get(), encoder_->time_base, outStream_);
    }
}

void AudioPipeline::finish(std::int64_t lastPacket) {
    if (lastPacket != AV_NOPTS_VALUE)
        streamEnd_ = std::max(streamEnd_, av_rescale_q(lastPacket - inputStart_, input_->time_base,
                                                       AVRational{1, encoder_->sample_rate}) +
                                              lastFrameSamples_);
    send(nullptr);  // drain the decoder
    if (swr_) {
        // What the resampler still holds (its filter delay).
        const int room = std::max(swr_get_out_samples(swr_.get(), 0), 1);
        if (!converted_ || converted_->nb_samples < room) {
            converted_ = newFrame();
            converted_->format = encoder_->sample_fmt;
            converted_->nb_samples = room;
            check(av_channel_layout_copy(&converted_->ch_layout, &encoder_->ch_layout), "copy channel layout",
                  Error_Internal);
            check(av_frame_get_buffer(converted_.get(), 0), "allocate audio buffer", Error_Internal);
        }
        const int got = check(swr_convert(swr_.get(), converted_->extended_data, converted_->nb_samples, nullptr, 0),
                              "resample audio", Error_Convert);
        if (got > 0) queueConverted(got);
    }
    payOwed();  // refused packets at the end: no later timestamp says what they held
    // Damage near the end can make the parser or the decoder swallow packets without a word or a
    // frame, and no later timestamp shows the gap: the sound still lasts to the end of the last
    // packet read or indexed. Less than half a frame short is the container's rounding.
    const std::int64_t missing = streamEnd_ - queued_;
    if (started_ && missing > lastFrameSamples_ / 2) {
        silence_ += missing;
        queueSilence(missing);
    }
    encodeFromFifo(true);
    encode(nullptr);  // flush the encoder
}

}  // namespace pellucor::engine
