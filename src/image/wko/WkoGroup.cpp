// Decoding of one coefficient group, and dequantisation.
#include "WkoArithmetic.h"
#include "WkoGroup.h"

#include <cstring>

using wko::divTrunc;
using wko::store16;
using wko::wrapMul32;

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

// Four values at a time in one 64-bit word (SWAR), value i of the four in lane i
// (bits 16i to 16i + 15).
const uint64_t lanesLow15 = 0x7FFF7FFF7FFF7FFFull;
const uint64_t laneTops = 0x8000800080008000ull;

inline uint64_t load4(const uint16_t* p) {
    return uint64_t(p[0]) | (uint64_t(p[1]) << 16) | (uint64_t(p[2]) << 32) | (uint64_t(p[3]) << 48);
}

// The top bit of every lane that is 0, and no other bit (exact: no carries cross lanes).
inline uint64_t zeroLanes(uint64_t x) { return ~(((x & lanesLow15) + lanesLow15) | x | lanesLow15); }

// Number of lanes marked in a word of lane top bits (no popcount instruction needed).
inline int32_t countLanes(uint64_t tops) {
    return static_cast<int32_t>(((tops >> 15) * 0x0001000100010001ull) >> 48);
}

inline int32_t firstLane(uint64_t tops) { return __builtin_ctzll(tops) >> 4; }

// The decoding state of one group. Besides the values it keeps a summary on the
// stack: one bit per block of positions, set once any position of the block is
// significant. Blocks whose bit is clear are skipped whole by the scan and by the
// refinement, which makes sparse groups (most of the fine detail) cheap.
class GroupDecoder {
public:
    GroupDecoder(uint16_t* v, int32_t count, int32_t k, BitReader& in) : v_(v), count_(count), k_(k), in_(in) {
        shift_ = 6;  // at least 64 positions a block, and at most summaryBits blocks
        while ((int64_t(count) + (int64_t(1) << shift_) - 1) >> shift_ > summaryBits) shift_++;
        std::memset(summary_, 0, sizeof summary_);
    }

    // One significance scan over the `remaining` positions that are insignificant
    // at the start of the pass; returns how many became significant.
    int32_t scan(int32_t remaining, uint16_t top) {
        int32_t cursor = 0;
        int64_t covered = 0;  // insignificant positions passed; at most remaining + 2^30
        int32_t found = 0;
        while (covered < remaining) {
            if (in_.bit() == 0) {
                const int64_t run = int64_t(1) << k_;
                cursor = skip(cursor, run);
                covered += run;
                if (covered <= remaining) {
                    if (k_ < maxRunExponent) k_++;
                } else if (k_ > 0) {
                    k_--;
                }
                continue;
            }
            const int32_t r = static_cast<int32_t>(in_.bits(k_));
            // The insignificant positions ahead of the cursor are exactly the
            // remaining - covered not yet passed, so the hit lies inside the group
            // precisely when covered + r < remaining. Otherwise it marks nothing and
            // reads no sign.
            if (covered + r < remaining) {
                cursor = nextInsignificant(skip(cursor, r));
                if (cursor < count_) {
                    v_[cursor] = static_cast<uint16_t>(top | (in_.bit() ? signBit : 0));
                    mark(cursor);
                    cursor++;
                    found++;
                }
            }
            covered += int64_t(r) + 1;
            if (k_ > 0) k_--;
        }
        return found;
    }

    // One refinement bit for every position significant since an earlier pass (its
    // magnitude at least 2 top), in increasing order, added as the bit `top`.
    void refine(uint16_t top) {
        const uint16_t earlier = static_cast<uint16_t>(top << 1);
        const uint64_t high = (magnitudeMask & ~uint64_t(earlier - 1)) * 0x0001000100010001ull;
        const int32_t blocks = blockCount();
        for (int32_t w = 0; w * 64 < blocks; ++w) {
            for (uint64_t set = summary_[w]; set; set &= set - 1) {
                const int32_t block = w * 64 + __builtin_ctzll(set);
                refineRange(block << shift_, blockEnd(block), top, earlier, high);
            }
        }
    }

    // Turns every value into its signed, dequantised form. Only blocks that hold a
    // significant position can hold anything but 0, and 0 stays 0.
    void finish(int16_t* values, int32_t q) const {
        const int32_t blocks = blockCount();
        for (int32_t w = 0; w * 64 < blocks; ++w) {
            for (uint64_t set = summary_[w]; set; set &= set - 1) {
                const int32_t block = w * 64 + __builtin_ctzll(set);
                const int32_t start = block << shift_;
                const int32_t end = blockEnd(block);
                for (int32_t i = start; i < end; ++i) {
                    const int32_t magnitude = v_[i] & magnitudeMask;
                    const int32_t negative = v_[i] >> 15;  // 0 or 1
                    values[i] = store16((magnitude ^ -negative) + negative);  // negated when negative
                }
                dequantise(values + start, end - start, q);
            }
        }
    }

private:
    static const int32_t summaryBits = 4096;

