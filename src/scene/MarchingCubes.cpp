// The polygoniser: case index, edge vertices, triangles straight to OpenGL.
#include "MarchingCubes.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// The endpoints (p1, p2) of each edge, as corner numbers (see MarchingCubes.h).
const int edgeCorners[12][2] = {
    {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
    {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
};

// p1 + t * (p2 - p1): the difference of the two floats in single precision, the
// product and the sum in double, the result stored as float.
float lerp(float p1, float p2, double t) { return static_cast<float>(p1 + t * (p2 - p1)); }

}  // namespace

double Vec3::length() const {
    const double dx = x, dy = y, dz = z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void Vec3::normalise() {
    const double l = length();
    if (l > 1e-7) {
        x = static_cast<float>(x / l);
        y = static_cast<float>(y / l);
        z = static_cast<float>(z / l);
    } else {
        x = 0.0f;
        y = 1.0f;
        z = 0.0f;
    }
}

GridPoint interpolate(const GridPoint& p1, const GridPoint& p2) {
    const float a = p1.value;
    const float b = p2.value;
    // Exact comparisons, no tolerance: a sample lying on the iso-level is taken as
    // it is stored, and equal values (no crossing to place) give p1.
    const GridPoint* copied = nullptr;
    if (std::fabs(a) == isoLevel) {
        copied = &p1;
    } else if (std::fabs(b) == isoLevel) {
        copied = &p2;
    } else if (a == b) {
        copied = &p1;
    }
    GridPoint vertex;
    if (copied) {
        vertex.position = copied->position;
        vertex.normal = copied->normal;
        return vertex;
    }
    const double t = (static_cast<double>(isoLevel) - a) / (static_cast<double>(b) - a);
    vertex.position.x = lerp(p1.position.x, p2.position.x, t);
    vertex.position.y = lerp(p1.position.y, p2.position.y, t);
    vertex.position.z = lerp(p1.position.z, p2.position.z, t);
    vertex.normal.x = lerp(p1.normal.x, p2.normal.x, t);
    vertex.normal.y = lerp(p1.normal.y, p2.normal.y, t);
    vertex.normal.z = lerp(p1.normal.z, p2.normal.z, t);
    vertex.normal.normalise();
    return vertex;
}

void polygonise(const Cell& cell) {
    int index = 0;
    for (int c = 0; c < 8; ++c) {
        if (cell.corner[c]->value < isoLevel) index |= 1 << c;
    }
    const int32_t mask = edgeTable[index];
    if (mask == 0) return;

    // Only the cut edges are filled; the triangle row names no other edge.
    GridPoint vertices[12];
    for (int e = 0; e < 12; ++e) {
        if (mask & (1 << e)) {
            vertices[e] = interpolate(*cell.corner[edgeCorners[e][0]],
                                      *cell.corner[edgeCorners[e][1]]);
        }
    }

    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_TRIANGLES);
    const int32_t* row = triTable[index];
    for (int n = 0; row[n] != -1; n += 3) {
        for (int v = 0; v < 3; ++v) {
            const GridPoint& vertex = vertices[row[n + v]];
            glNormal3f(vertex.normal.x, vertex.normal.y, vertex.normal.z);
            glVertex3f(vertex.position.x, vertex.position.y, vertex.position.z);
        }
    }
    glEnd();
}
