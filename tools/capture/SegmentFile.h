// The picture packets of one range of a parallel export, passed from the worker
// process that encoded them to the process that joins the ranges: a file of our
// own layout on a descriptor both share (an unnamed file, so that nothing is left
// behind whatever happens to either process).
//
// Layout, every number a little-endian 64-bit integer: the magic "capture1", the
// stream's description (the fields a muxer needs, then the codec's set-up bytes
// with their count), then for each packet pts, dts, duration, flags (1: key
// frame), size and the bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "EncodedPacket.h"

struct AVCodecParameters;

namespace capture {

class SegmentWriter {
public:
    // Writes through its own stream on a duplicate of `descriptor`.
    explicit SegmentWriter(int descriptor);
    ~SegmentWriter();
    SegmentWriter(const SegmentWriter&) = delete;
    SegmentWriter& operator=(const SegmentWriter&) = delete;

    bool begin(const AVCodecParameters* parameters, std::string* error);
    bool add(const EncodedPacket& packet, std::string* error);
    // Flushes the stream; the segment is complete.
    bool end(std::string* error);

private:
    bool put(int64_t value);
    bool failed(std::string* error);

    FILE* stream_ = nullptr;
};

class SegmentReader {
public:
    // Reads through its own stream on a duplicate of `descriptor`, from its start.
    explicit SegmentReader(int descriptor);
    ~SegmentReader();
    SegmentReader(const SegmentReader&) = delete;
    SegmentReader& operator=(const SegmentReader&) = delete;

    // Reads the description; false with *error on a damaged or short header.
    bool begin(std::string* error);
    const AVCodecParameters* parameters() const { return parameters_; }
    // The next packet: true with *packet, or true with *done at the end; false
    // with *error on a damaged record.
    bool next(EncodedPacket* packet, bool* done, std::string* error);

private:
    bool get(int64_t* value);

    FILE* stream_ = nullptr;
    AVCodecParameters* parameters_ = nullptr;
};

// Whether two ranges' streams can be joined without re-encoding: the same codec,
// picture, colours, delay and set-up bytes.
bool sameStream(const AVCodecParameters* a, const AVCodecParameters* b);

}  // namespace capture
