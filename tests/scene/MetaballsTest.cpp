// The metaball field: grid, blob motion, field values, normals and the surface it
// sends to the recording OpenGL.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "NewCounter.h"
#include "scripted/call_log.h"
#include "CubeGeometry.h"
#include "Metaballs.h"
#include "scripted/recording_gl.h"
#include "SurfaceRecording.h"

namespace {

constexpr int n = 25;

class MetaballsTest : public ::testing::Test {
protected:
    void SetUp() override {
        recordingGl::setRecording(true);
        callLog::clear();
    }
    void TearDown() override { callLog::clear(); }
};

// A fresh effect whose clock reads `clock` after its one update.
std::unique_ptr<Metaballs> atClock(float clock) {
    auto effect = std::make_unique<Metaballs>(n);
    effect->update(clock / 2, 0.1f);
    return effect;
}

TEST_F(MetaballsTest, GridSpansMinusOneToJustShortOfOneWithZFallingAlongK) {
    const Metaballs effect(n);
    EXPECT_TRUE(callLog::calls().empty());
    EXPECT_EQ(effect.getGridSize(), n);
    EXPECT_EQ(effect.getTime(), 0.0f);
    const std::pair<int, float> anchors[] = {
        {0, -1.0f}, {1, -0.92f}, {12, -0.04f}, {13, 0.04f}, {24, 0.92f}};
    for (const auto& [index, coordinate] : anchors) {
        EXPECT_EQ(effect.getPoint(index, 3, 7).position.x, coordinate);
        EXPECT_EQ(effect.getPoint(5, index, 2).position.y, coordinate);
        EXPECT_EQ(effect.getPoint(9, 1, index).position.z, -coordinate);
    }
    // Each coordinate depends on its own index only; normals start at zero.
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < n; ++k) {
                const GridPoint& p = effect.getPoint(i, j, k);
                ASSERT_EQ(p.position.x, effect.getPoint(i, 0, 0).position.x);
                ASSERT_EQ(p.position.y, effect.getPoint(0, j, 0).position.y);
                ASSERT_EQ(p.position.z, effect.getPoint(0, 0, k).position.z);
                ASSERT_TRUE(p.normal.x == 0 && p.normal.y == 0 && p.normal.z == 0);
            }
        }
    }
}

TEST_F(MetaballsTest, CellCornersAreTheGridPointsAtTheCornerOffsets) {
    const Metaballs effect(n);
    for (int i = 0; i < n - 1; ++i) {
        for (int j = 0; j < n - 1; ++j) {
            for (int k = 0; k < n - 1; ++k) {
                const Cell& cell = effect.getCell(i, j, k);
                for (int c = 0; c < 8; ++c) {
                    const CornerOffset& o = cornerOffsets[c];
                    ASSERT_EQ(cell.corner[c], &effect.getPoint(i + o.di, j + o.dj, k + o.dk))
                        << "cell " << i << " " << j << " " << k << ", corner " << c;
                }
            }
        }
    }
}

TEST_F(MetaballsTest, FirstFrameWithDeltaZeroPlacesTheBlobsAtTheirStart) {
    Metaballs effect(n);
    effect.update(0.0f, 0.1f);
    EXPECT_EQ(effect.getTime(), 0.0f);
    const float expected[3][4] = {
        // x, y, z, radius
        {0.0f, -0.6f, 0.0f, 0.25f},
        {-0.25f, 0.2f, 0.0f, 0.3f},
        {-0.1f, 0.7f, 0.0f, 0.22f},
    };
    for (int b = 0; b < 3; ++b) {
        const Blob& blob = effect.getBlob(b);
        EXPECT_EQ(blob.centre.x, expected[b][0]) << "blob " << b;
        EXPECT_EQ(blob.centre.y, expected[b][1]) << "blob " << b;
        EXPECT_EQ(blob.centre.z, expected[b][2]) << "blob " << b;
        EXPECT_EQ(blob.radius, expected[b][3]) << "blob " << b;
    }
}

TEST_F(MetaballsTest, ClockRunsAtTwiceTheDeltas) {
    recordingGl::setRecording(false);
    const std::pair<float, float> deltas[] = {
        {0.0f, 0.0f}, {0.016f, 0.017f}, {0.5f, 0.25f}, {1e-6f, 3.0f}};
    for (const auto& [a, b] : deltas) {
        Metaballs effect(n);
        effect.update(a, 0.1f);
        effect.update(b, 0.1f);
        EXPECT_EQ(effect.getTime(), 2.0f * (a + b)) << a << " + " << b;
    }
}

