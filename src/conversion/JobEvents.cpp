#include "conversion/JobEvents.h"

#include "engine/VideoEdit.h"

namespace pellucor::conversion {

void RouteJobEvents(engine::VideoEdit& edit, JobEvents& target, std::function<void(bool failed)> ended) {
    edit.OnStart = [&target] { target.VideoEditStart(); };
    edit.OnProgress = [&target](int percent) { target.VideoEditProgress(percent); };
    edit.OnError = [&edit, &target, ended](int code, const std::string& text) {
        edit.Input_Clear_List();
        target.VideoEditError(code, text);
        if (ended) ended(true);
    };
    edit.OnStop = [&edit, &target, ended] {
        edit.Input_Clear_List();
        target.VideoEditStop();
        if (ended) ended(false);
    };
}

}  // namespace pellucor::conversion
