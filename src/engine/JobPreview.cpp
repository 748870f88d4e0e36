/*
 * Runs the same open, sample and plan steps a job runs, on a JobControl of its own, then renders
 * the plan as text without opening any output file.
 */
#include "engine/JobPreview.h"

#include "engine/plan/JobPlanner.h"
#include "engine/files/InputFile.h"
#include "engine/JobControl.h"
#include "engine/Transcoder.h"

namespace pellucor::engine {

std::string DescribeJob(const JobRequest& request, const std::string& source, PictureSteps* picture,
                        std::vector<SoundTrack>* sound) {
    // As for a job: FFmpeg's own log (the detectors report every picture) only in Debug_Mode.
    av_log_set_level(request.Debug_Mode ? AV_LOG_INFO : AV_LOG_QUIET);
    JobControl control;
    quietFfmpegUnless(request.Debug_Mode);
    const InputFile input(source, control, false, request.inputIdentity);
    SourceFacts facts = input.facts();
    // samplesFor swallows a sampling failure and leaves samples empty, so the plan takes the
    // pictures as they are; the empty callback drops the note that would say so.
    facts.samples = samplesFor(request, facts, source, control, {});
    const JobPlan plan = planJob(request, facts);
    if (picture) *picture = plan.pictureSteps;
    if (sound) *sound = plan.sound;
    std::string text = describe(plan);
    for (const std::string& note : plan.notes) text += "\n  note: " + note;
    return text;
}

}  // namespace pellucor::engine
