// Rate-distortion choice of each quantised value of a group.
//
// Plain quantisation puts every coefficient at its nearest reconstruction, whatever
// that costs. In the group coder the bits of a value depend on its bit length: a
// magnitude of 2^n is significant one pass earlier than 2^n - 1 (two run codes
// change, one refinement bit more), and a 1 costs a run code and a sign that a 0
// does not. So lowering a power-of-two magnitude by one is the only change that can
// save bits (any other lowering keeps the bit length and saves nothing; raising
// never saves). This pass walks the bit planes in coding order and takes every such
// lowering whose added weighted squared error is below lambda x the bits it saves.
//
// The bits saved are the coder's own: the run codes of the pass are replayed from the
// position before the change until the adaptive run exponent is the same again on
// both paths (or the pass ends). The one estimate is the next pass, where a lowered
// value becomes a new hit: its cost is taken from the plan of that pass before this
// pass's other lowerings. Callers measure the result with groupBits, so sizes are
// always exact.
//
// Deterministic: integer bit counts, and one double comparison per candidate whose
// operands are computed in a fixed order (build with -ffp-contract=off so that no
// compiler fuses them differently).
#pragma once

#include <cstdint>

#include "Cancellation.h"

namespace wkoenc {

// Lowers values of `quantised` (count values coded with `passes` passes, quantiser
// exponent `exponent`, as quantise() made them from `coefficients`) where that pays
// at slope `lambda` (weighted squared error per bit; weights as in groupCodings).
// lambda <= 0 changes nothing. Returns the number of values lowered. Once `cancel`
// is set it stops between passes, leaving `quantised` partly lowered, for the
// caller to drop.
int32_t lowerWherePays(const int16_t* coefficients, const float* weights, int32_t count,
                       int32_t passes, int32_t exponent, double lambda, int16_t* quantised,
                       CancelFlag cancel = nullptr);

}  // namespace wkoenc
