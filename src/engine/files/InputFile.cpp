#include "engine/files/InputFile.h"

#include <cstring>

#include "engine/EngineError.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace pellucor::engine {
namespace {

bool decodable(const AVStream* st) { return avcodec_find_decoder(st->codecpar->codec_id) != nullptr; }

std::string metadata(const AVStream* st, const char* key) {
    const AVDictionaryEntry* entry = av_dict_get(st->metadata, key, nullptr, 0);
    if (!entry || !entry->value) return {};
    const std::string value = entry->value;
    return value == "und" ? std::string() : value;  // Matroska's "undetermined" says nothing
}

// How the file names a stream's codec: its four characters when they are letters and digits
// ("XVID"), else the number (an AVI sound stream's format tag, "0x7A7A"), with FFmpeg's name for
// the codec when it knows one that this build cannot decode.
std::string codecTagText(const AVStream* st) {
    const std::uint32_t tag = st->codecpar->codec_tag;
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((tag >> (8 * i)) & 0xFF);
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ') {
            text.clear();
            break;
        }
        text += c;
    }
    if (text.empty()) {
        char number[16];
        std::snprintf(number, sizeof number, "0x%04X", static_cast<unsigned>(tag));
        text = number;
    }
    text = "codec tag " + text;
    if (st->codecpar->codec_id != AV_CODEC_ID_NONE)
        text += ", " + std::string(avcodec_get_name(st->codecpar->codec_id));
    return text;
}

}  // namespace

InputFile::InputFile(const std::string& path, JobControl& control, bool debug,
                     const std::optional<platform::FileIdentity>& identity)
    : path_(path) {
    const std::string name = std::filesystem::path(path).filename().string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw EngineError(Error_Input, "open input '" + name + "': no such file");
    if (std::filesystem::file_size(path, ec) == 0)
        throw EngineError(Error_Input, "open input '" + name + "': the file is empty");

    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) throw EngineError(Error_Internal, "open input: out of memory");
    raw->interrupt_callback = AVIOInterruptCB{&JobControl::interrupt, &control};
    // avformat_open_input frees the context itself when it fails. "file:" keeps a name with a
    // colon in it ("clip:2.avi") from being taken for a network protocol.
    std::string url = "file:" + path;
    platform::UniqueFd checked;
    if (identity) {
        // FFmpeg opens the file again through our descriptor, which no later change of the
        // path can redirect.
        std::string why;
        checked = platform::openChecked(path, *identity, why);
        if (!checked) {
            avformat_free_context(raw);
            throw EngineError(Error_Input, "open input '" + name + "': " + why + "; it is not read");
        }
        url = "file:/proc/self/fd/" + std::to_string(checked.get());
    }
    check(avformat_open_input(&raw, url.c_str(), nullptr, nullptr), "open input '" + name + "'", Error_Input);
    format_.reset(raw);
    check(avformat_find_stream_info(format_.get(), nullptr), "read stream information of '" + name + "'", Error_Input);
    if (debug) av_dump_format(format_.get(), 0, path.c_str(), 0);

    // The best stream of each kind that has a decoder; a cover picture is not video. A kind whose
    // streams none can be decoded is remembered by its first stream's codec tag, so that losing
    // it is said rather than passed over.
    std::string undecodableVideo, undecodableAudio;
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        AVStream* st = format_->streams[i];
        st->discard = AVDISCARD_ALL;
        if (st->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;
        const AVCodecParameters* par = st->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && !decodable(st)) {
            if (undecodableVideo.empty()) undecodableVideo = codecTagText(st);
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO && !decodable(st)) {
            if (undecodableAudio.empty()) undecodableAudio = codecTagText(st);
        } else if (par->codec_type == AVMEDIA_TYPE_VIDEO && par->width > 0 && par->height > 0) {
            if (videoIndex_ < 0 || par->width * par->height > format_->streams[videoIndex_]->codecpar->width *
                                                                  format_->streams[videoIndex_]->codecpar->height)
                videoIndex_ = static_cast<int>(i);
        }
        if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
            SoundTrack track;
            track.stream = static_cast<int>(i);
            track.sampleRate = par->sample_rate;
            track.channels = par->ch_layout.nb_channels;
            track.language = metadata(st, "language");
            track.title = metadata(st, "title");
            track.sourceDefault = st->disposition & AV_DISPOSITION_DEFAULT;
            // A track without a rate or channels is too damaged to decode, whatever its codec.
            const bool usable = decodable(st) && par->sample_rate > 0 && par->ch_layout.nb_channels > 0;
            track.codec = usable ? avcodec_get_name(par->codec_id) : codecTagText(st);
            if (!usable) track.fate = SoundTrack::Fate::NotDecodable;
            if (usable && audioIndex_ < 0) audioIndex_ = static_cast<int>(i);
            facts_.sound.push_back(std::move(track));
        }
    }
    if (videoIndex_ < 0) facts_.undecodableVideo = undecodableVideo;
    if (audioIndex_ < 0) facts_.undecodableAudio = undecodableAudio;

    if (AVStream* v = videoStream()) {
        facts_.hasVideo = true;
        facts_.width = v->codecpar->width;
        facts_.height = v->codecpar->height;
        const AVRational sar = av_guess_sample_aspect_ratio(format_.get(), v, nullptr);
        facts_.sampleAspect = sar.num > 0 && sar.den > 0 ? Fraction{sar.num, sar.den} : Fraction{1, 1};
        const AVRational rate = av_guess_frame_rate(format_.get(), v, nullptr);
        if (rate.num > 0 && rate.den > 0 && av_q2d(rate) <= 1000)
            facts_.frameRate = reduced(Fraction{rate.num, rate.den});
        facts_.timeBase = reduced(Fraction{v->time_base.num, v->time_base.den});
        switch (v->codecpar->field_order) {
        case AV_FIELD_PROGRESSIVE: facts_.declaredFields = FieldOrder::Progressive; break;
        case AV_FIELD_TT:
        case AV_FIELD_TB: facts_.declaredFields = FieldOrder::TopFirst; break;
        case AV_FIELD_BB:
        case AV_FIELD_BT: facts_.declaredFields = FieldOrder::BottomFirst; break;
        default: break;  // the header does not say
        }
    }
    if (AVStream* a = audioStream()) {
        facts_.hasAudio = true;
        facts_.sampleRate = a->codecpar->sample_rate;
        facts_.channels = a->codecpar->ch_layout.nb_channels;
    }
}

