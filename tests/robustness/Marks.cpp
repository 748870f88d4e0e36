/*
 * Runs ffmpeg or ffprobe on a converted file through commandOutput and reads timings out of the
 * tool's text, all through one scanner, numbersAfter. Each function starts its own tool run and
 * keeps no state. The path is put in single quotes behind a "file:" prefix, so ffmpeg opens it
 * with its file protocol.
 */
#include "Marks.h"

#include "Probe.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace pellucor::test {

namespace fs = std::filesystem;

namespace {

// Every number that follows `key` in text, in order.
std::vector<double> numbersAfter(const std::string& text, const std::string& key) {
    std::vector<double> out;
    // Each search restarts one character past the last hit, and atof reads the digits right after
    // the key, so "pts_time:1.5 x" gives 1.5; no digits give 0.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
        out.push_back(std::atof(text.c_str() + at + key.size()));
    return out;
}

}  // namespace

// When the first white picture is shown.
std::optional<double> flashTime(const fs::path& file) {
    // The metadata filter prints one pts_time line and one YAVG line per frame to stdout, and
    // stderr is dropped so that log text is not scanned.
    const std::string out =
        commandOutput("ffmpeg -nostdin -v error -i 'file:" + file.string() +
                      "' -an -vf 'signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=-' -f null - "
                      "2>/dev/null");
    const std::vector<double> times = numbersAfter(out, "pts_time:");
    const std::vector<double> levels = numbersAfter(out, "YAVG=");
    // The two lists are paired by position and cut to the shorter one.
    for (std::size_t i = 0; i < std::min(times.size(), levels.size()); ++i)
        if (levels[i] > 180) return times[i];
    return std::nullopt;
}

// When the first sound after the silence starts.
std::optional<double> beepTime(const fs::path& file) {
    // silencedetect logs to stderr, hence 2>&1. It counts audio under -30 dB for at least 0.05 s
    // as silence.
    const std::string out = commandOutput("ffmpeg -nostdin -i 'file:" + file.string() +
                                          "' -vn -af silencedetect=noise=-30dB:d=0.05 -f null - 2>&1");
    const std::vector<double> ends = numbersAfter(out, "silence_end: ");
    if (ends.empty()) return std::nullopt;
    // This is the end of the first silent stretch, even when the sound starts before that stretch.
    return ends.front();
}

double silentSeconds(const fs::path& file) {
    const std::string out = commandOutput("ffmpeg -nostdin -i 'file:" + file.string() +
                                          "' -vn -af silencedetect=noise=-30dB:d=0.05 -f null - 2>&1");
    double total = 0;
    // Adds up every silent stretch that ffmpeg reports.
    for (const double d : numbersAfter(out, "silence_duration: ")) total += d;
    return total;
}

// Where each kind of track ends: the latest packet end (pts + duration), in seconds.
std::map<std::string, double> trackEnds(const fs::path& file) {
    // The CSV rows read "stream,index,codec_type" and
    // "packet,stream_index,pts_time,duration_time".
    const std::string out =
        commandOutput("ffprobe -v error -show_entries stream=index,codec_type:packet=stream_index,pts_time,"
                      "duration_time -of csv 'file:" +
                      file.string() + "'");
    std::map<int, std::string> kinds;
    std::map<int, double> byStream;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string v; std::getline(fields, v, ',');) f.push_back(v);
        if (f.size() >= 3 && f[0] == "stream") kinds[std::atoi(f[1].c_str())] = f[2];
        // Packets without a pts are skipped, and a missing duration counts as 0. For example, pts
        // 9.96 with duration 0.04 ends at 10.0.
        if (f.size() >= 4 && f[0] == "packet" && f[2] != "N/A") {
            double& end = byStream[std::atoi(f[1].c_str())];
            end = std::max(end, std::atof(f[2].c_str()) + (f[3] == "N/A" ? 0.0 : std::atof(f[3].c_str())));
        }
    }
    std::map<std::string, double> ends;
    // Kinds are looked up only after all lines are read, so row order does not matter. Two audio
    // streams keep the later end. A stream with no stream row lands under an empty kind.
    for (const auto& [index, end] : byStream) ends[kinds[index]] = std::max(ends[kinds[index]], end);
    return ends;
}

}  // namespace pellucor::test
