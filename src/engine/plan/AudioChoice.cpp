/*
 * Turns a requested audio plan into one that the container, an optional disc target and the
 * encoder all accept. The codec is settled first because everything after it depends on it. Then
 * come the channel count, the sample rate from sampleRatesFor (narrowed to the disc's rates when
 * there is a disc) and the bit rate from legalBitRate, each snapped with nearestOf. A change to a
 * value the request set explicitly is appended to notes, except the silent swap between 16-bit PCM
 * byte orders.
 */
#include "engine/plan/AudioChoice.h"

#include "text/Blanks.h"

#include "text/AsciiCase.h"

#include <algorithm>
#include <cstdlib>

namespace pellucor::engine {
namespace {

// The codec row's caption, which is what the notes show.
std::string describe(AudioCodec c) { return Audio(c).caption; }

bool isPcm16(AudioCodec c) { return c == AudioCodec::PcmS16le || c == AudioCodec::PcmS16be; }

// Bit rates in kbit/s that MPEG audio allows; the lower sampling frequencies (MPEG-2 LSF,
// below 32 kHz) have their own, shorter table.
const std::vector<int>& mpegAudioRates(AudioCodec c, int sampleRate) {
    static const std::vector<int> mp2High{32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    static const std::vector<int> mp3High{32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const std::vector<int> low{8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    // Below 32 kHz both layers share the LSF table, so an MP2 at 22050 Hz is snapped against the
    // same list as an MP3.
    if (sampleRate < 32000) return low;
    return c == AudioCodec::Mp2 ? mp2High : mp3High;
}

std::int64_t legalBitRate(AudioCodec c, int sampleRate, int channels, std::int64_t wanted) {
    // Clamped to 1..100000 kbit/s before narrowing to int, so a zero or negative request becomes 1
    // kbit/s and then snaps to the lowest entry of a table.
    const int kbps = static_cast<int>(std::clamp<std::int64_t>(wanted / 1000, 1, 100000));
    switch (c) {
    case AudioCodec::Mp2:
    // For example, MP3 at 44100 Hz with 100000 requested gives kbps 100. That lies between 96 and
    // 112, at distances 4 and 12, so the result is 96000.
    case AudioCodec::Mp3: return nearestOf(mpegAudioRates(c, sampleRate), kbps) * 1000LL;
    case AudioCodec::Ac3: {
        static const std::vector<int> ac3{32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                          192, 224, 256, 320, 384, 448, 512, 576, 640};
        return nearestOf(ac3, kbps) * 1000LL;
    }
    case AudioCodec::Aac: {
        // The AAC encoder cannot put more than 6144 bits per channel into a 1024-sample frame.
        const std::int64_t most = 6144LL * channels * sampleRate / 1024;
        return std::clamp<std::int64_t>(kbps * 1000LL, 16000, most);
    }
    case AudioCodec::Wmav2: return std::clamp<std::int64_t>(kbps * 1000LL, 24000, 384000);  // wmav2 refuses < 24k
    // The range grows with the channel count: stereo takes 12000..512000.
    case AudioCodec::Opus: return std::clamp<std::int64_t>(kbps * 1000LL, 6000LL * channels, 256000LL * channels);
    // A zero here also keeps legalAudio from writing a bit-rate note.
    default: return 0;  // PCM has no bit rate to choose
    }
}

}  // namespace

// An empty list returns `wanted` unchanged. Distances are taken in long so the subtraction cannot
// overflow int.
int nearestOf(const std::vector<int>& allowed, int wanted) {
    int best = allowed.empty() ? wanted : allowed.front();
    for (int v : allowed) {
        const long d = std::labs(static_cast<long>(v) - wanted);
        const long bd = std::labs(static_cast<long>(best) - wanted);
        // Tie example: allowed {32, 48} and wanted 40 give 48.
        if (d < bd || (d == bd && v > best)) best = v;
    }
    return best;
}

std::vector<int> sampleRatesFor(AudioCodec codec, Muxer muxer) {
    switch (codec) {
    case AudioCodec::Mp2: return {16000, 22050, 24000, 32000, 44100, 48000};
    case AudioCodec::Mp3:
        // The other MP3 rates are refused in FLV, so a 48000 Hz request snaps to 44100.
        if (muxer == Muxer::Flv) return {11025, 22050, 44100};  // FLV's MP3 rate field
        return {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    case AudioCodec::Aac: return {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000};
    case AudioCodec::Ac3: return {32000, 44100, 48000};
    case AudioCodec::Wmav2: return {8000, 11025, 16000, 22050, 32000, 44100, 48000};
    case AudioCodec::Opus: return {8000, 12000, 16000, 24000, 48000};  // the rates Opus codes at
    case AudioCodec::PcmS16le:
    case AudioCodec::PcmS16be:
    case AudioCodec::PcmU8:
        if (muxer == Muxer::Flv) return {5512, 11025, 22050, 44100};
        // DVD-style program streams carry LPCM only at these three rates.
        if (muxer == Muxer::Vob || muxer == Muxer::Dvd) return {32000, 44100, 48000};  // LPCM
        return {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 88200, 96000};
    case AudioCodec::None: break;
    }
    // No rates for no codec, so nearestOf would hand back the requested rate as it is.
    return {};
}

AudioPlan legalAudio(Muxer muxer, const DiscTarget* disc, AudioPlan wanted, std::vector<std::string>& notes) {
    // No audio drops every other field of the request as well.
    if (wanted.codec == AudioCodec::None) return AudioPlan{};
    // A disc's own codec list replaces the container's.
    const std::span<const AudioCodec> accepted = disc ? std::span<const AudioCodec>(disc->audio) : acceptedAudio(muxer);
    const std::string where = disc ? disc->name : muxerName(muxer);
    AudioPlan out = wanted;
    const bool taken = std::find(accepted.begin(), accepted.end(), out.codec) != accepted.end();
    if (!taken) {
        // 16-bit PCM is the same request whichever byte order the container stores.
        auto otherPcm = std::find_if(accepted.begin(), accepted.end(), isPcm16);
        if (isPcm16(out.codec) && otherPcm != accepted.end()) {
            out.codec = *otherPcm;
        } else {
            // MPEG audio layers stand in for each other before the container's default does.
            const AudioCodec kin = out.codec == AudioCodec::Mp2   ? AudioCodec::Mp3
                                   : out.codec == AudioCodec::Mp3 ? AudioCodec::Mp2
                                                                  : AudioCodec::None;
            const bool kinTaken = std::find(accepted.begin(), accepted.end(), kin) != accepted.end();
            // The first entry of the accepted list serves as the default. For example, AAC into
            // ASF has no kin and becomes WMAv2.
            out.codec = kinTaken ? kin : accepted.front();
            notes.push_back("audio codec " + describe(wanted.codec) + " -> " + describe(out.codec) + ": " + where +
                            " does not carry " + describe(wanted.codec));
        }
    }
    // Only MP3 keeps a quality setting; every other codec goes down the bit-rate branch below.
    if (out.codec != AudioCodec::Mp3) out.vbrQuality = -1;
    // A program stream's LPCM buffer is 4 KiB: 1024 stereo samples would not fit in one.
    out.frameSamples = out.codec == AudioCodec::PcmS16be && (muxer == Muxer::Vob || muxer == Muxer::Dvd) ? 256 : 0;

    // A request of 0 channels becomes mono with no note, while 6 becomes 2 with one.
    const int channels = std::clamp(out.channels, 1, 2);
    if (channels != out.channels && out.channels != 0)
        notes.push_back("audio channels " + std::to_string(out.channels) + " -> " + std::to_string(channels) +
                        ": only mono and stereo are written");
    out.channels = channels;

    std::vector<int> rates = sampleRatesFor(out.codec, muxer);
    if (disc) {
        std::vector<int> both;
        for (int r : disc->sampleRates)
            if (std::find(rates.begin(), rates.end(), r) != rates.end()) both.push_back(r);
        // When the codec and the disc share no rate, the disc's rates win alone.
        rates = both.empty() ? disc->sampleRates : both;
    }
    // An unset rate aims at 44100. Opus, for example, then gets 48000, which is 3900 away, rather
    // than 24000, which is 20100 away.
    const int rate = nearestOf(rates, out.sampleRate > 0 ? out.sampleRate : 44100);
    if (rate != out.sampleRate && out.sampleRate > 0)
        notes.push_back("audio sample rate " + std::to_string(out.sampleRate) + " Hz -> " + std::to_string(rate) +
                        " Hz: the nearest " + describe(out.codec) + " in " + where + " takes");
    out.sampleRate = rate;

    if (out.vbrQuality >= 0) {
        // With a VBR quality set, the bit rate is cleared.
        out.bitRate = 0;
    } else {
        std::int64_t want = out.bitRate > 0 ? out.bitRate : 128000;
        // A disc's fixed audio bit rate overrides both the request and the 128000 default.
        if (disc && disc->audioBitRate) want = disc->audioBitRate;
        const std::int64_t legal = legalBitRate(out.codec, out.sampleRate, out.channels, want);
        // The note is written only when the request named a bit rate itself.
        if (legal != want && legal != 0 && out.bitRate > 0)
            notes.push_back("audio bit rate " + std::to_string(out.bitRate / 1000) + " kbit/s -> " +
                            std::to_string(legal / 1000) + " kbit/s: the nearest " + describe(out.codec) +
                            " allows at " + std::to_string(out.sampleRate) + " Hz" +
                            (disc && disc->audioBitRate ? " on a " + where : ""));
        out.bitRate = legal;
    }
    return out;
}

}  // namespace pellucor::engine
