#include "PlaneLayout.h"

#include "WkoTransform.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace wkoenc {

namespace {

int32_t log2Of(int64_t powerOfTwo) { return bitLength(int32_t(powerOfTwo)) - 1; }

// inverseLift without its rounding: the linear synthesis the integer filter
// approximates.
void inverseLiftLinear(double* out, const double* in, int32_t n) {
    const int32_t half = n / 2;
    const double* s = in;
    const double* d = in + half;
    out[0] = s[0] - d[0] / 2;
    for (int32_t j = 1; j < half; ++j) {
        out[2 * j] = s[j] - (d[j - 1] + d[j]) / 4;
        out[2 * j - 1] = (out[2 * j - 2] + out[2 * j]) / 2 + d[j - 1];
    }
    out[2 * half - 1] = out[2 * half - 2] + d[half - 1];
}

// Sum of squares over samples 0 to visible - 1 of the linear synthesis of a unit
// coefficient at index j of the approximation or detail band of level `level` in a
// signal of n samples: how much its error shows in a picture of `visible` samples.
double impulseEnergy(int32_t n, int32_t level, bool detail, int32_t j, int32_t visible) {
    std::vector<double> signal(n, 0.0), lifted(n);
    const int32_t bandLength = n >> level;
    signal[(detail ? bandLength : 0) + j] = 1.0;
    for (int32_t lev = level - 1; lev >= 0; --lev) {
        const int32_t length = n >> lev;
        inverseLiftLinear(lifted.data(), signal.data(), length);
        std::copy(lifted.begin(), lifted.begin() + length, signal.begin());
    }
    double energy = 0;
    for (int32_t i = 0; i < visible; ++i) energy += signal[i] * signal[i];
    return energy;
}

// Synthesis energies, within the picture's `visible` samples, of every coefficient
// of a 1-D signal of n samples after `levels` levels: at(l, false, j) for the
// approximation and at(l, true, j) for the detail of level l (1 to levels), j from
// 0 to (n >> l) - 1. Only coefficients near an end of their band or near the
// picture's edge feel them; the others inside the picture share one interior value,
// and those wholly in the pad have 0 (their synthesis never reaches the picture, in
// the integer transform either, whose taps are the same).
class EnergyTable {
public:
    EnergyTable(int32_t n, int32_t levels, int32_t visible) : band_(levels + 1) {
        constexpr int32_t kBorder = 8;
        for (int32_t l = 1; l <= levels; ++l)
            for (int32_t detail = 0; detail < 2; ++detail) {
                const int32_t length = n >> l;
                const int32_t edge = (visible + (1 << l) - 1) >> l;  // band index of the edge
                std::vector<double>& e = band_[l][detail];
                e.resize(length);
                double interior = -1;
                for (int32_t j = 0; j < length; ++j) {
                    const bool exact = length <= 4 * kBorder || j < kBorder ||
                                       j >= length - kBorder || std::abs(j - edge) <= kBorder;
                    if (exact) {
                        e[j] = impulseEnergy(n, l, detail != 0, j, visible);
                    } else if (j < edge) {
                        if (interior < 0) interior = impulseEnergy(n, l, detail != 0, j, visible);
                        e[j] = interior;
                    } else {
                        e[j] = 0;
                    }
                }
            }
    }
    double at(int32_t level, bool detail, int32_t j) const { return band_[level][detail][j]; }

private:
    std::vector<std::array<std::vector<double>, 2>> band_;
};

// Squared-error gain of the coefficient at plane position (x, y): the product of the
// energies of its horizontal and vertical synthesis functions.
double positionWeight(int32_t x, int32_t y, int32_t W, int32_t H, int32_t levels,
                      const EnergyTable& ex, const EnergyTable& ey) {
    for (int32_t l = 1; l <= levels; ++l) {
        const int32_t w = W >> l, h = H >> l;
        if (x >= w || y >= h)
            return ex.at(l, x >= w, x >= w ? x - w : x) * ey.at(l, y >= h, y >= h ? y - h : y);
    }
    return ex.at(levels, false, x) * ey.at(levels, false, y);
}

}  // namespace

int64_t PlaneLayout::groupStart(int32_t g) const {
    return g == 0 ? 0 : int64_t(1) << (baseExponent - 1 + 2 * (g - 1));
}

