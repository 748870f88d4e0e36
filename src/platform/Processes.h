#pragma once
// This machine and its processes, as the farm names them: a worker is "host-1234", and a lease a
// process here left behind when it was killed need not be waited out.
#include <string>

namespace pellucor::platform {

std::string HostName();  // "localhost" when the system will not say
long ThisProcessId();
// Whether a process with this id runs on this machine.
bool ProcessRuns(long pid);

}  // namespace pellucor::platform
