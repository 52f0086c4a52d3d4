// Rate-distortion choice of the coding of every coefficient group.
//
// For each group the encoder lists the ways to code it (quantiser exponent e, with
// it the number of passes, and where the zero bin ends) with their exact size in bits
// and the squared error they leave in the picture, keeps the lower convex hull of
// these points, and then picks one point per group for a common slope lambda: the
// choice that minimises distortion + lambda x bits over the whole picture. For a size
// budget, lambda is searched, and the bits left under the budget are spent on the
// upgrades that buy the most distortion per bit. Once lambda is known, the codings
// near it are added again with values lowered where that pays at lambda
// (withLoweredValues), and the choice is made on these hulls.
#pragma once

#include <cstdint>
#include <vector>

#include "Cancellation.h"

namespace wkoenc {

// One way to code a group.
struct GroupCoding {
    int32_t exponent = 0;   // quantiser exponent e: step 2^e
    int32_t passes = 0;     // P; 0 codes the whole group as zeros
    int32_t zeroBin = 4;    // magnitudes below zeroBin / 4 steps quantise to 0 (e > 0)
    int64_t bits = 4;       // exact coded size
    double distortion = 0;  // weighted squared error left in the picture
    // Above 0: after quantise(), values lowered where that pays at this slope
    // (lowerWherePays); passes is then what the lowered values need.
    double loweringSlope = 0;
};

// Quantises `count` coefficients with step 2^exponent: magnitudes below
// zeroBin / 4 steps become 0, all others floor(|c| / step) (at least 1), with the
// sign kept; the decoder puts them back at the middle of their interval. Exponent 0
// keeps the values as they are. Magnitudes are capped so that the decoder's
// reconstruction stays within 16 bits.
void quantise(const int16_t* coefficients, int32_t count, int32_t exponent, int32_t zeroBin,
              int16_t* out);

// The value the decoder's dequantise gives for a quantised value (of any 16-bit
// value, wrapping as the decoder does).
int32_t reconstruct(int32_t quantised, int32_t exponent);

// All useful codings of one group, reduced to the lower convex hull in
// (bits, distortion), ordered by increasing bits and decreasing distortion. The
// first entry is always the all-zero coding (4 bits). weights[i] is the squared-error
// gain of coefficient i in the picture (channel weighting included). Once `cancel`
// is set it stops between candidates: the caller then drops what it returned.
std::vector<GroupCoding> groupCodings(const int16_t* coefficients, const float* weights,
                                      int32_t count, CancelFlag cancel = nullptr);

// The values a coding codes: quantise() and, for a coding with a lowering slope,
// lowerWherePays. `out` gets `count` values (all zero for passes 0); once `cancel`
// is set, values to drop.
void codingValues(const int16_t* coefficients, const float* weights, int32_t count,
                  const GroupCoding& coding, int16_t* out, CancelFlag cancel = nullptr);

// The hull with, for each of its codings, the same coding with values lowered where
// that pays at `lambda` added, reduced to the lower convex hull again. Near lambda the
// lowered codings take the place of the plain ones. Stops between candidates once
// `cancel` is set, as groupCodings does.
std::vector<GroupCoding> withLoweredValues(const std::vector<GroupCoding>& hull,
                                           const int16_t* coefficients, const float* weights,
                                           int32_t count, const std::vector<double>& slopes,
                                           CancelFlag cancel = nullptr);

// The least slope whose choice (chooseForSlope) fits fixedBits + the groups' bits
// within budgetBits: the slope that the budget sets. 0 when every group's largest
// coding fits.
double slopeForBudget(const std::vector<std::vector<GroupCoding>>& hulls, int64_t fixedBits,
                      int64_t budgetBits);

// The choice for one lambda: index into each group's hull.
std::vector<int32_t> chooseForSlope(const std::vector<std::vector<GroupCoding>>& hulls,
                                    double lambda);

// The choice with the least distortion whose total (fixedBits + the groups' bits)
// stays within budgetBits. Returns false when even the all-zero choice does not fit.
bool chooseForBudget(const std::vector<std::vector<GroupCoding>>& hulls, int64_t fixedBits,
                     int64_t budgetBits, std::vector<int32_t>* choice);

}  // namespace wkoenc
