// The metaballs: three moving field sources whose summed field, sampled on a fixed
// cubic grid each frame, is drawn as the triangle surface where it equals 1.
//
// The grid has n points per axis at x = 2i/n - 1, y = 2j/n - 1, z = 1 - 2k/n (so z
// falls as k grows); with n = 25 it spans -1 .. 0.92 in x and y and 1 .. -0.92 in z.
// The blobs move in the plane z = 0 on a clock that runs at twice the time it is
// given. Memory is obtained once, at construction; update allocates nothing.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Effect.h"
#include "MarchingCubes.h"

struct Blob {
    Vec3 centre;
    float radius = 0.0f;
};

class Metaballs : public Effect {
public:
    static constexpr int blobCount = 3;

    // Builds the grid (n points per axis) and its (n - 1)^3 cells; no GL call. A
    // size below 2 gives an effect with no grid, which only moves its blobs.
    explicit Metaballs(int gridSize);
    ~Metaballs() override;
    Metaballs(const Metaballs&) = delete;
    Metaballs& operator=(const Metaballs&) = delete;

    // Advances the clock by 2 * dt (dt in seconds), moves the blobs, recomputes the
    // field and the normals and draws the surface with GL_TRIANGLES. The second
    // argument is not read. Needs a current GL context; call outside glBegin/glEnd.
    void update(float dt, float) override;

    int getGridSize() const { return gridSize; }
    float getTime() const { return time; }
    const Blob& getBlob(int b) const { return blobs[b]; }                        // 0 <= b < 3
    const GridPoint& getPoint(int i, int j, int k) const { return points[i][j][k]; }  // < n
    const Cell& getCell(int i, int j, int k) const { return cells[i][j][k]; }         // < n - 1

private:
    void moveBlobs();
    void computeField();
    void computeNormals();
    void drawSurface() const;

    // Bit k % 64 of word k / 64 is set when points[i][j][k] is below the iso-level.
    const uint64_t* belowMask(int i, int j) const {
        return belowMasks + (static_cast<std::size_t>(i) * gridSize + j) * maskWords;
    }

    int32_t gridSize;
    float time;
    GridPoint*** points;  // [i][j] -> the n points of column (i, j) along k
    Cell*** cells;        // [i][j] -> the n - 1 cells of column (i, j) along k
    Blob blobs[blobCount];

    // Work areas of update, obtained with the grid.
    int maskWords;          // 64-bit words per column of belowMasks
    uint64_t* belowMasks;   // n x n columns of maskWords words
    double* axisTerms;      // [blob][axis][index]: squared distance along one axis
    float* columnValues;    // n field values of the column being computed
};
