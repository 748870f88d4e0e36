#include "engine/Transcoder.h"

#include "engine/flow/AudioPipeline.h"
#include "engine/plan/JobPlanner.h"
#include "engine/flow/Encoders.h"
#include "engine/files/InputFile.h"
#include "engine/files/PictureSampler.h"
#include "engine/plan/PictureSurvey.h"
#include "engine/files/OutputFile.h"
#include "engine/ProgressMeter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace pellucor::engine {

std::optional<PictureSamples> samplesFor(const JobRequest& request, const SourceFacts& facts, const std::string& path,
                                         JobControl& control, const std::function<void(const std::string&)>& note) {
    if (!wantsSamples(request, facts)) return std::nullopt;
    try {
        return samplePictures(path, request.inputIdentity, control);
    } catch (const EngineError& e) {
        // The job itself reads the file as far as it can; without samples the pictures are
        // taken as they are.
        if (note) note(std::string("pictures not sampled: ") + e.what());
        return std::nullopt;
    }
}

Transcoder::Transcoder(JobRequest request, std::string inputPath, bool useVideo, bool useAudio, std::string outputPath,
                       JobControl& control, Callbacks callbacks)
    : request_(std::move(request)),
      inputPath_(std::move(inputPath)),
      useVideo_(useVideo),
      useAudio_(useAudio),
      outputPath_(std::move(outputPath)),
      control_(control),
      callbacks_(std::move(callbacks)) {}

Transcoder::~Transcoder() {
    // A failed or stopped job still has its video threads waiting on queues: they see the
    // cancelled flag within a slice and end before anything they use is destroyed.
    control_.cancel();
    video_.reset();
}

Transcoder::Outcome Transcoder::run() {
    openInput();
    if (callbacks_.opened) callbacks_.opened();
    plan();
    if (plan_.video.rate.twoPass && plan_.video.codec != VideoCodec::None) {
        // The first pass encodes the pictures alone into a throwaway file, for the statistics
        // the second reads; then the source is read anew, sound and all.
        passFolder_ = std::make_unique<platform::PrivateFolder>("pellucor-passes-");
        pass_ = 1;
        if (runPass() == Outcome::Stopped) return Outcome::Stopped;
        video_.reset();
        output_.reset();
        openInput();
        pass_ = 2;
    }
    return runPass();
}

Transcoder::Outcome Transcoder::runPass() {
    openEncoders();
    writeHeader();
    openDecoders();
    pumpPackets();
    drain();
    if (control_.stopRequested()) return Outcome::Stopped;
    writeTrailer();
    return Outcome::Completed;
}

void Transcoder::openInput() {
    input_ = std::make_unique<InputFile>(inputPath_, control_, request_.Debug_Mode, request_.inputIdentity);
}

void Transcoder::plan() {
    SourceFacts facts = input_->facts();
    facts.hasVideo = facts.hasVideo && useVideo_;
    facts.hasAudio = facts.hasAudio && useAudio_;
    if (!useVideo_) facts.undecodableVideo.clear();
    if (!useAudio_) facts.undecodableAudio.clear();
    facts.samples = samplesFor(request_, facts, inputPath_, control_, callbacks_.note);
    plan_ = planJob(request_, facts);
    // The planner refuses a job that would lose the picture; sound that cannot be decoded leaves
    // a job with pictures alone, which the warning says.
    if (!facts.undecodableAudio.empty()) leftOut_.push_back("the sound (" + facts.undecodableAudio + ")");
    if (callbacks_.note) {
        for (const std::string& line : plan_.notes) callbacks_.note(line);
        callbacks_.note("writing " + describe(plan_));
    }
}

