#include "ExportPlan.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include <sched.h>
#include <sys/resource.h>

namespace {

constexpr int kPresetLookahead = 40;  // x264's medium preset

// The estimate's parts, fitted to the tool's peak resident memory (all its
// processes summed, sampled every 50 ms) at 1920 x 1080 and 3840 x 2160 with 1
// to 22 encoder threads and 20 or 40 frames of look-ahead: per process, bytes
// per pixel of the picture (the renderer's buffers, the pipeline's slots,
// x264's reference and B-frames), more per pixel for each frame of x264's
// look-ahead, and for each encoder thread a fixed part and a part per pixel.
constexpr double kBytesPerPixel = 139.0;
constexpr double kBytesPerPixelPerLookahead = 1.32;
constexpr double kBytesPerPixelPerThread = 1.0;
constexpr double kBytesPerThread = 27e6;
// The process that joins the ranges, when there are several: the sound, the
// muxer and the ranges' packets on their way.
constexpr double kJoiningProcessBytes = 150e6;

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
    const double perProcess =
        pixels * (kBytesPerPixel + kBytesPerPixelPerLookahead * frames +
                  kBytesPerPixelPerThread * encoderThreads) +
        kBytesPerThread * encoderThreads;
    return static_cast<int64_t>(perProcess * jobs + (jobs > 1 ? kJoiningProcessBytes : 0.0));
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
    const int asked = options.jobs > 0 ? options.jobs : std::min(mostJobs, std::max(1, processors / 4));
    const int wantedJobs = static_cast<int>(std::min<long>(asked, std::max(1L, gops)));
    auto need = [&](int j, int t, int l) {
        return exportMemory(options.width, options.height, j, t, l, processors);
    };
    auto threadsFor = [&](int jobs) {
        if (options.threads > 0 || jobs == 1) return options.threads;
        return std::max(1, (processors + jobs - 1) / jobs);
    };

    // The choices in order of preference, lowering only what the user left open:
    // for each number of jobs, from the most, the encoder's threads and its
    // look-ahead (down to 20 frames); a look-ahead of 10 only when nothing else
    // fits. The last choice is the smallest; the machine may still lack the
    // memory for it.
    struct Choice {
        int jobs, threads, lookahead;
    };
    std::vector<Choice> choices;
    const int leastJobs = options.jobs > 0 ? wantedJobs : 1;
    for (const std::vector<int>& lookaheads : {std::vector<int>{-1, 20}, std::vector<int>{10}}) {
        for (int j = wantedJobs; j >= leastJobs; --j) {
            // 0 (the encoder's own choice) stands for its 1.5 threads per processor.
            const int chosen = threadsFor(j);
            const int most = chosen > 0 ? chosen : std::max(1, processors * 3 / 2);
            for (int t = most; t >= 1; t = options.threads > 0 ? 0 : t - 1) {
                for (int l : lookaheads) choices.push_back(Choice{j, t == most ? chosen : t, l});
            }
        }
    }
    // Within the budget, and within what the machine has available now.
    const int64_t available = availableMemory();
    const int64_t limit = available >= 0 ? std::min(kMemoryBudget, available) : kMemoryBudget;
    Choice pick = choices.back();
    for (const Choice& choice : choices) {
        if (need(choice.jobs, choice.threads, choice.lookahead) <= limit) {
            pick = choice;
            break;
        }
    }
    const int jobs = pick.jobs;
    const int threads = pick.threads;
    const int lookahead = pick.lookahead;
    const int64_t needed = need(jobs, threads, lookahead);
    if (available >= 0 && needed > available) {
        *error = std::to_string(options.width) + "x" + std::to_string(options.height) +
                 (jobs > 1 ? " in " + std::to_string(jobs) + " jobs" : std::string()) +
                 " needs about " + gigabytes(needed) + " of memory, but only " + gigabytes(available) +
                 " is available" + (jobs > 1 || threads > 1 ? ": use fewer --jobs or --threads"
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
