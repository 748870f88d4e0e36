#pragma once
// The source of a job: its demuxer, the video and audio streams worth converting, their
// decoders, and the facts the planner needs. Lives on the job thread; the decoders it opens
// are handed over to the stages that use them.
#include "engine/FfmpegOwners.h"
#include "engine/JobControl.h"
#include "engine/plan/JobPlan.h"
#include "platform/ContainedFile.h"

#include <optional>
#include <string>

namespace pellucor::engine {

class InputFile {
public:
    // Opens and probes the file; throws EngineError(Error_Input) with a clear reason. With an
    // identity, only that very file is read (platform::openChecked).
    InputFile(const std::string& path, JobControl& control, bool debug,
              const std::optional<platform::FileIdentity>& identity = std::nullopt);

    AVFormatContext* format() const { return format_.get(); }
    AVStream* videoStream() const { return videoIndex_ < 0 ? nullptr : format_->streams[videoIndex_]; }
    // The first sound track that can be decoded; facts().sound lists them all.
    AVStream* audioStream() const { return audioIndex_ < 0 ? nullptr : format_->streams[audioIndex_]; }
    const SourceFacts& facts() const { return facts_; }

    // Length in seconds, 0 when the file does not say.
    double durationSeconds() const;
    // The length the file's header declares, 0 when it does not. For a cut AVI this is more than
    // durationSeconds(), which FFmpeg takes from the pictures and sound actually there.
    double declaredSeconds() const;
    // Where the container's index puts the last packet of the stream that lies wholly inside the
    // file, in the stream's time base; AV_NOPTS_VALUE without an index. Packets the parser swallowed
    // (damaged sound it found no frames in) are still in the index. Some demuxers count sound in
    // bytes there: the caller checks the answer against the length the file declares.
    std::int64_t lastIndexed(const AVStream* stream) const;
    // Where the source's time starts, in a stream's time base: both outputs count from here,
    // so audio and video stay together even when one of them starts late.
    std::int64_t startIn(const AVStream* stream) const;

    // Opened decoders; call each at most once. Frame threading is left to FFmpeg's choice.
    CodecContextPtr openVideoDecoder();
    CodecContextPtr openAudioDecoder(AVStream* stream);

    // The demuxer drops the packets of every stream early, but of those kept.
    void keepStream(AVStream* stream);

private:
    CodecContextPtr openDecoder(AVStream* stream, const char* what);

    std::string path_;
    InputPtr format_;
    int videoIndex_ = -1, audioIndex_ = -1;
    SourceFacts facts_;
};

}  // namespace pellucor::engine
