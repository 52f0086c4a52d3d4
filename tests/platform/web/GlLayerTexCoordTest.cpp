// The web GL layer's texture coordinates over the recording GL: whatever the
// program passes, every vertex reaches the emulation with exactly one
// coordinate, the generated one while sphere-map generation is on, the program's
// own otherwise. Two per vertex break the emulation's vertex layout (the
// background drawn with generation still on from set-up showed it).
#include <gtest/gtest.h>

#define WEB_GL_LAYER_NO_MACROS
#include <GL/gl.h>

#include <string>
#include <vector>

#include "gl/gl_layer_web.h"
#include "scripted/call_log.h"

namespace {

// The generation state a case sets up before its quad.
struct Generation {
    bool enableS, enableT;
    GLint modeS, modeT;
};

struct Case {
    const char* what;
    Generation generation;
    bool generated;  // the layer generates: its coordinates, not the program's
};

const Case kCases[] = {
    {"sphere map on both", {true, true, GL_SPHERE_MAP, GL_SPHERE_MAP}, true},
    {"nothing enabled", {false, false, GL_SPHERE_MAP, GL_SPHERE_MAP}, false},
    {"only S enabled", {true, false, GL_SPHERE_MAP, GL_SPHERE_MAP}, false},
    {"a mode the layer does not generate", {true, true, GL_OBJECT_LINEAR, GL_SPHERE_MAP}, false},
};

// The program's own coordinate: far outside what a sphere map gives (0 to 1).
constexpr double kOwnS = 7.0, kOwnT = -3.0;

// Draws a quad with an explicit coordinate before each vertex, through both of
// the program's entry points, under `generation`; returns the texture coordinates
// each vertex got, in order.
std::vector<std::vector<std::vector<double>>> coordinatesPerVertex(const Generation& generation) {
    webGlSetBatching(1);
    webGlTexGeni(GL_S, GL_TEXTURE_GEN_MODE, generation.modeS);
    webGlTexGeni(GL_T, GL_TEXTURE_GEN_MODE, generation.modeT);
    if (generation.enableS) webGlEnable(GL_TEXTURE_GEN_S);
    if (generation.enableT) webGlEnable(GL_TEXTURE_GEN_T);
    callLog::clear();
    webGlNormal3f(0.0f, 0.0f, 1.0f);
    webGlBegin(GL_QUADS);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        if (i % 2 == 0) webGlTexCoord2d(kOwnS, kOwnT);
        else webGlTexCoord2f(float(kOwnS), float(kOwnT));
        webGlVertex3f(corners[i][0], corners[i][1], -5.0f);
    }
    webGlEnd();
    webGlFlush();
    webGlDisable(GL_TEXTURE_GEN_S);
    webGlDisable(GL_TEXTURE_GEN_T);

    std::vector<std::vector<std::vector<double>>> perVertex;
    std::vector<std::vector<double>> pending;
    for (const RecordedCall& call : callLog::calls()) {
        if (call.name == "glTexCoord2f" || call.name == "glTexCoord2d") pending.push_back(call.args);
        if (call.name == "glVertex3f") {
            perVertex.push_back(pending);
            pending.clear();
        }
    }
    return perVertex;
}

TEST(WebGlLayerTexCoords, EveryVertexGetsOneCoordinateGeneratedOrItsOwn) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const auto perVertex = coordinatesPerVertex(c.generation);
        ASSERT_EQ(perVertex.size(), 4u);
        for (size_t v = 0; v < perVertex.size(); ++v) {
            SCOPED_TRACE("vertex " + std::to_string(v));
            ASSERT_EQ(perVertex[v].size(), 1u) << "texture coordinates given before the vertex";
            const std::vector<double>& st = perVertex[v][0];
            ASSERT_EQ(st.size(), 2u);
            if (c.generated) {
                EXPECT_TRUE(st[0] >= 0.0 && st[0] <= 1.0 && st[1] >= 0.0 && st[1] <= 1.0)
                    << "not a sphere-map coordinate: " << st[0] << ", " << st[1];
            } else {
                EXPECT_EQ(st[0], kOwnS);
                EXPECT_EQ(st[1], kOwnT);
            }
        }
    }
}

}  // namespace
