#pragma once
// Motion JPEG pictures may leave out the quantisation and Huffman tables an earlier picture
// defined: a decoder keeps the tables it has seen and uses them for the pictures that follow.
// To decode pictures on several decoders at once, each picture must carry what it inherits.
// MjpegTables sees every packet of the stream in order, keeps the latest definition of every
// table, and puts the ones a picture inherits (defined earlier, not defined again before the
// picture's first scan) in after its start-of-image marker. A decoder then reads the picture
// exactly as one that saw every packet before it. Pictures that carry all their tables, which
// is what cameras write, pass through untouched and uncopied.
#include "engine/FfmpegOwners.h"

#include <cstdint>
#include <map>
#include <vector>

namespace pellucor::engine {

class MjpegTables {
public:
    // The packet as a decoder that had seen every earlier packet would read it.
    PacketPtr complete(PacketPtr packet);

private:
    using Table = std::vector<std::uint8_t>;  // one table's definition, without marker and length
    // Key: the marker (0xDB or 0xC4) times 256 plus the table's class and number byte.
    std::map<int, Table> latest_;
};

}  // namespace pellucor::engine
