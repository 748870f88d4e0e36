#include "engine/flow/Encoders.h"

#include "engine/EngineError.h"

#include <cstdlib>

extern "C" {
#include <libavutil/opt.h>
}

namespace pellucor::engine {
namespace {

// SVT-AV1 writes its whole configuration to standard error at every start unless told to keep to
// errors, and its only switch is an environment variable: set before main, while one thread runs,
// and never over the user's own choice.
[[maybe_unused]] const bool kQuietSvtAv1 = setenv("SVT_LOG", "1", 0) == 0;

const AVCodec* findEncoder(const char* name) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec)
        throw EngineError(Error_Settings, std::string("find encoder: this FFmpeg has no '") + name + "' encoder");
    return codec;
}

CodecContextPtr allocate(const AVCodec* codec) {
    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx) throw EngineError(Error_Internal, "allocate encoder: out of memory");
    return ctx;
}

}  // namespace

AVPixelFormat encoderPixelFormat(const VideoPlan& plan) {
    return plan.fullRange ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
}

CodecContextPtr openVideoEncoder(const VideoPlan& plan, bool globalHeader, int threads, const EncoderPass& pass) {
    const AVCodec* codec = findEncoder(codecName(plan.codec));
    CodecContextPtr enc = allocate(codec);
    enc->width = plan.width;
    enc->height = plan.height;
    enc->sample_aspect_ratio = AVRational{plan.sampleAspect.num, plan.sampleAspect.den};
    enc->framerate = AVRational{plan.frameRate.num, plan.frameRate.den};
    enc->time_base = AVRational{plan.timeBase.num, plan.timeBase.den};
    enc->pix_fmt = encoderPixelFormat(plan);
    enc->color_range = plan.fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    enc->gop_size = plan.gopSize;
    enc->max_b_frames = plan.maxBFrames;
    if (plan.profile != -99) enc->profile = plan.profile;
    if (plan.level != -99) enc->level = plan.level;

    const RateControl& rc = plan.rate;
    if (rc.quality > 0) {
        enc->flags |= AV_CODEC_FLAG_QSCALE;
        enc->global_quality = FF_QP2LAMBDA * rc.quality;
    } else if (rc.constantQuality > 0) {
        check(av_opt_set_int(enc->priv_data, "crf", rc.constantQuality, 0),
              std::string("set ") + codec->name + " option crf=" + std::to_string(rc.constantQuality), Error_Settings);
        // libvpx caps its constant quality by the average it may not exceed (its constrained
        // quality); the others by a peak rate and buffer, as a player's buffer sees the stream.
        enc->bit_rate = plan.codec == VideoCodec::Vp9 ? rc.maxRate : 0;
        enc->rc_max_rate = rc.maxRate;
        enc->rc_buffer_size = static_cast<int>(rc.bufferSize);
    } else {
        enc->bit_rate = rc.bitRate;
        if (rc.tolerance > 0) enc->bit_rate_tolerance = static_cast<int>(rc.tolerance);
        enc->rc_min_rate = rc.minRate;
        enc->rc_max_rate = rc.maxRate;
        enc->rc_buffer_size = static_cast<int>(rc.bufferSize);
        if (rc.minQuantiser > 0) {
            enc->qmin = rc.minQuantiser;
            // The MPEG-family encoders also bound the rate control's Lagrange factor.
            av_opt_set_int(enc->priv_data, "lmin", static_cast<std::int64_t>(rc.minQuantiser) * FF_QP2LAMBDA, 0);
        }
    }
    if (plan.fields != FieldOrder::Progressive) {
        // Interlaced pictures: each macroblock's transform and motion may go field by field, and
        // the stream says which field is shown first (each picture carries it too).
        enc->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
        enc->field_order = plan.fields == FieldOrder::TopFirst ? AV_FIELD_TT : AV_FIELD_BB;
    }
    if (plan.scanOffset) av_opt_set_int(enc->priv_data, "scan_offset", 1, 0);
    if (globalHeader) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    for (const EncoderOption& option : Video(plan.codec).options)
        check(av_opt_set(enc->priv_data, option.name, option.value, 0),
              std::string("set ") + codec->name + " option " + option.name + "=" + option.value, Error_Settings);
    if (pass.number > 0) {
        const std::string number = std::to_string(pass.number);
        if (plan.codec == VideoCodec::H265) {
            // libx265 takes its passes among its own parameters, after the codec table's.
            std::string params;
            for (const EncoderOption& option : Video(plan.codec).options)
                if (std::string_view(option.name) == "x265-params") params = option.value;
            params += (params.empty() ? "" : ":") + std::string("pass=") + number + ":stats=" + pass.statsFile;
            check(av_opt_set(enc->priv_data, "x265-params", params.c_str(), 0),
                  "set libx265 option x265-params=" + params, Error_Settings);
        } else {
            enc->flags |= pass.number == 1 ? AV_CODEC_FLAG_PASS1 : AV_CODEC_FLAG_PASS2;
            check(av_opt_set(enc->priv_data, "stats", pass.statsFile.c_str(), 0),
                  std::string("set ") + codec->name + " option stats=" + pass.statsFile, Error_Settings);
        }
    }
    if (encoderFillsEveryCore(plan.codec)) {
        enc->thread_count = 0;  // the encoder picks how many threads it runs
    } else if (codec->capabilities & AV_CODEC_CAP_SLICE_THREADS) {
        enc->thread_count = threads;
        enc->thread_type = FF_THREAD_SLICE;
    }
    check(avcodec_open2(enc.get(), codec, nullptr),
          std::string("open video encoder (") + codec->name + ", " + std::to_string(plan.width) + "x" +
              std::to_string(plan.height) + ")",
          Error_Convert);
    return enc;
}

CodecContextPtr openAudioEncoder(const AudioPlan& plan, bool globalHeader) {
    const AVCodec* codec = findEncoder(codecName(plan.codec));
    CodecContextPtr enc = allocate(codec);
    enc->sample_rate = plan.sampleRate;
    av_channel_layout_default(&enc->ch_layout, plan.channels);
    // The encoder's own first choice of sample format; the resampler converts to it.
    enc->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    enc->time_base = AVRational{1, plan.sampleRate};  // one tick per sample
    if (plan.vbrQuality >= 0) {
        enc->flags |= AV_CODEC_FLAG_QSCALE;  // LAME reads this as "VBR at global_quality"
        enc->global_quality = FF_QP2LAMBDA * plan.vbrQuality;
    } else if (plan.bitRate > 0) {
        enc->bit_rate = plan.bitRate;
    }
    if (globalHeader) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(enc.get(), codec, nullptr),
          std::string("open audio encoder (") + codec->name + ", " + std::to_string(plan.sampleRate) + " Hz, " +
              std::to_string(plan.channels) + " ch)",
          Error_Convert);
    return enc;
}

int audioFrameSize(const AVCodecContext* encoder, const AudioPlan& plan) {
    if (encoder->frame_size > 0) return encoder->frame_size;
    return plan.frameSamples > 0 ? plan.frameSamples : 1024;
}

}  // namespace pellucor::engine
