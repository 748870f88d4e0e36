#pragma once
// Reads a media file back with the ffprobe tool, as any other program would, so the tests
// judge the engine's files by what a reader finds in them, not by what the engine meant.
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace pellucor::test {

struct ProbedStream {
    std::map<std::string, std::string> fields;  // codec_type, codec_name, width, r_frame_rate, ...
    std::string get(const std::string& key) const {
        auto it = fields.find(key);
        return it == fields.end() ? std::string() : it->second;
    }
    int integer(const std::string& key) const;
};

struct Probed {
    bool readable = false;  // ffprobe opened the file
    std::string formatName;
    double duration = 0;
    std::vector<ProbedStream> streams;
    const ProbedStream* first(const std::string& codecType) const;  // "video", "audio"
};

Probed probe(const std::string& path);

// A sound track (the n-th from 0) as the ffmpeg tool decodes it: its length, and the pitch of the
// tone it holds (0 when it holds none).
struct Tone {
    double seconds = 0, hertz = 0;
};
Tone tone(const std::string& path, int track);

// What a shell command writes to its standard output ("" when it cannot be started).
std::string commandOutput(const std::string& command);

// Makes `file` with the ffmpeg tool from its arguments before the output ("-f lavfi -i ...
// -c:v ..."); the file's path. Throws when the tool made nothing.
std::string madeByFfmpeg(const std::filesystem::path& file, const std::string& arguments);

// When each picture of the first video stream is shown, in seconds, in showing order.
std::vector<double> pictureTimes(const std::string& path);

// The packets of the first video stream in file order: when each is decoded (seconds) and its
// size in bytes.
struct Packet {
    double decodeTime = 0;
    long long bytes = 0;
};
std::vector<Packet> videoPackets(const std::string& path);

// How many pictures of the first video stream the ffmpeg tool's mpdecimate filter keeps: a
// picture that repeats the one before it (as a frame rate held by repeating does) is left out.
int distinctPictures(const std::string& path);

// The largest rectangle of the video that is not black in any picture, as the ffmpeg tool's
// cropdetect filter finds it (to the pixel pair): the whole frame when there are no bars.
struct Rect {
    int width = 0, height = 0, x = 0, y = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
    friend void PrintTo(const Rect& r, std::ostream* out) {
        *out << r.width << "x" << r.height << " at " << r.x << "," << r.y;
    }
};
Rect picturedArea(const std::string& path);

// The luma plane of the frame at `seconds`, decoded by the ffmpeg tool and brought to
// limited-range 4:2:0 (rows of `width` bytes); empty when it cannot be decoded.
std::vector<unsigned char> greyFrame(const std::string& path, double seconds, int width, int height);

// The same, scaled by the ffmpeg tool to width x height (to compare a picture with its source).
std::vector<unsigned char> greyFrameScaled(const std::string& path, double seconds, int width, int height);

// What the ffmpeg tool's idet filter finds of the first video stream, judging several pictures
// together: how many pictures are interlaced top or bottom field first, progressive, or could not
// be told.
struct FieldCounts {
    int topFirst = -1, bottomFirst = -1, progressive = -1, undetermined = -1;
    int interlaced() const { return topFirst + bottomFirst; }
};
FieldCounts fieldCounts(const std::string& path);

// The average PSNR (dB) of the first video stream of `path` against that of `reference`, picture
// by picture from the first of each, as the ffmpeg tool's psnr filter finds it; 0 when it cannot.
double psnr(const std::string& path, const std::string& reference);

}  // namespace pellucor::test
