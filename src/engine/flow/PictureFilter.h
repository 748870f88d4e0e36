#pragma once
// A chain of FFmpeg's video filters (libavfilter) that decoded pictures go through: the
// deinterlacer and the crop of a job, or the detectors the sampler looks through. The graph is
// made for the first picture's size and format and made again when they change, with the chain
// for that size (none: the pictures pass as they are). Pictures come out with their times in the
// time base they went in with. One thread at a time.
#include "engine/FfmpegOwners.h"
#include "engine/plan/JobPlan.h"

#include <functional>
#include <string>
#include <vector>

struct AVFilterGraph;
struct AVFilterContext;

namespace pellucor::engine {

class PictureFilter {
public:
    // FFmpeg's filter chain text ("crop=...,bwdif=...") for pictures of a size.
    using ChainFor = std::function<std::string(int width, int height)>;

    // `filters`: the chain for pictures of any size; `timeBase`: the pictures'.
    PictureFilter(std::string filters, AVRational timeBase);
    PictureFilter(ChainFor chainFor, AVRational timeBase);
    ~PictureFilter();
    PictureFilter(const PictureFilter&) = delete;
    PictureFilter& operator=(const PictureFilter&) = delete;

    // Hands over one picture (its time in best_effort_timestamp; nullptr at the end, which lets
    // the filters give what they held) and returns the pictures ready now, each with its time in
    // best_effort_timestamp and pts. Throws EngineError naming the stage.
    std::vector<FramePtr> send(const AVFrame* picture);

    // The chain a job's plan asks for before scaling pictures of a size: crop (pictures of the
    // size the bars were found in), then bwdif one picture per frame in the source's field order;
    // "" when the plan takes such pictures as they are.
    static std::string forPlan(const VideoPlan& plan, int width, int height);

private:
    void build(const AVFrame* picture);
    std::vector<FramePtr> drain();

    ChainFor chainFor_;
    std::string filters_;  // the chain of the graph now built; "" passes pictures as they are
    bool built_ = false;
    AVRational timeBase_;
    AVFilterGraph* graph_ = nullptr;
    AVFilterContext *source_ = nullptr, *sink_ = nullptr;
    int width_ = 0, height_ = 0, format_ = -1;
};

}  // namespace pellucor::engine
