/*
 * Names this host and this process, and checks whether a process id runs.
 */
#include "platform/Processes.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace pellucor::platform {

std::string HostName() {
    char host[256] = {};
    // The buffer is zeroed and one byte is held back, so a cut-off name still ends in NUL.
    if (::gethostname(host, sizeof host - 1) != 0) return "localhost";
    return host;
}

long ThisProcessId() { return static_cast<long>(::getpid()); }

// EPERM: it runs, under another account.
bool ProcessRuns(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

}  // namespace pellucor::platform
