// Sphere-map texture coordinates as OpenGL 1.1 defines them (texture coordinate
// generation with GL_SPHERE_MAP), for our GL layer over the browser's WebGL,
// which has no texture coordinate generation.
//
// Free of any GL header: the arithmetic is tested on its own, natively.
#pragma once

namespace webgl {

struct Vec3f {
    float x, y, z;
};

// What a batch of vertices needs from the model-view matrix M (column-major, as
// glGetFloatv gives it): M itself for positions, and the inverse transpose of its
// upper 3 x 3 part for normals.
struct EyeTransform {
    float modelView[16];
    float normalMatrix[9];  // column-major
};

// The eye transform of a model-view matrix. A singular upper 3 x 3 part gives a
// zero normal matrix (every normal then maps to zero, as no inverse exists).
EyeTransform eyeTransformOf(const float modelView[16]);

// s and t for a vertex at object position `position` (w = 1) with object normal
// `normal`:
//   u = the unit vector from the eye to the vertex in eye coordinates (M p),
//   n = the normal in eye coordinates (normal matrix times the normal; unit
//       length only when `normalize` is set, as with GL_NORMALIZE),
//   r = u - 2 n (n . u),
//   m = 2 sqrt(rx^2 + ry^2 + (rz + 1)^2),
//   s = rx / m + 1/2,  t = ry / m + 1/2.
// A vertex at the eye (u undefined) and m = 0 (r pointing straight back at the
// eye) give s = t = 1/2 instead of a division by zero.
void sphereMapCoords(const EyeTransform& eye, Vec3f position, Vec3f normal, bool normalize,
                     float* s, float* t);

}  // namespace webgl
