/*
 * Static tables describe each container (its extensions, accepted video and audio codecs, profile
 * defaults) and each video and audio codec (encoder name, names accepted in text, options,
 * limits), together with the lookups over them. Every table stands in its enumeration's order,
 * which the static_asserts check at compile time. This lets Container, Video and Audio index a row
 * directly by the enum's value through at(), which throws std::out_of_range for a value past the
 * table. Text lookups trim blanks and lower-case the input before comparing it exactly against the
 * lower-case name lists.
 */
#include "engine/plan/CodecTable.h"

#include "text/AsciiCase.h"
#include "text/Blanks.h"
#include "text/FileNameText.h"

#include <algorithm>
#include <array>

namespace pellucor::engine {
namespace {

using V = VideoCodec;
using A = AudioCodec;

// A fixed-size array of C strings, sized by the number of arguments, so each list keeps its own
// length in its type.
template <class... T>
constexpr auto names(T... n) {
    return std::array<const char*, sizeof...(T)>{n...};
}
// The element type is given explicitly so that a list of enum values gets that enum type rather
// than one deduced from the first argument.
template <class C, class... T>
constexpr auto codecs(T... c) {
    return std::array<C, sizeof...(T)>{c...};
}

// Containers. Vob is the MPEG-2 program stream the .mpeg extension becomes for MPEG-2 video;
// Vcd, Svcd and Dvd the disc multiplexes a preset's numbers select (ContainerChoice).
constexpr auto kMpegExt = names(".mpeg", ".mpg", ".mpe");
constexpr auto kMp4Ext = names(".mp4", ".m4v");
constexpr auto kMovExt = names(".mov", ".qt");
constexpr auto kFlvExt = names(".flv");
constexpr auto kAsfExt = names(".wmv", ".asf");
constexpr auto kAviExt = names(".avi");
constexpr auto kMp3Ext = names(".mp3");
constexpr auto kWebmExt = names(".webm");
// Rows with no extensions can never be returned by muxerForExtension.
constexpr std::array<const char*, 0> kNoExt{};

constexpr auto kMpeg1Only = codecs<V>(V::Mpeg1);
constexpr auto kMpeg2Only = codecs<V>(V::Mpeg2);
constexpr auto kMp4Video = codecs<V>(V::Mpeg4, V::H264, V::H265, V::Mpeg2, V::Mpeg1);
constexpr auto kMovVideo = codecs<V>(V::Mpeg4, V::H264, V::H265, V::Mpeg2, V::Mpeg1, V::Mjpeg);
constexpr auto kFlvVideo = codecs<V>(V::Flv1);
constexpr auto kAsfVideo = codecs<V>(V::Wmv2);
constexpr auto kAviVideo = codecs<V>(V::Mjpeg, V::Mpeg4, V::Mpeg1, V::Mpeg2, V::Wmv2, V::Flv1);
constexpr auto kWebmVideo = codecs<V>(V::Vp9, V::Av1);
constexpr std::array<V, 0> kNoVideo{};

// Order matters in the audio lists: legalAudio falls back to the first entry. That is MP2 for
// Mpeg, AAC for Mp4 and Mov, and 16-bit little-endian PCM for Avi.
constexpr auto kMpegAudio = codecs<A>(A::Mp2, A::Mp3, A::Ac3);
constexpr auto kVobAudio = codecs<A>(A::Mp2, A::Mp3, A::Ac3, A::PcmS16be);
constexpr auto kMp2Only = codecs<A>(A::Mp2);
constexpr auto kDvdAudio = codecs<A>(A::Mp2, A::Ac3, A::PcmS16be);
constexpr auto kMp4Audio = codecs<A>(A::Aac, A::Mp3, A::Ac3);
constexpr auto kMovAudio = codecs<A>(A::Aac, A::Mp3, A::Mp2, A::Ac3, A::PcmS16be);
constexpr auto kFlvAudio = codecs<A>(A::Mp3, A::Aac, A::PcmS16le);
constexpr auto kAsfAudio = codecs<A>(A::Wmav2);
constexpr auto kAviAudio = codecs<A>(A::PcmS16le, A::PcmU8, A::Mp3, A::Mp2, A::Ac3, A::Aac);
constexpr auto kMp3Audio = codecs<A>(A::Mp3);
constexpr auto kWebmAudio = codecs<A>(A::Opus);

constexpr ProfileDefaults kMpegDefaults{"MPEG1", "1:1", "MP2", "NTSC", 0, 0, "29.97", 1150, 2, 44100, 224};
constexpr ProfileDefaults kMp4Defaults{"MPEG4", "1:1", "MP3", "NTSC", 640, 480, "30", 1150, 2, 48000, 256};
constexpr ProfileDefaults kMovDefaults{"MPEG4", "4:3", "AAC", "PAL", 640, 480, "25", 1150, 2, 48000, 320};
constexpr ProfileDefaults kFlvDefaults{"FLV", "1:1", "MP3", "PAL", 0, 0, "25", 768, 2, 44100, 256};
constexpr ProfileDefaults kAsfDefaults{"WMV", "1:1", "WMA", "None", 0, 0, "25", 512, 2, 44100, 128};
constexpr ProfileDefaults kAviDefaults{"MJPEG", "1:1", "PCM", "None", 0, 0, "0", 1150, 2, 44100, 224};
constexpr ProfileDefaults kWebmDefaults{"VP9", "1:1", "OPUS", "At most", 0, 0, "30", 1150, 2, 48000, 128};

// In the order of Muxer.
constexpr std::array kContainers = {
    ContainerRow{Muxer::Mpeg, "mpeg", kMpegExt, kMpeg1Only, kMpegAudio, kMpegDefaults, false},
    ContainerRow{Muxer::Vob, "vob", kNoExt, kMpeg2Only, kVobAudio, kMpegDefaults, false},
    ContainerRow{Muxer::Vcd, "vcd", kNoExt, kMpeg1Only, kMp2Only, kMpegDefaults, false},
    ContainerRow{Muxer::Svcd, "svcd", kNoExt, kMpeg2Only, kMp2Only, kMpegDefaults, false},
    ContainerRow{Muxer::Dvd, "dvd", kNoExt, kMpeg2Only, kDvdAudio, kMpegDefaults, false},
    ContainerRow{Muxer::Mp4, "mp4", kMp4Ext, kMp4Video, kMp4Audio, kMp4Defaults, true},
    ContainerRow{Muxer::Mov, "mov", kMovExt, kMovVideo, kMovAudio, kMovDefaults, true},
    ContainerRow{Muxer::Flv, "flv", kFlvExt, kFlvVideo, kFlvAudio, kFlvDefaults, false},
    ContainerRow{Muxer::Asf, "asf", kAsfExt, kAsfVideo, kAsfAudio, kAsfDefaults, false},
    ContainerRow{Muxer::Avi, "avi", kAviExt, kAviVideo, kAviAudio, kAviDefaults, false},
    ContainerRow{Muxer::Mp3, "mp3", kMp3Ext, kNoVideo, kMp3Audio, kMpegDefaults, false},
    ContainerRow{Muxer::Webm, "webm", kWebmExt, kWebmVideo, kWebmAudio, kWebmDefaults, true},
};

// A codec with no names, such as the big-endian and 8-bit PCM rows, can never be chosen from text.
constexpr std::array<const char*, 0> kNoNames{};
constexpr auto kMpeg1Names = names("mpeg1");
constexpr auto kMpeg2Names = names("mpeg2");
constexpr auto kMpeg4Names = names("mpeg4");
constexpr auto kFlvNames = names("flv", "flash video", "flash vedio");
constexpr auto kWmvNames = names("wmv");
constexpr auto kMjpegNames = names("mjpeg");
constexpr auto kH264Names = names("h264", "h.264", "avc");
constexpr auto kH265Names = names("h265", "h.265", "hevc");
constexpr auto kVp9Names = names("vp9");
constexpr auto kAv1Names = names("av1");

constexpr std::array<EncoderOption, 0> kNoOptions{};
// The key-value pairs here are passed to the named encoder as its private options.
constexpr std::array kX264Options{EncoderOption{"preset", "medium"}};
// Main profile: 8-bit 4:2:0, what every H.265 decoder takes.
// libvpx: its "good" quality at speed 5, each row of tiles on a thread of its own; SVT-AV1 at its
// preset 10. Chosen by quality per second of processor time (bench/webm-speeds.sh).
constexpr std::array kVp9Options{EncoderOption{"deadline", "good"}, EncoderOption{"cpu-used", "5"},
                                 EncoderOption{"row-mt", "1"}};
// AV1 is the only codec row below with 64 in the column where every other row has 16.
constexpr std::array kAv1Options{EncoderOption{"preset", "10"}};
constexpr std::array kX265Options{EncoderOption{"preset", "fast"}, EncoderOption{"profile", "main"},
                                  EncoderOption{"x265-params", "log-level=error"}};

// In the order of VideoCodec.
constexpr std::array kVideoCodecs = {
    VideoCodecRow{V::None, "", kNoNames, false, kNoOptions, 16, 8192, 0, 0},
    VideoCodecRow{V::Mpeg1, "mpeg1video", kMpeg1Names, false, kNoOptions, 16, 4094, 0, 0},
    VideoCodecRow{V::Mpeg2, "mpeg2video", kMpeg2Names, false, kNoOptions, 16, 4094, 0, 0},
    VideoCodecRow{V::Mpeg4, "mpeg4", kMpeg4Names, false, kNoOptions, 16, 8192, 0, 0},
    VideoCodecRow{V::Flv1, "flv", kFlvNames, false, kNoOptions, 16, 8192, 0, 0},
    VideoCodecRow{V::Wmv2, "wmv2", kWmvNames, false, kNoOptions, 16, 8192, 0, 0},
    VideoCodecRow{V::Mjpeg, "mjpeg", kMjpegNames, false, kNoOptions, 16, 8192, 0, 0},
    VideoCodecRow{V::H264, "libx264", kH264Names, true, kX264Options, 16, 8192, 1, 51},
    VideoCodecRow{V::H265, "libx265", kH265Names, true, kX265Options, 16, 8192, 1, 51},
    VideoCodecRow{V::Vp9, "libvpx-vp9", kVp9Names, true, kVp9Options, 16, 8192, 1, 63},
    VideoCodecRow{V::Av1, "libsvtav1", kAv1Names, true, kAv1Options, 64, 8192, 1, 63},
};

// The text "none" selects AudioCodec::None explicitly, while blank text gives no answer at all.
constexpr auto kNoneNames = names("none");
constexpr auto kMp2Names = names("mp2");
constexpr auto kMp3Names = names("mp3");
constexpr auto kAacNames = names("aac");
constexpr auto kAc3Names = names("ac3");
// Both "pcm" and "wav" select little-endian 16-bit PCM.
constexpr auto kPcmNames = names("pcm", "wav");
constexpr auto kWmaNames = names("wma");
constexpr auto kOpusNames = names("opus");

// In the order of AudioCodec.
constexpr std::array kAudioCodecs = {
    AudioCodecRow{A::None, "", "no audio", kNoneNames},
    AudioCodecRow{A::Mp2, "mp2", "MP2", kMp2Names},
    AudioCodecRow{A::Mp3, "libmp3lame", "MP3", kMp3Names},
    AudioCodecRow{A::Aac, "aac", "AAC", kAacNames},
    AudioCodecRow{A::Ac3, "ac3", "AC3", kAc3Names},
    AudioCodecRow{A::PcmS16le, "pcm_s16le", "16-bit PCM", kPcmNames},
    AudioCodecRow{A::PcmS16be, "pcm_s16be", "16-bit PCM (big-endian)", kNoNames},
    AudioCodecRow{A::PcmU8, "pcm_u8", "8-bit PCM", kNoNames},
    AudioCodecRow{A::Wmav2, "wmav2", "WMA", kWmaNames},
    AudioCodecRow{A::Opus, "libopus", "Opus", kOpusNames},
};

// Each table stands in its enumeration's order, so a value is its row's position.
template <class Rows, class Member>
constexpr bool inOrder(const Rows& rows, Member member) {
    // The loop is constexpr, so the static_asserts can run it while compiling.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (static_cast<std::size_t>(rows[i].*member) != i) return false;
    return true;
}

// A row inserted out of place fails the build instead of making a lookup return a neighbouring
// row.
static_assert(inOrder(kContainers, &ContainerRow::muxer), "containers in the order of Muxer");
static_assert(inOrder(kVideoCodecs, &VideoCodecRow::codec), "video codecs in the order of VideoCodec");
static_assert(inOrder(kAudioCodecs, &AudioCodecRow::codec), "audio codecs in the order of AudioCodec");

// This is an exact, case-sensitive comparison, so callers must lower-case first to match these
// lower-case lists.
bool named(std::span<const char* const> list, std::string_view text) {
    return std::any_of(list.begin(), list.end(), [&](const char* n) { return text == n; });
}

// The codec of the row that lists a stored text among its names, in any case and between blanks.
template <class Rows>
auto codecNamed(const Rows& rows, std::string_view text) -> std::optional<decltype(rows[0].codec)> {
    // For example, "  H.264 " becomes "h.264", which is found in the H.264 row's names.
    const std::string t = text::AsciiLower(text::TrimBlanks(text));
    // Blank text gives no codec, even though the None rows list an empty encoder name.
    if (t.empty()) return std::nullopt;
    // The first row in enum order that lists the text wins.
    for (const auto& row : rows)
        if (named(row.names, t)) return row.codec;
    return std::nullopt;
}

}  // namespace

// at() throws for a value outside the table instead of reading past it.
const ContainerRow& Container(Muxer muxer) { return kContainers.at(static_cast<std::size_t>(muxer)); }

std::span<const ContainerRow> Containers() { return kContainers; }

const VideoCodecRow& Video(VideoCodec codec) { return kVideoCodecs.at(static_cast<std::size_t>(codec)); }

const AudioCodecRow& Audio(AudioCodec codec) { return kAudioCodecs.at(static_cast<std::size_t>(codec)); }

std::optional<Muxer> muxerForExtension(std::string_view fileName) {
    const std::string ext = text::LowerExtensionOf(fileName);
    // A file name without an extension gives no muxer.
    if (ext.empty()) return std::nullopt;
    // The lists carry a leading dot. The first row in Muxer order wins, so ".mpeg" always gives
    // Muxer::Mpeg.
    for (const ContainerRow& row : kContainers)
        if (named(row.extensions, ext)) return row.muxer;
    return std::nullopt;
}

std::optional<VideoCodec> videoCodecFromText(std::string_view text) {
    if (const auto codec = codecNamed(kVideoCodecs, text)) return codec;
    // The WMV page stores the codec's whole name: "Windows Media Video 9".
    if (text::AsciiLower(text::TrimBlanks(text)).rfind("windows media video", 0) == 0) return VideoCodec::Wmv2;
    return std::nullopt;
}

std::optional<AudioCodec> audioCodecFromText(std::string_view text) { return codecNamed(kAudioCodecs, text); }

// The FFmpeg encoder name, which is empty for VideoCodec::None and AudioCodec::None.
const char* codecName(VideoCodec c) { return Video(c).encoder; }
const char* codecName(AudioCodec c) { return Audio(c).encoder; }
const char* muxerName(Muxer m) { return Container(m).name; }

}  // namespace pellucor::engine
