#pragma once
// The farm's verbs: `worker` converts jobs from the queue, `queue` shows it.
#include <ostream>
#include <string>
#include <vector>

namespace pellucor::cli {

int runWorkerVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runQueueVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pellucor::cli
