// The integer rules of the wko codec, each written once so that every place that
// applies one names it.
//
// Samples are signed 16-bit. Intermediate sums and products are formed in 32-bit
// two's-complement arithmetic that wraps on overflow (as the format's reference
// machine does), and every result stored into a sample keeps only its low 16 bits.
// Divisions truncate toward zero, which is what C++'s / does for integers.
#pragma once

#include <cstdint>

namespace wko {

// The low 16 bits of v as a signed sample: 40000 is stored as -25536.
inline int16_t store16(int32_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v)));
}

// 32-bit two's-complement sum and product that wrap instead of overflowing.
inline int32_t wrapAdd32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapMul32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Division truncating toward zero: -3 / 2 is -1, not -2.
inline int32_t divTrunc(int32_t a, int32_t b) { return a / b; }

}  // namespace wko
