#include "ExportPlan.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include <sched.h>
#include <sys/resource.h>

namespace capture {

namespace {

constexpr int kPresetLookahead = 40;  // x264's medium preset

// The estimate's parts, fitted (least squares on the relative error) to the
// peak of the whole process tree's resident memory, sampled every 20 ms by
// bench/video/tree_peak.py, over 25 exports: 640 x 480, 1920 x 1080 and
// 3840 x 2160, 1 to 4 jobs, 1 to 22 encoder threads, 10 to 40 frames of
// look-ahead; every one within 10 % of its measured peak. Per process: a fixed
// part (the libraries, the GL context and llvmpipe's threads), bytes per pixel
// of the picture (the renderer's buffers, the pipeline's slots, x264's
// reference and B-frames), more per pixel for each frame of x264's look-ahead
// and for each encoder thread (its frame in flight).
constexpr double kBytesPerProcess = 142e6;
constexpr double kBytesPerPixel = 51.0;
constexpr double kBytesPerPixelPerLookahead = 3.4;
constexpr double kBytesPerPixelPerThread = 9.7;
constexpr double kBytesPerThread = 0.35e6;
// What each process reserves beyond what it touches, which an address-space
// limit (ulimit -v, -d) counts: LLVM's code and llvmpipe's mappings, malloc's
// arenas for each thread, the threads' stacks. Measured (VmPeak - VmHWM) from
// 2.8 GB at 640 x 480 to 3.3 GB at 1920 x 1080 with 22 encoder threads.
constexpr double kAddressSpaceBeyondResident = 3.3e9;
// The process that joins the ranges, when there are several: the sound, the
// muxer and the ranges' packets on their way.
constexpr double kJoiningProcessBytes = 40e6;

std::string gigabytes(int64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
    return text;
}

// The encoder's threads: those asked for, or x264's own choice, 1.5 per processor.
int encoderThreads(int threads, int processors) {
    return threads > 0 ? threads : std::max(1, processors * 3 / 2);
}

}  // namespace

int64_t exportMemory(int width, int height, int jobs, int threads, int lookahead, int processors) {
    const double pixels = static_cast<double>(width) * height;
    const int encoderThreads = capture::encoderThreads(threads, processors);
    const int frames = lookahead >= 0 ? lookahead : kPresetLookahead;
    const double perProcess = kBytesPerProcess +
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
    std::ifstream info("/proc/meminfo");
    std::string name;
    int64_t kilobytes = 0;
    std::string unit;
    while (info >> name >> kilobytes >> unit) {
        if (name == "MemAvailable:") return kilobytes * 1024;
    }
    return -1;
}

int64_t addressSpaceLimit() {
    int64_t least = -1;
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit limit;
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            const int64_t bytes = static_cast<int64_t>(limit.rlim_cur);
            least = least < 0 ? bytes : std::min(least, bytes);
        }
    }
    return least;
}

ExportMachine thisMachine() {
    ExportMachine machine;
    machine.processors = availableProcessors();
    machine.availableMemory = availableMemory();
    machine.addressSpaceLimit = addressSpaceLimit();
    return machine;
}

bool planExport(const CaptureOptions& options, ExportPlan* plan, std::string* error) {
    return planExport(options, thisMachine(), plan, error);
}

