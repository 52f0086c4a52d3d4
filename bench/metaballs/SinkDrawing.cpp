// The recording OpenGL as a no-op sink: update's own work without any drawing. Also
// reports the triangles per frame, counted with recording switched on.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "BenchDrawing.h"
#include "scripted/call_log.h"
#include "Metaballs.h"
#include "scripted/recording_gl.h"

bool startDrawing() {
    recordingGl::setRecording(false);
    return true;
}
void beginFrame(int) {}
void endFrame() {}
void stopDrawing() {}

namespace {

// Triangles per frame over 20 seconds of the animation at 60 frames a second (one
// glVertex3f in three is a triangle): the minimum, the mean and the maximum.
void TrianglesPerFrame(benchmark::State& state) {
    std::vector<int> counts;
    for (auto _ : state) {
        counts.clear();
        Metaballs effect(25);
        recordingGl::setRecording(true);
        for (int frame = 0; frame < 1200; ++frame) {
            callLog::clear();
            effect.update(frame ? 1.0f / 60.0f : 0.0f, 0.1f);
            int vertices = 0;
            for (const RecordedCall& call : callLog::calls()) vertices += call.name == "glVertex3f";
            counts.push_back(vertices / 3);
        }
        recordingGl::setRecording(false);
        callLog::clear();
    }
    double sum = 0;
    for (int c : counts) sum += c;
    state.counters["min"] = *std::min_element(counts.begin(), counts.end());
    state.counters["mean"] = sum / double(counts.size());
    state.counters["max"] = *std::max_element(counts.begin(), counts.end());
}
BENCHMARK(TrianglesPerFrame)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace
