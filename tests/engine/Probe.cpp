/*
 * Runs the ffmpeg and ffprobe command-line tools through a shell pipe and turns their text output
 * into values the engine tests compare: stream fields, picture timestamps, packet times and sizes,
 * counts of distinct pictures, the pictured area, field-order counts, PSNR and a tone's length and
 * pitch. Each helper single-quotes the path with quoted, captures the tool's output with
 * commandOutput and parses it line by line. When a tool fails or prints nothing expected, the
 * helpers return empty or default-constructed results; only madeByFfmpeg throws.
 */
#include "Probe.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace pellucor::test {
namespace {

// Wraps the path in single quotes for the shell, turning each embedded quote into '\'' (close,
// escaped quote, reopen), so a'b becomes 'a'\''b'.
std::string quoted(const std::string& path) {
    std::string out = "'";
    for (char c : path) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// The luma plane of one raw 4:2:0 picture; limited range, so both kinds of source compare.
std::vector<unsigned char> lumaOf(const std::string& raw, int width, int height) {
    const std::size_t luma = static_cast<std::size_t>(width) * height;
    // A 4:2:0 picture is the luma plane plus two quarter-size chroma planes, 1.5 bytes per pixel:
    // 160x120 gives 19200 luma bytes in 28800. Output of any other length, from a failed decode or
    // a different size, yields an empty plane.
    if (raw.size() != luma * 3 / 2) return {};
    return std::vector<unsigned char>(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(luma));
}

}  // namespace

// Reads the child's standard output to its end in 4096-byte chunks; pclose's exit status is not
// kept, so callers can tell failure only from empty or unparsable output.
std::string commandOutput(const std::string& command) {
    std::string output;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        ::pclose(pipe);
    }
    return output;
}

std::string madeByFfmpeg(const std::filesystem::path& file, const std::string& arguments) {
    commandOutput("ffmpeg -nostdin -v error -y " + arguments + " " + quoted(file.string()) + " 2>&1");
    // Success is judged only by the file existing afterwards; the tool's messages, merged into the
    // pipe, are discarded.
    if (!std::filesystem::exists(file)) throw std::runtime_error("the ffmpeg tool did not make " + file.string());
    return file.string();
}

// atoi gives 0 for a value that is not a number, such as "N/A", so such fields compare as 0.
int ProbedStream::integer(const std::string& key) const { return std::atoi(get(key).c_str()); }

const ProbedStream* Probed::first(const std::string& codecType) const {
    // Streams are kept in ffprobe's order; the returned pointer lives as long as this Probed.
    for (const auto& s : streams)
        if (s.get("codec_type") == codecType) return &s;
    return nullptr;
}

Probed probe(const std::string& path) {
    // compact output: one line per section, "stream|key=value|key=value".
    const std::string out = commandOutput(
        "ffprobe -v error -show_entries "
        "stream=codec_type,codec_name,width,height,r_frame_rate,avg_frame_rate,sample_rate,channels,"
        "sample_aspect_ratio,display_aspect_ratio,field_order,profile,level,has_b_frames,pix_fmt,codec_tag_string:"
        "stream_tags=language,title:stream_disposition=default:"
        "format=format_name,"
        "duration "
        "-of compact " +
        quoted(path) + " 2>/dev/null");
    Probed result;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::map<std::string, std::string> fields;
        std::istringstream parts(line);
        std::string section, part;
        // The first field of a compact line names its section; later parts without '=' are
        // skipped.
        std::getline(parts, section, '|');
        while (std::getline(parts, part, '|')) {
            const auto eq = part.find('=');
            if (eq != std::string::npos) fields[part.substr(0, eq)] = part.substr(eq + 1);
        }
        if (section == "stream") {
            result.streams.push_back(ProbedStream{fields});
        } else if (section == "format") {
            // Only a format line marks the file readable, so empty output from an unreadable file
            // leaves readable false.
            result.readable = true;
            result.formatName = fields["format_name"];
            result.duration = std::atof(fields["duration"].c_str());
        }
    }
    return result;
}

std::vector<double> pictureTimes(const std::string& path) {
    const std::string out = commandOutput("ffprobe -v error -select_streams v:0 -show_entries "
                                          "frame=best_effort_timestamp_time -of csv=p=0 " +
                                          quoted(path) + " 2>/dev/null");
    std::vector<double> times;
    std::istringstream lines(out);
    std::string line;
    // One line per decoded picture, in seconds; atof turns "N/A" into 0.
    while (std::getline(lines, line))
        if (!line.empty()) times.push_back(std::atof(line.c_str()));
    return times;
}

std::vector<Packet> videoPackets(const std::string& path) {
    const std::string out = commandOutput("ffprobe -v error -select_streams v:0 -show_entries packet=dts_time,size "
                                          "-of csv=p=0 " +
                                          quoted(path) + " 2>/dev/null");
    std::vector<Packet> packets;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t comma = line.find(',');
        // Each line is "dts_time,size"; lines without a comma carry no packet.
        if (comma == std::string::npos) continue;
        packets.push_back({std::atof(line.substr(0, comma).c_str()), std::atoll(line.substr(comma + 1).c_str())});
    }
    return packets;
}

int distinctPictures(const std::string& path) {
    // Every picture the filter lets through is one line of the frame checksums; "#" lines are
    // the header.
    const std::string out = commandOutput("ffmpeg -v error -i " + quoted(path) +
                                          " -an -vf mpdecimate -fps_mode passthrough -f framecrc - 2>/dev/null");
    int count = 0;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) count += !line.empty() && line[0] != '#';
    return count;
}

Rect picturedArea(const std::string& path) {
    // cropdetect reports on standard error, for every picture, the area found so far; the last
    // report covers them all.
    const std::string out =
        commandOutput("ffmpeg -v info -nostats -i " + quoted(path) + " -an -vf cropdetect=round=2 -f null - 2>&1");
    Rect area;
    // The last "crop=W:H:X:Y" is taken; without one the Rect keeps its defaults.
    const auto at = out.rfind("crop=");
    if (at != std::string::npos)
        std::sscanf(out.c_str() + at, "crop=%d:%d:%d:%d", &area.width, &area.height, &area.x, &area.y);
    return area;
}

// -ss before -i seeks the input; width and height must match the decoded picture exactly, or
// lumaOf returns an empty plane.
std::vector<unsigned char> greyFrame(const std::string& path, double seconds, int width, int height) {
    const std::string out = commandOutput("ffmpeg -v error -ss " + std::to_string(seconds) + " -i " + quoted(path) +
                                          " -frames:v 1 -f rawvideo -pix_fmt yuv420p - 2>/dev/null");
    return lumaOf(out, width, height);
}

// Scales to the requested size first, so a source of any size gives a plane of width times height.
std::vector<unsigned char> greyFrameScaled(const std::string& path, double seconds, int width, int height) {
    const std::string out = commandOutput("ffmpeg -v error -ss " + std::to_string(seconds) + " -i " + quoted(path) +
                                          " -frames:v 1 -vf scale=" + std::to_string(width) + ":" +
                                          std::to_string(height) + " -f rawvideo -pix_fmt yuv420p - 2>/dev/null");
    return lumaOf(out, width, height);
}

FieldCounts fieldCounts(const std::string& path) {
    const std::string out =
        commandOutput("ffmpeg -v info -nostats -i " + quoted(path) + " -an -vf idet -f null - 2>&1");
    FieldCounts counts;
    // The last multi-frame report is used, as it totals the whole stream.
    const auto at = out.rfind("Multi frame detection:");
    if (at != std::string::npos)
        std::sscanf(out.c_str() + at, "Multi frame detection: TFF: %d BFF: %d Progressive: %d Undetermined: %d",
                    &counts.topFirst, &counts.bottomFirst, &counts.progressive, &counts.undetermined);
    return counts;
}

double psnr(const std::string& path, const std::string& reference) {
    // Both from their own first picture, so a stream that starts late is compared picture by picture.
    const std::string out =
        commandOutput("ffmpeg -v info -nostats -i " + quoted(path) + " -i " + quoted(reference) +
                      " -lavfi '[0:v]setpts=PTS-STARTPTS[a];[1:v]setpts=PTS-STARTPTS[b];[a][b]psnr' -f null - 2>&1");
    const auto at = out.rfind("average:");
    // The 8 skipped characters are "average:"; identical pictures report "inf", which atof reads
    // as infinity, and a missing report gives 0.
    return at == std::string::npos ? 0.0 : std::atof(out.c_str() + at + 8);
}

Tone tone(const std::string& path, int track) {
    // Decoded by the ffmpeg tool to 16 kHz mono: its length, and its pitch from the times the
    // wave crosses zero (with a margin, so that noise around silence counts nothing).
    constexpr int kRate = 16000;
    const std::string raw = commandOutput("ffmpeg -v error -i " + quoted(path) + " -map 0:a:" + std::to_string(track) +
                                          " -ac 1 -ar " + std::to_string(kRate) + " -f s16le - 2>/dev/null");
    // s16le output is two little-endian bytes per sample, assembled low byte first below.
    const std::size_t count = raw.size() / 2;
    Tone t;
    t.seconds = static_cast<double>(count) / kRate;
    int crossings = 0, sign = 0;
    std::size_t first = 0, last = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int v = static_cast<std::int16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                                static_cast<unsigned char>(raw[2 * i + 1]) << 8);
        // Samples within ±300 are skipped and leave sign unchanged, so a crossing is counted only
        // between strong samples of opposite sign.
        const int now = v > 300 ? 1 : v < -300 ? -1 : 0;
        if (now == 0) continue;
        if (sign != 0 && now != sign) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
        sign = now;
    }
    // A full wave crosses twice, so the first-to-last span holds crossings-1 half periods: a 440
    // Hz tone gives 880 crossings a second, 879 half periods in 879/880 s, so 879/2/(879/880) =
    // 440. With two crossings or fewer hertz keeps its default.
    if (crossings > 2) t.hertz = (crossings - 1) / 2.0 / (static_cast<double>(last - first) / kRate);
    return t;
}

}  // namespace pellucor::test
