// Reading the polygoniser's output back from the recording OpenGL.
#pragma once

#include <string>
#include <vector>

#include "scripted/call_log.h"
#include "MarchingCubes.h"

struct RecordedTriangle {
    Vec3 normal[3];
    Vec3 position[3];
};

struct RecordedSurface {
    int blocks = 0;  // glBegin/glEnd pairs, one per cell with triangles
    std::vector<RecordedTriangle> triangles;
};

// Parses calls as cell blocks, each exactly glColor3f(1, 1, 1), glBegin(GL_TRIANGLES),
// a positive multiple of three glNormal3f/glVertex3f pairs (normal first), glEnd.
// Anything else gives false, with the first mismatch described in *error.
bool parseSurface(const std::vector<RecordedCall>& calls, RecordedSurface* surface,
                  std::string* error);