// Reference values worked out separately with the precision rules: the factor inside
// each sine or cosine a float constant times the float clock, the sine or cosine and
// the outer factors in double, each centre coordinate rounded to float. At these
// clocks computing the arguments in double, or the sines in float, changes results.
TEST_F(MetaballsTest, BlobsFollowTheClockWithTheirFixedPrecision) {
    recordingGl::setRecording(false);
    struct Case {
        float clock;
        float centre[3][2];
    };
    const Case cases[] = {
        {7.25f,
         {{-0x1.0f9ecap-5f, -0x1.233ffep-3f},
          {-0x1.be7216p-5f, -0x1.459d2ep-3f},
          {-0x1.da4566p-3f, 0x1.502e2cp-1f}}},
        {123.5f,
         {{0x1.5fbdccp-7f, 0x1.016d66p-2f},
          {-0x1.25ffa2p-2f, -0x1.286860p-2f},
          {0x1.f084c0p-4f, -0x1.1e1a6ep-1f}}},
        {1000.0f,
         {{0x1.9ed092p-6f, -0x1.063042p-1f},
          {-0x1.447512p-2f, 0x1.50baf8p-3f},
          {0x1.ef5422p-5f, 0x1.3f9e6ep-2f}}},
    };
    for (const Case& c : cases) {
        const auto effect = atClock(c.clock);
        ASSERT_EQ(effect->getTime(), c.clock);
        for (int b = 0; b < 3; ++b) {
            EXPECT_EQ(effect->getBlob(b).centre.x, c.centre[b][0])
                << "clock " << c.clock << ", blob " << b;
            EXPECT_EQ(effect->getBlob(b).centre.y, c.centre[b][1])
                << "clock " << c.clock << ", blob " << b;
            EXPECT_EQ(effect->getBlob(b).centre.z, 0.0f);
        }
    }
}

// Reference values worked out separately: r^2 / d^2 per blob in double, in blob
// order, each partial sum rounded to float.
TEST_F(MetaballsTest, FieldSumsTheBlobTermsWithFloatPartialSums) {
    recordingGl::setRecording(false);
    struct Case {
        float clock;
        int i, j, k;
        float value;
    };
    const Case cases[] = {
        {0.0f, 12, 5, 12, 0x1.3b0e8ep+4f},  // next to blob 0
        {7.25f, 10, 12, 13, 0x1.069caep+2f},
        {123.5f, 12, 12, 12, 0x1.95d686p+0f},
        {123.5f, 8, 14, 11, 0x1.d63870p-1f},
        {1000.0f, 12, 12, 12, 0x1.613610p+0f},
        {1000.0f, 0, 24, 3, 0x1.897ee4p-4f},  // a corner of the grid, far from all blobs
    };
    for (const Case& c : cases) {
        const auto effect = atClock(c.clock);
        EXPECT_EQ(effect->getPoint(c.i, c.j, c.k).value, c.value)
            << "clock " << c.clock << " at " << c.i << " " << c.j << " " << c.k;
    }
}

TEST_F(MetaballsTest, NormalsAreNeighbourDifferencesInsideAndZeroOnTheBorder) {
    recordingGl::setRecording(false);
    Metaballs effect(n);
    for (float dt : {0.0f, 0.7f, 3.1f, 11.0f}) {
        effect.update(dt, 0.1f);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                for (int k = 0; k < n; ++k) {
                    const Vec3& normal = effect.getPoint(i, j, k).normal;
                    const bool border =
                        i == 0 || j == 0 || k == 0 || i == n - 1 || j == n - 1 || k == n - 1;
                    if (border) {
                        ASSERT_TRUE(normal.x == 0 && normal.y == 0 && normal.z == 0)
                            << "border point " << i << " " << j << " " << k;
                        continue;
                    }
                    auto v = [&](int a, int b, int c) { return effect.getPoint(a, b, c).value; };
                    ASSERT_EQ(normal.x, v(i - 1, j, k) - v(i + 1, j, k))
                        << i << " " << j << " " << k;
                    ASSERT_EQ(normal.y, v(i, j - 1, k) - v(i, j + 1, k))
                        << i << " " << j << " " << k;
                    ASSERT_EQ(normal.z, v(i, j, k - 1) - v(i, j, k + 1))
                        << i << " " << j << " " << k;
                }
            }
        }
    }
}

