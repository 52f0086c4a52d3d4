// The marching-cubes tables against their defining properties and published rows.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "CubeGeometry.h"
#include "MarchingCubes.h"

namespace {

// Bit number corner of the case index is set when that corner lies inside: case 5 is binary 101,
// so corners 0 and 2 are inside.
bool below(int caseIndex, int corner) { return (caseIndex >> corner) & 1; }

// The triangles of a row, as edge triples.
std::vector<std::array<int, 3>> rowTriangles(int m) {
    std::vector<std::array<int, 3>> triangles;
    // Reads three entries per step, so it relies on a row holding a multiple of three edges before
    // its -1; the well-formedness test asserts that before calling here.
    for (int n = 0; n < 16 && triTable[m][n] != -1; n += 3) {
        triangles.push_back({triTable[m][n], triTable[m][n + 1], triTable[m][n + 2]});
    }
    return triangles;
}

TEST(MarchingCubesTables, EdgeTableMarksExactlyTheEdgesWithOneCornerInside) {
    for (int m = 0; m < 256; ++m) {
        int expected = 0;
        for (int e = 0; e < 12; ++e) {
            // An edge is cut when its two ends lie on different sides. Case 1 has only corner 0
            // inside, and its mask 0x109 is bits 0, 3 and 8.
            if (below(m, edgeEnds[e][0]) != below(m, edgeEnds[e][1])) expected |= 1 << e;
        }
        EXPECT_EQ(edgeTable[m], expected) << "case " << m;
    }
}

TEST(MarchingCubesTables, TriangleRowsAreWellFormedAndUseExactlyTheCutEdges) {
    int triangles = 0;
    for (int m = 0; m < 256; ++m) {
        // The bound of 16 keeps the scan inside the row even when no -1 is found.
        int length = 0;
        while (length < 16 && triTable[m][length] != -1) ++length;
        ASSERT_EQ(length % 3, 0) << "case " << m;
        ASSERT_LE(length, 15) << "case " << m << " has no -1 end";
        for (int n = length; n < 16; ++n) EXPECT_EQ(triTable[m][n], -1) << "case " << m;

        int used = 0;
        for (int n = 0; n < length; ++n) {
            // The range is asserted before the shift below, since a negative shift count is
            // undefined; a failed ASSERT leaves the test at once.
            ASSERT_GE(triTable[m][n], 0) << "case " << m;
            ASSERT_LE(triTable[m][n], 11) << "case " << m;
            used |= 1 << triTable[m][n];
        }
        // Equality works both ways: a cut edge that no triangle uses fails, and so does a triangle
        // corner placed on an uncut edge.
        EXPECT_EQ(used, edgeTable[m]) << "case " << m;
        for (const auto& t : rowTriangles(m)) {
            EXPECT_TRUE(t[0] != t[1] && t[1] != t[2] && t[0] != t[2]) << "case " << m;
        }
        triangles += length / 3;
    }
    // The total catches a triangle lost or added in a row whose set of used edges still matches
    // its mask.
    EXPECT_EQ(triangles, 820);
}

TEST(MarchingCubesTables, PublishedAnchorRows) {
    struct Anchor {
        int index;
        int edges;
        std::vector<int> row;
    };
    const Anchor anchors[] = {
        {0, 0x000, {}},
        {1, 0x109, {0, 8, 3}},
        {2, 0x203, {0, 1, 9}},
        {3, 0x30a, {1, 8, 3, 9, 8, 1}},
        {4, 0x406, {1, 2, 10}},
        {5, 0x50f, {0, 8, 3, 1, 2, 10}},
        {6, 0x605, {9, 2, 10, 0, 2, 9}},
        {7, 0x70c, {2, 8, 3, 2, 10, 8, 10, 9, 8}},
        {8, 0x80c, {3, 11, 2}},
        {9, 0x905, {0, 11, 2, 8, 11, 0}},
        {10, 0xa0f, {1, 9, 0, 2, 3, 11}},
        {11, 0xb06, {1, 11, 2, 1, 9, 11, 9, 8, 11}},
        {12, 0xc0a, {3, 10, 1, 11, 10, 3}},
        {13, 0xd03, {0, 10, 1, 0, 8, 10, 8, 11, 10}},
        {14, 0xe09, {3, 9, 0, 3, 11, 9, 11, 10, 9}},
        {15, 0xf00, {9, 8, 10, 10, 8, 11}},
        {16, 0x190, {4, 7, 8}},
        {252, 0x30a, {1, 3, 8, 9, 1, 8}},
        {253, 0x203, {0, 9, 1}},
        {254, 0x109, {0, 3, 8}},
        {255, 0x000, {}},
    };
    for (const Anchor& anchor : anchors) {
        EXPECT_EQ(edgeTable[anchor.index], anchor.edges) << "case " << anchor.index;
        std::vector<int> row(16, -1);
        // Padding the expected row to 16 entries with -1 makes the comparison cover the tail too:
        // case 3 is six edges followed by ten -1.
        for (size_t n = 0; n < anchor.row.size(); ++n) row[n] = anchor.row[n];
        EXPECT_EQ(std::vector<int>(triTable[anchor.index], triTable[anchor.index] + 16), row)
            << "case " << anchor.index;
    }
}

// With every crossing at its edge's midpoint and world z falling as k grows, each
// triangle's winding normal (v1 - v0) x (v2 - v0) must point to where the field is
// below 1: against the gradient, at the triangle's centroid, of the trilinear field
// through corner values 0 (inside) and 2 (outside).
TEST(MarchingCubesTables, EveryTriangleWindsCounterClockwiseSeenFromBelowTheIsoLevel) {
    struct V {
        double x, y, z;
    };
    auto midpoint = [](int e) {
        const CornerOffset& a = cornerOffsets[edgeEnds[e][0]];
        const CornerOffset& b = cornerOffsets[edgeEnds[e][1]];
        // The k offset is negated because world z falls as k grows: an edge running from k = 0 to
        // k = 1 has its midpoint at z = -0.5.
        return V{(a.di + b.di) / 2.0, (a.dj + b.dj) / 2.0, -(a.dk + b.dk) / 2.0};
    };
    // Cases 0 and 255 are left out because their corners all lie on one side, so they have no
    // triangles to check.
    for (int m = 1; m < 255; ++m) {
        for (const auto& t : rowTriangles(m)) {
            const V v0 = midpoint(t[0]), v1 = midpoint(t[1]), v2 = midpoint(t[2]);
            const V u{v1.x - v0.x, v1.y - v0.y, v1.z - v0.z};
            const V w{v2.x - v0.x, v2.y - v0.y, v2.z - v0.z};
            const V normal{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};

            // Cell coordinates (a, b, c) = (x, y, -z) of the centroid.
            const double a = (v0.x + v1.x + v2.x) / 3, b = (v0.y + v1.y + v2.y) / 3,
                         c = -(v0.z + v1.z + v2.z) / 3;
            V gradient{0, 0, 0};
            for (int corner = 0; corner < 8; ++corner) {
                const CornerOffset& o = cornerOffsets[corner];
                const double value = below(m, corner) ? 0.0 : 2.0;
                // Each factor is a corner's weight along one axis: at a = 0.25 a corner with di =
                // 1 gets 0.25 and one with di = 0 gets 0.75. The derivative along an axis replaces
                // that axis's factor with its sign, +1 or -1, and keeps the other two.
                const double fa = o.di ? a : 1 - a, fb = o.dj ? b : 1 - b, fc = o.dk ? c : 1 - c;
                const double sa = o.di ? 1 : -1, sb = o.dj ? 1 : -1, sc = o.dk ? 1 : -1;
                gradient.x += value * sa * fb * fc;
                gradient.y += value * fa * sb * fc;
                gradient.z -= value * fa * fb * sc;  // z = -c
            }
            const double downhill =
                -(normal.x * gradient.x + normal.y * gradient.y + normal.z * gradient.z);
            // The comparison is strict, so a triangle of zero area, whose normal is zero, fails
            // along with one wound the wrong way.
            EXPECT_GT(downhill, 0.0) << "case " << m << ", triangle " << t[0] << " " << t[1] << " "
                                     << t[2];
        }
    }
}

}  // namespace