double InputFile::durationSeconds() const {
    if (format_->duration > 0) return format_->duration / static_cast<double>(AV_TIME_BASE);
    double longest = 0;
    for (const AVStream* st : {videoStream(), audioStream()})
        if (st && st->duration > 0) longest = std::max(longest, st->duration * av_q2d(st->time_base));
    return longest;
}

double InputFile::declaredSeconds() const {
    double declared = durationSeconds();
    // An AVI stream header counts its length in units of the stream's time base (pictures, or
    // sound blocks), written when the file was finished.
    if (std::strcmp(format_->iformat->name, "avi") == 0)
        for (const AVStream* st : {videoStream(), audioStream()})
            if (st && st->nb_frames > 0) declared = std::max(declared, st->nb_frames * av_q2d(st->time_base));
    return declared;
}

std::int64_t InputFile::lastIndexed(const AVStream* stream) const {
    AVStream* st = const_cast<AVStream*>(stream);
    const std::int64_t size = format_->pb ? avio_size(format_->pb) : -1;
    for (int i = avformat_index_get_entries_count(st) - 1; i >= 0; --i) {
        const AVIndexEntry* entry = avformat_index_get_entry(st, i);
        if (size < 0 || entry->pos + entry->size <= size) return entry->timestamp;
    }
    return AV_NOPTS_VALUE;
}

std::int64_t InputFile::startIn(const AVStream* stream) const {
    if (format_->start_time == AV_NOPTS_VALUE) return 0;
    return av_rescale_q(format_->start_time, AV_TIME_BASE_Q, stream->time_base);
}

void InputFile::keepStream(AVStream* stream) { stream->discard = AVDISCARD_DEFAULT; }

CodecContextPtr InputFile::openDecoder(AVStream* st, const char* what) {
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    CodecContextPtr dec(avcodec_alloc_context3(codec));
    if (!dec) throw EngineError(Error_Internal, std::string("open ") + what + " decoder: out of memory");
    check(avcodec_parameters_to_context(dec.get(), st->codecpar), std::string("set up ") + what + " decoder",
          Error_Input);
    dec->pkt_timebase = st->time_base;  // the decoder's frames come out in the stream's time base
    dec->thread_count = 0;              // FFmpeg picks (frame threads where the codec has them)
    // PCM in AVI carries no channel layout; the resampler needs one.
    if (dec->ch_layout.nb_channels > 0 && dec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        const int n = dec->ch_layout.nb_channels;
        av_channel_layout_uninit(&dec->ch_layout);
        av_channel_layout_default(&dec->ch_layout, n);
    }
    check(avcodec_open2(dec.get(), codec, nullptr),
          std::string("open ") + what + " decoder (" + avcodec_get_name(st->codecpar->codec_id) + ")", Error_Input);
    return dec;
}

// Motion JPEG is decoded at full size even for a small picture: decoding at reduced size
// (lowres) saves little where the entropy decoding dominates (noisy camera pictures) and gives a
// softer picture than scaling the full one down (0.4 dB of SSIM at 1280x720 -> 320x180).
CodecContextPtr InputFile::openVideoDecoder() { return openDecoder(videoStream(), "video"); }
CodecContextPtr InputFile::openAudioDecoder(AVStream* stream) { return openDecoder(stream, "audio"); }

}  // namespace pellucor::engine
