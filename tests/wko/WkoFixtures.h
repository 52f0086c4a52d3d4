// Fixture streams for the wko tests: a bit writer over the codec's own write
// stream, a header writer, and a reference coder of one coefficient group that
// follows the format's run and hit rules (runs grow the run exponent, hits shrink
// it) with a plain greedy choice.
#pragma once

#include "BitStream.h"
#include "WkoTransform.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace wkotest {

class BitWriter {
public:
    BitWriter() : stream_(openBitStream(nullptr, "wm", 0)) {}
    ~BitWriter() { closeBitStream(stream_, nullptr); }
    BitWriter(const BitWriter&) = delete;
    BitWriter& operator=(const BitWriter&) = delete;

    void put(uint32_t value, int32_t bits) {
        if (bits > 0) writeBits(stream_, value, bits);
        count_ += bits;
    }
    // Appends bits given as text, e.g. "0010 0000", spaces ignored.
    void putText(const char* text) {
        for (; *text; ++text)
            if (*text == '0' || *text == '1') put(static_cast<uint32_t>(*text - '0'), 1);
    }
    int32_t bitCount() const { return count_; }
    std::vector<uint8_t> bytes() const {
        return std::vector<uint8_t>(stream_->buffer, stream_->buffer + (count_ + 7) / 8);
    }

private:
    BitStream* stream_;
    int32_t count_ = 0;
};

struct HeaderFields {
    bool ycbcr = false;
    int32_t width = 0;  // 0: no size fields (the picture is as large as the plane)
    int32_t height = 0;
    int32_t channels = 1;
    int32_t log2Width = 0;
    int32_t log2Height = 0;
    int32_t groups = 1;
    int32_t baseExponent = 1;
};

inline void writeHeader(BitWriter& w, const HeaderFields& h) {
    w.put(h.ycbcr ? 1 : 0, 1);
    w.put(h.width ? 1 : 0, 1);
    if (h.width) {
        w.put(static_cast<uint32_t>(h.width - 1), 16);
        w.put(static_cast<uint32_t>(h.height - 1), 16);
    }
    w.put(static_cast<uint32_t>(h.channels - 1), 4);
    w.put(static_cast<uint32_t>(h.log2Width), 4);
    w.put(static_cast<uint32_t>(h.log2Height), 4);
    w.put(static_cast<uint32_t>(h.groups - 1), 4);
    w.put(static_cast<uint32_t>(h.baseExponent), 5);
}

// Codes quantised values (magnitudes below 2^15) as one group with the exponent
// field e. The decoder gives back the values dequantised with the step 1 << e.
inline void encodeGroup(BitWriter& w, const std::vector<int32_t>& values, int32_t e) {
    const int32_t count = static_cast<int32_t>(values.size());
    int32_t passes = 0;
    for (int32_t v : values) {
        int32_t bits = bitLength(std::abs(v));
        if (bits > passes) passes = bits;
    }
    w.put(static_cast<uint32_t>(passes), 4);
    if (passes == 0) return;
    w.put(static_cast<uint32_t>(e), 4);

    int32_t k = 0;
    std::vector<int32_t> insignificant;
    for (int32_t i = 0; i < count; ++i) insignificant.push_back(i);
    for (int32_t pass = 0; pass < passes; ++pass) {
        const int32_t bitPos = passes - 1 - pass;
        const int64_t remaining = static_cast<int64_t>(insignificant.size());
        std::vector<int32_t> still;
        int64_t covered = 0;
        for (int64_t t = 0; t < remaining; ++t) {
            const int32_t pos = insignificant[static_cast<size_t>(t)];
            if (bitLength(std::abs(values[static_cast<size_t>(pos)])) != passes - pass) {
                still.push_back(pos);
                continue;
            }
            int64_t gap = t - covered;
            while (gap >= (int64_t(1) << k)) {  // runs that stay inside the scan
                w.put(0, 1);
                covered += int64_t(1) << k;
                gap -= int64_t(1) << k;
                if (k < 30) k++;
            }
            w.put(1, 1);
            w.put(static_cast<uint32_t>(gap), k);
            w.put(values[static_cast<size_t>(pos)] < 0 ? 1 : 0, 1);
            covered += gap + 1;
            if (k > 0) k--;
        }
        while (covered < remaining) {  // runs to the end of the scan
            w.put(0, 1);
            covered += int64_t(1) << k;
            if (covered <= remaining) {
                if (k < 30) k++;
            } else if (k > 0) {
                k--;
            }
        }
        for (int32_t i = 0; i < count; ++i) {
            const int32_t m = std::abs(values[static_cast<size_t>(i)]);
            if (bitLength(m) > passes - pass) w.put(static_cast<uint32_t>((m >> bitPos) & 1), 1);
        }
        insignificant.swap(still);
    }
}

}  // namespace wkotest
