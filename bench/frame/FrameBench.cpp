// Frame rate of the intro's whole frame drawn offscreen (EGL, llvmpipe: no vsync), beside
// a bare loop that draws the same triangles and the two textured background quads
// with no scene logic: no field, no polygoniser, no text lines. A third loop adds
// the scene's text lines to the bare one, to show how much of the difference the
// text's drawing accounts for.
//
//   frame_bench [--size WxH] [--frames N] [--reps R]
//
// Each repetition draws N frames of the intro (OffscreenScene, the driver's
// drawFrame, the frame read back after each), N bare frames and N bare frames with text, in
// an order that turns with each repetition, each run timed with the wall clock.
// The scene advances by a fixed 0.1 s per frame so that N frames sweep through the
// animation (and its changing triangle count) instead of showing N near-copies of
// one moment. The bare loop's triangles are those of the
// very same frames: a second Metaballs with the same steps, its surface collected
// from the grid before each bare run. The loop with text draws the very frames of
// the scene: reps_with_other_pixels counts the repetitions whose last frames differ
// (0 when the comparison is fair). Prints one line per figure, "name value", for
// bench/report.sh; medians over the repetitions.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Globals.h"
#include "MarchingCubes.h"
#include "Metaballs.h"
#include "OffscreenScene.h"
#include "TextLines.h"
#include "Timer.h"

namespace {

constexpr float kStep = 0.1f;

struct Vertex {
    float nx, ny, nz, x, y, z;
};

// The triangles of one frame's surface, in the polygoniser's order.
void collectSurface(const Metaballs& field, std::vector<Vertex>* out) {
    out->clear();
    const int cells = field.getGridSize() - 1;
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            for (int k = 0; k < cells; ++k) {
                const Cell& cell = field.getCell(i, j, k);
                int index = 0;
                for (int c = 0; c < 8; ++c) {
                    if (cell.corner[c]->value < isoLevel) index |= 1 << c;
                }
                static const int ends[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
                for (const int32_t* e = triTable[index]; *e != -1; ++e) {
                    const GridPoint p = interpolate(*cell.corner[ends[*e][0]], *cell.corner[ends[*e][1]]);
                    out->push_back({p.normal.x, p.normal.y, p.normal.z, p.position.x, p.position.y,
                                    p.position.z});
                }
            }
        }
    }
}

void drawQuad(int texture, float left) {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glBegin(GL_QUADS);
    glTexCoord2d(0, 0.01);
    glVertex2f(left, -0.65f);
    glTexCoord2d(1, 0.01);
    glVertex2f(left + 1.38f, -0.65f);
    glTexCoord2d(1, 0.99);
    glVertex2f(left + 1.38f, 0.65f);
    glTexCoord2d(0, 0.99);
    glVertex2f(left, 0.65f);
    glEnd();
}