int64_t PlaneLayout::groupCount(int32_t g) const {
    const int64_t base = int64_t(1) << (baseExponent - 1);
    return g == 0 ? base : 3 * groupStart(g);
}

int32_t planeSideFor(int32_t side) {
    int32_t plane = 1;
    while (plane < side) plane <<= 1;
    return plane;
}

int32_t maxGroups(int32_t planeWidth, int32_t planeHeight) {
    const int32_t totalLog2 = log2Of(planeWidth) + log2Of(planeHeight);
    return std::min(kMaxGroups, totalLog2 / 2 + 1);
}

int32_t defaultGroups(int32_t planeWidth, int32_t planeHeight) {
    const int32_t levels = std::max(0, bitLength(std::min(planeWidth, planeHeight)) - 2);
    if (levels == 0) return 1;
    return std::min(levels + 2, maxGroups(planeWidth, planeHeight));
}

bool makePlaneLayout(int32_t width, int32_t height, int32_t groups, PlaneLayout* layout,
                     std::string* error) {
    if (width < 1 || height < 1 || width > kMaxPlaneSide || height > kMaxPlaneSide) {
        *error = "is " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels; wko pictures are 1 to " + std::to_string(kMaxPlaneSide) +
                 " pixels a side";
        return false;
    }
    PlaneLayout& L = *layout;
    L.width = width;
    L.height = height;
    L.planeWidth = planeSideFor(width);
    L.planeHeight = planeSideFor(height);
    const int32_t W = L.planeWidth, H = L.planeHeight;
    L.levels = std::max(0, bitLength(std::min(W, H)) - 2);
    const int32_t most = maxGroups(W, H);
    L.groups = groups == 0 ? defaultGroups(W, H) : groups;
    if (L.groups < 1 || L.groups > most) {
        *error = "can be coded with 1 to " + std::to_string(most) + " groups (its plane is " +
                 std::to_string(W) + " x " + std::to_string(H) + "), not " +
                 std::to_string(groups);
        return false;
    }
    L.baseExponent = log2Of(L.sampleCount()) - 2 * (L.groups - 1) + 1;

    const int64_t total = L.sampleCount();
    L.order.clear();
    L.order.reserve(total);
    if (W <= 2 || H <= 2) {
        for (int32_t i = 0; i < total; ++i) L.order.push_back(i);
    } else {
        int32_t** lists = buildBandMaps(W, width, H, height, L.levels);
        if (lists == nullptr) {
            *error = "cannot be coded: out of memory for the coefficient order of its " +
                     std::to_string(W) + " x " + std::to_string(H) + " plane";
            return false;
        }
        const int32_t top = L.levels + 1;
        const int64_t first = int64_t(W >> top) * (H >> top);
        for (int64_t t = 0; t < first; ++t) L.order.push_back(lists[top][t]);
        for (int32_t i = top; i >= 1; --i) {
            const int32_t w = W >> i, h = H >> i;
            const int64_t n = int64_t(w) * h;
            for (int64_t t = 0; t < n; ++t) {
                L.order.push_back(lists[i][t] + w);
                L.order.push_back(lists[i][t] + h * W);
            }
            for (int64_t t = 0; t < n; ++t) L.order.push_back(lists[i][t] + h * W + w);
        }
        freeBandMaps(lists, L.levels);
    }

    L.weight.resize(total);
    if (L.levels == 0) {
        // The coefficients are the samples; those of the pad never show.
        for (int64_t t = 0; t < total; ++t) {
            const int32_t p = L.order[t];
            L.weight[t] = p % W < width && p / W < height ? 1.0f : 0.0f;
        }
        return true;
    }
    const EnergyTable energyX(W, L.levels, width), energyY(H, L.levels, height);
    for (int64_t t = 0; t < total; ++t) {
        const int32_t p = L.order[t];
        L.weight[t] = float(positionWeight(p % W, p / W, W, H, L.levels, energyX, energyY));
    }
    return true;
}

void gatherCoefficients(const PlaneLayout& layout, const int16_t* plane, int16_t* sequence) {
    const int64_t total = layout.sampleCount();
    for (int64_t t = 0; t < total; ++t) sequence[t] = plane[layout.order[t]];
}

}  // namespace wkoenc
