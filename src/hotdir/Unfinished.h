#pragma once
// What a stop leaves for the next Run. A mode that is stopped with files it accepted and has not
// converted (running, or waiting for a slot) names each in a stop record of the day log; the next
// Run, of the window or of `pellucor-cli watch`, reads the newest day log and converts those
// files first, and says so in a Resume line, which also ends the stop record's claim on them.
// Any thread; reads and writes nothing itself but the log it is asked to read.
#include <string>
#include <vector>

namespace pellucor::hotdir {

// "Stop: [<time>] 2 files not finished; the next Run converts them first", then
// "Not finished: <path>" for each (paths as text::VisibleText shows them).
std::vector<std::string> StopRecord(const std::vector<std::string>& unfinished, const std::string& time);

// "Resume: [<time>] 2 files the last stop left unfinished are converted first".
std::string ResumeLine(std::size_t count, const std::string& time);

// "Found: 3 files in <folder> without an output are converted".
std::string FoundLine(std::size_t count, const std::string& folder);

// The files the newest day log in logDir names as not finished in its last stop record, unless
// a Resume line came after it. Empty when there is no such record or no log.
std::vector<std::string> LastUnfinished(const std::string& logDir);

}  // namespace pellucor::hotdir
