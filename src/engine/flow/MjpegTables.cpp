#include "engine/flow/MjpegTables.h"

#include "engine/EngineError.h"

#include <cstring>
#include <set>
#include <utility>

namespace pellucor::engine {
namespace {

constexpr int kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kDqt = 0xDB, kDht = 0xC4;

// Markers that stand alone, with no length after them.
bool standsAlone(int marker) { return marker == kSoi || marker == kEoi || marker == 0x01 || (marker & 0xF8) == 0xD0; }

// A quantisation table as the decoder takes it: 8- or 16-bit values, number 0 to 3, no zero.
bool acceptedQuantTable(const std::uint8_t* p, std::size_t length) {
    const int precision = p[0] >> 4;
    if (precision > 1 || (p[0] & 0x0F) >= 4) return false;
    for (std::size_t i = 1; i < length; i += precision + 1)
        if (p[i] == 0 && (precision == 0 || p[i + 1] == 0)) return false;
    return true;
}

// A Huffman table as the decoder takes it: class 0 or 1, number 0 to 3, at most 256 codes that
// form a prefix code (no length offers more codes than the shorter ones leave room for).
bool acceptedHuffmanTable(const std::uint8_t* p, std::size_t codes) {
    if ((p[0] >> 4) >= 2 || (p[0] & 0x0F) >= 4 || codes > 256) return false;
    std::uint32_t room = 1;
    for (int bits = 1; bits <= 16; ++bits) {
        room *= 2;
        if (p[bits] > room) return false;
        room -= p[bits];
    }
    return true;
}

// Splits one DQT or DHT segment's payload into its tables. False when the payload does not add
// up or holds a table the decoder refuses: such a segment is damage, and the decoder gives up on
// the picture there.
bool splitTables(int marker, const std::uint8_t* p, std::size_t size,
                 std::vector<std::pair<int, std::vector<std::uint8_t>>>& out) {
    std::size_t at = 0;
    while (at < size) {
        std::size_t length;
        int key;
        bool accepted;
        if (marker == kDqt) {
            key = kDqt * 256 + (p[at] & 0x0F);
            length = 1 + 64 * ((p[at] >> 4) ? 2 : 1);
            accepted = at + length <= size && acceptedQuantTable(p + at, length);
        } else {
            if (at + 17 > size) return false;
            key = kDht * 256 + p[at];
            std::size_t codes = 0;
            for (int i = 1; i <= 16; ++i) codes += p[at + i];
            length = 17 + codes;
            accepted = at + length <= size && acceptedHuffmanTable(p + at, codes);
        }
        if (!accepted) return false;
        out.emplace_back(key, std::vector<std::uint8_t>(p + at, p + at + length));
        at += length;
    }
    return true;
}

}  // namespace

PacketPtr MjpegTables::complete(PacketPtr packet) {
    const std::uint8_t* data = packet->data;
    const std::size_t size = static_cast<std::size_t>(packet->size);
    // Find the start of the picture (some writers put bytes before it).
    std::size_t soi = 0;
    while (soi + 1 < size && !(data[soi] == 0xFF && data[soi + 1] == kSoi)) ++soi;
    if (soi + 1 >= size) return packet;  // no picture: the decoder will say so

    std::vector<std::pair<int, std::vector<std::uint8_t>>> defined;  // in the order they appear
    std::size_t definedBeforeScan = 0;
    bool scanSeen = false;
    bool damaged = false;
    std::size_t at = soi + 2;
    while (at + 1 < size) {
        if (data[at] != 0xFF) {  // entropy-coded data of a scan: skip to the next marker
            const void* ff = std::memchr(data + at, 0xFF, size - at);
            if (!ff) break;
            at = static_cast<const std::uint8_t*>(ff) - data;
            continue;
        }
        const int marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x00 || standsAlone(marker)) {  // stuffed byte, restart marker, next field
            at += 2;
            continue;
        }
        if (at + 4 > size) break;
        const std::size_t length = data[at + 2] << 8 | data[at + 3];
        if (length < 2 || at + 2 + length > size) {  // damaged: the decoder reports it
            damaged = true;
            break;
        }
        if ((marker == kDqt || marker == kDht) && !splitTables(marker, data + at + 4, length - 2, defined)) {
            damaged = true;
            break;
        }
        if (marker == kSos && !scanSeen) {
            scanSeen = true;
            definedBeforeScan = defined.size();
        }
        at += 2 + length;
    }
    if (!scanSeen) definedBeforeScan = defined.size();

    // What this picture inherits: tables defined earlier and not again before its first scan.
    std::set<int> own;
    for (std::size_t i = 0; i < definedBeforeScan; ++i) own.insert(defined[i].first);
    std::vector<std::uint8_t> inherited;
    for (const auto& [key, table] : latest_) {
        if (own.count(key)) continue;
        const std::size_t length = 2 + table.size();
        inherited.insert(inherited.end(),
                         {0xFF, static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(length >> 8),
                          static_cast<std::uint8_t>(length & 0xFF)});
        inherited.insert(inherited.end(), table.begin(), table.end());
    }
    // A damaged picture costs itself alone: whatever tables it seemed to define may be garbage
    // from a mis-split segment, so the pictures after it go on with the last whole picture's.
    if (!damaged)
        for (auto& [key, table] : defined) latest_[key] = std::move(table);
    if (inherited.empty()) return packet;

    PacketPtr out = newPacket();
    check(av_new_packet(out.get(), static_cast<int>(size + inherited.size())), "complete video packet", Error_Internal);
    check(av_packet_copy_props(out.get(), packet.get()), "complete video packet", Error_Internal);
    std::uint8_t* to = out->data;
    std::memcpy(to, data, soi + 2);
    std::memcpy(to + soi + 2, inherited.data(), inherited.size());
    std::memcpy(to + soi + 2 + inherited.size(), data + soi + 2, size - soi - 2);
    return out;
}

}  // namespace pellucor::engine
