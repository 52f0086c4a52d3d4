// How many samples a wko stream's planes claim, read from its first bits without
// decoding (layout in src/image/wko/WkoPicture.h): the YCbCr flag, the size flag
// and, when it is set, 32 bits of picture size, then channels - 1 and the two
// plane exponents in 4 bits each, most significant bit first; missing bits are 0.
// Fuzz targets that check something other than the decoder's handling of big
// planes skip those, whose allocation and transform cost most of a run's time.
#pragma once

#include <cstddef>
#include <cstdint>

inline int64_t wkoClaimedSamples(const uint8_t* data, size_t size) {
    size_t bit = 0;
    auto read = [&](int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++bit) {
            const uint32_t b = bit / 8 < size ? (data[bit / 8] >> (7 - bit % 8)) & 1u : 0u;
            value = value << 1 | b;
        }
        return value;
    };
    read(1);
    if (read(1)) read(32);
    const int64_t channels = read(4) + 1;
    const int widthExponent = int(read(4));
    const int heightExponent = int(read(4));
    return channels << (widthExponent + heightExponent);
}
