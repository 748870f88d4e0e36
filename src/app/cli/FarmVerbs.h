#pragma once
// The farm's verbs: `worker` converts jobs from the queue, `queue` shows it; and the queue options
// they share with `watch --queue`.
#include "farm/QueueAddress.h"

#include <QCommandLineOption>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pellucor::cli {

class VerbOptions;

struct QueueOptions {
    // Declares --queue and --password-file among a verb's options.
    explicit QueueOptions(VerbOptions& options);
    // After the verb's options were parsed: reads the two; false, with a usage error on err, for
    // an address that is not one. The address stays empty when --queue was not given.
    bool read(const VerbOptions& options, std::ostream& err);
    // The password from the file or the environment into the address; false, said on err, when
    // the file cannot be read.
    bool takePassword(std::ostream& err);

    std::optional<farm::QueueAddress> address;
    std::string passwordFile;

private:
    const QCommandLineOption& queueOption_;
    const QCommandLineOption& passwordFileOption_;
};

int runWorkerVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runQueueVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pellucor::cli
