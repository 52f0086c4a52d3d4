#include "ColourConvert.h"

#include <cmath>

namespace wkoenc {

namespace {

// The decoder forms R = Y + a Cr', G = Y - c Cb' - b Cr', B = Y + d Cb' (with Cb', Cr'
// the chroma minus 128) and rounds to nearest.
constexpr double a = 91881.0 / 65536.0;
constexpr double b = 46802.0 / 65536.0;
constexpr double c = 22554.0 / 65536.0;
constexpr double d = 116130.0 / 65536.0;

int16_t nearest(double v) { return static_cast<int16_t>(std::lround(v)); }

}  // namespace

void rgbToYcc(const uint8_t* rgb, int32_t count, int16_t* y, int16_t* cb, int16_t* cr) {
    // Solving the three equations for Y: G = Y - c (B - Y) / d - b (R - Y) / a.
    constexpr double yScale = 1.0 / (1.0 + c / d + b / a);
    for (int32_t i = 0; i < count; ++i) {
        const double R = rgb[3 * i], G = rgb[3 * i + 1], B = rgb[3 * i + 2];
        const double Y = (G + c / d * B + b / a * R) * yScale;
        y[i] = nearest(Y);
        cb[i] = nearest(128.0 + (B - Y) / d);
        cr[i] = nearest(128.0 + (R - Y) / a);
    }
}

}  // namespace wkoenc
