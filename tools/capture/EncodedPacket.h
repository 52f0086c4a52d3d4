// One compressed packet of a stream, copied out of FFmpeg so that it can wait in a
// queue, cross a thread or a process (a range's segment file), and be muxed later.
#pragma once

#include <cstdint>
#include <vector>

namespace capture {

struct EncodedPacket {
    std::vector<uint8_t> bytes;
    int64_t pts = 0;       // in the encoder's time base (1 / fps, or 1 / sample rate)
    int64_t dts = 0;       // the same base; decode order
    int64_t duration = 0;  // the same base
    bool key = false;      // a key frame: decoding can start here
};

}  // namespace capture
