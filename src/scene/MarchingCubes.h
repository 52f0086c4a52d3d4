// Marching cubes at the iso-level 1.0: the grid records, the lookup tables and the
// polygoniser that sends one cell's triangles straight to OpenGL.
//
// Corners of a cell, as offsets (di, dj, dk) from its base grid point, with their
// bit in the case index:
//
//   c0 (0,0,0) 1    c1 (1,0,0) 2    c2 (1,0,1) 4    c3 (0,0,1) 8
//   c4 (0,1,0) 16   c5 (1,1,0) 32   c6 (1,1,1) 64   c7 (0,1,1) 128
//
// Edges (first endpoint, second endpoint); the order decides which end interpolate
// starts from:
//
//   0 (c0,c1)  1 (c1,c2)  2 (c2,c3)  3 (c3,c0)  4 (c4,c5)  5 (c5,c6)
//   6 (c6,c7)  7 (c7,c4)  8 (c0,c4)  9 (c1,c5) 10 (c2,c6) 11 (c3,c7)
//
// A corner counts as below the iso-level when its value is strictly less than 1.
// With world z falling as k grows (the metaball grid), every triangle of the tables
// winds counter-clockwise seen from the side where the field is below 1.
//
// Numbers: all fields are single precision; lengths, the interpolation parameter and
// products are formed in double precision and stored back as float. Main thread only
// (the GL calls need the current context).
#pragma once

#include <cstdint>

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // sqrt(x*x + y*y + z*z) in double precision.
    double length() const;
    // Scales to unit length; a vector of length 1e-7 or less becomes (0, 1, 0).
    void normalise();
};

// One field sample: seven floats, in this order.
struct GridPoint {
    Vec3 position;
    Vec3 normal;
    float value = 0.0f;  // the grid's owner writes it before anything reads it
};

// The eight corners c0..c7 of a cell. Not owned: they point into the grid.
struct Cell {
    GridPoint* corner[8];
};

constexpr float isoLevel = 1.0f;

// edgeTable[m] has bit e set when edge e joins a corner inside case m to one outside.
extern const int32_t edgeTable[256];
// triTable[m]: edge triples, one triangle each, ended by -1 (at most five triangles).
extern const int32_t triTable[256][16];
// The surface vertex on the edge from p1 to p2, with value a at p1 and b at p2:
//   |a| == 1 exactly: p1's position and normal as stored (normal not normalised);
//   else |b| == 1 exactly: p2's, likewise;
//   else a == b: p1's, likewise;
//   else t = (1 - a) / (b - a) in double; each component p1 + t * (p2 - p1), stored
//   as float, and the normal normalised.
// The result's value is 0: nothing reads the value of an edge vertex.
GridPoint interpolate(const GridPoint& p1, const GridPoint& p2);

// Emits the cell's triangles: glColor3f(1, 1, 1), glBegin(GL_TRIANGLES), then for
// each vertex in table order glNormal3f and glVertex3f, then glEnd. A cell the
// surface does not cross makes no GL call. Call outside glBegin/glEnd.
void polygonise(const Cell& cell);
