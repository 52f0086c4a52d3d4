// The metaball field: grid, blob motion, field values, normals, surface.
#include "Metaballs.h"

#include <cmath>
#include <cstddef>

#include "CrossedCells.h"

namespace {

// An n x n x n array held as n row pointers, each to n column pointers, each to a
// column of n elements along k. The columns share one block and the column
// pointers another, so a walk over the whole grid runs through memory in order.
template <typename T>
T*** allocateGrid(int n) {
    T*** top = new T**[n];
    T** columns = new T*[static_cast<std::size_t>(n) * n];
    T* elements = new T[static_cast<std::size_t>(n) * n * n];
    for (int i = 0; i < n; ++i) {
        top[i] = columns + static_cast<std::size_t>(i) * n;
        for (int j = 0; j < n; ++j) {
            top[i][j] = elements + (static_cast<std::size_t>(i) * n + j) * n;
        }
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
    : gridSize(size),
      time(0.0f),
      points(nullptr),
      cells(nullptr),
      maskWords(0),
      belowMasks(nullptr),
      axisTerms(nullptr),
      columnValues(nullptr) {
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

    maskWords = (n + 63) / 64;
    belowMasks = new uint64_t[static_cast<std::size_t>(n) * n * maskWords];
    axisTerms = new double[3 * blobCount * static_cast<std::size_t>(n)];
    columnValues = new float[n];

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
    delete[] columnValues;
    delete[] axisTerms;
    delete[] belowMasks;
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

// value = sum over the blobs in order of r^2 / d^2, with d^2 = dx^2 + dy^2 + dz^2;
// differences, squares and the quotient in double, each partial sum stored as float.
// Every x of the grid depends on i alone (y on j, z on k), so each blob's dx^2,
// dy^2 and dz^2 are formed once per index and summed in the same order, which gives
// the very same doubles as forming them per point. Also fills belowMasks.
void Metaballs::computeField() {
    const int n = gridSize;
    double r2[blobCount];
    const double* dx2[blobCount];
    const double* dy2[blobCount];
    const double* dz2[blobCount];
    for (int b = 0; b < blobCount; ++b) {
        const Blob& blob = blobs[b];
        const double r = blob.radius;
        r2[b] = r * r;
        double* terms = axisTerms + 3 * static_cast<std::size_t>(n) * b;
        dx2[b] = terms;
        dy2[b] = terms + n;
        dz2[b] = terms + 2 * n;
        for (int index = 0; index < n; ++index) {
            const double dx = static_cast<double>(points[index][0][0].position.x) - blob.centre.x;
            const double dy = static_cast<double>(points[0][index][0].position.y) - blob.centre.y;
            const double dz = static_cast<double>(points[0][0][index].position.z) - blob.centre.z;
            terms[index] = dx * dx;
            terms[n + index] = dy * dy;
            terms[2 * n + index] = dz * dz;
        }
    }

    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            double dxy[blobCount];
            for (int b = 0; b < blobCount; ++b) dxy[b] = dx2[b][i] + dy2[b][j];
            GridPoint* column = points[i][j];
            uint64_t* mask = belowMasks + (static_cast<std::size_t>(i) * n + j) * maskWords;
            for (int w = 0; w < maskWords; ++w) mask[w] = 0;
            // One pass along the column per blob, so that each pass is a plain loop
            // over contiguous terms the compiler can vectorise; the partial sums of a
            // point still follow the blob order.
            float* value = columnValues;
            for (int k = 0; k < n; ++k) value[k] = 0.0f;
            for (int b = 0; b < blobCount; ++b) {
                const double blobR2 = r2[b], blobDxy = dxy[b];
                const double* blobDz2 = dz2[b];
                for (int k = 0; k < n; ++k) {
                    value[k] = static_cast<float>(value[k] + blobR2 / (blobDxy + blobDz2[k]));
                }
            }
            for (int k = 0; k < n; ++k) {
                column[k].value = value[k];
                if (value[k] < isoLevel) mask[k / 64] |= uint64_t{1} << (k % 64);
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

// Every cell in i, j, k order goes to polygonise, except those whose eight corners
// are all below the iso-level or all not below it: polygonise would return for them
// without a GL call (edgeTable is 0 for exactly the cases 0 and 255).
void Metaballs::drawSurface() const {
    const int m = gridSize - 1;  // cells per axis
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j) {
            const uint64_t* const columns[4] = {belowMask(i, j), belowMask(i + 1, j),
                                                belowMask(i, j + 1), belowMask(i + 1, j + 1)};
            Cell* const cellColumn = cells[i][j];
            for (int w = 0; w < maskWords; ++w) {
                uint64_t crossed = crossedCells(columns, maskWords, w, m);
                while (crossed) {
                    polygonise(cellColumn[64 * w + __builtin_ctzll(crossed)]);
                    crossed &= crossed - 1;  // the lowest set bit is done
                }
            }
        }
    }
}
