#include "platform/ProcessRuns.h"

#include <signal.h>

#include <cerrno>

namespace pellucor::platform {

// EPERM: it runs, under another account.
bool ProcessRuns(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

}  // namespace pellucor::platform
