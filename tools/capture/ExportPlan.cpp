#include "ExportPlan.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include <sched.h>
#include <sys/resource.h>

namespace {

constexpr int kPresetLookahead = 40;  // x264's medium preset
constexpr int kLookaheadSteps[] = {-1, 20, 10};

// The estimate's parts, fitted to the tool's peak resident memory (GNU time's
// maximum RSS) at 1280 x 720 to 3840 x 2160 with 1 to 22 encoder threads:
// per process a fixed part (code, textures, the scene's tables), the RGBA
// buffers (OSMesa's, llvmpipe's colour and depth, the pipeline's three slots),
// and x264's pictures in units of one 4:2:0 frame: two per frame of look-ahead,
// six per thread and a few more of its own.
constexpr double kProcessBytes = 110e6;
constexpr double kRgbaBuffers = 7.0;
constexpr double kFramesPerLookahead = 2.0;
constexpr double kFramesPerThread = 6.0;
constexpr double kFramesFixed = 10.0;

std::string gigabytes(int64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
    return text;
}

}  // namespace

int64_t exportMemory(int width, int height, int jobs, int threads, int lookahead, int processors) {
    const double pixels = static_cast<double>(width) * height;
    const int encoderThreads = threads > 0 ? threads : std::max(1, processors * 3 / 2);
    const int frames = lookahead >= 0 ? lookahead : kPresetLookahead;
    const double perProcess = kProcessBytes + kRgbaBuffers * 4 * pixels +
                              1.5 * pixels * (kFramesPerLookahead * frames +
                                              kFramesPerThread * encoderThreads + kFramesFixed);
    return static_cast<int64_t>(perProcess * jobs);
}

int availableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

int64_t availableMemory() {
    int64_t available = -1;
    std::ifstream info("/proc/meminfo");
    std::string name;
    int64_t kilobytes = 0;
    std::string unit;
    while (info >> name >> kilobytes >> unit) {
        if (name == "MemAvailable:") available = kilobytes * 1024;
    }
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit limit;
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            const int64_t bytes = static_cast<int64_t>(limit.rlim_cur);
            available = available < 0 ? bytes : std::min(available, bytes);
        }
    }
    return available;
}

bool planExport(const CaptureOptions& options, ExportPlan* plan, std::string* error) {
    const int processors = availableProcessors();
    const int gop = 2 * options.fps;  // the encoder's key-frame interval
    const long gops = (options.frameCount + gop - 1) / gop;
    // A range of fewer than two key-frame intervals gains less than its start costs.
    const int mostJobs = static_cast<int>(std::max(1L, std::min<long>(64, gops / 2)));
    const int wantedJobs = options.jobs > 0 ? options.jobs : std::min(mostJobs, std::max(1, processors / 4));
    auto threadsFor = [&](int jobs) {
        if (options.threads > 0 || jobs == 1) return options.threads;
        return std::max(1, (processors + jobs - 1) / jobs);
    };

    // The first choice that fits the budget, lowering what the user left open:
    // jobs, then the look-ahead, then the encoder's threads.
    int jobs = wantedJobs;
    int threads = threadsFor(jobs);
    int lookahead = -1;
    auto need = [&](int j, int t, int l) {
        return exportMemory(options.width, options.height, j, t, l, processors);
    };
    bool fits = need(jobs, threads, lookahead) <= kMemoryBudget;
    for (int j = wantedJobs; !fits && j >= 1 && (options.jobs == 0 || j == wantedJobs); --j) {
        for (int l : kLookaheadSteps) {
            const int most = threadsFor(j) > 0 ? threadsFor(j) : std::max(1, processors * 3 / 2);
            for (int t = most; !fits && t >= 1; t = options.threads > 0 ? 0 : t / 2) {
                if (need(j, t, l) <= kMemoryBudget) {
                    fits = true;
                    jobs = j;
                    threads = t == most ? threadsFor(j) : t;
                    lookahead = l;
                }
            }
            if (fits) break;
        }
    }
    if (!fits) {
        // Nothing within the budget: the smallest choice, if the machine has it.
        jobs = options.jobs > 0 ? options.jobs : 1;
        threads = options.threads > 0 ? options.threads : 1;
        lookahead = 10;
    }
    jobs = static_cast<int>(std::min<long>(jobs, std::max(1L, gops)));
    const int64_t needed = need(jobs, threads, lookahead);
    const int64_t available = availableMemory();
    if (available >= 0 && needed > available) {
        *error = std::to_string(options.width) + "x" + std::to_string(options.height) +
                 (jobs > 1 ? " in " + std::to_string(jobs) + " jobs" : std::string()) +
                 " needs about " + gigabytes(needed) + " of memory, but only " + gigabytes(available) +
                 " is available" + (jobs > 1 || options.threads > 1 ? ": use fewer --jobs or --threads"
                                                                   : ": use a smaller --size");
        return false;
    }

    plan->settings = VideoSettings{};
    plan->settings.container = options.container;
    plan->settings.width = options.width;
    plan->settings.height = options.height;
    plan->settings.fps = options.fps;
    plan->settings.crf = options.crf;
    plan->settings.threads = threads;
    plan->settings.lookahead = lookahead;
    plan->settings.scaleThreads = std::max(1, std::min(8, processors / jobs));
    plan->rendererThreads = jobs > 1 ? std::max(1, processors / jobs) : 0;
    plan->memoryBytes = needed;

    // Ranges of whole key-frame intervals from the first frame, the spare ones to
    // the earlier ranges (the later ones play more of the scene through first).
    plan->ranges.clear();
    const long perRange = gops / jobs;
    const long spare = gops % jobs;
    long start = options.firstFrame;
    const long end = options.firstFrame + options.frameCount;
    for (int i = 0; i < jobs && start < end; ++i) {
        const long count = (perRange + (i < spare ? 1 : 0)) * gop;
        const long stop = std::min(end, start + count);
        plan->ranges.push_back(FrameRange{start, stop});
        start = stop;
    }
    return true;
}
