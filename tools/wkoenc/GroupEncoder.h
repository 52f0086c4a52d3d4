// The coder of one wko coefficient group: writes exactly the bits that the decoder's
// decodeGroup reads back into the same values.
//
// A group is a slice of a channel's coefficient sequence, already quantised: each
// value v stands for the magnitude |v| (at most 2^15 - 1) and its sign. The coded form
// is the 4-bit number of passes P, the 4-bit quantiser exponent e (only when P > 0),
// then P bit-plane passes; a value of magnitude m becomes significant in pass
// P - bitLength(m) and is refined by one bit in every later pass. The significance
// scan codes the gaps between new significant positions with an adaptive run
// exponent k, which starts at 0 for every group and carries over between passes.
#pragma once

#include <cstdint>

namespace wkoenc {

// Where coded bits go. put() appends the low `count` bits of `bits`, most
// significant first (count 0 to 30).
class BitSink {
public:
    virtual ~BitSink() = default;
    virtual void put(uint32_t bits, int count) = 0;
};

// Counts bits without storing them (the rate of a candidate coding).
class BitCounter : public BitSink {
public:
    void put(uint32_t, int count) override { total += count; }
    int64_t total = 0;
};

// The smallest number of passes that codes every value of the group: the bit length
// of the largest magnitude (0 for an all-zero group).
int32_t passesNeeded(const int16_t* values, int32_t count);

// Codes `count` quantised values with `passes` passes (0 to 15) and the exponent field
// `exponent` (0 to 15; written only when passes > 0). Every magnitude must be below
// 2^passes. Returns false, writing nothing, when the arguments break these rules.
// With passes 0 only the 4-bit field is written and the decoder yields zeros.
bool encodeGroup(const int16_t* values, int32_t count, int32_t passes, int32_t exponent,
                 BitSink& sink);

// The number of bits encodeGroup would write, or -1 when it would refuse.
int64_t groupBits(const int16_t* values, int32_t count, int32_t passes, int32_t exponent);

}  // namespace wkoenc
