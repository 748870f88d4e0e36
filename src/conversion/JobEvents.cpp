/*
 * Installs four callbacks on edit that forward its events to target; both are captured by
 * reference, so they must outlive any event the component still delivers.
 */
#include "conversion/JobEvents.h"

#include "engine/VideoEdit.h"

namespace pellucor::conversion {

void RouteJobEvents(engine::VideoEdit& edit, JobEvents& target) {
    edit.OnStart = [&target] { target.VideoEditStart(); };
    edit.OnProgress = [&target](int percent) { target.VideoEditProgress(percent); };
    edit.OnError = [&edit, &target](int code, const std::string& text) {
        edit.Input_Clear_List();
        target.VideoEditError(code, text);
    };
    edit.OnStop = [&edit, &target] {
        edit.Input_Clear_List();
        target.VideoEditStop();
    };
}

}  // namespace pellucor::conversion
