#include "sphere_map.h"

#include <cmath>

namespace webgl {

EyeTransform eyeTransformOf(const float modelView[16]) {
    EyeTransform eye{};
    for (int i = 0; i < 16; ++i) eye.modelView[i] = modelView[i];
    // a(r, c): row r, column c of the upper 3 x 3 part (column-major storage).
    auto a = [&](int r, int c) { return double(modelView[c * 4 + r]); };
    // Cofactors: the inverse is the transposed cofactor matrix over the
    // determinant, so the inverse transpose is the cofactor matrix itself over it.
    double cof[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    }
    const double det = a(0, 0) * cof[0][0] + a(0, 1) * cof[0][1] + a(0, 2) * cof[0][2];
    if (det == 0.0) return eye;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) eye.normalMatrix[c * 3 + r] = float(cof[r][c] / det);
    return eye;
}

void sphereMapCoords(const EyeTransform& eye, Vec3f p, Vec3f n, bool normalize, float* s, float* t) {
    const float* m = eye.modelView;
    // Eye position (w = 1; the intro's matrices are affine, so w stays 1).
    double ux = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    double uy = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    double uz = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const double length = std::sqrt(ux * ux + uy * uy + uz * uz);
    if (length == 0.0) {
        *s = *t = 0.5f;
        return;
    }
    ux /= length;
    uy /= length;
    uz /= length;

    const float* k = eye.normalMatrix;
    double nx = k[0] * n.x + k[3] * n.y + k[6] * n.z;
    double ny = k[1] * n.x + k[4] * n.y + k[7] * n.z;
    double nz = k[2] * n.x + k[5] * n.y + k[8] * n.z;
    if (normalize) {
        const double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (nl > 0.0) {
            nx /= nl;
            ny /= nl;
            nz /= nl;
        }
    }

    const double dot = nx * ux + ny * uy + nz * uz;
    const double rx = ux - 2.0 * nx * dot;
    const double ry = uy - 2.0 * ny * dot;
    const double rz = uz - 2.0 * nz * dot;
    const double mm = 2.0 * std::sqrt(rx * rx + ry * ry + (rz + 1.0) * (rz + 1.0));
    if (mm == 0.0) {
        *s = *t = 0.5f;
        return;
    }
    *s = float(rx / mm + 0.5);
    *t = float(ry / mm + 0.5);
}

}  // namespace webgl
