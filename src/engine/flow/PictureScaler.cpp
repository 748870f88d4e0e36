/*
 * Turns decoded pictures into the plan's output pictures: 4:2:0 YUV of the plan's width and
 * height, with the source scaled into plan.picture and the rest painted black. scale calls
 * prepare, which makes a new swscale context only when the input's size, format or range changes.
 * It then takes a pooled frame, paints the bars, and scales either straight into the rectangle or
 * into a staging frame that is copied into place. Interlaced plans scale each field on its own
 * with one field-high context. preview makes an RGB thumbnail of a picture scale produced, with a
 * separate cached context.
 */
#include "engine/flow/PictureScaler.h"

#include "engine/EngineError.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/imgutils.h>
}

namespace pellucor::engine {
namespace {

// The scaler takes a plain copy for "same format, same size" and then ignores a change of
// colour range; the JPEG ("J") formats are its own way of saying "full range", which it never
// copies blindly. So full-range pictures are named by their J format on both sides.
AVPixelFormat rangedFormat(AVPixelFormat f, bool fullRange) {
    // Formats with no J counterpart come back unchanged; for them the range reaches the scaler
    // only through sws_setColorspaceDetails.
    if (!fullRange) return f;
    switch (f) {
    case AV_PIX_FMT_YUV420P: return AV_PIX_FMT_YUVJ420P;
    case AV_PIX_FMT_YUV422P: return AV_PIX_FMT_YUVJ422P;
    case AV_PIX_FMT_YUV444P: return AV_PIX_FMT_YUVJ444P;
    case AV_PIX_FMT_YUV440P: return AV_PIX_FMT_YUVJ440P;
    default: return f;
    }
}

bool isJpegFormat(int f) {
    return f == AV_PIX_FMT_YUVJ420P || f == AV_PIX_FMT_YUVJ422P || f == AV_PIX_FMT_YUVJ444P || f == AV_PIX_FMT_YUVJ440P;
}

FramePtr allocatePicture(AVPixelFormat format, int width, int height) {
    FramePtr f = newFrame();
    f->format = format;
    f->width = width;
    f->height = height;
    check(av_frame_get_buffer(f.get(), 0), "allocate picture", Error_Internal);
    return f;
}

}  // namespace

// Used both to size pool buffers and to lay out planes in them, so every layout fits its buffer.
constexpr int kAlign = 64;  // the widest SIMD rows FFmpeg uses

PictureScaler::PictureScaler(const VideoPlan& plan) : plan_(plan) {
    // Output is always 4:2:0; full range picks the J variant so the scaler never takes a
    // range-ignoring plain copy.
    outFormat_ = plan.fullRange ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    // Every pooled picture has the same byte size; a negative result is FFmpeg's error code for an
    // impossible size.
    poolSize_ = av_image_get_buffer_size(outFormat_, plan.width, plan.height, kAlign);
    if (poolSize_ <= 0) throw EngineError(Error_Internal, "picture size: " + avErrorText(poolSize_));
    pool_.reset(av_buffer_pool_init(static_cast<std::size_t>(poolSize_), av_buffer_alloc));
    if (!pool_) throw EngineError(Error_Internal, "picture pool: out of memory");
    // SIMD scalers write whole aligned blocks; a picture starting mid-block goes through a
    // staging frame and is copied into place.
    direct_ = plan.picture.x % 32 == 0;
    interlaced_ = plan.fields != FieldOrder::Progressive;
}

void PictureScaler::scaleInto(const AVFrame* in, std::uint8_t* const dst[4], const int dstStride[4]) {
    if (!interlaced_) {
        sws_scale(sws_.get(), in->data, in->linesize, 0, in->height, dst, dstStride);
        return;
    }
    // Each field is every other line: its picture starts one line further down, and its lines
    // are two apart.
    for (int field = 0; field < 2; ++field) {
        const std::uint8_t* src[4] = {};
        int srcStride[4] = {};
        std::uint8_t* out[4] = {};
        int outStride[4] = {};
        // Only the three Y, U and V planes are offset, matching the planar 4:2:0 output; the
        // arrays stay zero past plane 2.
        for (int p = 0; p < 3; ++p) {
            src[p] = in->data[p] + static_cast<std::ptrdiff_t>(field) * in->linesize[p];
            srcStride[p] = in->linesize[p] * 2;
            out[p] = dst[p] + static_cast<std::ptrdiff_t>(field) * dstStride[p];
            outStride[p] = dstStride[p] * 2;
        }
        // Example: a 1080-line input becomes two 540-line passes, field 1 starting one line down
        // in both source and output.
        sws_scale(sws_.get(), src, srcStride, 0, in->height / 2, out, outStride);
    }
}

void PictureScaler::prepare(const AVFrame* in) {
    const bool full = in->color_range == AVCOL_RANGE_JPEG || isJpegFormat(in->format);
    const AVPixelFormat src = rangedFormat(static_cast<AVPixelFormat>(in->format), full);
    // The context is kept while the raw format, size and range match the last picture's; range is
    // compared separately because it can change with the format unchanged.
    if (sws_ && in->width == srcWidth_ && in->height == srcHeight_ && in->format == srcFormat_ &&
        static_cast<int>(full) == srcRange_)
        return;
    // Interlaced: one scaler for a field, used twice (the scale filter's interl=1 does the same).
    const int fields = interlaced_ ? 2 : 1;
    // Heights are divided by the field count, so an interlaced context maps one source field onto
    // one output field.
    sws_.reset(sws_getContext(in->width, in->height / fields, src, plan_.picture.width, plan_.picture.height / fields,
                              outFormat_, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!sws_)
        throw EngineError(Error_Convert, std::string("set up scaler from ") +
                                             (av_get_pix_fmt_name(src) ? av_get_pix_fmt_name(src) : "?") + " " +
                                             std::to_string(in->width) + "x" + std::to_string(in->height));
    // Both sides use the default matrix, so only the range is converted; 1 << 16 is brightness 0,
    // contrast 1.0 and saturation 1.0 in 16.16 fixed point.
    const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
    sws_setColorspaceDetails(sws_.get(), coefficients, full ? 1 : 0, coefficients, plan_.fullRange ? 1 : 0, 0, 1 << 16,
                             1 << 16);
    srcWidth_ = in->width;
    srcHeight_ = in->height;
    srcFormat_ = in->format;
    srcRange_ = full;
    // The staging frame depends only on the plan, so it is allocated once and kept across context
    // rebuilds.
    if (!direct_ && !staging_) staging_ = allocatePicture(outFormat_, plan_.picture.width, plan_.picture.height);
}

void PictureScaler::paintBars(AVFrame* out) const {
    const PictureRect& r = plan_.picture;
    // A rectangle filling the whole picture leaves no bars.
    if (r.x == 0 && r.y == 0 && r.width == out->width && r.height == out->height) return;
    // Black is luma 0 in full range and 16 in limited; chroma 128 is neutral in both.
    const std::uint8_t black = plan_.fullRange ? 0 : 16;
    for (int plane = 0; plane < 3; ++plane) {
        // Chroma planes are half size in both directions. Example: a 1440-wide rectangle at x =
        // 240 in 1920 blackens luma columns 0–239 and 1680–1919, chroma 0–119 and 840–959.
        const int shift = plane ? 1 : 0;
        const std::uint8_t value = plane ? 128 : black;
        const int w = out->width >> shift, h = out->height >> shift;
        const int x0 = r.x >> shift, y0 = r.y >> shift;
        const int x1 = (r.x + r.width) >> shift, y1 = (r.y + r.height) >> shift;
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = out->data[plane] + static_cast<std::ptrdiff_t>(y) * out->linesize[plane];
            if (y < y0 || y >= y1) {
                // Rows above and below the rectangle are filled whole; rows inside get only their
                // left and right margins, as the scaler writes the rest.
                std::memset(row, value, w);
            } else {
                std::memset(row, value, x0);
                std::memset(row + x1, value, w - x1);
            }
        }
    }
}

FramePtr PictureScaler::pooledPicture() {
    FramePtr f = newFrame();
    f->format = outFormat_;
    f->width = plan_.width;
    f->height = plan_.height;
    // The buffer returns to the pool when the frame is freed; av_image_fill_arrays lays out all
    // three planes inside it with the pool's alignment.
    f->buf[0] = av_buffer_pool_get(pool_.get());
    if (!f->buf[0]) throw EngineError(Error_Internal, "allocate picture: out of memory");
    check(av_image_fill_arrays(f->data, f->linesize, f->buf[0]->data, outFormat_, plan_.width, plan_.height, kAlign),
          "lay out picture", Error_Internal);
    return f;
}

FramePtr PictureScaler::scale(const AVFrame* in) {
    prepare(in);
    FramePtr out = pooledPicture();
    paintBars(out.get());
    const PictureRect& r = plan_.picture;
    if (direct_) {
        // Plane pointers aim at the rectangle's top-left corner, chroma at half offsets, so the
        // scaler writes in place through the output's own strides.
        std::uint8_t* dst[4] = {out->data[0] + static_cast<std::ptrdiff_t>(r.y) * out->linesize[0] + r.x,
                                out->data[1] + static_cast<std::ptrdiff_t>(r.y / 2) * out->linesize[1] + r.x / 2,
                                out->data[2] + static_cast<std::ptrdiff_t>(r.y / 2) * out->linesize[2] + r.x / 2,
                                nullptr};
        scaleInto(in, dst, out->linesize);
    } else {
        // The staging frame is the rectangle's size; each plane is then copied into place at half
        // size for chroma.
        scaleInto(in, staging_->data, staging_->linesize);
        for (int plane = 0; plane < 3; ++plane) {
            const int shift = plane ? 1 : 0;
            av_image_copy_plane(out->data[plane] + static_cast<std::ptrdiff_t>(r.y >> shift) * out->linesize[plane] +
                                    (r.x >> shift),
                                out->linesize[plane], staging_->data[plane], staging_->linesize[plane],
                                r.width >> shift, r.height >> shift);
        }
    }
    // Aspect, range and field flags come from the plan so the encoder sees what was produced.
    out->sample_aspect_ratio = AVRational{plan_.sampleAspect.num, plan_.sampleAspect.den};
    out->color_range = plan_.fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    out->interlaced_frame = interlaced_;
    out->top_field_first = plan_.fields == FieldOrder::TopFirst;
    return out;
}

PreviewPicture PictureScaler::preview(const AVFrame* frame, int maxWidth, int maxHeight) {
    // Display width of the frame, then fit the box keeping that shape.
    const double displayWidth = frame->width * plan_.sampleAspect.value();
    // Never enlarges: scale is capped at 1. Example: 720x576 with sample aspect 16/15 shows 768
    // wide; a 320x240 box gives scale 0.4167 and a 320x240 preview.
    const double scale = std::min(maxWidth / displayWidth, static_cast<double>(maxHeight) / frame->height);
    PreviewPicture p;
    // Sizes are rounded down to even and kept at least 2.
    p.width = std::max(2, static_cast<int>(displayWidth * std::min(scale, 1.0)) / 2 * 2);
    p.height = std::max(2, static_cast<int>(frame->height * std::min(scale, 1.0)) / 2 * 2);
    // The source is taken to be in outFormat_, so the frame must be one scale produced; the cached
    // context is reused while its parameters match.
    previewSws_.reset(sws_getCachedContext(previewSws_.release(), frame->width, frame->height, outFormat_, p.width,
                                           p.height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr));
    // A scaler that cannot be set up yields an empty preview instead of an error.
    if (!previewSws_) return PreviewPicture{};
    const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
    // Source range follows the plan; the RGB is always full range.
    sws_setColorspaceDetails(previewSws_.get(), coefficients, plan_.fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16,
                             1 << 16);
    p.rgb.resize(static_cast<std::size_t>(p.width) * p.height * 3);
    std::uint8_t* dst[4] = {p.rgb.data(), nullptr, nullptr, nullptr};
    // RGB rows are packed with no padding: three bytes per pixel.
    int dstStride[4] = {p.width * 3, 0, 0, 0};
    sws_scale(previewSws_.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride);
    return p;
}

}  // namespace pellucor::engine
