/*
 * Runs decoded pictures through a libavfilter graph made from the first picture's size and format.
 * send passes each picture to the graph's buffer source and then calls drain to collect what the
 * buffersink has ready. When a picture's size or format changes, send flushes the old graph and
 * calls build for the new one. A size whose chain is empty gets no graph at all: its pictures are
 * cloned and returned as they are. The filters may count time differently, so drain rescales every
 * output time back to the time base given at construction.
 */
#include "engine/flow/PictureFilter.h"

#include "engine/EngineError.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace pellucor::engine {

// The fixed chain is wrapped in a ChainFor that ignores the size, so both constructors share one
// path.
PictureFilter::PictureFilter(std::string filters, AVRational timeBase)
    : PictureFilter([filters = std::move(filters)](int, int) { return filters; }, timeBase) {}

PictureFilter::PictureFilter(ChainFor chainFor, AVRational timeBase)
    : chainFor_(std::move(chainFor)), timeBase_(timeBase) {}

// Freeing the graph also frees the source and sink filters made inside it; graph_ is null when no
// chain was ever built.
PictureFilter::~PictureFilter() { avfilter_graph_free(&graph_); }

std::string PictureFilter::forPlan(const VideoPlan& plan, int width, int height) {
    std::string chain;
    // Crop applies only to pictures of exactly the size the bars were found in; pictures of any
    // other size reach the scaler uncropped.
    if (plan.crop.width > 0 && width == plan.cropFrom.width && height == plan.cropFrom.height)
        chain = "crop=w=" + std::to_string(plan.crop.width) + ":h=" + std::to_string(plan.crop.height) +
                ":x=" + std::to_string(plan.crop.x) + ":y=" + std::to_string(plan.crop.y) + ":exact=1";
    if (plan.deinterlace) {
        // The order is told, not guessed from the pictures' flags: many AVI codecs flag nothing,
        // and bwdif takes unflagged pictures for bottom field first.
        chain += std::string(chain.empty() ? "" : ",") +
                 "bwdif=mode=send_frame:parity=" + (plan.sourceFields == FieldOrder::BottomFirst ? "bff" : "tff") +
                 ":deint=all";
    }
    return chain;
}

void PictureFilter::build(const AVFrame* in) {
    // The old graph and its filter pointers go first, so an empty chain leaves nothing stale for
    // send or drain to use.
    avfilter_graph_free(&graph_);
    source_ = sink_ = nullptr;
    // built_ records that width_, height_ and format_ are handled even when no graph is made, so
    // passthrough pictures of the same size do not rebuild on every call.
    built_ = true;
    width_ = in->width;
    height_ = in->height;
    format_ = in->format;
    filters_ = chainFor_(in->width, in->height);
    if (filters_.empty()) return;  // pictures of this size pass as they are
    graph_ = avfilter_graph_alloc();
    if (!graph_) throw EngineError(Error_Internal, "set up picture filters: out of memory");
    graph_->nb_threads = 1;  // the stage runs beside the decoder and the encoder, which use the cores
    // A picture with no sample aspect is described as square, since the buffer source needs one.
    const AVRational sar = in->sample_aspect_ratio.num > 0 ? in->sample_aspect_ratio : AVRational{1, 1};
    // The buffer source is told the picture's size, its pixel format as a number, the construction
    // time base and the aspect.
    const std::string args = "video_size=" + std::to_string(in->width) + "x" + std::to_string(in->height) +
                             ":pix_fmt=" + std::to_string(in->format) + ":time_base=" + std::to_string(timeBase_.num) +
                             "/" + std::to_string(timeBase_.den) + ":pixel_aspect=" + std::to_string(sar.num) + "/" +
                             std::to_string(sar.den);
    const std::string stage = "set up picture filters '" + filters_ + "'";
    check(avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", args.c_str(), nullptr, graph_),
          stage, Error_Convert);
    check(avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_),
          stage, Error_Convert);
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (!outputs || !inputs) {
        avfilter_inout_free(&outputs);
        avfilter_inout_free(&inputs);
        throw EngineError(Error_Internal, stage + ": out of memory");
    }
    // The chain's open input is linked to the buffer source under "in" and its open output to the
    // sink under "out".
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source_;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    const int err = avfilter_graph_parse_ptr(graph_, filters_.c_str(), &inputs, &outputs, nullptr);
    // Both lists are freed before err is checked, so a parse failure does not leak them.
    avfilter_inout_free(&outputs);
    avfilter_inout_free(&inputs);
    check(err, stage, Error_Convert);
    check(avfilter_graph_config(graph_, nullptr), stage, Error_Convert);
}

std::vector<FramePtr> PictureFilter::send(const AVFrame* in) {
    // The end of the stream: with no graph nothing is held; otherwise the source is told EOF and
    // drain returns every picture the filters still hold.
    if (!in) {
        if (!graph_) return {};
        check(av_buffersrc_add_frame_flags(source_, nullptr, 0), "filter pictures", Error_Convert);
        return drain();
    }
    std::vector<FramePtr> ready;
    if (!built_ || in->width != width_ || in->height != height_ || in->format != format_) {
        // A new size or format: what the old graph still holds goes out first.
        if (graph_) ready = send(nullptr);
        build(in);
    }
    FramePtr copy(av_frame_clone(in));
    if (!copy) throw EngineError(Error_Internal, "filter pictures: out of memory");
    // The filters and the passthrough path read pts, so the decoder's best-effort time is copied
    // into it.
    copy->pts = in->best_effort_timestamp;  // in timeBase_
    if (!graph_) {
        ready.push_back(std::move(copy));
        return ready;
    }
    // With KEEP_REF the source takes its own reference, and copy is released here when it goes out
    // of scope.
    check(av_buffersrc_add_frame_flags(source_, copy.get(), AV_BUFFERSRC_FLAG_KEEP_REF), "filter pictures",
          Error_Convert);
    for (FramePtr& f : drain()) ready.push_back(std::move(f));
    return ready;
}

std::vector<FramePtr> PictureFilter::drain() {
    std::vector<FramePtr> ready;
    const AVRational sinkBase = av_buffersink_get_time_base(sink_);
    for (;;) {
        FramePtr out = newFrame();
        const int err = av_buffersink_get_frame(sink_, out.get());
        // EAGAIN means the graph wants more pictures; EOF comes only after the end-of-stream
        // flush.
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) break;  // wants more pictures / gave all
        check(err, "filter pictures", Error_Convert);
        // bwdif counts in half ticks; back to the pictures' own time base.
        if (out->pts != AV_NOPTS_VALUE) out->pts = av_rescale_q(out->pts, sinkBase, timeBase_);
        // Callers may read either field, so both carry the rescaled time.
        out->best_effort_timestamp = out->pts;
        ready.push_back(std::move(out));
    }
    return ready;
}

}  // namespace pellucor::engine
