#include "RateControl.h"

#include "GroupEncoder.h"
#include "RdoQuantiser.h"
#include "WkoArithmetic.h"

#include <algorithm>

namespace wkoenc {

namespace {

constexpr int32_t kMaxExponent = 15;
constexpr int32_t kMaxPasses = 15;
constexpr int32_t kLargestSample = 32767;

// Ends of the zero bin tried for each exponent above 0, in quarters of a step: 4 is
// the plain dead zone of one step; a narrower bin keeps more small coefficients, a
// wider one drops more of them for fewer bits.
constexpr int32_t kZeroBins[] = {3, 4, 5, 6, 8};
// The zero bin that codings with lowered values start from as well.
constexpr int32_t kNarrowZeroBin = 3;

// The codings that get lowered values for a slope lambda: those that some slope
// between lambda x kNearSlope and lambda / kNearSlope chooses (lowering moves a
// coding's point by far less than the distance between hull points).
constexpr double kNearSlope = 0.5;

// Keeps the points that some slope lambda would choose: the lower convex hull in
// (bits, distortion), bits increasing, distortion strictly decreasing.
std::vector<GroupCoding> lowerHull(std::vector<GroupCoding> points) {
    // A total order, so that equal points keep the same winner with every sort.
    std::sort(points.begin(), points.end(), [](const GroupCoding& a, const GroupCoding& b) {
        if (a.bits != b.bits) return a.bits < b.bits;
        if (a.distortion != b.distortion) return a.distortion < b.distortion;
        if (a.exponent != b.exponent) return a.exponent < b.exponent;
        if (a.zeroBin != b.zeroBin) return a.zeroBin < b.zeroBin;
        return a.loweringSlope < b.loweringSlope;
    });
    std::vector<GroupCoding> hull;
    for (const GroupCoding& p : points) {
        if (!hull.empty() && p.distortion >= hull.back().distortion) continue;
        // Drop the last point while it lies on or above the line from the one before
        // it to p (then no slope prefers it).
        while (hull.size() >= 2) {
            const GroupCoding& a = hull[hull.size() - 2];
            const GroupCoding& b = hull.back();
            const double cross = (b.distortion - a.distortion) * double(p.bits - a.bits) -
                                 (p.distortion - a.distortion) * double(b.bits - a.bits);
            if (cross < 0) break;
            hull.pop_back();
        }
        hull.push_back(p);
    }
    return hull;
}

// The weighted squared error that `values` (quantised with `exponent`) leave.
double weightedError(const int16_t* coefficients, const float* weights, int32_t count,
                     const int16_t* values, int32_t exponent) {
    double distortion = 0;
    for (int32_t i = 0; i < count; ++i) {
        const double error = coefficients[i] - reconstruct(values[i], exponent);
        distortion += double(weights[i]) * error * error;
    }
    return distortion;
}

int64_t bitsForSlope(const std::vector<std::vector<GroupCoding>>& hulls, int64_t fixedBits,
                     double lambda) {
    const std::vector<int32_t> choice = chooseForSlope(hulls, lambda);
    int64_t total = fixedBits;
    for (size_t g = 0; g < hulls.size(); ++g) total += hulls[g][choice[g]].bits;
    return total;
}

// Whether a slope between lambda x kNearSlope and lambda / kNearSlope chooses hull
// point i (i > 0): point i is chosen for the slopes between those of its two edges.
bool chosenNear(const std::vector<GroupCoding>& hull, size_t i, double lambda) {
    const double gained = hull[i - 1].distortion - hull[i].distortion;
    if (gained < kNearSlope * lambda * double(hull[i].bits - hull[i - 1].bits)) return false;
    if (i + 1 == hull.size()) return true;
    const double next = hull[i].distortion - hull[i + 1].distortion;
    return next * kNearSlope <= lambda * double(hull[i + 1].bits - hull[i].bits);
}

}  // namespace

int32_t reconstruct(int32_t quantised, int32_t exponent) {
    if (exponent == 0 || quantised == 0) return quantised;
    // As the decoder does it: a 32-bit wrapping product, a truncating division, the
    // low 16 bits kept. quantise() keeps its values where nothing wraps.
    const int32_t q = 1 << exponent;
    const int32_t scaled = quantised > 0 ? 10 * quantised + 5 : 10 * quantised - 5;
    const int32_t product = int32_t(uint32_t(q) * uint32_t(scaled));
    return wko::store16(product / 10);
}

void quantise(const int16_t* coefficients, int32_t count, int32_t exponent, int32_t zeroBin,
              int16_t* out) {
    if (exponent == 0) {
        std::copy(coefficients, coefficients + count, out);
        return;
    }
    const int32_t q = 1 << exponent;
    const int32_t largest = (kLargestSample - q / 2) / q;  // reconstruction stays in 16 bits
    for (int32_t i = 0; i < count; ++i) {
        const int32_t c = coefficients[i];
        const int32_t m = c < 0 ? -c : c;
        int32_t v = 0;
        if (4 * m >= zeroBin * q) v = std::min(std::max(m >> exponent, 1), largest);
        out[i] = static_cast<int16_t>(c < 0 ? -v : v);
    }
}

std::vector<GroupCoding> groupCodings(const int16_t* coefficients, const float* weights,
                                      int32_t count, CancelFlag cancel) {
    std::vector<GroupCoding> points;
    GroupCoding zero;
    for (int32_t i = 0; i < count; ++i)
        zero.distortion += double(weights[i]) * coefficients[i] * coefficients[i];
    points.push_back(zero);

    std::vector<int16_t> quantised(count);
    bool allZero = false;
    for (int32_t e = 0; e <= kMaxExponent && !allZero; ++e) {
        const int32_t binCount = e == 0 ? 1 : int32_t(sizeof kZeroBins / sizeof kZeroBins[0]);
        for (int32_t b = 0; b < binCount; ++b) {
            // A candidate of a large group takes tens of milliseconds.
            if (cancelled(cancel)) return points;
            const int32_t zeroBin = e == 0 ? 4 : kZeroBins[b];
            quantise(coefficients, count, e, zeroBin, quantised.data());
            const int32_t passes = passesNeeded(quantised.data(), count);
            if (passes == 0) {
                // Every wider bin or larger step gives zeros as well.
                if (b == 0) allZero = true;
                break;
            }
            if (passes > kMaxPasses) continue;
            GroupCoding coding;
            coding.exponent = e;
            coding.passes = passes;
            coding.zeroBin = zeroBin;
            coding.bits = groupBits(quantised.data(), count, passes, e);
            coding.distortion = weightedError(coefficients, weights, count, quantised.data(), e);
            points.push_back(coding);
        }
    }
    return lowerHull(std::move(points));
}

void codingValues(const int16_t* coefficients, const float* weights, int32_t count,
                  const GroupCoding& coding, int16_t* out, CancelFlag cancel) {
    if (coding.passes == 0) {
        std::fill(out, out + count, int16_t{0});
        return;
    }
    quantise(coefficients, count, coding.exponent, coding.zeroBin, out);
    if (coding.loweringSlope > 0)
        lowerWherePays(coefficients, weights, count, passesNeeded(out, count), coding.exponent,
                       coding.loweringSlope, out, cancel);
}

std::vector<GroupCoding> withLoweredValues(const std::vector<GroupCoding>& hull,
                                           const int16_t* coefficients, const float* weights,
                                           int32_t count, const std::vector<double>& slopes,
                                           CancelFlag cancel) {
    std::vector<GroupCoding> points = hull;
    std::vector<int16_t> values(count);
    // hull[0] is the all-zero coding, with nothing to lower.
    for (size_t i = 1; i < hull.size(); ++i) {
        const GroupCoding& plain = hull[i];
        if (plain.loweringSlope > 0) continue;
        for (double lambda : slopes) {
            if (!(lambda > 0) || !chosenNear(hull, i, lambda)) continue;
            // The coding's own zero bin, and the narrow one: the lowering then decides
            // for each small value whether it is worth its bits.
            const int32_t bins[] = {plain.zeroBin, kNarrowZeroBin};
            const int32_t binCount = plain.exponent > 0 && plain.zeroBin != kNarrowZeroBin ? 2 : 1;
            for (int32_t b = 0; b < binCount; ++b) {
                if (cancelled(cancel)) return points;
                GroupCoding lowered = plain;
                lowered.zeroBin = bins[b];
                lowered.loweringSlope = lambda;
                codingValues(coefficients, weights, count, lowered, values.data(), cancel);
                if (cancelled(cancel)) return points;
                lowered.passes = passesNeeded(values.data(), count);
                if (lowered.passes == 0 || lowered.passes > kMaxPasses) continue;
                lowered.bits = groupBits(values.data(), count, lowered.passes, lowered.exponent);
                lowered.distortion =
                    weightedError(coefficients, weights, count, values.data(), lowered.exponent);
                points.push_back(lowered);
            }
        }
    }
    return lowerHull(std::move(points));
}

double slopeForBudget(const std::vector<std::vector<GroupCoding>>& hulls, int64_t fixedBits,
                      int64_t budgetBits) {
    if (bitsForSlope(hulls, fixedBits, 0) <= budgetBits) return 0;
    // Bits fall as the slope grows: bracket the least slope that fits between
    // powers of two, then halve the bracket.
    double high = 1;
    if (bitsForSlope(hulls, fixedBits, high) <= budgetBits) {
        while (high > 1e-30 && bitsForSlope(hulls, fixedBits, high / 2) <= budgetBits) high /= 2;
    } else {
        while (high < 1e30 && bitsForSlope(hulls, fixedBits, high) > budgetBits) high *= 2;
    }
    double low = high / 2;
    for (int i = 0; i < 40; ++i) {
        const double middle = low + (high - low) / 2;
        if (bitsForSlope(hulls, fixedBits, middle) > budgetBits)
            low = middle;
        else
            high = middle;
    }
    return high;
}

std::vector<int32_t> chooseForSlope(const std::vector<std::vector<GroupCoding>>& hulls,
                                    double lambda) {
    std::vector<int32_t> choice(hulls.size(), 0);
    for (size_t g = 0; g < hulls.size(); ++g) {
        double best = 0;
        for (size_t i = 0; i < hulls[g].size(); ++i) {
            const double cost = hulls[g][i].distortion + lambda * double(hulls[g][i].bits);
            if (i == 0 || cost < best) {
                best = cost;
                choice[g] = int32_t(i);
            }
        }
    }
    return choice;
}

bool chooseForBudget(const std::vector<std::vector<GroupCoding>>& hulls, int64_t fixedBits,
                     int64_t budgetBits, std::vector<int32_t>* choice) {
    choice->assign(hulls.size(), 0);
    int64_t total = fixedBits;
    for (const auto& hull : hulls) total += hull[0].bits;
    if (total > budgetBits) return false;

    // Every step from one hull point to the next, steepest (most distortion saved per
    // bit) first. Within a group the steps are already in that order, so taking them
    // in this order and skipping those that do not fit never skips a group ahead.
    struct Step {
        int32_t group;
        int32_t to;
        double slope;
    };
    std::vector<Step> steps;
    for (size_t g = 0; g < hulls.size(); ++g)
        for (size_t i = 1; i < hulls[g].size(); ++i) {
            const GroupCoding& from = hulls[g][i - 1];
            const GroupCoding& to = hulls[g][i];
            steps.push_back({int32_t(g), int32_t(i),
                             (from.distortion - to.distortion) / double(to.bits - from.bits)});
        }
    std::stable_sort(steps.begin(), steps.end(),
                     [](const Step& a, const Step& b) { return a.slope > b.slope; });
    std::vector<bool> blocked(hulls.size(), false);
    for (const Step& step : steps) {
        if (blocked[step.group]) continue;
        const int32_t from = (*choice)[step.group];
        if (step.to != from + 1) continue;  // equal slopes out of order cannot happen
        const int64_t extra = hulls[step.group][step.to].bits - hulls[step.group][from].bits;
        if (total + extra > budgetBits) {
            blocked[step.group] = true;
            continue;
        }
        total += extra;
        (*choice)[step.group] = step.to;
    }
    return true;
}

}  // namespace wkoenc
