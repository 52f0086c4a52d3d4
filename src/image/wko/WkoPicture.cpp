#include "WkoPicture.h"

#include "WkoArithmetic.h"
#include "WkoTransform.h"

#include <cstdlib>
#include <cstring>

using wko::divTrunc;
using wko::store16;
using wko::wrapMul32;

const char* wkoStatusText(WkoStatus status) {
    switch (status) {
    case wkoOk: return "no error";
    case wkoCannotOpen: return "the stream cannot be opened";
    case wkoNoBaseCount: return "base exponent 0 (group 0 would be empty)";
    case wkoPictureLargerThanPlane: return "picture larger than its plane";
    case wkoPlaneTooLarge: return "planes larger than the decoder's limit of 64 Mi samples";
    case wkoGroupsPastPlane: return "coefficient groups reach past the end of the plane";
    case wkoOutOfMemory: return "out of memory";
    }
    return "unknown error";
}

namespace {

// Within decodeGroup a value is kept as a uint16 pattern: bit 15 the sign (set =
// negative), bits 0-14 the magnitude, with each bit already at its final place. A
// position that becomes significant in pass p gets the bit 1 << (P - 1 - p), and its
// refinement bits in later passes fill the bits below, so that
//   magnitude 0                    insignificant
//   magnitude == 1 << (P - 1 - p)  newly significant in pass p
//   magnitude >= 2 << (P - 1 - p)  significant since an earlier pass.
// This is the same result as value = 2 * value + bit per pass, with no state array.
const uint16_t signBit = 0x8000;
const uint16_t magnitudeMask = 0x7FFF;
const int32_t maxRunExponent = 30;

// Moves the cursor past n positions that are still insignificant (value 0),
// stepping over significant ones; stops at the end of the group.
inline int32_t skipInsignificant(const uint16_t* v, int32_t count, int32_t cursor, int64_t n) {
    while (n > 0 && cursor < count) {
        if (v[cursor] == 0) n--;
        cursor++;
    }
    return cursor;
}

// One significance scan over the `remaining` positions that are insignificant at
// the start of the pass; returns how many became significant.
int32_t significanceScan(uint16_t* v, int32_t count, int32_t remaining, uint16_t top,
                         int32_t& k, BitStream* stream) {
    int32_t cursor = 0;
    int64_t covered = 0;  // insignificant positions passed; at most remaining + 2^30
    int32_t found = 0;
    while (covered < remaining) {
        if (readBit(stream) == 0) {
            const int64_t run = int64_t(1) << k;
            cursor = skipInsignificant(v, count, cursor, run);
            covered += run;
            if (covered <= remaining) {
                if (k < maxRunExponent) k++;
            } else if (k > 0) {
                k--;
            }
            continue;
        }
        const int32_t r = k > 0 ? readBits(stream, k) : 0;
        // The positions ahead of the cursor that are insignificant are exactly the
        // remaining - covered not yet passed, so the hit lies inside the group
        // precisely when covered + r < remaining.
        if (covered + r < remaining) {
            cursor = skipInsignificant(v, count, cursor, r);
            while (cursor < count && v[cursor] != 0) cursor++;
            if (cursor < count) {
                v[cursor] = static_cast<uint16_t>(top | (readBit(stream) ? signBit : 0));
                cursor++;
                found++;
            }
        }
        covered += int64_t(r) + 1;
        if (k > 0) k--;
    }
    return found;
}

}  // namespace

int32_t decodeGroup(int16_t* values, int32_t count, int32_t runExponent, BitStream* stream) {
    if (count <= 0 || !values || !stream) return 0;
    std::memset(values, 0, static_cast<size_t>(count) * sizeof(int16_t));
    const int32_t passes = readBits(stream, 4);
    if (passes == 0) return 0;
    const int32_t exponent = readBits(stream, 4);

    // int16 and uint16 may alias: the pattern described above lives in the values.
    uint16_t* v = reinterpret_cast<uint16_t*>(values);
    int32_t k = runExponent < 0 ? 0 : (runExponent > maxRunExponent ? maxRunExponent : runExponent);
    int32_t remaining = count;
    for (int32_t pass = 0; pass < passes; ++pass) {
        const uint16_t top = static_cast<uint16_t>(1u << (passes - 1 - pass));
        int32_t found = 0;
        if (remaining > 0) found = significanceScan(v, count, remaining, top, k, stream);

        const uint16_t earlier = static_cast<uint16_t>(top << 1);
        for (int32_t i = 0; i < count; ++i) {
            if ((v[i] & magnitudeMask) >= earlier && readBit(stream)) v[i] = static_cast<uint16_t>(v[i] | top);
        }
        remaining -= found;
    }

    for (int32_t i = 0; i < count; ++i) {
        const int32_t magnitude = v[i] & magnitudeMask;
        values[i] = store16((v[i] & signBit) ? -magnitude : magnitude);
    }
    dequantise(values, count, 1 << exponent);
    return count;
}

void dequantise(int16_t* values, int32_t count, int32_t q) {
    if (q < 2 || !values) return;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t v = values[i];
        if (v > 0) {
            values[i] = store16(divTrunc(wrapMul32(q, 10 * v + 5), 10));
        } else if (v < 0) {
            values[i] = store16(divTrunc(wrapMul32(q, 10 * v - 5), 10));
        }
    }
}

