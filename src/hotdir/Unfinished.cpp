/*
 * Builds the stop, resume and found log lines, and reads back the paths named by the last stop
 * record of the newest day log. The writer and the reader share one set of prefixes. A stop record
 * is its header followed by consecutive "Not finished" lines. Any later Resume line empties the
 * list again.
 */
#include "hotdir/Unfinished.h"

#include "text/VisibleText.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace pellucor::hotdir {

namespace {

// The reader matches on these same prefixes, so changing one changes what LastUnfinished
// recognises.
constexpr std::string_view kStop = "Stop: [", kNotFinished = "Not finished: ", kResume = "Resume: [";

bool startsWith(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

// "yy-mm-dd.log", as LogFilePath names a day's log.
bool isDayLog(const std::string& name) {
    // Each '0' must be a digit and every other byte must match exactly: "12-34-56.log" passes,
    // while "1-234-56.log" fails at its second byte.
    static constexpr std::string_view pattern = "00-00-00.log";
    if (name.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (pattern[i] == '0' ? !std::isdigit(static_cast<unsigned char>(name[i])) : name[i] != pattern[i])
            return false;
    return true;
}

// Only a count of exactly 1 is singular: "0 files", "1 file", "2 files".
std::string files(std::size_t count) { return std::to_string(count) + (count == 1 ? " file" : " files"); }

}  // namespace

std::vector<std::string> StopRecord(const std::vector<std::string>& unfinished, const std::string& time) {
    std::vector<std::string> lines{std::string(kStop) + time + "] " + files(unfinished.size()) +
                                   " not finished; the next Run converts them first"};
    // Each path goes through VisibleText so that it stays on one line; the reader turns it back
    // with FromVisibleText.
    for (const std::string& path : unfinished) lines.push_back(std::string(kNotFinished) + text::VisibleText(path));
    return lines;
}

std::string ResumeLine(std::size_t count, const std::string& time) {
    return std::string(kResume) + time + "] " + files(count) + " the last stop left unfinished " +
           (count == 1 ? "is" : "are") + " converted first";
}

std::string FoundLine(std::size_t count, const std::string& folder) {
    return "Found: " + files(count) + " in " + text::VisibleText(folder) + " without an output " +
           (count == 1 ? "is" : "are") + " converted";
}

std::vector<std::string> LastUnfinished(const std::string& logDir) {
    // Day logs are named yy-mm-dd.log, so the newest sorts last.
    std::string newest;
    std::error_code ec;
    // The error_code form means a missing or unreadable logDir only ends the scan; newest stays
    // empty and the result is empty.
    for (std::filesystem::directory_iterator it(logDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The fields are fixed-width two-digit numbers, so the greatest name by plain string
        // comparison is the newest log.
        if (isDayLog(name) && name > newest) newest = name;
    }
    if (newest.empty()) return {};
    // If the file cannot be opened, the first getline fails and the empty list is returned.
    std::ifstream log(std::filesystem::path(logDir) / newest, std::ios::binary);
    std::vector<std::string> unfinished;
    bool inRecord = false;
    for (std::string line; std::getline(log, line);) {
        // Dropping a trailing CR lets lines written with CRLF endings match the prefixes.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Each Stop or Resume line starts over. A Stop begins collecting; a Resume leaves the list
        // empty, so an older claim is cancelled.
        if (startsWith(line, kStop) || startsWith(line, kResume)) {
            unfinished.clear();
            inRecord = startsWith(line, kStop);
        } else if (inRecord && startsWith(line, kNotFinished)) {
            unfinished.push_back(text::FromVisibleText(std::string_view(line).substr(kNotFinished.size())));
        } else {
            // Any other line ends the record: later "Not finished" lines are ignored, but the
            // paths collected so far stay. For Stop, a, b, then another line, the result is [a,
            // b].
            inRecord = false;
        }
    }
    return unfinished;
}

}  // namespace pellucor::hotdir
