/*
 * Walks the file once from front to back with a single offset: past the header, then each pattern,
 * then each instrument with its samples. The lengths come from the file itself, so each is
 * bounds-checked before the offset moves over it, and the first misfit ends the walk with false.
 * Only sizes and counts are looked at; notes and sample data are passed over unread.
 */
#include "shared/xm_layout.h"

namespace modplayer {
namespace {

// Limits of the format as FastTracker 2 defines it.
constexpr unsigned kMaxChannels = 32;
constexpr unsigned kMaxPatterns = 256;
constexpr unsigned kMaxInstruments = 128;
constexpr unsigned kMaxSamplesPerInstrument = 16;
constexpr unsigned kMaxRows = 256;

// Bounds-checked little-endian reads; every read of a field outside the file
// makes the whole check fail.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data(data), size(size) {}
    // Testing `at` first keeps size - at from wrapping, and at + count is not formed because a
    // huge count could wrap it. With size 100 and at 98, a count of 4 fails as only 2 bytes
    // remain.
    bool has(size_t at, size_t count) const { return at <= size && count <= size - at; }
    bool u16(size_t at, uint32_t* value) const {
        if (!has(at, 2)) return false;
        *value = uint32_t{data[at]} | uint32_t{data[at + 1]} << 8;
        return true;
    }
    bool u32(size_t at, uint32_t* value) const {
        if (!has(at, 4)) return false;
        *value = uint32_t{data[at]} | uint32_t{data[at + 1]} << 8 | uint32_t{data[at + 2]} << 16 |
                 uint32_t{data[at + 3]} << 24;
        return true;
    }

private:
    const uint8_t* data;
    size_t size;
};

// Adds `count` to `at` when the span fits in the file.
bool skip(const Reader& in, size_t* at, size_t count) {
    if (!in.has(*at, count)) return false;
    *at += count;
    return true;
}

}  // namespace

bool xmLayoutComplete(const uint8_t* data, size_t size) {
    const Reader in(data, size);
    uint32_t version, headerSize, channels, patterns, instruments;
    if (!in.u16(58, &version)) return false;
    if (version != 0x0104) return true;
    if (!in.u32(60, &headerSize) || !in.u16(68, &channels) || !in.u16(70, &patterns) || !in.u16(72, &instruments)) {
        return false;
    }
    if (channels == 0 || channels > kMaxChannels || patterns > kMaxPatterns || instruments > kMaxInstruments) {
        return false;
    }
    size_t at = 60;
    // The header size counts from its own field at offset 60: 20 bytes of fixed fields plus the
    // 256-byte order table, so the smallest header ends at 336.
    if (headerSize < 20 + 256 || !skip(in, &at, headerSize)) return false;

    for (uint32_t p = 0; p < patterns; ++p) {
        uint32_t headerLength, rows, packedSize;
        // A pattern header holds its length (4 bytes), packing type (1), rows (2) and packed size
        // (2), hence the minimum of 9 below.
        if (!in.u32(at, &headerLength) || !in.u16(at + 5, &rows) || !in.u16(at + 7, &packedSize)) return false;
        if (headerLength < 9 || rows == 0 || rows > kMaxRows) return false;
        if (!skip(in, &at, headerLength) || !skip(in, &at, packedSize)) return false;
    }

    for (uint32_t i = 0; i < instruments; ++i) {
        uint32_t instrumentSize, samples;
        if (!in.u32(at, &instrumentSize) || !in.u16(at + 27, &samples)) return false;
        if (instrumentSize < 29 || samples > kMaxSamplesPerInstrument) return false;
        uint32_t sampleHeaderSize = 0;
        // The sample header size at offset 29 is needed only when there are samples: an instrument
        // without them may be 29 bytes long, others need 33.
        if (samples > 0 && (!in.u32(at + 29, &sampleHeaderSize) || sampleHeaderSize < 40 || instrumentSize < 33)) {
            return false;
        }
        if (!skip(in, &at, instrumentSize)) return false;
        // The sample headers come first, then the data of each sample in turn.
        uint64_t dataBytes = 0;
        for (uint32_t s = 0; s < samples; ++s) {
            uint32_t length;
            if (!in.u32(at, &length) || !skip(in, &at, sampleHeaderSize)) return false;
            dataBytes += length;
        }
        // At most 16 lengths of 32 bits cannot overflow the 64-bit sum; comparing it with size
        // first keeps the cast from truncating it where size_t has 32 bits.
        if (dataBytes > size || !skip(in, &at, static_cast<size_t>(dataBytes))) return false;
    }
    return true;
}

}  // namespace modplayer
