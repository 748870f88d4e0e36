/*
 * Two fixed tables: MenuStatesFor starts from all off and turns on what a mode allows, and
 * RunMenuStates sets the states for a running or idle batch.
 */
#include "app/MenuStates.h"

namespace pellucor::app {

MenuStates MenuStatesFor(int mode, bool hasRows) {
    MenuStates s;
    switch (mode) {
    case ModePage:
        s.hotDir = true;
        s.returnMode = true;
        break;
    case ModeBatch:
        s.add = s.addFolder = true;
        s.selectAll = s.remove = s.clear = hasRows;
        s.format = true;
        s.convert = hasRows;
        s.hotDir = true;
        break;
    case ModeHotDirectory:
        s.format = true;
        s.returnMode = true;
        break;
    default: break;
    }
    return s;
}

MenuStates RunMenuStates(bool running) {
    MenuStates s;
    // Adding files stays on during a run; returning to batch mode is off either way.
    s.add = s.addFolder = true;
    s.selectAll = s.remove = s.clear = !running;
    s.format = !running;
    s.convert = !running;
    s.stopConvert = running;
    s.hotDir = !running;
    s.returnMode = false;
    return s;
}

}  // namespace pellucor::app
