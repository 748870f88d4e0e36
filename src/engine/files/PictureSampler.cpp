#include "engine/files/PictureSampler.h"

#include "engine/EngineError.h"
#include "engine/files/InputFile.h"
#include "engine/flow/PictureFilter.h"

#include <cstdlib>

namespace pellucor::engine {
namespace {

constexpr int kStretches = 8;
constexpr int kPerStretch = 12;  // enough for idet's judgement over several pictures to settle
// idet judges each picture against its neighbours, also over several pictures; cropdetect keeps
// the union of what was not black in every picture it saw (reset=0).
constexpr const char* kDetectors = "idet,cropdetect=round=2:reset=0";

int metadataInt(const AVFrame* f, const char* key, bool& found) {
    const AVDictionaryEntry* e = av_dict_get(f->metadata, key, nullptr, 0);
    if (!e) {
        found = false;
        return 0;
    }
    return std::atoi(e->value);
}

class Sampler {
public:
    Sampler(InputFile& input, JobControl& control)
        : input_(input), control_(control), stream_(input.videoStream()), decoder_(input.openVideoDecoder()) {}

    PictureSamples run() {
        const double seconds = input_.durationSeconds();
        const AVRational rate = av_guess_frame_rate(input_.format(), stream_, nullptr);
        const double fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
        if (seconds * fps >= 2.0 * kStretches * kPerStretch) {
            for (int k = 0; k < kStretches && !control_.cancelled(); ++k) {
                const double at = seconds * (k + 0.5) / kStretches;
                const std::int64_t ts =
                    input_.startIn(stream_) + static_cast<std::int64_t>(at / av_q2d(stream_->time_base));
                if (av_seek_frame(input_.format(), stream_->index, ts, AVSEEK_FLAG_BACKWARD) < 0) break;
                avcodec_flush_buffers(decoder_.get());
                ended_ = false;
                if (!stretch()) break;
            }
        }
        // A short file, or one that cannot seek: stretches from its start.
        if (samples_.samples == 0) {
            av_seek_frame(input_.format(), stream_->index, input_.startIn(stream_), AVSEEK_FLAG_BACKWARD);
            avcodec_flush_buffers(decoder_.get());
            ended_ = false;
            for (int k = 0; k < kStretches && !control_.cancelled() && stretch(); ++k) {}
        }
        return samples_;
    }

private:
    // The next decoded picture, or nullptr at the end of the file.
    FramePtr next() {
        FramePtr frame = newFrame();
        PacketPtr packet = newPacket();
        for (;;) {
            const int got = avcodec_receive_frame(decoder_.get(), frame.get());
            if (got == 0) return frame;
            if (got == AVERROR_EOF) return nullptr;  // the decoder gave everything
            if (got != AVERROR(EAGAIN)) check(got, "sample pictures", Error_Input);
            if (ended_ || control_.cancelled()) return nullptr;
            // EAGAIN: the decoder wants another packet.
            const int read = av_read_frame(input_.format(), packet.get());
            if (read < 0) {
                ended_ = true;
                avcodec_send_packet(decoder_.get(), nullptr);  // let it give what it holds
                continue;
            }
            if (packet->stream_index == stream_->index) {
                // A damaged picture is refused and skipped: the others still tell.
                (void)avcodec_send_packet(decoder_.get(), packet.get());
            }
            av_packet_unref(packet.get());
        }
    }

    // One stretch through fresh detectors; false when the file had no picture left for it.
    bool stretch() {
        PictureFilter detectors(kDetectors, stream_->time_base);
        FramePtr last;
        int taken = 0;
        // Bars are found in pictures of the size the file gives: a part of another size (a file
        // joined from two) tells nothing about them.
        bool otherSize = false;
        auto keep = [&](std::vector<FramePtr> out) {
            for (FramePtr& f : out) last = std::move(f);
        };
        while (taken < kPerStretch && !control_.cancelled()) {
            FramePtr frame = next();
            if (!frame) break;
            ++taken;
            ++samples_.pictures;
            otherSize |= frame->width != stream_->codecpar->width || frame->height != stream_->codecpar->height;
            if (frame->interlaced_frame) {
                ++samples_.flaggedInterlaced;
                if (frame->top_field_first) ++samples_.flaggedTopFirst;
            }
            keep(detectors.send(frame.get()));
        }
        if (taken == 0) return false;
        keep(detectors.send(nullptr));
        if (!last) return false;
        ++samples_.samples;
        bool found = true;
        const int tff = metadataInt(last.get(), "lavfi.idet.multiple.tff", found);
        const int bff = metadataInt(last.get(), "lavfi.idet.multiple.bff", found);
        const int progressive = metadataInt(last.get(), "lavfi.idet.multiple.progressive", found);
        const int undetermined = metadataInt(last.get(), "lavfi.idet.multiple.undetermined", found);
        if (found) {
            samples_.topFirst += tff;
            samples_.bottomFirst += bff;
            samples_.progressive += progressive;
            samples_.undetermined += undetermined;
        }
        found = true;
        const int x1 = metadataInt(last.get(), "lavfi.cropdetect.x1", found);
        const int x2 = metadataInt(last.get(), "lavfi.cropdetect.x2", found);
        const int y1 = metadataInt(last.get(), "lavfi.cropdetect.y1", found);
        const int y2 = metadataInt(last.get(), "lavfi.cropdetect.y2", found);
        if (found && !otherSize) {
            // Black throughout leaves the detector's start values, an empty rectangle.
            samples_.areas.push_back(x2 >= x1 && y2 >= y1 ? PictureRect{x1, y1, x2 - x1 + 1, y2 - y1 + 1}
                                                          : PictureRect{});
        }
        return taken == kPerStretch;
    }

    InputFile& input_;
    JobControl& control_;
    AVStream* stream_;
    CodecContextPtr decoder_;
    bool ended_ = false;
    PictureSamples samples_;
};

}  // namespace

PictureSamples samplePictures(const std::string& path, const std::optional<platform::FileIdentity>& identity,
                              JobControl& control) {
    InputFile input(path, control, false, identity);
    if (!input.videoStream()) return {};
    input.keepStream(input.videoStream());
    return Sampler(input, control).run();
}

}  // namespace pellucor::engine
