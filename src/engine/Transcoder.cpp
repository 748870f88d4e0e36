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
    if (!useAudio_) {
        facts.undecodableAudio.clear();
        facts.sound.clear();
    }
    facts.samples = samplesFor(request_, facts, inputPath_, control_, callbacks_.note);
    plan_ = planJob(request_, facts);
    // The planner refuses a job that would lose the picture; a sound track that cannot be decoded
    // costs that track only, which the warning says.
    for (std::size_t i = 0; i < plan_.sound.size(); ++i)
        if (plan_.sound[i].fate == SoundTrack::Fate::NotDecodable)
            leftOut_.push_back(trackName(i) + " (" + plan_.sound[i].codec + ")");
    if (callbacks_.note) {
        for (const std::string& line : plan_.notes) callbacks_.note(line);
        callbacks_.note("writing " + describe(plan_));
    }
}

std::string Transcoder::trackName(std::size_t i) const {
    return plan_.sound.size() == 1 ? "the sound" : "sound track " + std::to_string(i + 1);
}

void Transcoder::openSoundDecoders() {
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < plan_.sound.size(); ++i)
        if (plan_.sound[i].fate == SoundTrack::Fate::Kept) kept.push_back(i);
    std::optional<EngineError> failure;
    for (std::size_t i : kept) {
        SoundTrack& track = plan_.sound[i];
        AVStream* in = input_->format()->streams[track.stream];
        try {
            soundOut_.push_back(SoundOut{in, input_->openAudioDecoder(in), nullptr});
        } catch (const EngineError& e) {
            // The only track fails the job as before; one of several is left out.
            if (kept.size() == 1) throw;
            track.fate = SoundTrack::Fate::NotDecodable;
            track.becomes.clear();
            leftOut_.push_back(trackName(i) + " (" + e.what() + ")");
            failure = e;
        }
    }
    // Nothing left to write at all: the job fails as with one track.
    if (soundOut_.empty() && failure && plan_.video.codec == VideoCodec::None) throw *failure;
}

void Transcoder::openEncoders() {
    const bool withVideo = plan_.video.codec != VideoCodec::None;
    if (withVideo) input_->keepStream(input_->videoStream());
    // The first of two passes encodes the pictures alone.
    const bool withSound = plan_.audio.codec != AudioCodec::None && pass_ != 1;
    if (withSound) openSoundDecoders();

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
    // The sound tracks in the source's order, each with its language and title, the first the
    // default.
    std::size_t next = 0;
    for (const SoundTrack& track : plan_.sound) {
        if (!withSound || track.fate != SoundTrack::Fate::Kept) continue;
        SoundOut& sound = soundOut_[next];
        input_->keepStream(sound.in);
        sound.encoder = openAudioEncoder(plan_.audio, global);
        sound.out = output_->addStream(sound.encoder.get());
        if (!track.language.empty()) av_dict_set(&sound.out->metadata, "language", track.language.c_str(), 0);
        if (!track.title.empty()) av_dict_set(&sound.out->metadata, "title", track.title.c_str(), 0);
        sound.out->disposition = next == 0 ? AV_DISPOSITION_DEFAULT : 0;
        ++next;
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
    output_->setProgressStream(withVideo ? videoOut_ : soundOut_.front().out,
                               [this, before](double seconds) { progress_->update(before + seconds); });
}

// Each decoder is opened with the stage that uses it, which also takes over its encoder.
void Transcoder::openDecoders() {
    audioFor_.assign(input_->format()->nb_streams, nullptr);
    for (SoundOut& sound : soundOut_) {
        audio_.push_back(std::make_unique<AudioPipeline>(sound.in, input_->startIn(sound.in), std::move(sound.decoder),
                                                         std::move(sound.encoder), plan_.audio, *output_, sound.out));
        audioFor_[sound.in->index] = audio_.back().get();
    }
    soundOut_.clear();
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
        AudioPipeline* audio = packet->stream_index >= 0 && packet->stream_index < static_cast<int>(audioFor_.size())
                                   ? audioFor_[packet->stream_index]
                                   : nullptr;
        if (packet->stream_index == videoIndex || audio) noteRead(*packet);
        if (packet->stream_index == videoIndex) {
            PacketPtr moved = newPacket();
            av_packet_move_ref(moved.get(), packet.get());
            if (!video_->push(std::move(moved))) break;
        } else if (audio) {
            StageClock::Span busy(audioClock_);
            audio->send(packet.get());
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
    for (const auto& audio : audio_) {
        d.soundPackets += audio->damagedPackets();
        d.silenceSeconds += audio->silenceSeconds();
    }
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
    for (const auto& audio : audio_) {
        StageClock::Span busy(audioClock_);
        AVStream* in = audio->input();
        // Only a parsed sound can lose chunks on the way to its decoder; PCM's packets all arrive,
        // and its index may count in other units (bytes, blocks).
        const AVCodecID id = in->codecpar->codec_id;
        const bool pcm = id >= AV_CODEC_ID_FIRST_AUDIO && id < AV_CODEC_ID_ADPCM_IMA_QT;
        std::int64_t indexed = pcm ? AV_NOPTS_VALUE : input_->lastIndexed(in);
        const double indexedSeconds =
            indexed == AV_NOPTS_VALUE ? 0 : (indexed - input_->startIn(in)) * av_q2d(in->time_base);
        // An index that counts in other units would reach past the declared length.
        if (indexedSeconds > input_->declaredSeconds() + 0.5) indexed = AV_NOPTS_VALUE;
        audio->finish(indexed);
        // Packets the parser swallowed were still in the file: reading did not stop before them.
        if (indexed != AV_NOPTS_VALUE) readSeconds_ = std::max(readSeconds_, indexedSeconds);
    }
    if (video_) video_->join();
}

void Transcoder::writeTrailer() {
    if (auto error = control_.error()) throw *error;
    std::int64_t frames = video_ ? video_->decodedFrames() : 0;
    for (const auto& audio : audio_) frames += audio->decodedFrames();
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
