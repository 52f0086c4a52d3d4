// The metaball field: grid, blob motion, field values, normals, surface.
#include "Metaballs.h"

#include <cmath>

namespace {

// An n x n x n array held as n row pointers, each to n column pointers, each to a
// column of n elements along k. The columns share one block and the column
// pointers another, so a walk over the whole grid runs through memory in order.
template <typename T>
T*** allocateGrid(int n) {
    T*** top = new T**[n];
    T** columns = new T*[static_cast<size_t>(n) * n];
    T* elements = new T[static_cast<size_t>(n) * n * n];
    for (int i = 0; i < n; ++i) {
        top[i] = columns + static_cast<size_t>(i) * n;
        for (int j = 0; j < n; ++j) top[i][j] = elements + (static_cast<size_t>(i) * n + j) * n;
    }
    return top;
}

template <typename T>
void releaseGrid(T*** top) {
    if (!top) return;
    delete[] top[0][0];
    delete[] top[0];
    delete[] top;
}

// 2 * index / n - 1 in double precision, stored as float.
float gridCoordinate(int index, int n) {
    return static_cast<float>(2.0 * index / n - 1.0);
}

// Sine and cosine of a float argument in double precision (std::sin of a float
// would pick the single-precision overload).
double sinOf(float x) { return std::sin(static_cast<double>(x)); }
double cosOf(float x) { return std::cos(static_cast<double>(x)); }

}  // namespace

Metaballs::Metaballs(int size)
    : gridSize(size), time(0.0f), points(nullptr), cells(nullptr) {
    blobs[0].centre = Vec3{0.0f, 0.0f, 0.0f};
    blobs[0].radius = 0.25f;
    blobs[1].centre = Vec3{0.2f, 0.0f, 0.0f};
    blobs[1].radius = 0.3f;
    blobs[2].centre = Vec3{0.0f, 0.4f, 0.0f};
    blobs[2].radius = 0.22f;
    if (gridSize < 2) return;

    const int n = gridSize;
    points = allocateGrid<GridPoint>(n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < n; ++k) {
                GridPoint& point = points[i][j][k];
                point.position.x = gridCoordinate(i, n);
                point.position.y = gridCoordinate(j, n);
                point.position.z = static_cast<float>(1.0 - 2.0 * k / n);
            }
        }
    }

    cells = allocateGrid<Cell>(n - 1);
    GridPoint*** p = points;
    for (int i = 0; i < n - 1; ++i) {
        for (int j = 0; j < n - 1; ++j) {
            for (int k = 0; k < n - 1; ++k) {
                GridPoint** corner = cells[i][j][k].corner;
                corner[0] = &p[i][j][k];
                corner[1] = &p[i + 1][j][k];
                corner[2] = &p[i + 1][j][k + 1];
                corner[3] = &p[i][j][k + 1];
                corner[4] = &p[i][j + 1][k];
                corner[5] = &p[i + 1][j + 1][k];
                corner[6] = &p[i + 1][j + 1][k + 1];
                corner[7] = &p[i][j + 1][k + 1];
            }
        }
    }
}

Metaballs::~Metaballs() {
    releaseGrid(cells);
    releaseGrid(points);
}

void Metaballs::update(float dt, float) {
    time += 2.0f * dt;
    moveBlobs();
    if (!points) return;
    computeField();
    computeNormals();
    drawSurface();
}

// The factor inside each sine or cosine is a single-precision constant multiplied
// by the clock in float; the sine or cosine, the outer factors and the sums are in
// double; each coordinate is stored as float. z is never written.
void Metaballs::moveBlobs() {
    const float t = time;
    blobs[0].centre.x = static_cast<float>(0.2 * sinOf(0.1f * t) - 0.25 * sinOf(0.1f * t));
    blobs[0].centre.y = static_cast<float>(0.2 * sinOf(0.2f * t) - 0.6 * cosOf(t));
    blobs[1].centre.x = static_cast<float>(0.2 * sinOf(0.1f * t) - 0.25 * cosOf(0.1f * t));
    blobs[1].centre.y =
        static_cast<float>(0.2 * cosOf(0.33333334f * t) - 0.1 * sinOf(0.012820513f * t));
    blobs[2].centre.x = static_cast<float>(-0.1 * cosOf(0.02f * t) - 0.2 * sinOf(0.1f * t));
    blobs[2].centre.y = static_cast<float>(0.7 * cosOf(0.02f * t) - 0.2 * sinOf(0.025f * t));
}

// value = sum over the blobs in order of r^2 / d^2; differences, squares and the
// quotient in double, each partial sum stored as float.
void Metaballs::computeField() {
    const int n = gridSize;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < n; ++k) {
                GridPoint& point = points[i][j][k];
                float value = 0.0f;
                for (const Blob& blob : blobs) {
                    const double dx = static_cast<double>(point.position.x) - blob.centre.x;
                    const double dy = static_cast<double>(point.position.y) - blob.centre.y;
                    const double dz = static_cast<double>(point.position.z) - blob.centre.z;
                    const double r = blob.radius;
                    value = static_cast<float>(value + r * r / (dx * dx + dy * dy + dz * dz));
                }
                point.value = value;
            }
        }
    }
}

// Interior points only: previous neighbour's value minus the next one's along each
// index axis, in float, neither halved nor normalised. Border points keep (0, 0, 0).
void Metaballs::computeNormals() {
    const int n = gridSize;
    GridPoint*** p = points;
    for (int i = 1; i < n - 1; ++i) {
        for (int j = 1; j < n - 1; ++j) {
            for (int k = 1; k < n - 1; ++k) {
                Vec3& normal = p[i][j][k].normal;
                normal.x = p[i - 1][j][k].value - p[i + 1][j][k].value;
                normal.y = p[i][j - 1][k].value - p[i][j + 1][k].value;
                normal.z = p[i][j][k - 1].value - p[i][j][k + 1].value;
            }
        }
    }
}

void Metaballs::drawSurface() const {
    const int m = gridSize - 1;
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j) {
            for (int k = 0; k < m; ++k) polygonise(cells[i][j][k]);
        }
    }
}
