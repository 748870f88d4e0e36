#pragma once
// The enumerations and the preview picture of the video-edit component, in a header of their
// own so the planner can use them without the component.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pellucor::engine {

enum TVFOutputFormat { Format_AVI = 0, Format_WMV = 1, Format_IndStr_Standard_MPEG = 10, Format_MP3 = 100 };
enum TVF_WMV_Mode { VF_WM_ExternalProfile = 0, VF_WM_CustomSettings = 2 };
enum TVF_WMV_Stream_Mode { VF_SM_CBR = 0, VF_SM_VBR_Quality = 1, VF_SM_VBR_Bitrate = 2, VF_SM_VBR_PeakBitrate = 3 };
enum TVFTVSystem { VF_TS_PAL = 0, VF_TS_NTSC = 1, VF_TS_Other = 2 };

// The FRAMERATE text (any letter case; "0" says the same) that keeps the source's frame rate and
// timing. The profile editor offers it as it is, so a profile stores it as it is.
inline constexpr std::string_view kSameAsSource = "Same as source";

// How far a job has got: the whole per cent of OnProgress, and what it was reckoned from (the
// output's seconds so far and the source's length, 0 when unknown), with the output's frame rate
// (0 without video), from which a speed can be told.
struct JobProgress {
    int percent = 0;
    double secondsDone = 0, secondsTotal = 0;
    double frameRate = 0;
};

// What a job that ran through could not read of its source. A damaged picture is left out (the
// one before stays on screen for its time), a damaged sound packet becomes silence of its
// length, and a source that ends before the length its header declares (cut short by a failed
// copy or download) is converted as far as it goes. Empty (any() false) for a sound source.
struct InputDamage {
    int pictures = 0;            // video packets or pictures the decoder could not read
    int soundPackets = 0;        // sound packets the decoder refused
    double silenceSeconds = 0;   // silence put in for refused or missing sound
    double declaredSeconds = 0;  // the source's length as its header declares it; 0 when it does not
    double readSeconds = 0;      // how far into the source reading got
    std::string readError;       // why reading stopped before the end of the file; empty when it did not
    // Streams of the source that could not be decoded and are not in the output, each as "the
    // sound (codec tag 0x7A7A)".
    std::vector<std::string> streamsLeftOut;

    // Ends well before its declared length: more than half a second short.
    bool endsEarly() const { return declaredSeconds > 0 && declaredSeconds - readSeconds > 0.5; }
    bool any() const {
        return pictures > 0 || soundPackets > 0 || silenceSeconds >= 0.01 || endsEarly() || !readError.empty() ||
               !streamsLeftOut.empty();
    }
};

// What a job found of its source's picture and did about it, for the log lines ("interlaced,
// bottom field first: deinterlaced", "cropped 640x480 to 640x272", "16:9 kept"). Empty (scan
// Unknown) for a job without video.
struct PictureSteps {
    enum class Scan { Unknown, Progressive, TopFieldFirst, BottomFieldFirst };
    Scan scan = Scan::Unknown;
    bool fromPictures = false;  // found by looking at sampled pictures: the file's flags said nothing
    bool mixed = false;         // some sampled pictures were interlaced, others not
    bool undetermined = false;  // too few sampled pictures told either way: left as they are
    enum class Fields { Untouched, Deinterlaced, KeptInterlaced };
    Fields fields = Fields::Untouched;
    int width = 0, height = 0;                // the source's frame
    int croppedWidth = 0, croppedHeight = 0;  // 0 when nothing was cropped
    bool wideDisc = false;                    // a 16:9 source written as a 16:9 disc, full width, no bars
    friend bool operator==(const PictureSteps&, const PictureSteps&) = default;
};

// One sound track of a source, as the file describes it, and what a job makes of it: kept (every
// track where the output holds several, in the source's order, the first the output's default),
// left out because the output holds one (the source's default is kept, else its first), or left
// out because it cannot be decoded or the profile writes no sound.
struct SoundTrack {
    int stream = -1;    // the source's stream index
    std::string codec;  // FFmpeg's name ("pcm_s16le"); the codec tag when no decoder knows it
    int sampleRate = 0, channels = 0;
    std::string language, title;  // as the source names them; empty when it does not
    bool sourceDefault = false;   // the source marks it as its default track
    enum class Fate { Kept, OutputHoldsOne, NotDecodable, NoSoundInProfile };
    Fate fate = Fate::Kept;
    std::string becomes;  // when kept: what it is written as ("aac 48000 Hz 2 ch 160 kbit/s")
    friend bool operator==(const SoundTrack&, const SoundTrack&) = default;
};

// A small picture of what is being converted. RGB24, rows of width*3 bytes, top row first.
struct PreviewPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

}  // namespace pellucor::engine
