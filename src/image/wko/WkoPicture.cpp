/*
 * Turns a wko bit stream, read from just after the YCbCr flag, into one plane of 16-bit samples
 * per channel. The header is read and checked before anything is allocated, then the coefficient
 * groups are decoded in stream order, each channel's plane first holding a flat sequence. When
 * both plane sides exceed 2, the sequences are scattered and inverse transformed through one spare
 * buffer shared by the channels. A failure returns null with a status; the stream stays open for
 * the caller, who frees the picture with freeWkoPicture.
 */
#include "WkoPicture.h"

#include "WkoGroup.h"

#include "WkoTransform.h"

#include <cstdlib>
#include <cstring>

// Returns string literals, which the caller must not free; a value outside the listed cases falls
// through to the last return.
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

// Also accepts a partly built picture: null plane entries are harmless to free, but channels must
// be set before planes is.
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
    // A coded width is 1 to 65536, so 0 can only mean that no size was sent, and the picture then
    // fills its plane.
    if (h.width == 0) {
        h.width = h.planeWidth;
        h.height = h.planeHeight;
    }
    h.groups = readBits(stream, 4) + 1;
    const int32_t v = readBits(stream, 5);
    // The 5-bit code gives 0 or a power of two up to 2^30: code 5 gives 16. Code 0 is kept as 0
    // for checkHeader to refuse.
    h.baseCount = v == 0 ? 0 : 1 << (v - 1);
    return h;
}

// Position just past group g in a channel's sequence: baseCount for g = 0,
// baseCount * 4^g after that (at most 2^30 * 4^15, well inside int64).
int64_t groupEnd(int64_t baseCount, int32_t g) { return baseCount << (2 * g); }

// Later code relies on these limits without testing again: group ends stay within the plane, so
// the decoding writes stay in bounds and the counts fit 32 bits. Products are formed in 64 bits,
// as 2^30 samples times 16 channels would overflow 32.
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
    // Zeroed so that freeWkoPicture can clean up when a later plane allocation fails.
    picture->planes = static_cast<int16_t**>(std::calloc(static_cast<size_t>(h.channels), sizeof(int16_t*)));
    if (!picture->planes) {
        std::free(picture);
        return nullptr;
    }
    // Not zeroed here: decodeGroup sets every value of its group, and
    // readWkoPicture zeroes what the groups leave uncovered.
    const size_t samples = static_cast<size_t>(h.planeWidth) * static_cast<size_t>(h.planeHeight);
    for (int32_t c = 0; c < h.channels; ++c) {
        picture->planes[c] = static_cast<int16_t*>(std::malloc(samples * sizeof(int16_t)));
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

    // Set ahead of the allocations, so that the early returns below already carry the right
    // status.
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

    // The channels alternate within each group, and the stream is read strictly forward, so these
    // loops cannot be swapped. With baseCount 16 the groups cover positions 0-15, 16-63 and
    // 64-255.
    for (int32_t g = 0; g < h.groups; ++g) {
        const int64_t start = g == 0 ? 0 : groupEnd(h.baseCount, g - 1);
        const int32_t count = static_cast<int32_t>(groupEnd(h.baseCount, g) - start);
        for (int32_t c = 0; c < h.channels; ++c) decodeGroup(picture->planes[c] + start, count, 0, stream);
    }
    // Groups that end short of the plane leave the rest of the sequence 0.
    const int64_t covered = groupEnd(h.baseCount, h.groups - 1);
    for (int32_t c = 0; c < h.channels; ++c)
        std::memset(picture->planes[c] + covered, 0, (samples - static_cast<size_t>(covered)) * sizeof(int16_t));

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

    // After the swaps this is the last channel's former sequence, no longer owned by the picture;
    // without bands it is null.
    std::free(scratch);
    freeBandMaps(lists, levels);
    result = wkoOk;
    return picture;
}
