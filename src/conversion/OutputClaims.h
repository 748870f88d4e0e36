#pragma once
// Which source each output of one batch run or one watching session was written for.
//
// Outputs are named after their sources, so two sources can ask for one name ("a.avi" and
// "a.av", or two "clip.avi" from different folders into one batch folder). The first keeps the
// name; a later, different source gets the first free one of "a (2).mp4", "a (3).mp4", ... so
// nothing written in this run is replaced by another file's conversion. The same source asking
// again gets the name it had, and replaces its own earlier output. A name that is the file of a
// source of the same run (under any spelling or link) is never given: "a.avi" and "a.mp4"
// converted to MP4 into their own folder must not replace "a.mp4" before it is read.
//
// Owned by the batch driver and by the hot-directory mode; main thread only.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace pellucor::conversion {

class OutputClaims {
public:
    // The destination for source: wanted, or the first free numbered variant of it.
    std::string claim(const std::string& source, const std::string& wanted);
    // The run's sources: their files are never given as an output.
    void reserveSources(const std::vector<std::string>& sources);
    // A new run or session: every name is free again.
    void clear() {
        owners_.clear();
        sources_.clear();
        sourceNames_.clear();
    }

private:
    bool isSource(const std::string& path) const;

    std::map<std::string, std::string> owners_;  // destination (lexically normal) -> the source it was given to
    std::set<std::string> sources_;              // the sources' files, resolved
    std::set<std::string> sourceNames_;          // and their file names
};

}  // namespace pellucor::conversion
