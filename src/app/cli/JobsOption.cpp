/*
 * Declares --jobs on a verb and reads it through VerbOptions::count, which gives
 * JobSlots::kByEncoder when it is absent and refuses anything below 1.
 */
#include "app/cli/JobsOption.h"

#include "app/cli/VerbOptions.h"
#include "conversion/JobSlots.h"

namespace pellucor::cli {

JobsOption::JobsOption(VerbOptions& options)
    : option_(options.value("jobs", "N", "how many files are converted at once",
                            "one per core, one for H.264 and H.265, whose encoders keep every core busy themselves")) {}

std::optional<int> JobsOption::read(const VerbOptions& options, std::ostream& err) const {
    return options.count(option_, conversion::JobSlots::kByEncoder, "jobs", err);
}

}  // namespace pellucor::cli
