// The bit-mask search for crossed cells against a cell-by-cell check, on random and
// hand-made point masks, with columns of one to three words.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "CrossedCells.h"

namespace {

struct Columns {
    int points;
    int words;
    std::vector<uint64_t> mask[4];

    explicit Columns(int pointCount) : points(pointCount), words((pointCount + 63) / 64) {
        for (auto& m : mask) m.assign(words, 0);
    }
    void setBelow(int column, int k) { mask[column][k / 64] |= uint64_t{1} << (k % 64); }
    bool below(int column, int k) const { return (mask[column][k / 64] >> (k % 64)) & 1; }

    // Cell k, checked corner by corner.
    bool crossed(int k) const {
        int count = 0;
        for (int c = 0; c < 4; ++c) count += below(c, k) + below(c, k + 1);
        return count != 0 && count != 8;
    }
    ::testing::AssertionResult matches() const {
        const uint64_t* const columns[4] = {mask[0].data(), mask[1].data(), mask[2].data(),
                                            mask[3].data()};
        for (int w = 0; w < words; ++w) {
            const uint64_t found = crossedCells(columns, words, w, points - 1);
            for (int b = 0; b < 64; ++b) {
                const int k = 64 * w + b;
                const bool expected = k < points - 1 && crossed(k);
                if (((found >> b) & 1) != expected) {
                    return ::testing::AssertionFailure() << "cell " << k << " of " << points - 1;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
};

TEST(CrossedCells, MatchesACellByCellCheck) {
    std::mt19937 random(7);
    for (int points : {2, 3, 25, 63, 64, 65, 66, 127, 128, 129, 130, 150}) {
        // Sparse, even and dense masks, so that runs of all-below and none-below occur.
        for (unsigned density : {8u, 50u, 92u}) {
            for (int round = 0; round < 50; ++round) {
                Columns columns(points);
                for (int c = 0; c < 4; ++c) {
                    for (int k = 0; k < points; ++k) {
                        if (random() % 100 < density) columns.setBelow(c, k);
                    }
                }
                ASSERT_TRUE(columns.matches()) << points << " points, density " << density;
            }
        }
    }
}

// A surface crossing that lies exactly between two words: only point 64 (or only
// point 63) differs from the rest.
TEST(CrossedCells, CrossingAtAWordBoundary) {
    for (int lone : {63, 64}) {
        for (bool restBelow : {false, true}) {
            Columns columns(130);
            for (int c = 0; c < 4; ++c) {
                for (int k = 0; k < 130; ++k) {
                    if ((k == lone) != restBelow) columns.setBelow(c, k);
                }
            }
            EXPECT_TRUE(columns.matches()) << "lone point " << lone << ", rest below " << restBelow;
            EXPECT_TRUE(columns.crossed(lone - 1) && columns.crossed(lone));
        }
    }
}

}  // namespace