std::vector<RecordedCall> framesOf(Metaballs& effect, const std::vector<float>& deltas,
                                   float second) {
    callLog::clear();
    for (float dt : deltas) effect.update(dt, second);
    std::vector<RecordedCall> calls = callLog::calls();
    callLog::clear();
    return calls;
}

bool sameCalls(const std::vector<RecordedCall>& a, const std::vector<RecordedCall>& b) {
    if (a.size() != b.size()) return false;
    for (size_t c = 0; c < a.size(); ++c) {
        if (a[c].name != b[c].name || a[c].args != b[c].args) return false;
    }
    return true;
}

TEST_F(MetaballsTest, SecondArgumentChangesNothing) {
    const std::vector<float> deltas = {0.0f, 0.02f, 0.5f, 1.75f};
    Metaballs reference(n);
    const std::vector<RecordedCall> expected = framesOf(reference, deltas, 0.1f);
    ASSERT_FALSE(expected.empty());
    for (float second : {0.0f, -3.0f, 1e30f, NAN}) {
        Metaballs effect(n);
        EXPECT_TRUE(sameCalls(framesOf(effect, deltas, second), expected))
            << "second argument " << second;
    }
}

// update draws exactly what polygonising every cell in i, j, k order draws, and
// nothing else: no other GL call, no cell left out or drawn twice. Grid sizes around
// multiples of 64 put cells on both sides of a word of the masks update uses to skip
// the cells the surface misses.
TEST_F(MetaballsTest, UpdateDrawsEveryCellInGridOrder) {
    struct Case {
        int size;
        float clock;
    };
    const Case cases[] = {{25, 0.0f}, {25, 7.25f}, {25, 123.5f}, {25, 1000.0f}, {2, 0.0f},
                          {3, 3.0f},  {64, 40.0f}, {65, 40.0f},  {66, 40.0f},   {129, 7.25f}};
    for (const Case& c : cases) {
        Metaballs effect(c.size);
        const std::vector<RecordedCall> drawn = framesOf(effect, {c.clock / 2}, 0.1f);
        for (int i = 0; i < c.size - 1; ++i) {
            for (int j = 0; j < c.size - 1; ++j) {
                for (int k = 0; k < c.size - 1; ++k) polygonise(effect.getCell(i, j, k));
            }
        }
        EXPECT_TRUE(sameCalls(drawn, callLog::calls()))
            << "size " << c.size << ", clock " << c.clock;
        RecordedSurface surface;
        std::string error;
        EXPECT_TRUE(parseSurface(drawn, &surface, &error)) << error;
        if (c.size >= 25) {
            EXPECT_GT(surface.triangles.size(), 100u) << "size " << c.size;
        }
        callLog::clear();
    }
}

// Which grid edge a surface vertex lies on: it shares two coordinates exactly with
// the grid and lies strictly between two grid points along the third.
class GridEdges {
public:
    explicit GridEdges(const Metaballs& effect) {
        for (int i = 0; i < n; ++i) {
            axis_[0].push_back(effect.getPoint(i, 0, 0).position.x);
            axis_[1].push_back(effect.getPoint(0, i, 0).position.y);
            axis_[2].push_back(effect.getPoint(0, 0, i).position.z);
        }
    }

    // (axis, i, j, k) of the edge from grid point (i, j, k) one step along axis, or
    // axis -1 when the vertex is not strictly inside one grid edge.
    std::tuple<int, int, int, int> edgeOf(const Vec3& v) const {
        const float c[3] = {v.x, v.y, v.z};
        int index[3];
        int along = -1;
        for (int a = 0; a < 3; ++a) {
            index[a] = exactIndex(a, c[a]);
            if (index[a] >= 0) continue;
            if (along >= 0) return {-1, 0, 0, 0};
            along = a;
            index[a] = lowerIndex(a, c[a]);
            if (index[a] < 0) return {-1, 0, 0, 0};
        }
        return {along, index[0], index[1], index[2]};
    }

