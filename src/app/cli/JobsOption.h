#pragma once
// The --jobs option of the verbs that convert (convert, watch, worker), declared once.
#include <QCommandLineOption>

#include <optional>
#include <ostream>

namespace pellucor::cli {

class VerbOptions;

class JobsOption {
public:
    // Declares --jobs N among a verb's options.
    explicit JobsOption(VerbOptions& options);
    // After the verb's options were parsed: N, or conversion::JobSlots::kByEncoder when it was not
    // given; nothing, with a usage error on err, for anything but a whole number from 1.
    std::optional<int> read(const VerbOptions& options, std::ostream& err) const;

private:
    const QCommandLineOption& option_;
};

}  // namespace pellucor::cli
