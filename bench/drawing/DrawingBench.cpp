// What the intro's per-frame drawing costs outside the metaballs:
//   - the CPU side of the calls (recording GL as a no-op sink): drawText of the
//     longest row, and drawTextLines with both lines mid-fade;
//   - a whole background + text frame drawn offscreen at 640 x 480 (llvmpipe, a software
//     rasterizer, so a floor for real hardware), as frames per second.
// Run: build-<name>/bench/drawing/drawing_bench [--benchmark_repetitions=5]
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Background.h"
#include "FontFixture.h"
#include "GLServer.h"
#include "Globals.h"
#include "TextLines.h"
#include "Timer.h"

#ifdef DRAWING_BENCH_OFFSCREEN
#include "OffscreenContext.h"
#else
#include "scripted/recording_gl.h"
#endif

namespace {

// Both lines in the middle of a fade, showing their longest rows.
void midFade() {
    textSlots[0] = initialTextSlots[0];
    textSlots[1] = initialTextSlots[1];
    std::memcpy(textSlots[0].text, textRows[4], kTextRowLength);
    std::memcpy(textSlots[1].text, textRows[3], kTextRowLength);
    textSlots[0].alpha = textSlots[1].alpha = 0.5f;
}

#ifndef DRAWING_BENCH_OFFSCREEN

void BM_DrawTextLongestRow(benchmark::State& state) {
    recordingGl::setRecording(false);
    GLServer server;
    server.fontTexture = 1;
    for (auto _ : state) server.drawText(textRows[3]);
    state.SetItemsProcessed(state.iterations() * 21);  // characters
}
BENCHMARK(BM_DrawTextLongestRow);

void BM_DrawTextLines(benchmark::State& state) {
    recordingGl::setRecording(false);
    GLServer server;
    server.fontTexture = 1;
    Timer clock;
    gfx = &server;
    timer = &clock;
    midFade();
    clock.delta = 0.0f;  // keep the fade where it is
    for (auto _ : state) drawTextLines();
}
BENCHMARK(BM_DrawTextLines);

#else

void BM_OffscreenBackgroundAndTextFrame(benchmark::State& state) {
    offscreen::Context gl(640, 480);
    if (!gl.ok()) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    GLServer server;
    Timer clock;
    gfx = &server;
    timer = &clock;
    setupProjection(640, 480);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);

    std::vector<uint8_t> picture(256 * 256 * 3);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 7);
    backgroundLeftTexture = server.createTexture(picture.data(), 256, 256, 24, 0);
    backgroundRightTexture = server.createTexture(picture.data(), 256, 256, 24, 0);
    const std::vector<uint8_t> font = drawingTest::fixtureFontPixels();
    server.fontTexture = server.createTexture(font.data(), 256, 128, 8, 0);
    midFade();
    clock.delta = 0.0f;

    for (auto _ : state) {
        drawBackground();
        drawTextLines();
        gl.finish();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(gl.renderer());
}
// llvmpipe draws on threads of its own: wall-clock time is the figure.
BENCHMARK(BM_OffscreenBackgroundAndTextFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

#endif

}  // namespace

BENCHMARK_MAIN();
