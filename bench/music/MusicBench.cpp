// What the music costs: loading the module through the resource callbacks (file
// reading, layout check, libxmp's parse), and mixing it, which the audio thread
// does all the time the intro runs. Figures only.
//
//   music_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// MixOneSecond's real time per iteration, divided by one second, is the share of
// one core that the mixing takes at 44100 Hz.
#include <benchmark/benchmark.h>

#include <xmp.h>

#include <vector>

#include "FileCallbacks.h"
#include "SoundResources.h"
#include "modplayer.h"

namespace {

void LoadThroughResourceCallbacks(benchmark::State& state) {
    soundTest::setSound(soundTest::kModuleId, soundTest::realModule());
    modSetFileCallbacks(resourceOpen, resourceClose, resourceRead, resourceSeek, resourceTell);
    for (auto _ : state) {
        ModSong* song = modLoadSong("184", nullptr);
        if (!song) state.SkipWithError("the module did not load");
        modFreeSong(song);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * soundTest::realModule().size()));
}
BENCHMARK(LoadThroughResourceCallbacks)->Unit(benchmark::kMicrosecond);

// libxmp renders as the audio callback does: 16-bit stereo, 44100 Hz, forever.
void MixOneSecond(benchmark::State& state) {
    const std::vector<uint8_t>& module = soundTest::realModule();
    xmp_context context = xmp_create_context();
    if (xmp_load_module_from_memory(context, module.data(), static_cast<long>(module.size())) != 0) {
        state.SkipWithError("libxmp refused the module");
        return;
    }
    xmp_start_player(context, 44100, 0);
    std::vector<int16_t> buffer(1024 * 2);  // one callback's worth
    const int callbacksPerSecond = 44100 / 1024 + 1;
    for (auto _ : state) {
        for (int i = 0; i < callbacksPerSecond; ++i) {
            xmp_play_buffer(context, buffer.data(), static_cast<int>(buffer.size() * sizeof(int16_t)), 0);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
}
BENCHMARK(MixOneSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
