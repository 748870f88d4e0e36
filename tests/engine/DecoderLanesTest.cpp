// Two Motion JPEG decoders taking turns must give exactly the pictures one decoder gives, in
// the same order: with the tables in every picture, with tables that later pictures inherit,
// with damage in the middle, and with a first packet that gives no picture.
#include "engine/flow/DecoderLanes.h"
#include "engine/EngineError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace pellucor::test {
namespace {

using engine::BoundedQueue;
using engine::CodecContextPtr;
using engine::DecoderLanes;
using engine::FramePtr;
using engine::JobControl;
using engine::PacketPtr;

using Bytes = std::vector<std::uint8_t>;
constexpr int kWidth = 320, kHeight = 240, kPictures = 40;

// Pictures from FFmpeg's own encoder, each at the quantiser `quality(i)` gives, so that the
// quantisation tables change where it changes.
std::vector<Bytes> encodePictures(const std::function<int(int)>& quality) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    CodecContextPtr enc(avcodec_alloc_context3(codec));
    enc->width = kWidth;
    enc->height = kHeight;
    enc->pix_fmt = AV_PIX_FMT_YUVJ420P;
    enc->time_base = {1, 25};
    enc->flags |= AV_CODEC_FLAG_QSCALE;
    if (avcodec_open2(enc.get(), codec, nullptr) < 0) throw std::runtime_error("cannot open the MJPEG encoder");
    FramePtr frame = engine::newFrame();
    frame->format = enc->pix_fmt;
    frame->width = kWidth;
    frame->height = kHeight;
    if (av_frame_get_buffer(frame.get(), 0) < 0) throw std::runtime_error("no picture buffer");
    std::vector<Bytes> out;
    PacketPtr packet = engine::newPacket();
    for (int i = 0; i < kPictures; ++i) {
        if (av_frame_make_writable(frame.get()) < 0) throw std::runtime_error("picture not writable");
        for (int p = 0; p < 3; ++p) {
            const int w = p ? kWidth / 2 : kWidth, h = p ? kHeight / 2 : kHeight;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    frame->data[p][y * frame->linesize[p] + x] = static_cast<std::uint8_t>(
                        p == 0 ? x * 3 + y * 2 + i * 7 + ((x * y) % 13) : 128 + (x - y + i) % 40);
        }
        frame->pts = i;
        frame->quality = FF_QP2LAMBDA * quality(i);
        if (avcodec_send_frame(enc.get(), frame.get()) < 0) throw std::runtime_error("encode failed");
        while (avcodec_receive_packet(enc.get(), packet.get()) == 0) {
            out.emplace_back(packet->data, packet->data + packet->size);
            av_packet_unref(packet.get());
        }
    }
    return out;
}

// The picture without its quantisation tables: a decoder must use the ones an earlier picture
// defined. (Its Huffman tables stay: the encoder makes them for each picture's own data.)
Bytes withoutQuantTables(const Bytes& jpeg) {
    Bytes out(jpeg.begin(), jpeg.begin() + 2);  // SOI
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
        const std::size_t length = jpeg[at + 2] << 8 | jpeg[at + 3];
        if (jpeg[at + 1] != 0xDB) out.insert(out.end(), jpeg.begin() + at, jpeg.begin() + at + 2 + length);
        at += 2 + length;
    }
    out.insert(out.end(), jpeg.begin() + at, jpeg.end());
    return out;
}

struct Result {
    std::vector<std::int64_t> times;    // each picture's timestamp
    std::vector<std::string> pictures;  // and its planes
    std::vector<std::int64_t> perLane;
};

std::string planes(const AVFrame* f) {
    std::string s = std::to_string(f->width) + "x" + std::to_string(f->height) + ":";
    for (int p = 0; p < 3 && f->data[p]; ++p) {
        const int w = p ? AV_CEIL_RSHIFT(f->width, 1) : f->width;
        const int h = p ? AV_CEIL_RSHIFT(f->height, 1) : f->height;
        for (int y = 0; y < h; ++y) s.append(reinterpret_cast<const char*>(f->data[p] + y * f->linesize[p]), w);
    }
    return s;
}

std::vector<CodecContextPtr> openDecoders(AVCodecID id, int count) {
    std::vector<CodecContextPtr> decoders;
    for (int i = 0; i < count; ++i) {
        const AVCodec* codec = avcodec_find_decoder(id);
        CodecContextPtr dec(avcodec_alloc_context3(codec));
        dec->width = kWidth;
        dec->height = kHeight;
        dec->pkt_timebase = {1, 25};
        if (avcodec_open2(dec.get(), codec, nullptr) < 0) throw std::runtime_error("cannot open a decoder");
        decoders.push_back(std::move(dec));
    }
    return decoders;
}

