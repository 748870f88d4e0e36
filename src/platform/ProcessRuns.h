#pragma once
// Whether a process with this id runs on this machine: a lease a process here left behind when it
// was killed need not be waited out.
namespace pellucor::platform {

bool ProcessRuns(long pid);

}  // namespace pellucor::platform