    int32_t blockCount() const { return static_cast<int32_t>((int64_t(count_) + (int64_t(1) << shift_) - 1) >> shift_); }
    int32_t blockEnd(int32_t block) const {
        const int64_t end = (int64_t(block) + 1) << shift_;
        return end < count_ ? static_cast<int32_t>(end) : count_;
    }
    bool dirty(int32_t block) const { return (summary_[block >> 6] >> (block & 63)) & 1; }
    void mark(int32_t position) {
        const int32_t block = position >> shift_;
        summary_[block >> 6] |= uint64_t(1) << (block & 63);
    }

    // Moves the cursor past n positions that are still insignificant (value 0),
    // stepping over significant ones; stops at the end of the group. It may also
    // step over significant positions that follow the n-th insignificant one,
    // which every later step would step over anyway.
    int32_t skip(int32_t cursor, int64_t n) {
        while (n > 0 && cursor < count_) {
            const int32_t block = cursor >> shift_;
            const int32_t end = blockEnd(block);
            if (!dirty(block)) {
                const int64_t take = n < end - cursor ? n : end - cursor;
                cursor += static_cast<int32_t>(take);
                n -= take;
                continue;
            }
            while (cursor + 4 <= end) {
                const int32_t zeros = countLanes(zeroLanes(load4(v_ + cursor)));
                if (zeros > n) break;
                n -= zeros;
                cursor += 4;
            }
            while (n > 0 && cursor < end) {
                n -= v_[cursor] == 0;
                cursor++;
            }
        }
        return cursor;
    }

    // The first insignificant position from the cursor on, or count.
    int32_t nextInsignificant(int32_t cursor) const {
        while (cursor < count_) {
            const int32_t block = cursor >> shift_;
            if (!dirty(block)) return cursor;
            const int32_t end = blockEnd(block);
            for (; cursor + 4 <= end; cursor += 4) {
                const uint64_t zeros = zeroLanes(load4(v_ + cursor));
                if (zeros) return cursor + firstLane(zeros);
            }
            for (; cursor < end; ++cursor)
                if (v_[cursor] == 0) return cursor;
        }
        return count_;
    }

    // Words of four values with no earlier-significant position cost one test; for
    // the others the bits are read together and handed out in lane order.
    void refineRange(int32_t i, int32_t end, uint16_t top, uint16_t earlier, uint64_t high) {
        for (; i + 4 <= end; i += 4) {
            const uint64_t word = load4(v_ + i) & high;
            if (!word) continue;
            uint64_t lanes = ~zeroLanes(word) & laneTops;
            int32_t left = countLanes(lanes);
            const uint32_t bits = in_.bits(left);
            for (; lanes; lanes &= lanes - 1) {
                const int32_t lane = firstLane(lanes);
                left--;
                v_[i + lane] = static_cast<uint16_t>(v_[i + lane] | (((bits >> left) & 1u) * top));
            }
        }
        for (; i < end; ++i)
            if ((v_[i] & magnitudeMask) >= earlier && in_.bit()) v_[i] = static_cast<uint16_t>(v_[i] | top);
    }

    uint16_t* v_;
    int32_t count_;
    int32_t k_;
    BitReader& in_;
    int32_t shift_;  // log2 of the positions per block
    uint64_t summary_[summaryBits / 64];
};

}  // namespace

int32_t decodeGroup(int16_t* values, int32_t count, int32_t runExponent, BitStream* stream) {
    if (count <= 0 || !values || !stream) return 0;
    std::memset(values, 0, static_cast<size_t>(count) * sizeof(int16_t));
    const int32_t passes = readBits(stream, 4);
    if (passes == 0) return 0;
    const int32_t exponent = readBits(stream, 4);

    // int16 and uint16 may alias: the pattern described above lives in the values.
    uint16_t* v = reinterpret_cast<uint16_t*>(values);
    const int32_t k = runExponent < 0 ? 0 : (runExponent > maxRunExponent ? maxRunExponent : runExponent);
    BitReader in(stream);
    GroupDecoder group(v, count, k, in);
    int32_t remaining = count;
    for (int32_t pass = 0; pass < passes; ++pass) {
        const uint16_t top = static_cast<uint16_t>(1u << (passes - 1 - pass));
        const int32_t found = remaining > 0 ? group.scan(remaining, top) : 0;
        if (remaining < count) group.refine(top);
        remaining -= found;
    }
    in.finish();
    group.finish(values, 1 << exponent);
    return count;
}

void dequantise(int16_t* values, int32_t count, int32_t q) {
    if (q < 2 || !values) return;
    // q * (10v + 5) / 10 for v > 0, q * (10v - 5) / 10 for v < 0, 0 for 0.
    if (q % 2 == 0 && q <= 6553) {
        // No product can pass 2^31 (6553 * 327685 < 2^31), and for an even q the
        // division is exact: q * (10v + 5) / 10 = q v + q / 2.
        const int32_t half = q / 2;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t v = values[i];
            const int32_t sign = (v > 0) - (v < 0);
            values[i] = store16(v * q + sign * half);
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        const int32_t v = values[i];
        const int32_t sign = (v > 0) - (v < 0);
        values[i] = store16(divTrunc(wrapMul32(q, 10 * v + 5 * sign), 10));
    }
}
