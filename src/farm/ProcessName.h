#pragma once
// How the farm's processes name themselves in the queue.
#include <string>

namespace pellucor::farm {

// This machine's name and the process id: "host-1234".
std::string WorkerName();

}  // namespace pellucor::farm
