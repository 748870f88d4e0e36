#pragma once
// The farm's verbs: `worker` converts jobs from the queue, `queue` shows it; and the queue options
// they share with `watch --queue`.
#include "farm/QueueAddress.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pellucor::cli {

struct QueueOptions {
    std::optional<farm::QueueAddress> address;
    std::string passwordFile;
    bool failed = false;

    // When args[i] is --queue or --password-file with a value: consumes both and returns true.
    // A bad address sets failed, says why on err and returns false.
    bool parse(const std::vector<std::string>& args, std::size_t& i, std::ostream& err);
    // The password from the file or the environment into the address; false, said on err, when
    // the file cannot be read.
    bool takePassword(std::ostream& err);
};

// A whole number of seconds, at least 1; false, said on err, for anything else.
bool ParseSeconds(const std::string& text, int& seconds, std::ostream& err);

int runWorkerVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runQueueVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pellucor::cli
