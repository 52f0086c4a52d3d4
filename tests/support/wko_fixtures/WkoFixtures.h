// Fixture streams for the wko tests: a bit writer over the codec's own write
// stream, a header writer, and a reference coder of one coefficient group that
// follows the format's run and hit rules (runs grow the run exponent, hits shrink
// it) with a plain greedy choice.
#pragma once

#include "BitStream.h"
#include "WkoDecoder.h"
#include "WkoTransform.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace wkoTest {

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

// A picture whose planes have no transform (a side of 2 or less), so that the
// coefficients are the samples: one group per channel holding the given values.
inline std::vector<uint8_t> samplesStream(HeaderFields h, const std::vector<std::vector<int32_t>>& channels) {
    BitWriter w;
    h.channels = static_cast<int32_t>(channels.size());
    h.groups = 1;
    h.baseExponent = h.log2Width + h.log2Height + 1;
    writeHeader(w, h);
    for (const auto& values : channels) encodeGroup(w, values, 0);
    return w.bytes();
}

inline HeaderFields planeHeader(bool ycbcr, int32_t log2Width, int32_t log2Height) {
    HeaderFields h;
    h.ycbcr = ycbcr;
    h.log2Width = log2Width;
    h.log2Height = log2Height;
    return h;
}

// decodeWko over the first size bytes (all when size is -1).
inline std::unique_ptr<Image> decodeBytes(const std::vector<uint8_t>& bytes, WkoStatus* status = nullptr,
                                          int64_t size = -1) {
    const int32_t n = static_cast<int32_t>(size < 0 ? static_cast<int64_t>(bytes.size()) : size);
    return std::unique_ptr<Image>(decodeWkoWithStatus(bytes.data(), n, false, status));
}

inline std::vector<uint8_t> pixelsOf(const Image& image) {
    return std::vector<uint8_t>(image.pixels,
                                image.pixels + static_cast<size_t>(image.width) * image.height * (image.bitsPerPixel / 8));
}

// A path in the temporary folder that no other test process uses.
inline std::string tempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/wko_test_" + std::to_string(::getpid()) + "_" + name;
}

inline bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace wkoTest