bool planExport(const CaptureOptions& options, const ExportMachine& machine, ExportPlan* plan,
                std::string* error) {
    const int processors = machine.processors;
    const int gop = 2 * options.fps;  // the encoder's key-frame interval
    const long gops = (options.frameCount + gop - 1) / gop;
    // A range of fewer than two key-frame intervals gains less than its start costs.
    const int mostJobs = static_cast<int>(std::max(1L, std::min<long>(64, gops / 2)));
    auto need = [&](int j, int t, int l) {
        return exportMemory(options.width, options.height, j, t, l, processors);
    };
    // What the choices made for the user stay within: the budget, and half of
    // what the machine has available now (the rest is the user's other programs').
    const int64_t available = machine.availableMemory;
    const int64_t limit = available >= 0 ? std::min(kMemoryBudget, available / 2) : kMemoryBudget;
    // An address-space limit holds each process on its own, reservations included.
    const int64_t perProcessLimit = machine.addressSpaceLimit;
    auto processFits = [&](int t, int l) {
        return perProcessLimit < 0 ||
               exportMemory(options.width, options.height, 1, t, l, processors) +
                       kAddressSpaceBeyondResident <=
                   perProcessLimit;
    };
    // Jobs not asked for: one per processor, as many as the memory holds at the
    // preset's look-ahead with one encoder thread each. Separate ranges keep the
    // processors busy where one encoder and one renderer do not (x264's frame
    // threads wait on each other, llvmpipe's on each frame's end): measured at
    // 1920 x 1080, 6 jobs on 6 processors export 1.4 times as fast as one, with
    // less processor time in all (bench/video/jobs.md).
    int fitting = std::min(mostJobs, processors);
    while (fitting > 1 && need(fitting, 1, -1) > limit) --fitting;
    const int asked = options.jobs > 0 ? options.jobs : fitting;
    const int wantedJobs = static_cast<int>(std::min<long>(asked, std::max(1L, gops)));
    auto threadsFor = [&](int jobs) {
        if (options.threads > 0 || jobs == 1) return options.threads;
        return std::max(1, (processors + jobs - 1) / jobs);
    };

    // The choices in order of preference, lowering only what the user left open:
    // for each number of jobs, from the most, the encoder's threads, then its
    // look-ahead (down to 20 frames: fewer threads cost time, a shorter
    // look-ahead the picture's quality); a look-ahead of 10 only when nothing else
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
            for (int l : lookaheads) {
                for (int t = most; t >= 1; t = options.threads > 0 ? 0 : t - 1)
                    choices.push_back(Choice{j, t == most ? chosen : t, l});
            }
        }
    }
    Choice pick = choices.back();
    for (const Choice& choice : choices) {
        if (need(choice.jobs, choice.threads, choice.lookahead) <= limit &&
            processFits(choice.threads, choice.lookahead)) {
            pick = choice;
            break;
        }
    }
    const int jobs = pick.jobs;
    const int threads = pick.threads;
    const int lookahead = pick.lookahead;
    const int64_t needed = need(jobs, threads, lookahead);
    if (!processFits(threads, lookahead)) {
        const int64_t reserved =
            exportMemory(options.width, options.height, 1, threads, lookahead, processors) +
            static_cast<int64_t>(kAddressSpaceBeyondResident);
        *error = std::to_string(options.width) + "x" + std::to_string(options.height) +
                 " needs about " + gigabytes(reserved) +
                 " of memory in each process (address space, with what the renderer and the "
                 "threads reserve), but only " +
                 gigabytes(perProcessLimit) +
                 " is available under ulimit -v or -d: raise the limit";
        return false;
    }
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

std::string describePlan(const ExportPlan& plan) {
    const size_t jobs = plan.ranges.size();
    const int threads = plan.settings.threads > 0 ? plan.settings.threads
                                                  : encoderThreads(0, availableProcessors());
    const int lookahead = plan.settings.lookahead >= 0 ? plan.settings.lookahead : kPresetLookahead;
    return std::to_string(jobs) + (jobs == 1 ? " job (" : " jobs at once (") +
           std::to_string(threads) + (threads == 1 ? " encoder thread" : " encoder threads") +
           (jobs == 1 ? "" : " each") + ", " + std::to_string(lookahead) +
           " frames of look-ahead), about " + gigabytes(plan.memoryBytes) + " of memory";
}

namespace {

// Words joined into lines of at most 80 columns.
std::string wrapped(const std::string& text) {
    std::string out, line, word;
    auto flush = [&] {
        if (word.empty()) return;
        if (!line.empty() && line.size() + 1 + word.size() > 80) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        word.clear();
    };
    for (char c : text) {
        if (c == ' ') {
            flush();
        } else {
            word += c;
        }
    }
    flush();
    return out + line + "\n";
}

}  // namespace

std::string memoryHelp() {
    const int processors = availableProcessors();
    auto oneJob = [&](int width, int height) {
        return gigabytes(exportMemory(width, height, 1, 0, -1, processors));
    };
    std::string text = "Memory, as the plan estimates it for this machine (" +
                       std::to_string(processors) +
                       (processors == 1 ? " processor" : " processors") + "): the default video, ";
    CaptureOptions options;
    std::string error;
    ExportPlan plan;
    if (parseCaptureOptions({"--video", "default.mp4"}, &options, &error) &&
        planExport(options, &plan, &error)) {
        text += "1920x1080 over 81 s, runs in " + describePlan(plan) + ".";
    } else {
        text += "1920x1080 over 81 s, cannot run here: " + error + ".";
    }
    text +=
        " One job takes about " + oneJob(640, 480) + " at 640x480, " + oneJob(1920, 1080) +
        " at 1920x1080 and " + oneJob(3840, 2160) +
        " at 3840x2160. Jobs, encoder threads and look-ahead not given are chosen to stay within " +
        gigabytes(kMemoryBudget) +
        " and half the memory available; a size the free memory (or ulimit -v) cannot hold is "
        "refused "
        "before anything is rendered or written.";
    return wrapped(text);
}

}  // namespace capture
