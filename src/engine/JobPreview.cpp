#include "engine/JobPreview.h"

#include "engine/plan/JobPlanner.h"
#include "engine/files/InputFile.h"
#include "engine/JobControl.h"

namespace pellucor::engine {

std::string DescribeJob(const JobRequest& request, const std::string& source) {
    JobControl control;
    quietFfmpegUnless(request.Debug_Mode);
    const InputFile input(source, control, false, request.inputIdentity);
    const JobPlan plan = planJob(request, input.facts());
    std::string text = describe(plan);
    for (const std::string& note : plan.notes) text += "\n  note: " + note;
    if (!input.facts().undecodableAudio.empty())
        text += "\n  left out: the sound (" + input.facts().undecodableAudio + ") cannot be decoded";
    return text;
}

}  // namespace pellucor::engine
