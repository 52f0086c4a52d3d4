// Figures for one Metaballs::update at the intro's grid size 25: the field (about
// 47,000 terms), the normals and the polygonising of 13,824 cells, with the GL behind
// it given by the executable (BenchDrawing.h). Run with repetitions and read the
// median, e.g.
//   metaballs_bench --benchmark_repetitions=20 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>

#include "NewCounter.h"
#include "BenchDrawing.h"
#include "Metaballs.h"

namespace {

constexpr float frameDelta = 1.0f / 60.0f;  // seconds per frame at 60 Hz

// One frame after another, as in the intro, timed by the wall clock (a real
// rasteriser works on threads of its own); "allocs/update" counts the global
// operator new calls made by update itself after the first frame.
void MetaballsUpdate(benchmark::State& state) {
    Metaballs effect(25);
    int frame = 0;
    beginFrame(++frame);
    effect.update(0.0f, 0.1f);
    endFrame();
    uint64_t allocations = 0;
    for (auto _ : state) {
        beginFrame(++frame);
        const uint64_t before = allocationCount();
        effect.update(frameDelta, 0.1f);
        allocations += allocationCount() - before;
        endFrame();
    }
    state.counters["allocs/update"] =
        benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(MetaballsUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame around the metaballs alone (for real drawing: the clear and waiting for
// the rasteriser), to subtract from MetaballsUpdate.
void EmptyFrame(benchmark::State& state) {
    int frame = 0;
    for (auto _ : state) {
        beginFrame(++frame);
        endFrame();
    }
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!startDrawing()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stopDrawing();
    return 0;
}
