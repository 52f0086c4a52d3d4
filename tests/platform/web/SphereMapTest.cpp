// Sphere-map texture coordinates of the web build's GL layer against OpenGL 1.1's
// definition: s = rx / m + 1/2, t = ry / m + 1/2 with r = u - 2 n (n . u) and
// m = 2 sqrt(rx^2 + ry^2 + (rz + 1)^2), u the unit eye-space vertex direction and
// n the eye-space normal (the model-view's inverse transpose applied).
#include <gtest/gtest.h>

#include <cmath>

#include "sphere_map.h"

namespace {

using webgl::EyeTransform;
using webgl::Vec3f;

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Case {
    const char* what;
    Vec3f position;  // object = eye coordinates here
    Vec3f normal;
    bool normalize;
    float s, t;  // worked out by hand from the definition
};

// With the identity matrix the eye-space vectors are the given ones.
const Case kIdentityCases[] = {
    {"facing the eye: the centre", {0, 0, -5}, {0, 0, 1}, false, 0.5f, 0.5f},
    {"tilted right", {0, 0, -1}, {0.6f, 0, 0.8f}, false, 0.8f, 0.5f},
    {"tilted left", {0, 0, -1}, {-0.6f, 0, 0.8f}, false, 0.2f, 0.5f},
    {"tilted up", {0, 0, -1}, {0, 0.6f, 0.8f}, false, 0.5f, 0.8f},
    {"tilted down", {0, 0, -3}, {0, -0.6f, 0.8f}, false, 0.5f, 0.2f},
    // u = (0.6, 0, -0.8), r = (0.6, 0, 0.8), m = 2 sqrt(3.6).
    {"off-axis vertex", {3, 0, -4}, {0, 0, 1}, false, 0.5f + 0.6f / (2.0f * std::sqrt(3.6f)), 0.5f},
    // r = (0.6, 0, 5.6), m = 2 sqrt(43.92): a long normal is used as it is...
    {"long normal", {3, 0, -4}, {0, 0, 2}, false, 0.5f + 0.6f / (2.0f * std::sqrt(43.92f)), 0.5f},
    // ... unless GL_NORMALIZE is on (then as the off-axis case).
    {"long normal, normalized", {3, 0, -4}, {0, 0, 2}, true, 0.5f + 0.6f / (2.0f * std::sqrt(3.6f)), 0.5f},
    // Edge-on normal: r = u points away from the eye, m = 0; no division by zero.
    {"edge-on: m = 0", {0, 0, -1}, {1, 0, 0}, false, 0.5f, 0.5f},
    {"vertex at the eye", {0, 0, 0}, {0, 0, 1}, false, 0.5f, 0.5f},
};

TEST(WebSphereMap, IdentityMatrixMatchesHandWorkedValues) {
    const EyeTransform eye = webgl::eyeTransformOf(kIdentity);
    for (const Case& c : kIdentityCases) {
        float s = -1, t = -1;
        webgl::sphereMapCoords(eye, c.position, c.normal, c.normalize, &s, &t);
        EXPECT_NEAR(s, c.s, 1e-6f) << c.what;
        EXPECT_NEAR(t, c.t, 1e-6f) << c.what;
    }
}

// The definition applied to eye-space vectors directly (double precision).
void definition(const double u0[3], const double n[3], double* s, double* t) {
    const double l = std::sqrt(u0[0] * u0[0] + u0[1] * u0[1] + u0[2] * u0[2]);
    const double u[3] = {u0[0] / l, u0[1] / l, u0[2] / l};
    const double d = n[0] * u[0] + n[1] * u[1] + n[2] * u[2];
    const double r[3] = {u[0] - 2 * n[0] * d, u[1] - 2 * n[1] * d, u[2] - 2 * n[2] * d};
    const double m = 2 * std::sqrt(r[0] * r[0] + r[1] * r[1] + (r[2] + 1) * (r[2] + 1));
    *s = r[0] / m + 0.5;
    *t = r[1] / m + 0.5;
}

struct MatrixCase {
    const char* what;
    float matrix[16];   // column-major
    double eyeNormalOf[3][3];  // the inverse transpose, rows, worked out by hand
};

// The intro's own matrices (a translation, a turn about z) and ones where the
// inverse transpose differs from the matrix (scales).
const MatrixCase kMatrixCases[] = {
    {"translation", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, -0.25f, -2.5f, 1},
     {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {"90 degrees about z, translated", {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, -2.5f, 1},
     {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
    {"uniform scale 2", {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, -3, 1},
     {{0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}}},
    {"scale y by 2", {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, -3, 1},
     {{1, 0, 0}, {0, 0.5, 0}, {0, 0, 1}}},
};

const Vec3f kPositions[] = {{0, 0, 0}, {0.3f, -0.2f, 0.1f}, {-0.4f, 0.5f, -0.3f}};
const Vec3f kNormals[] = {{0, 0, 1}, {0.6f, 0, 0.8f}, {0, -0.6f, 0.8f}, {0.48f, 0.36f, 0.8f}};

TEST(WebSphereMap, MatricesMatchTheDefinition) {
    for (const MatrixCase& c : kMatrixCases) {
        const EyeTransform eye = webgl::eyeTransformOf(c.matrix);
        for (const Vec3f& p : kPositions) {
            for (const Vec3f& n : kNormals) {
                for (bool normalize : {false, true}) {
                    const float* m = c.matrix;
                    const double u[3] = {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                                         m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                                         m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
                    double e[3];
                    for (int r = 0; r < 3; ++r)
                        e[r] = c.eyeNormalOf[r][0] * n.x + c.eyeNormalOf[r][1] * n.y + c.eyeNormalOf[r][2] * n.z;
                    if (normalize) {
                        const double l = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
                        for (double& x : e) x /= l;
                    }
                    double s, t;
                    definition(u, e, &s, &t);
                    float gs = -1, gt = -1;
                    webgl::sphereMapCoords(eye, p, n, normalize, &gs, &gt);
                    EXPECT_NEAR(gs, s, 1e-5) << c.what << " normalize " << normalize;
                    EXPECT_NEAR(gt, t, 1e-5) << c.what << " normalize " << normalize;
                }
            }
        }
    }
}

TEST(WebSphereMap, SingularMatrixGivesNoNormalInsteadOfInfinity) {
    const float flat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, -2, 1};  // z squashed
    const EyeTransform eye = webgl::eyeTransformOf(flat);
    for (float k : eye.normalMatrix) EXPECT_EQ(k, 0.0f);
    float s = -1, t = -1;
    webgl::sphereMapCoords(eye, {0.2f, 0.1f, 0}, {0, 0, 1}, true, &s, &t);
    EXPECT_TRUE(std::isfinite(s) && std::isfinite(t));
}

}  // namespace
