// How the encoder lays out one picture: plane size, transform levels, coefficient
// order and the cut of that order into groups, with the squared-error weight of every
// coefficient for rate-distortion decisions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wkoenc {

// The format's limits: planes of 2^15 samples a side at most, a base group of at
// most 2^30 values, 16 groups.
constexpr int32_t kMaxPlaneSide = 32768;
constexpr int32_t kMaxGroups = 16;

struct PlaneLayout {
    int32_t width = 0;        // picture, top-left corner of the plane
    int32_t height = 0;
    int32_t planeWidth = 0;   // powers of two
    int32_t planeHeight = 0;
    int32_t levels = 0;       // transform levels, as the decoder derives them
    int32_t groups = 0;       // coefficient groups per channel
    int32_t baseExponent = 0; // the header's v: group 0 holds 2^(v - 1) values
    // Sequence index -> plane index: the order in which the decoder's
    // scatterCoefficients places the coefficients.
    std::vector<int32_t> order;
    // Sequence index -> squared-error gain: how much one unit of error in that
    // coefficient adds to the sum of squared errors of the picture's samples after
    // the inverse transform (the energy of its synthesis function within the
    // picture). Exactly 0 for coefficients that reach only the pad.
    std::vector<float> weight;

    int64_t sampleCount() const { return int64_t(planeWidth) * planeHeight; }
    int64_t groupStart(int32_t g) const;
    int64_t groupCount(int32_t g) const;
};

// The plane side for a picture side: the next power of two.
int32_t planeSideFor(int32_t side);

// The most groups a plane of that size can be cut into.
int32_t maxGroups(int32_t planeWidth, int32_t planeHeight);

// The default number of groups: one per transform level plus two for the coarsest
// block, so that every group boundary falls between two levels.
int32_t defaultGroups(int32_t planeWidth, int32_t planeHeight);

// Builds the layout for a width x height picture (1 to kMaxPlaneSide a side) with
// `groups` groups (0: the default). On failure returns false with *error the rest of
// a sentence whose subject is the picture ("is 40000 x 10 pixels; ...").
bool makePlaneLayout(int32_t width, int32_t height, int32_t groups, PlaneLayout* layout,
                     std::string* error);

// The plane's coefficients in sequence order (the inverse of scatterCoefficients).
void gatherCoefficients(const PlaneLayout& layout, const int16_t* plane, int16_t* sequence);

}  // namespace wkoenc
