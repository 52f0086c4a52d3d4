// Vec3, interpolate and polygonise, with the GL calls caught by the recording OpenGL.
#include <gtest/gtest.h>

#include <cmath>

#include "scripted/call_log.h"
#include "CubeGeometry.h"
#include "MarchingCubes.h"
#include "SurfaceRecording.h"

namespace {

Vec3 vec(float x, float y, float z) { return Vec3{x, y, z}; }

// Exact equality of each component (0 and -0 count as equal).
::testing::AssertionResult equalVec(const Vec3& actual, const Vec3& expected) {
    if (actual.x == expected.x && actual.y == expected.y && actual.z == expected.z) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of ("
           << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

GridPoint gridPoint(Vec3 position, Vec3 normal, float value) {
    return GridPoint{position, normal, value};
}

// A unit cell with corner c at (di, dj, -dk): world z falls as k grows, as in the
// metaball grid. Inside corners get 0.5 and outside ones 1.5, so every crossing lies
// at its edge's midpoint.
struct UnitCell {
    GridPoint points[8];
    Cell cell;

    explicit UnitCell(int caseIndex) {
        for (int c = 0; c < 8; ++c) {
            points[c].position = vec(float(cornerOffsets[c].di), float(cornerOffsets[c].dj),
                                     -float(cornerOffsets[c].dk));
            points[c].value = ((caseIndex >> c) & 1) ? 0.5f : 1.5f;
            cell.corner[c] = &points[c];
        }
    }
    Vec3 midpoint(int edge) const {
        const Vec3& a = points[edgeEnds[edge][0]].position;
        const Vec3& b = points[edgeEnds[edge][1]].position;
        return vec((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
    }
};

class Polygonise : public ::testing::Test {
protected:
    void SetUp() override { callLog::clear(); }
    void TearDown() override { callLog::clear(); }

    RecordedSurface surface() {
        RecordedSurface result;
        std::string error;
        EXPECT_TRUE(parseSurface(callLog::calls(), &result, &error)) << error;
        return result;
    }
};

TEST(Vec3Test, LengthIsFormedInDoublePrecision) {
    EXPECT_EQ(vec(3, 4, 12).length(), 13.0);
    // The squares would overflow in single precision.
    EXPECT_DOUBLE_EQ(vec(3e30f, 0, 4e30f).length(), std::hypot(double(3e30f), double(4e30f)));
    EXPECT_EQ(Vec3().length(), 0.0);
}

TEST(Vec3Test, NormaliseScalesToUnitLengthOrFallsBackToUp) {
    struct Case {
        Vec3 in;
        Vec3 out;
    };
    const Case cases[] = {
        {vec(3, 4, 0), vec(0.6f, 0.8f, 0)},
        {vec(0, 0, -2), vec(0, 0, -1)},
        {vec(1e-7f, 0, 0), vec(1, 0, 0)},  // float 1e-7 lies just above the threshold
        {vec(9e-8f, 0, 0), vec(0, 1, 0)},
        {vec(0, 0, 0), vec(0, 1, 0)},
        {vec(0, -5e-8f, 5e-8f), vec(0, 1, 0)},
    };
    for (const Case& c : cases) {
        Vec3 v = c.in;
        v.normalise();
        EXPECT_TRUE(equalVec(v, c.out))
            << "from (" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")";
    }
}

TEST(InterpolateTest, SamplesOnTheIsoLevelOrEqualValuesAreCopiedAsStored) {
    const Vec3 pos1 = vec(0, 0, 0), pos2 = vec(0.08f, 0, 0);
    const Vec3 n1 = vec(3, 0, 0), n2 = vec(0, 0, -5);
    struct Case {
        float a, b;
        bool fromFirst;
    };
    const Case cases[] = {
        {1.0f, 0.5f, true},   {-1.0f, 0.5f, true}, {0.5f, 1.0f, false},
        {0.5f, -1.0f, false}, {1.0f, 1.0f, true},  {2.0f, 2.0f, true},
    };
    for (const Case& c : cases) {
        const GridPoint v = interpolate(gridPoint(pos1, n1, c.a), gridPoint(pos2, n2, c.b));
        EXPECT_TRUE(equalVec(v.position, c.fromFirst ? pos1 : pos2)) << c.a << " " << c.b;
        EXPECT_TRUE(equalVec(v.normal, c.fromFirst ? n1 : n2)) << c.a << " " << c.b;
    }
}

TEST(InterpolateTest, PlacesTheCrossingLinearlyAndNormalisesTheNormal) {
    const GridPoint p1 = gridPoint(vec(-0.04f, 0.2f, 1), vec(0, 2, 0), 0.25f);
    const GridPoint p2 = gridPoint(vec(0.04f, 0.2f, 1), vec(2, 0, 0), 1.25f);
    const GridPoint v = interpolate(p1, p2);  // t = 0.75
    EXPECT_FLOAT_EQ(v.position.x, 0.02f);
    EXPECT_EQ(v.position.y, 0.2f);
    EXPECT_EQ(v.position.z, 1.0f);
    EXPECT_FLOAT_EQ(v.normal.x, float(1.5 / std::sqrt(1.5 * 1.5 + 0.5 * 0.5)));
    EXPECT_FLOAT_EQ(v.normal.y, float(0.5 / std::sqrt(1.5 * 1.5 + 0.5 * 0.5)));
    EXPECT_EQ(v.normal.z, 0.0f);

    // Falling values work the same way from p1's side.
    const GridPoint w = interpolate(p2, p1);
    EXPECT_FLOAT_EQ(w.position.x, 0.02f);
}

TEST(InterpolateTest, ZeroNormalsGiveUp) {
    const GridPoint v = interpolate(gridPoint(vec(0, 0, 0), vec(0, 0, 0), 0.5f),
                                    gridPoint(vec(0, 0.08f, 0), vec(0, 0, 0), 1.5f));
    EXPECT_TRUE(equalVec(v.normal, vec(0, 1, 0)));
}

TEST_F(Polygonise, CellsTheSurfaceMissesMakeNoGlCall) {
    for (int m : {0, 255}) {
        UnitCell unit(m);
        polygonise(unit.cell);
        EXPECT_TRUE(callLog::calls().empty()) << "case " << m;
    }
    // A corner exactly at the iso-level is not below it: all at 1.0 is case 0.
    UnitCell onLevel(0);
    for (GridPoint& p : onLevel.points) p.value = 1.0f;
    polygonise(onLevel.cell);
    EXPECT_TRUE(callLog::calls().empty());
}

TEST_F(Polygonise, OnlyCornerZeroInsideGivesOneTriangleOnEdges0_8_3) {
    UnitCell unit(1);
    unit.points[0].normal = vec(1, 0, 0);
    unit.points[1].normal = vec(0, 1, 0);
    unit.points[3].normal = vec(0, 0, 1);
    unit.points[4].normal = vec(-1, 0, 0);
    polygonise(unit.cell);
    const RecordedSurface s = surface();
    ASSERT_EQ(s.blocks, 1);
    ASSERT_EQ(s.triangles.size(), 1u);
    const RecordedTriangle& t = s.triangles[0];
    EXPECT_TRUE(equalVec(t.position[0], vec(0.5f, 0, 0)));   // edge 0: c0-c1
    EXPECT_TRUE(equalVec(t.position[1], vec(0, 0.5f, 0)));   // edge 8: c0-c4
    EXPECT_TRUE(equalVec(t.position[2], vec(0, 0, -0.5f)));  // edge 3: c3-c0
    const float h = float(0.5 / std::sqrt(0.5));
    EXPECT_TRUE(equalVec(t.normal[0], vec(h, h, 0)));
    EXPECT_TRUE(equalVec(t.normal[1], vec(0, 1, 0)));  // (1,0,0) and (-1,0,0) cancel
    EXPECT_TRUE(equalVec(t.normal[2], vec(h, 0, h)));
}

TEST_F(Polygonise, ACornerAtExactlyOneIsOutsideAndLendsItsStoredNormal) {
    for (const Vec3& stored : {vec(2, 0, 0), vec(0, 0, 0)}) {
        callLog::clear();
        UnitCell unit(1);
        unit.points[1].value = 1.0f;  // not below: the case stays 1
        unit.points[1].normal = stored;
        polygonise(unit.cell);
        const RecordedSurface s = surface();
        ASSERT_EQ(s.triangles.size(), 1u);
        EXPECT_TRUE(equalVec(s.triangles[0].position[0], unit.points[1].position));
        EXPECT_TRUE(equalVec(s.triangles[0].normal[0], stored));
    }
}

TEST_F(Polygonise, EdgesBetweenZeroNormalsGetUp) {
    UnitCell unit(1);  // all stored normals are zero
    polygonise(unit.cell);
    const RecordedSurface s = surface();
    ASSERT_EQ(s.triangles.size(), 1u);
    for (const Vec3& normal : s.triangles[0].normal) EXPECT_TRUE(equalVec(normal, vec(0, 1, 0)));
}

// Every case: one colour call and one glBegin/glEnd pair, normal before vertex, and
// the vertices on the edges of the case's row, in row order.
TEST_F(Polygonise, EveryCaseEmitsItsRowInOrder) {
    for (int m = 1; m < 255; ++m) {
        callLog::clear();
        UnitCell unit(m);
        polygonise(unit.cell);
        const RecordedSurface s = surface();
        EXPECT_EQ(s.blocks, 1) << "case " << m;
        size_t n = 0;
        while (triTable[m][n] != -1) ++n;
        ASSERT_EQ(s.triangles.size() * 3, n) << "case " << m;
        for (size_t v = 0; v < n; ++v) {
            EXPECT_TRUE(equalVec(s.triangles[v / 3].position[v % 3], unit.midpoint(triTable[m][v])))
                << "case " << m << ", vertex " << v;
        }
    }
}

}  // namespace
