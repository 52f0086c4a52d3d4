/*
 * Checks a recorded OpenGL call list against a fixed block pattern in one forward pass, collecting
 * triangles as it goes. The index n is shared by reference with the failure lambda, so it must
 * stand on the offending call when a check fails. After a failure the surface still holds whatever
 * was gathered before it.
 */
#include "SurfaceRecording.h"

#include <GL/gl.h>

namespace {

bool is(const RecordedCall& call, const char* name, const std::vector<double>& args) {
    return call.name == name && call.args == args;
}

Vec3 vec3(const RecordedCall& call) {
    return Vec3{static_cast<float>(call.args[0]), static_cast<float>(call.args[1]),
                static_cast<float>(call.args[2])};
}

}  // namespace

bool parseSurface(const std::vector<RecordedCall>& calls, RecordedSurface* surface,
                  std::string* error) {
    *surface = RecordedSurface();
    size_t n = 0;
    auto fail = [&](const std::string& what) {
        *error = "call " + std::to_string(n) + " (" +
                 (n < calls.size() ? calls[n].name : std::string("end")) + "): " + what;
        return false;
    };
    while (n < calls.size()) {
        if (!is(calls[n], "glColor3f", {1.0, 1.0, 1.0})) return fail("expected glColor3f(1, 1, 1)");
        ++n;
        if (n >= calls.size() || !is(calls[n], "glBegin", {double(GL_TRIANGLES)})) {
            return fail("expected glBegin(GL_TRIANGLES)");
        }
        ++n;
        int vertices = 0;
        RecordedTriangle triangle;
        while (n < calls.size() && calls[n].name == "glNormal3f") {
            if (n + 1 >= calls.size() || calls[n + 1].name != "glVertex3f") {
                // Steps past the normal so that the message names the call found in place of the
                // vertex, or "end" if the list stopped.
                ++n;
                return fail("expected glVertex3f after glNormal3f");
            }
            triangle.normal[vertices % 3] = vec3(calls[n]);
            triangle.position[vertices % 3] = vec3(calls[n + 1]);
            // The third pair makes vertices 3, so a copy is stored and the fourth pair can
            // overwrite slot 0.
            if (++vertices % 3 == 0) surface->triangles.push_back(triangle);
            n += 2;
        }
        if (vertices == 0 || vertices % 3 != 0) return fail("expected whole triangles");
        if (n >= calls.size() || !is(calls[n], "glEnd", {})) return fail("expected glEnd");
        ++n;
        ++surface->blocks;
    }
    return true;
}