void Transcoder::openEncoders() {
    const bool withVideo = plan_.video.codec != VideoCodec::None;
    const bool withAudio = plan_.audio.codec != AudioCodec::None && pass_ != 1;
    input_->discardUnused(withVideo, withAudio);

    const std::string path = pass_ == 1 ? (passFolder_->path() / "first-pass").string() : outputPath_;
    output_ = std::make_unique<OutputFile>(path, plan_.container, control_);
    const bool global = output_->wantsGlobalHeader();
    // Video first, so it is stream 0 as players expect.
    if (withVideo) {
        // The stages already keep both cores busy. Slices of the MPEG-1/2 encoders cost more in
        // setup than they win there (measured: 0.47 s against 0.59 s for MPEG-1 at 640x480);
        // the others gain a little from two.
        const bool mpeg12 = plan_.video.codec == VideoCodec::Mpeg1 || plan_.video.codec == VideoCodec::Mpeg2;
        const EncoderPass pass{pass_, passFolder_ ? (passFolder_->path() / "statistics").string() : ""};
        videoEncoder_ = openVideoEncoder(plan_.video, global, mpeg12 ? 1 : 2, pass);
        videoOut_ = output_->addStream(videoEncoder_.get());
    }
    if (withAudio) {
        audioEncoder_ = openAudioEncoder(plan_.audio, global);
        audioOut_ = output_->addStream(audioEncoder_.get());
    }
}

void Transcoder::writeHeader() {
    output_->writeHeader();
    const bool withVideo = videoOut_ != nullptr;
    // Two passes go through the source twice: the second's progress follows the first's.
    const double passes = pass_ > 0 ? 2 : 1, before = pass_ == 2 ? input_->durationSeconds() : 0;
    if (!progress_)
        progress_ = std::make_unique<ProgressMeter>(
            input_->durationSeconds() * passes, withVideo ? plan_.video.frameRate.value() : 0.0, callbacks_.progress);
    output_->setProgressStream(withVideo ? videoOut_ : audioOut_,
                               [this, before](double seconds) { progress_->update(before + seconds); });
}

// Each decoder is opened with the stage that uses it, which also takes over its encoder.
void Transcoder::openDecoders() {
    if (audioEncoder_) {
        AVStream* in = input_->audioStream();
        audio_ = std::make_unique<AudioPipeline>(in, input_->startIn(in), input_->openAudioDecoder(),
                                                 std::move(audioEncoder_), plan_.audio, *output_, audioOut_);
    }
    if (videoEncoder_) {
        AVStream* in = input_->videoStream();
        std::vector<CodecContextPtr> decoders;
        for (int i = DecoderLanes::lanesFor(in->codecpar, plan_.video.codec); i > 0; --i)
            decoders.push_back(input_->openVideoDecoder());
        video_ = std::make_unique<VideoPipeline>(in, input_->startIn(in), std::move(decoders), plan_.video,
                                                 std::move(videoEncoder_), *output_, videoOut_, control_,
                                                 callbacks_.preview);
        video_->start();
    }
}

void Transcoder::pumpPackets() {
    AVFormatContext* format = input_->format();
    const int videoIndex = video_ ? input_->videoStream()->index : -1;
    const int audioIndex = audio_ ? input_->audioStream()->index : -1;
    PacketPtr packet = newPacket();
    while (!control_.cancelled()) {
        int err;
        {
            StageClock::Span busy(demuxClock_);
            err = av_read_frame(format, packet.get());
        }
        if (err == AVERROR_EOF) break;         // the whole file was read
        if (err == AVERROR(EAGAIN)) continue;  // a network-like source wants another try
        if (err < 0) {
            // Damage the demuxer cannot step over ends the reading; what was read is kept.
            if (!control_.cancelled()) readError_ = avErrorText(err);
            break;
        }
        if (packet->stream_index == videoIndex || packet->stream_index == audioIndex) noteRead(*packet);
        if (packet->stream_index == videoIndex) {
            PacketPtr moved = newPacket();
            av_packet_move_ref(moved.get(), packet.get());
            if (!video_->push(std::move(moved))) break;
        } else if (packet->stream_index == audioIndex) {
            StageClock::Span busy(audioClock_);
            audio_->send(packet.get());
            av_packet_unref(packet.get());
        } else {
            av_packet_unref(packet.get());
        }
    }
}