    // True when the vertex lies on one of the six border planes of the grid.
    bool onBorder(const Vec3& v, int face) const {
        const float c[3] = {v.x, v.y, v.z};
        const int a = face / 2;
        return c[a] == (face % 2 ? axis_[a].back() : axis_[a].front());
    }

private:
    int exactIndex(int a, float c) const {
        for (int i = 0; i < n; ++i) {
            if (axis_[a][i] == c) return i;
        }
        return -1;
    }
    // Grid index i with c strictly between the coordinates of i and i + 1.
    int lowerIndex(int a, float c) const {
        for (int i = 0; i + 1 < n; ++i) {
            const float lo = std::fmin(axis_[a][i], axis_[a][i + 1]);
            const float hi = std::fmax(axis_[a][i], axis_[a][i + 1]);
            if (lo < c && c < hi) return i;
        }
        return -1;
    }

    std::vector<float> axis_[3];
};

// A closed surface shares every triangle edge between exactly two triangles. Only
// where the surface leaves the grid (edges in one of its border planes) is it open.
// A wrong table row or a misplaced vertex tears it.
TEST_F(MetaballsTest, SurfaceIsClosedAwayFromTheGridBorder) {
    for (float clock : {0.0f, 7.25f, 40.0f, 123.5f, 1000.0f}) {
        Metaballs effect(n);
        RecordedSurface surface;
        std::string error;
        ASSERT_TRUE(parseSurface(framesOf(effect, {clock / 2}, 0.1f), &surface, &error)) << error;
        const GridEdges grid(effect);

        using Key = std::tuple<int, int, int, int>;
        std::map<std::pair<Key, Key>, int> shared;
        std::map<Key, Vec3> vertexOnEdge;
        float apart = 0.0f;  // largest distance between two vertices of one grid edge
        for (const RecordedTriangle& t : surface.triangles) {
            for (int a = 0; a < 3; ++a) {
                const Vec3& p = t.position[a];
                const Vec3& q = t.position[(a + 1) % 3];
                Key kp = grid.edgeOf(p), kq = grid.edgeOf(q);
                ASSERT_GE(std::get<0>(kp), 0) << "vertex off the grid edges at clock " << clock;
                ASSERT_GE(std::get<0>(kq), 0) << "vertex off the grid edges at clock " << clock;
                const Vec3& first = vertexOnEdge.emplace(kp, p).first->second;
                apart = std::fmax(apart, std::fabs(first.x - p.x) + std::fabs(first.y - p.y) +
                                             std::fabs(first.z - p.z));
                bool border = false;
                for (int face = 0; face < 6; ++face) {
                    border |= grid.onBorder(p, face) && grid.onBorder(q, face);
                }
                if (border) continue;
                if (kq < kp) std::swap(kp, kq);
                ++shared[{kp, kq}];
            }
        }
        ASSERT_FALSE(shared.empty());
        int torn = 0;
        for (const auto& [edge, count] : shared) torn += count != 2;
        EXPECT_EQ(torn, 0) << "edges not shared by exactly two triangles at clock " << clock
                           << " of " << shared.size();
        // Neighbouring cells place the vertex of a shared grid edge at the same point,
        // up to rounding (they may walk the edge from opposite ends).
        EXPECT_LT(apart, 1e-6f) << "clock " << clock;
    }
}

TEST_F(MetaballsTest, UpdateAllocatesNothing) {
    recordingGl::setRecording(false);  // the call log itself would allocate
    Metaballs effect(n);
    const uint64_t before = allocationCount();
    for (float dt : {0.0f, 0.016f, 0.4f, 2.5f, 60.0f}) effect.update(dt, 0.1f);
    EXPECT_EQ(allocationCount() - before, 0u);
}

TEST_F(MetaballsTest, GridsTooSmallForACellDrawNothing) {
    for (int size : {-1, 0, 1}) {
        Metaballs effect(size);
        effect.update(0.5f, 0.1f);
        EXPECT_EQ(effect.getTime(), 1.0f);
        EXPECT_TRUE(callLog::calls().empty()) << "size " << size;
    }
    // Two points per axis make one cell.
    Metaballs one(2);
    one.update(0.0f, 0.1f);
    EXPECT_EQ(&one.getCell(0, 0, 0).corner[6]->position, &one.getPoint(1, 1, 1).position);
}

}  // namespace
