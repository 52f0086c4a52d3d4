#include "RdoQuantiser.h"

#include "GroupEncoder.h"
#include "RateControl.h"
#include "WkoTransform.h"

#include <cstddef>
#include <vector>

namespace wkoenc {

namespace {

constexpr int32_t kMaxRunExponent = 30;
// Hits replayed at most while looking for the point where the paths with and without
// a change have the same run exponent again; in practice they meet within a few.
constexpr int64_t kLookahead = 64;
constexpr int32_t kSweeps = 2;

// The significance scan of one pass as the group coder runs it: the run exponent k
// and the bits written so far.
struct Scan {
    int32_t k = 0;
    int64_t bits = 0;
};

// A new significant position after `gap` insignificant ones: a 0 for every whole run
// of 2^k (k grows), then a 1, the gap in k bits and the sign (k shrinks).
void codeHit(Scan& s, int64_t gap) {
    while (gap >= (int64_t{1} << s.k)) {
        s.bits += 1;
        gap -= int64_t{1} << s.k;
        if (s.k < kMaxRunExponent) ++s.k;
    }
    s.bits += 2 + s.k;
    if (s.k > 0) --s.k;
}

// The end of a pass: runs over the last `length` insignificant positions; the last
// run may reach beyond the end, and then k shrinks instead of growing.
void codeTail(Scan& s, int64_t length) {
    int64_t covered = 0;
    while (covered < length) {
        s.bits += 1;
        covered += int64_t{1} << s.k;
        if (covered <= length) {
            if (s.k < kMaxRunExponent) ++s.k;
        } else if (s.k > 0) {
            --s.k;
        }
    }
}

// The bits path b writes beyond path a where the two differ only up to their next
// hit: a codes it after gapA positions, b after gapB; then both code the same hits
// after the same gaps (gaps[0..n)) and the tail, until their run exponents agree.
// Without a next hit, gapA and gapB are the two tails.
int64_t extraBits(Scan a, Scan b, int64_t gapA, int64_t gapB, bool nextHit,
                  const int64_t* gaps, int64_t n, int64_t tail) {
    if (!nextHit) {
        codeTail(a, gapA);
        codeTail(b, gapB);
        return b.bits - a.bits;
    }
    codeHit(a, gapA);
    codeHit(b, gapB);
    for (int64_t t = 0; a.k != b.k && t < kLookahead; ++t) {
        if (t == n) {
            codeTail(a, tail);
            codeTail(b, tail);
            break;
        }
        codeHit(a, gaps[t]);
        codeHit(b, gaps[t]);
    }
    return b.bits - a.bits;
}

// The hits of one pass as gaps: hitIndex[j] is the index of hit j among the pass's
// insignificant positions, gaps[j] the positions between it and the hit before.
struct PassHits {
    std::vector<int64_t> index;
    std::vector<int64_t> gaps;
    int64_t tail = 0;  // positions after the last hit
    void build(int64_t remaining) {
        gaps.resize(index.size());
        int64_t previous = -1;
        for (std::size_t j = 0; j < index.size(); ++j) {
            gaps[j] = index[j] - previous - 1;
            previous = index[j];
        }
        tail = remaining - previous - 1;
    }
};

int32_t magnitudeOf(int32_t v) { return v < 0 ? -v : v; }

// One sweep over the passes in coding order; each decision sees the lowerings before
// it in the same sweep, but not those after it.
int32_t lowerOneSweep(const int16_t* coefficients, const float* weights, int32_t count,
                      int32_t passes, int32_t exponent, double lambda, int16_t* quantised,
                      CancelFlag cancel) {
    // The pass in which each position turns significant; `passes` for a zero.
    std::vector<int32_t> firstPass(count);
    for (int32_t i = 0; i < count; ++i)
        firstPass[i] = passes - bitLength(magnitudeOf(quantised[i]));
    // The insignificant positions at the start of the current pass, in order.
    std::vector<int32_t> members(count);
    for (int32_t i = 0; i < count; ++i) members[i] = i;

    auto squaredError = [&](int32_t i, int32_t magnitude) {
        const int32_t value = quantised[i] < 0 ? -magnitude : magnitude;
        const int64_t error = int64_t(coefficients[i]) - reconstruct(value, exponent);
        return error * error;
    };

    int32_t lowered = 0;
    int32_t startK = 0;  // the run exponent at the start of the current pass
    PassHits hits, next;
    std::vector<int32_t> nextK;  // planned k before each hit of the next pass (and the tail)
    for (int32_t pass = 0; pass < passes; ++pass) {
        if (cancelled(cancel)) return lowered;
        const int64_t remaining = int64_t(members.size());
        hits.index.clear();
        next.index.clear();
        int64_t nextRemaining = 0;
        for (int64_t m = 0; m < remaining; ++m) {
            const int32_t f = firstPass[members[m]];
            if (f == pass) {
                hits.index.push_back(m);
            } else {
                if (f == pass + 1) next.index.push_back(nextRemaining);
                ++nextRemaining;
            }
        }
        hits.build(remaining);
        const int64_t n = int64_t(hits.index.size());

        // The plan of the next pass as it stands: its run exponent before each hit,
        // starting from where this pass ends when nothing is lowered.
        const bool hasNextPass = pass + 1 < passes;
        if (hasNextPass) {
            next.build(nextRemaining);
            Scan plan{startK, 0};
            for (int64_t j = 0; j < n; ++j) codeHit(plan, hits.gaps[j]);
            codeTail(plan, hits.tail);
            nextK.resize(next.index.size() + 1);
            for (std::size_t q = 0; q < next.index.size(); ++q) {
                nextK[q] = plan.k;
                codeHit(plan, next.gaps[q]);
            }
            nextK[next.index.size()] = plan.k;
        }

        // Only magnitudes of exactly 2^(bits of this pass - 1) can lose a bit plane.
        const int32_t power = 1 << (passes - pass - 1);
        Scan kept{startK, 0};  // the scan up to the last hit that stays
        int64_t carried = 0;   // positions between that hit and the gap of hit j
        std::size_t q = 0;     // the first planned hit of the next pass after hit j
        for (int64_t j = 0; j < n; ++j) {
            const int64_t gap = carried + hits.gaps[j];
            const int32_t position = members[hits.index[j]];
            if (magnitudeOf(quantised[position]) == power) {
                // This pass: hit j coded, or its position left insignificant.
                Scan with{kept.k, 0}, without{kept.k, 0};
                codeHit(with, gap);
                const bool nextHit = j + 1 < n;
                int64_t saved =
                    nextHit ? -extraBits(with, without, hits.gaps[j + 1],
                                         gap + 1 + hits.gaps[j + 1], true,
                                         hits.gaps.data() + j + 2, n - j - 2, hits.tail)
                            : -extraBits(with, without, hits.tail, gap + 1 + hits.tail, false,
                                         nullptr, 0, 0);
                if (hasNextPass) {
                    // One refinement bit less, and a new hit in the next pass: its index
                    // there is that of this position among the next pass's positions.
                    saved += 1;
                    const int64_t at = hits.index[j] - j;
                    while (q < next.index.size() && next.index[q] < at) ++q;
                    const int64_t before = q > 0 ? next.index[q - 1] : -1;
                    Scan plain{nextK[q], 0}, split{nextK[q], 0};
                    codeHit(split, at - before - 1);
                    saved -= q < next.index.size()
                                 ? extraBits(plain, split, next.gaps[q], next.index[q] - at, true,
                                             next.gaps.data() + q + 1,
                                             int64_t(next.index.size() - q - 1), next.tail)
                                 : extraBits(plain, split, nextRemaining - before - 1,
                                             nextRemaining - at, false, nullptr, 0, 0);
                }
                if (saved > 0) {
                    const int32_t m = power;
                    const int64_t added = squaredError(position, m - 1) - squaredError(position, m);
                    if (double(weights[position]) * double(added) < lambda * double(saved)) {
                        quantised[position] = int16_t(quantised[position] < 0 ? 1 - m : m - 1);
                        firstPass[position] = pass + 1;
                        ++lowered;
                        carried = gap + 1;
                        continue;
                    }
                }
            }
            codeHit(kept, gap);
            carried = 0;
        }
        codeTail(kept, carried + hits.tail);
        startK = kept.k;

        int64_t stay = 0;
        for (int64_t m = 0; m < remaining; ++m)
            if (firstPass[members[m]] != pass) members[stay++] = members[m];
        members.resize(stay);
    }
    return lowered;
}

}  // namespace

int32_t lowerWherePays(const int16_t* coefficients, const float* weights, int32_t count,
                       int32_t passes, int32_t exponent, double lambda, int16_t* quantised,
                       CancelFlag cancel) {
    if (!(lambda > 0) || passes <= 0 || count <= 0) return 0;
    // A second sweep finds the values that the first one's later lowerings left
    // isolated; more sweeps found little more on photographs.
    int32_t lowered = 0;
    for (int32_t sweep = 0; sweep < kSweeps; ++sweep) {
        const int32_t more = lowerOneSweep(coefficients, weights, count, passes, exponent,
                                           lambda, quantised, cancel);
        if (more == 0 || cancelled(cancel)) break;
        lowered += more;
        passes = passesNeeded(quantised, count);
        if (passes == 0) break;
    }
    return lowered;
}

}  // namespace wkoenc