void Transcoder::noteRead(const AVPacket& packet) {
    const std::int64_t at = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    if (at == AV_NOPTS_VALUE) return;
    const AVStream* stream = input_->format()->streams[packet.stream_index];
    const double end =
        (at - input_->startIn(stream) + std::max<std::int64_t>(packet.duration, 0)) * av_q2d(stream->time_base);
    readSeconds_ = std::max(readSeconds_, end);
}

InputDamage Transcoder::damage() const {
    InputDamage d;
    d.pictures = video_ ? video_->damagedPackets() : 0;
    d.soundPackets = audio_ ? audio_->damagedPackets() : 0;
    d.silenceSeconds = audio_ ? audio_->silenceSeconds() : 0;
    d.declaredSeconds = input_ ? input_->declaredSeconds() : 0;
    d.readSeconds = readSeconds_;
    d.readError = readError_;
    d.streamsLeftOut = leftOut_;
    return d;
}

void Transcoder::drain() {
    if (control_.cancelled()) {
        if (video_) video_->join();
        return;
    }
    // Stages "drain decoders / filters / encoders": the end marker runs through the video
    // queues while the audio drains here.
    if (video_) video_->endOfInput();
    if (audio_) {
        StageClock::Span busy(audioClock_);
        AVStream* in = input_->audioStream();
        // Only a parsed sound can lose chunks on the way to its decoder; PCM's packets all arrive,
        // and its index may count in other units (bytes, blocks).
        const AVCodecID id = in->codecpar->codec_id;
        const bool pcm = id >= AV_CODEC_ID_FIRST_AUDIO && id < AV_CODEC_ID_ADPCM_IMA_QT;
        std::int64_t indexed = pcm ? AV_NOPTS_VALUE : input_->lastIndexed(in);
        const double indexedSeconds =
            indexed == AV_NOPTS_VALUE ? 0 : (indexed - input_->startIn(in)) * av_q2d(in->time_base);
        // An index that counts in other units would reach past the declared length.
        if (indexedSeconds > input_->declaredSeconds() + 0.5) indexed = AV_NOPTS_VALUE;
        audio_->finish(indexed);
        // Packets the parser swallowed were still in the file: reading did not stop before them.
        if (indexed != AV_NOPTS_VALUE) readSeconds_ = std::max(readSeconds_, indexedSeconds);
    }
    if (video_) video_->join();
}

void Transcoder::writeTrailer() {
    if (auto error = control_.error()) throw *error;
    const std::int64_t frames = (video_ ? video_->decodedFrames() : 0) + (audio_ ? audio_->decodedFrames() : 0);
    if (frames == 0)
        throw EngineError(Error_Input, "decode input: nothing in '" +
                                           std::filesystem::path(inputPath_).filename().string() +
                                           "' could be decoded" + (readError_.empty() ? "" : " (" + readError_ + ")"));
    output_->finish();
    if (pass_ == 1) return;  // the first pass's file is thrown away with its folder
    progress_->finish();
    if (callbacks_.note) {
        // Where the time went: busy seconds per stage, waits on the queues left out. Audio is
        // decoding, resampling, encoding and handing its packets to the muxer; mux is the
        // muxer's own time for both streams.
        char text[256];
        std::snprintf(text, sizeof text,
                      "stage seconds: demux %.2f, audio %.2f, video decode %.2f, scale %.2f, encode %.2f, mux %.2f",
                      demuxClock_.seconds(), audioClock_.seconds(), video_ ? video_->decodeSeconds() : 0.0,
                      video_ ? video_->scaleSeconds() : 0.0, video_ ? video_->encodeSeconds() : 0.0,
                      output_->muxSeconds());
        callbacks_.note(text);
    }
}

}  // namespace pellucor::engine
