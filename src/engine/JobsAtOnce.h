#pragma once
// How many conversions at once keep a machine's cores busy without slowing each other, from the
// video encoder each job uses. Pure; any thread.
#include "engine/JobRequest.h"

#include <vector>

namespace pellucor::engine {

// The machine's cores (std::thread::hardware_concurrency), at least 1.
int CoreCount();

// One when request's video encoder fills every core itself (x264, x265: encoderFillsEveryCore),
// else one per core: the other encoders work on one thread, and a job of them leaves the other
// cores mostly idle.
int JobsAtOnce(const JobRequest& request);

// Whether one more job may start beside the running ones, given what each of them allows
// (JobsAtOnce): fewer run than every one of them allows, and than the cores.
bool RoomForAnother(const std::vector<int>& allowsOfRunning);

}  // namespace pellucor::engine
