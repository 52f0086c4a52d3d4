#include "GroupEncoder.h"

#include "WkoTransform.h"

#include <vector>

namespace wkoenc {

namespace {

constexpr int32_t kMaxRunExponent = 30;
constexpr int32_t kMaxPasses = 15;

int32_t magnitudeOf(int16_t v) { return v < 0 ? -static_cast<int32_t>(v) : v; }

}  // namespace

int32_t passesNeeded(const int16_t* values, int32_t count) {
    int32_t largest = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t m = magnitudeOf(values[i]);
        if (m > largest) largest = m;
    }
    return bitLength(largest);
}

namespace {

// The coder itself, for any sink with put(bits, count): the stream's BitSink, or the
// counter of groupBits, which the compiler then inlines (the rate control counts far
// more groups than it writes).
template <class Sink>
bool codeGroup(const int16_t* values, int32_t count, int32_t passes, int32_t exponent,
               Sink& sink) {
    if (count <= 0 || values == nullptr || passes < 0 || passes > kMaxPasses || exponent < 0 ||
        exponent > 15)
        return false;
    // The pass in which each position becomes significant; `passes` for a zero.
    std::vector<uint8_t> firstPass(count);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t length = bitLength(magnitudeOf(values[i]));
        if (length > passes) return false;
        firstPass[i] = static_cast<uint8_t>(passes - length);
    }

    sink.put(static_cast<uint32_t>(passes), 4);
    if (passes == 0) return true;
    sink.put(static_cast<uint32_t>(exponent), 4);

    // Insignificant positions in increasing order, as the decoder's cursor sees them.
    std::vector<int32_t> insignificant(count);
    for (int32_t i = 0; i < count; ++i) insignificant[i] = i;
    int32_t k = 0;

    for (int32_t pass = 0; pass < passes; ++pass) {
        const int64_t remaining = static_cast<int64_t>(insignificant.size());
        // Significance scan: `covered` counts the insignificant positions the cursor
        // has passed; `next` is the index (into `insignificant`) of the next position
        // that turns significant in this pass, or `remaining` when none is left.
        int64_t covered = 0;
        int64_t next = 0;
        auto findNext = [&](int64_t from) {
            while (from < remaining && firstPass[insignificant[from]] != pass) ++from;
            return from;
        };
        next = findNext(0);
        while (covered < remaining) {
            const int64_t gap = next - covered;  // insignificant positions before the hit
            const int64_t run = int64_t{1} << k;
            if (next >= remaining || gap >= run) {
                // A run of 2^k positions that stay insignificant; the last one may reach
                // beyond the end, and then k shrinks instead of growing.
                sink.put(0, 1);
                covered += run;
                if (covered <= remaining) {
                    if (k < kMaxRunExponent) ++k;
                } else if (k > 0) {
                    --k;
                }
            } else {
                sink.put(1, 1);
                if (k > 0) sink.put(static_cast<uint32_t>(gap), k);
                sink.put(values[insignificant[next]] < 0 ? 1u : 0u, 1);
                covered += gap + 1;
                if (k > 0) --k;
                next = findNext(next + 1);
            }
        }
        // Refinement: one bit for every position that was significant before this pass,
        // in position order; bit (passes - 1 - pass) of its magnitude.
        // A counter needs only their number: those not insignificant at the pass's start.
        if constexpr (Sink::kCountsOnly) {
            sink.put(0, int(count - remaining));
        } else {
            const int32_t bit = passes - 1 - pass;
            for (int32_t i = 0; i < count; ++i) {
                if (firstPass[i] < pass)
                    sink.put(static_cast<uint32_t>((magnitudeOf(values[i]) >> bit) & 1), 1);
            }
        }
        // Drop the positions that turned significant in this pass.
        int32_t kept = 0;
        for (int32_t position : insignificant)
            if (firstPass[position] != pass) insignificant[kept++] = position;
        insignificant.resize(kept);
    }
    return true;
}

struct InlineCounter {
    static constexpr bool kCountsOnly = true;
    void put(uint32_t, int count) { total += count; }
    int64_t total = 0;
};

// Any BitSink, bit by bit.
struct AnySink {
    static constexpr bool kCountsOnly = false;
    void put(uint32_t bits, int count) { sink.put(bits, count); }
    BitSink& sink;
};

}  // namespace

bool encodeGroup(const int16_t* values, int32_t count, int32_t passes, int32_t exponent,
                 BitSink& sink) {
    AnySink any{sink};
    return codeGroup(values, count, passes, exponent, any);
}

int64_t groupBits(const int16_t* values, int32_t count, int32_t passes, int32_t exponent) {
    InlineCounter counter;
    if (!codeGroup(values, count, passes, exponent, counter)) return -1;
    return counter.total;
}

}  // namespace wkoenc
