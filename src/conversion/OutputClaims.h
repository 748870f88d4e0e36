#pragma once
// Which source each output of one batch run or one watching session was written for.
//
// Outputs are named after their sources, so two sources can ask for one name ("a.avi" and
// "a.av", or two "clip.avi" from different folders into one batch folder). The first keeps the
// name; a later, different source gets the first free one of "a (2).mp4", "a (3).mp4", ... so
// nothing written in this run is replaced by another file's conversion. The same source asking
// again gets the name it had, and replaces its own earlier output.
//
// Owned by the batch driver and by the hot-directory mode; main thread only.
#include <map>
#include <string>

namespace pellucor::conversion {

class OutputClaims {
public:
    // The destination for source: wanted, or the first free numbered variant of it.
    std::string claim(const std::string& source, const std::string& wanted);
    // A new run or session: every name is free again.
    void clear() { owners_.clear(); }

private:
    std::map<std::string, std::string> owners_;  // destination -> the source it was given to
};

}  // namespace pellucor::conversion
