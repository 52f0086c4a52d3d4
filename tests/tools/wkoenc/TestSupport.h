// Helpers of the encoder tests: deterministic pictures (smooth shading with a few
// hard edges and some grain, like a small photograph, so that every band of the
// transform has work to do), coefficients like a detail band's, and a bit sink that
// keeps the bits as bytes.
#pragma once

#include "GroupEncoder.h"
#include "PngFile.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace wkoencTest {

inline uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Coefficients like those of one detail band: mostly small, some large (magnitudes
// exponentially distributed around `scale`), signs mixed.
inline std::vector<int16_t> bandLike(int32_t count, uint32_t seed, double scale) {
    std::vector<int16_t> v(count);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t h = hash32(uint32_t(i) * 747796405U + seed);
        const double u = (h % 100000 + 0.5) / 100000.0;
        const double magnitude = -std::log(u) * scale;
        v[i] = int16_t((h >> 20) & 1 ? magnitude : -magnitude);
    }
    return v;
}

inline wkoenc::Picture testPicture(int32_t width, int32_t height, int32_t channels,
                                   uint32_t seed = 1, int32_t grain = 12) {
    wkoenc::Picture p;
    p.width = width;
    p.height = height;
    p.channels = channels;
    p.samples.resize(size_t(width) * height * channels);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t c = 0; c < channels; ++c) {
                const double u = (x + 0.5) / width, v = (y + 0.5) / height;
                double value = 128 + 90 * std::sin(6.0 * u + 2.0 * c + seed) * std::cos(4.0 * v);
                const double dx = u - 0.6, dy = v - 0.4;
                if (dx * dx + dy * dy < 0.05) value = 230 - 60 * c;  // a disc with hard edges
                if (u < 0.25 && v > 0.7) value = 20 + 10 * c;        // a dark block
                const uint32_t h = hash32(uint32_t(x) * 73856093U ^ uint32_t(y) * 19349663U ^
                                          uint32_t(c) * 83492791U ^ seed);
                value += grain ? int32_t(h % uint32_t(2 * grain + 1)) - grain : 0;
                p.samples[(size_t(y) * width + x) * channels + c] =
                    uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
            }
    return p;
}

// Collects bits into bytes, most significant bit first, as readBits consumes them.
class ByteSink : public wkoenc::BitSink {
public:
    void put(uint32_t bits, int count) override {
        for (int i = count - 1; i >= 0; --i) {
            if (total % 8 == 0) bytes.push_back(0);
            if ((bits >> i) & 1) bytes.back() |= uint8_t(0x80 >> (total % 8));
            ++total;
        }
    }
    std::vector<uint8_t> bytes;
    int32_t total = 0;
};

}  // namespace wkoencTest
