#include "farm/ProcessName.h"

#include "platform/Processes.h"

namespace pellucor::farm {

std::string WorkerName() { return platform::HostName() + "-" + std::to_string(platform::ThisProcessId()); }

}  // namespace pellucor::farm