// One bare frame: the same state changes as the intro's frame, the same quads and
// triangles, in one glBegin/glEnd; with `text`, then the scene's text lines.
// Read back as the scene's frames are, so that both loops pay for it.
void drawBareFrame(const std::vector<Vertex>& surface, int angle, bool text,
                   offscreen::Context& context) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -2.5f);
    drawQuad(backgroundLeftTexture, -1.38f);
    drawQuad(backgroundRightTexture, 0.0f);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(environmentTexture));
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glPushMatrix();
    glRotatef(static_cast<float>(angle), 0.0f, 0.0f, 1.0f);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_TRIANGLES);
    for (const Vertex& v : surface) {
        glNormal3f(v.nx, v.ny, v.nz);
        glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
    glPopMatrix();
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    if (text) drawTextLines();
    context.finish();
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool parseArgs(int argc, char** argv, int* width, int* height, int* frames, int* reps) {
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc) return false;
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--size") {
            if (std::sscanf(value, "%dx%d", width, height) != 2) return false;
        } else if (name == "--frames") {
            *frames = std::atoi(value);
        } else if (name == "--reps") {
            *reps = std::atoi(value);
        } else {
            return false;
        }
    }
    return *frames >= 1 && *frames <= 100000 && *reps >= 1 && *reps <= 1000;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 640, height = 480, frames = 60, reps = 21;
    if (!parseArgs(argc, argv, &width, &height, &frames, &reps)) {
        std::fputs("usage: frame_bench [--size WxH] [--frames N] [--reps R]\n", stderr);
        return 1;
    }
    capture::OffscreenScene scene(width, height);
    if (!scene.ok()) {
        std::fprintf(stderr, "frame_bench: %s\n", scene.error().c_str());
        return 2;
    }
    std::printf("renderer %s\n", scene.context().renderer().c_str());

    Metaballs twin(25);  // the bare loops' source of triangles
    std::vector<std::vector<Vertex>> surfaces(static_cast<size_t>(frames));
    std::vector<double> fps[3];  // scene, bare, bare with text
    double triangles = 0;
    int bareAngle = 0;
    std::vector<uint8_t> lastFrame[2];  // the scene's, the bare loop's with text
    int differingReps = 0;
    for (int rep = 0; rep < reps; ++rep) {
        // The next N frames' surfaces, as the scene will compute them (the first
        // frame of the run has delta 0, as in the intro).
        for (int f = 0; f < frames; ++f) {
            twin.update(rep == 0 && f == 0 ? 0.0f : kStep, 0.1f);
            collectSurface(twin, &surfaces[static_cast<size_t>(f)]);
            triangles += surfaces[static_cast<size_t>(f)].size() / 3.0;
        }
        // The text lines' state is process-wide: the loop with text starts from the
        // state the scene's run of this repetition starts from, and leaves the
        // scene's own timeline as it found it.
        const TextSlot repStart[2] = {textSlots[0], textSlots[1]};
        for (int turn = 0; turn < 3; ++turn) {
            const int loop = (rep + turn) % 3;
            const TextSlot kept[2] = {textSlots[0], textSlots[1]};
            if (loop == 2) std::copy(repStart, repStart + 2, textSlots);
            const auto start = std::chrono::steady_clock::now();
            for (int f = 0; f < frames; ++f) {
                scene.clock().delta = rep == 0 && f == 0 ? 0.0f : kStep;
                if (loop == 0) {
                    scene.drawFrame();
                } else {
                    drawBareFrame(surfaces[static_cast<size_t>(f)], bareAngle + f + 1, loop == 2,
                                  scene.context());
                }
            }
            fps[loop].push_back(frames / seconds(start));
            if (loop == 2) std::copy(kept, kept + 2, textSlots);
            if (loop != 1) lastFrame[loop / 2] = scene.context().pixels();
        }
        // A check of the comparison itself: the scene's last frame of the run and
        // the bare loop's with text are the same picture.
        if (lastFrame[0] != lastFrame[1]) ++differingReps;
        bareAngle += frames;
    }

    const double scene50 = median(fps[0]), bare50 = median(fps[1]), text50 = median(fps[2]);
    std::printf("size %dx%d\n", width, height);
    std::printf("frames_per_rep %d\nreps %d\n", frames, reps);
    std::printf("triangles_per_frame %.0f\n", triangles / (static_cast<double>(frames) * reps));
    std::printf("scene_fps %.1f\n", scene50);
    std::printf("bare_fps %.1f\n", bare50);
    std::printf("bare_text_fps %.1f\n", text50);
    std::printf("scene_ms %.3f\n", 1000.0 / scene50);
    std::printf("bare_ms %.3f\n", 1000.0 / bare50);
    std::printf("bare_text_ms %.3f\n", 1000.0 / text50);
    std::printf("ratio_percent %.1f\n", 100.0 * scene50 / bare50);
    std::printf("ratio_text_percent %.1f\n", 100.0 * scene50 / text50);
    std::printf("reps_with_other_pixels %d\n", differingReps);
    return 0;
}
