#pragma once
// Whether a day log keeps each conversion's lines together: a Start line opens a block, its Load,
// Picture, Save to and warning lines name one file, and Finish (or an error line) closes it. A
// conversion that was stopped, or given back to the farm's queue, has no Finish: the stop record of
// the mode's end, the next Run's first line (Resume, Found) or the next Start closes its block. Lines
// outside blocks (the farm's Queued lines, a refusal, the files a stop left) may come between
// blocks but never inside one.
#include <sstream>
#include <string>

namespace pellucor::test {

namespace logblocks {

// "dir/a.avi" -> "a"; an output numbered against another file's, "dir/a (2).mpeg", is "a" too.
inline std::string stemOf(const std::string& line, const std::string& prefix) {
    std::string path = line.substr(prefix.size());
    path = path.substr(0, path.rfind(" ["));
    path = path.substr(path.rfind('/') + 1);
    path = path.substr(0, path.rfind('.'));
    const auto numbered = path.rfind(" (");
    return numbered != std::string::npos && path.back() == ')' ? path.substr(0, numbered) : path;
}

inline bool startsWith(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

}  // namespace logblocks

// "" when every block holds together; else the first line that breaks one, and why.
inline std::string BrokenBlock(const std::string& log) {
    using namespace logblocks;
    std::istringstream lines(log);
    bool open = false;
    std::string file;  // the stem the open block's Load named
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (startsWith(line, "Start: [")) {
            open = true;
            file.clear();
        } else if (startsWith(line, "Load: ")) {
            if (!open || !file.empty()) return "a Load outside its block: " + line;
            file = stemOf(line, "Load: ");
        } else if (startsWith(line, "Save to: ")) {
            if (!open || stemOf(line, "Save to: ") != file) return "a Save to outside the block of its file: " + line;
        } else if (startsWith(line, "[Warning]: ") || startsWith(line, "Picture: ")) {
            if (!open || line.find("/" + file + ".") == std::string::npos)
                return "a warning or Picture line outside its block: " + line;
        } else if (startsWith(line, "Finish: [") || startsWith(line, "[Error message]: ") ||
                   startsWith(line, "Stop: [") || startsWith(line, "Resume: [") || startsWith(line, "Found: ")) {
            // A stop, and the start of the next Run, end whatever a stopped job left open.
            if (startsWith(line, "Finish: [") && !open) return "a Finish without its Start: " + line;
            open = false;
        } else if (open) {
            return "a line of nobody's inside the block of '" + file + "': " + line;
        }
    }
    return "";
}

}  // namespace pellucor::test