Result decodeAll(const std::vector<Bytes>& stream, int lanes) {
    JobControl control;
    BoundedQueue<FramePtr> out(4, control.cancelledFlag());
    DecoderLanes decoding(openDecoders(AV_CODEC_ID_MJPEG, lanes), out, control);
    decoding.start();
    Result result;
    std::thread consumer([&] {
        FramePtr frame;
        while (out.pop(frame) && frame) {
            result.times.push_back(frame->best_effort_timestamp);
            result.pictures.push_back(planes(frame.get()));
        }
    });
    for (std::size_t i = 0; i < stream.size(); ++i) {
        PacketPtr packet = engine::newPacket();
        if (av_new_packet(packet.get(), static_cast<int>(stream[i].size())) < 0) throw std::runtime_error("no packet");
        std::memcpy(packet->data, stream[i].data(), stream[i].size());
        packet->pts = packet->dts = static_cast<std::int64_t>(i);
        packet->flags |= AV_PKT_FLAG_KEY;
        EXPECT_TRUE(decoding.push(std::move(packet)));
    }
    decoding.endOfInput();
    decoding.join();
    consumer.join();
    EXPECT_FALSE(control.error()) << control.error()->what();
    result.perLane = decoding.picturesPerLane();
    return result;
}

TEST(DecoderLanes, TwoDecodersGiveWhatOneGives) {
    const std::vector<Bytes> plain = encodePictures([](int) { return 4; });
    // The quantiser changes at picture 10 and 25, and only those pictures (and the first) carry
    // quantisation tables: everything between inherits them.
    const std::vector<Bytes> changing = encodePictures([](int i) { return i < 10 ? 2 : i < 25 ? 20 : 8; });
    std::vector<Bytes> inherited;
    for (int i = 0; i < kPictures; ++i)
        inherited.push_back(i == 0 || i == 10 || i == 25 ? changing[i] : withoutQuantTables(changing[i]));
    std::vector<Bytes> damaged = plain;
    damaged[7].resize(damaged[7].size() / 3);
    damaged[8] = Bytes(500, 0x5A);
    std::vector<Bytes> badStart = plain;
    badStart[0] = Bytes{0xFF, 0xD8, 0xFF, 0xD9};

    struct Case {
        const char* name;
        const std::vector<Bytes>& stream;
        bool helperTakesPart;
        std::int64_t damaged = -1;  // a picture cut short: what the decoder makes of its missing part is not defined
    };
    const Case cases[] = {
        {"tables in every picture", plain, true},
        {"tables inherited from earlier pictures", inherited, true},
        {"damaged pictures in the middle", damaged, true, 7},
        {"a first packet without a picture", badStart, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {  // an ASSERT ends this case only
            const Result one = decodeAll(c.stream, 1);
            const Result two = decodeAll(c.stream, 2);
            ASSERT_GT(one.pictures.size(), static_cast<std::size_t>(kPictures / 2));
            ASSERT_EQ(two.times, one.times);
            for (std::size_t i = 0; i < one.pictures.size(); ++i) {
                if (one.times[i] == c.damaged) continue;
                EXPECT_TRUE(two.pictures[i] == one.pictures[i]) << "picture " << one.times[i] << " differs";
            }
            ASSERT_EQ(two.perLane.size(), 2u);
            if (c.helperTakesPart)
                EXPECT_GT(two.perLane[1], 0) << "the second decoder did no work";
            else
                EXPECT_EQ(two.perLane[1], 0) << "the second decoder joined a stream it cannot share";
        }();
    }
}

// Where the first segment with `marker` starts (its FF byte) in a picture, or 0.
std::size_t segment(const Bytes& jpeg, std::uint8_t marker) {
    for (std::size_t at = 2; at + 4 <= jpeg.size() && jpeg[at] == 0xFF;) {
        if (jpeg[at + 1] == marker) return at;
        at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    }
    return 0;
}

// One damaged byte in one picture costs that picture at most: the tables a decoder refuses (and
// the garbage of a segment that no longer adds up) must never reach the pictures after it, or
// the second decoder would lose every picture from there on while one decoder loses none.
TEST(DecoderLanes, ADamagedPictureCostsItselfAlone) {
    const std::vector<Bytes> plain = encodePictures([](int) { return 4; });
    constexpr int kDamaged = 10;
    struct Case {
        std::string name;
        std::vector<Bytes> stream;
    };
    std::vector<Case> cases;
    auto patched = [&](const std::string& name, std::uint8_t marker, std::size_t offset, std::uint8_t value) {
        std::vector<Bytes> stream = plain;
        const std::size_t at = segment(stream[kDamaged], marker);
        if (at == 0) throw std::runtime_error("the encoder wrote no such segment");
        stream[kDamaged][at + 4 + offset] = value;
        cases.push_back({name, std::move(stream)});
    };
    patched("Huffman table of class 2", 0xC4, 0, 0x20);
    patched("quantisation table number 4", 0xDB, 0, 0x04);
    patched("Huffman table with more codes than fit", 0xC4, 1, 0x03);
    // Single flipped bits anywhere in the headers, as a bad disc leaves them.
    std::mt19937 random(2026);
    for (int i = 0; i < 40; ++i) {
        std::vector<Bytes> stream = plain;
        const std::size_t byte = 2 + random() % 398;
        const int bit = static_cast<int>(random() % 8);
        stream[kDamaged][byte] ^= static_cast<std::uint8_t>(1 << bit);
        cases.push_back({"bit " + std::to_string(bit) + " of byte " + std::to_string(byte) + " flipped", stream});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result one = decodeAll(c.stream, 1);
        const Result two = decodeAll(c.stream, 2);
        std::map<std::int64_t, const std::string*> byTime;
        for (std::size_t i = 0; i < two.times.size(); ++i) byTime[two.times[i]] = &two.pictures[i];
        int lost = 0;
        for (std::size_t i = 0; i < one.times.size(); ++i) {
            if (one.times[i] == kDamaged) continue;
            const auto found = byTime.find(one.times[i]);
            if (found == byTime.end())
                ++lost;
            else
                EXPECT_TRUE(*found->second == one.pictures[i]) << "picture " << one.times[i] << " differs";
        }
        EXPECT_EQ(lost, 0) << "two decoders lost pictures that one decoder gives";
        EXPECT_GE(one.times.size(), static_cast<std::size_t>(kPictures - 1))
            << "one decoder lost more than the damaged picture";
    }
}

// Pictures that depend on each other must stay on one decoder: sharing them out is refused.
TEST(DecoderLanes, RefusesSeveralDecodersForOtherCodecs) {
    JobControl control;
    BoundedQueue<FramePtr> out(4, control.cancelledFlag());
    EXPECT_THROW(DecoderLanes(openDecoders(AV_CODEC_ID_MPEG4, 2), out, control), engine::EngineError);
    EXPECT_NO_THROW(DecoderLanes(openDecoders(AV_CODEC_ID_MPEG4, 1), out, control));
}

// A second decoder only where it can win time: Motion JPEG, beside an encoder that leaves a core
// free (H.264/H.265 keep both busy themselves, and the second decoder's pool would only add to
// the job's peak memory).
TEST(DecoderLanes, SecondDecoderOnlyForMotionJpegBesideEncodersThatLeaveACore) {
    const int several = std::thread::hardware_concurrency() > 1 ? 2 : 1;
    const struct {
        AVCodecID input;
        engine::VideoCodec output;
        int lanes;
    } cases[] = {
        {AV_CODEC_ID_MJPEG, engine::VideoCodec::Wmv2, several},
        {AV_CODEC_ID_MJPEG, engine::VideoCodec::Mpeg2, several},
        {AV_CODEC_ID_MJPEG, engine::VideoCodec::Mpeg4, several},
        {AV_CODEC_ID_MJPEG, engine::VideoCodec::H264, 1},
        {AV_CODEC_ID_MJPEG, engine::VideoCodec::H265, 1},
        {AV_CODEC_ID_MPEG4, engine::VideoCodec::Wmv2, 1},
    };
    for (const auto& c : cases) {
        AVCodecParameters* stream = avcodec_parameters_alloc();
        ASSERT_NE(stream, nullptr);
        stream->codec_type = AVMEDIA_TYPE_VIDEO;
        stream->codec_id = c.input;
        EXPECT_EQ(DecoderLanes::lanesFor(stream, c.output), c.lanes)
            << avcodec_get_name(c.input) << " to " << engine::codecName(c.output);
        avcodec_parameters_free(&stream);
    }
}

}  // namespace
}  // namespace pellucor::test
