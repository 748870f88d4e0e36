#include "farm/ProcessName.h"

#include <unistd.h>

namespace pellucor::farm {

std::string HostName() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) return "localhost";
    return host;
}

std::string WorkerName() { return HostName() + "-" + std::to_string(::getpid()); }

}  // namespace pellucor::farm