void freeWkoPicture(WkoPicture* picture) {
    if (!picture) return;
    if (picture->planes) {
        for (int32_t c = 0; c < picture->channels; ++c) std::free(picture->planes[c]);
        std::free(picture->planes);
    }
    std::free(picture);
}

namespace {

struct Header {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;
    int32_t planeWidth = 0;
    int32_t planeHeight = 0;
    int32_t groups = 0;
    int32_t baseCount = 0;
};

Header readHeader(BitStream* stream) {
    Header h;
    if (readBits(stream, 1)) {
        h.width = readBits(stream, 16) + 1;
        h.height = readBits(stream, 16) + 1;
    }
    h.channels = readBits(stream, 4) + 1;
    h.planeWidth = 1 << readBits(stream, 4);
    h.planeHeight = 1 << readBits(stream, 4);
    if (h.width == 0) {
        h.width = h.planeWidth;
        h.height = h.planeHeight;
    }
    h.groups = readBits(stream, 4) + 1;
    const int32_t v = readBits(stream, 5);
    h.baseCount = v == 0 ? 0 : 1 << (v - 1);
    return h;
}

// Position just past group g in a channel's sequence: baseCount for g = 0,
// baseCount * 4^g after that (at most 2^30 * 4^15, well inside int64).
int64_t groupEnd(int64_t baseCount, int32_t g) { return baseCount << (2 * g); }

WkoStatus checkHeader(const Header& h) {
    if (h.baseCount <= 0) return wkoNoBaseCount;
    if (h.width > h.planeWidth || h.height > h.planeHeight) return wkoPictureLargerThanPlane;
    const int64_t planeSamples = int64_t(h.planeWidth) * h.planeHeight;
    if (planeSamples * h.channels > wkoMaxSamples) return wkoPlaneTooLarge;
    if (groupEnd(h.baseCount, h.groups - 1) > planeSamples) return wkoGroupsPastPlane;
    return wkoOk;
}

WkoPicture* allocatePicture(const Header& h) {
    WkoPicture* picture = static_cast<WkoPicture*>(std::malloc(sizeof(WkoPicture)));
    if (!picture) return nullptr;
    picture->channels = h.channels;
    picture->planeWidth = h.planeWidth;
    picture->planeHeight = h.planeHeight;
    picture->width = h.width;
    picture->height = h.height;
    picture->planes = static_cast<int16_t**>(std::calloc(static_cast<size_t>(h.channels), sizeof(int16_t*)));
    if (!picture->planes) {
        std::free(picture);
        return nullptr;
    }
    // Zeroed, so that a sequence the groups do not fully cover ends in zeros.
    const size_t samples = static_cast<size_t>(h.planeWidth) * static_cast<size_t>(h.planeHeight);
    for (int32_t c = 0; c < h.channels; ++c) {
        picture->planes[c] = static_cast<int16_t*>(std::calloc(samples, sizeof(int16_t)));
        if (!picture->planes[c]) {
            freeWkoPicture(picture);
            return nullptr;
        }
    }
    return picture;
}

}  // namespace

WkoPicture* readWkoPicture(BitStream* stream) { return readWkoPictureWithStatus(stream, nullptr); }

WkoPicture* readWkoPictureWithStatus(BitStream* stream, WkoStatus* status) {
    WkoStatus ignored;
    WkoStatus& result = status ? *status : ignored;
    result = wkoCannotOpen;
    if (!stream) return nullptr;

    const Header h = readHeader(stream);
    result = checkHeader(h);
    if (result != wkoOk) return nullptr;

    const int32_t smaller = h.planeWidth < h.planeHeight ? h.planeWidth : h.planeHeight;
    const int32_t levels = bitLength(smaller) - 2 > 0 ? bitLength(smaller) - 2 : 0;
    const bool banded = h.planeWidth > 2 && h.planeHeight > 2;

    result = wkoOutOfMemory;
    int32_t** lists = banded ? buildBandMaps(h.planeWidth, h.width, h.planeHeight, h.height, levels) : nullptr;
    if (banded && !lists) return nullptr;
    WkoPicture* picture = allocatePicture(h);
    const size_t samples = static_cast<size_t>(h.planeWidth) * static_cast<size_t>(h.planeHeight);
    int16_t* scratch = banded && picture ? static_cast<int16_t*>(std::malloc(samples * sizeof(int16_t))) : nullptr;
    if (!picture || (banded && !scratch)) {
        freeBandMaps(lists, levels);
        freeWkoPicture(picture);
        return nullptr;
    }

    for (int32_t g = 0; g < h.groups; ++g) {
        const int64_t start = g == 0 ? 0 : groupEnd(h.baseCount, g - 1);
        const int32_t count = static_cast<int32_t>(groupEnd(h.baseCount, g) - start);
        for (int32_t c = 0; c < h.channels; ++c) decodeGroup(picture->planes[c] + start, count, 0, stream);
    }

    // Without lists the sequence already is the plane in row order and levels is 0.
    if (banded) {
        for (int32_t c = 0; c < h.channels; ++c) {
            int16_t* sequence = picture->planes[c];
            scatterCoefficients(scratch, sequence, lists, h.planeWidth, h.planeHeight, levels);
            // The sequence is spent: it serves as the transform's scratch, and the
            // planes trade places instead of copying back.
            inverseTransformWithScratch(scratch, h.planeWidth, h.planeHeight, levels, sequence);
            picture->planes[c] = scratch;
            scratch = sequence;
        }
    }

    std::free(scratch);
    freeBandMaps(lists, levels);
    result = wkoOk;
    return picture;
}
