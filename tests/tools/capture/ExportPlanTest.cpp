// The plan of a video export: the ranges cover the frames exactly, each starts on
// a key frame of the whole video, the workers' threads share the processors, and
// what is chosen for the user stays within the memory budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CaptureOptions.h"
#include "ExportPlan.h"

namespace capture {
namespace {

CaptureOptions videoOptions(const std::vector<std::string>& args) {
    CaptureOptions options;
    std::string error;
    std::vector<std::string> all = {"--video", "plan.mp4"};
    all.insert(all.end(), args.begin(), args.end());
    EXPECT_TRUE(parseCaptureOptions(all, &options, &error)) << error;
    return options;
}

TEST(ExportPlan, RangesCoverTheFramesAndStartOnKeyFrames) {
    struct Case {
        std::vector<std::string> args;
        size_t jobs;  // ranges expected
    };
    const Case cases[] = {
        {{"--jobs", "4"}, 4},                                    // the default 81 s at 60 fps
        {{"--jobs", "3", "--fps", "30", "--from", "1.5", "--to", "20"}, 3},  // a later start
        {{"--jobs", "7", "--fps", "25", "--to", "9.96"}, 5},     // fewer key-frame intervals than jobs
        {{"--jobs", "1"}, 1},
        {{"--jobs", "8", "--to", "1"}, 1},                       // one interval: one range
    };
    for (const Case& c : cases) {
        std::string text;
        for (const std::string& arg : c.args) text += arg + " ";
        SCOPED_TRACE(text);
        const CaptureOptions options = videoOptions(c.args);
        ExportPlan plan;
        std::string error;
        ASSERT_TRUE(planExport(options, &plan, &error)) << error;
        ASSERT_EQ(plan.ranges.size(), c.jobs);
        const long keyInterval = 2 * options.fps;
        long next = options.firstFrame;
        for (const FrameRange& range : plan.ranges) {
            EXPECT_EQ(range.first, next);
            EXPECT_LT(range.first, range.end);
            EXPECT_EQ((range.first - options.firstFrame) % keyInterval, 0);
            next = range.end;
        }
        EXPECT_EQ(next, options.firstFrame + options.frameCount);
        // Several workers: each renderer gets its share of the processors.
        if (c.jobs > 1) {
            EXPECT_GE(plan.rendererThreads, 1);
        }
    }
}

// What each process reserves beyond the estimate, which an address-space limit
// counts (the tool's measured figure).
constexpr int64_t kReservedBeyondResident = 3300000000;

// The figure a refusal names, as the tool writes it.
std::string gigabytes(int64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
    return text;
}

// A plan made stays within the budget and half the memory available, unless it
// is already the smallest choice (one job, one encoder thread, 10 frames of
// look-ahead), which runs while it fits in the memory available; each process
// fits under the address-space limit; its figure is the estimate of its choice.
void checkWithinTheBudget(const CaptureOptions& options, const ExportMachine& machine,
                          const ExportPlan& plan) {
    const int jobs = static_cast<int>(plan.ranges.size());
    const int threads = plan.settings.threads;
    const int lookahead = plan.settings.lookahead;
    EXPECT_EQ(plan.memoryBytes, exportMemory(options.width, options.height, jobs, threads,
                                             lookahead, machine.processors));
    EXPECT_LE(plan.memoryBytes, machine.availableMemory);
    if (!(jobs == 1 && threads == 1 && lookahead == 10)) {
        EXPECT_LE(plan.memoryBytes, std::min(kMemoryBudget, machine.availableMemory / 2));
    }
    if (machine.addressSpaceLimit > 0) {
        const int64_t reserved =
            exportMemory(options.width, options.height, 1, threads, lookahead, machine.processors) +
            kReservedBeyondResident;
        EXPECT_LE(reserved, machine.addressSpaceLimit);
    }
}

TEST(ExportPlan, WhatIsChosenForTheUserStaysWithinTheBudget) {
    // The estimate grows with the picture, the jobs, the threads and the look-ahead.
    EXPECT_LT(exportMemory(1920, 1080, 1, 4, 20, 15), exportMemory(3840, 2160, 1, 4, 20, 15));
    EXPECT_LT(exportMemory(1920, 1080, 1, 4, 20, 15), exportMemory(1920, 1080, 2, 4, 20, 15));
    EXPECT_LT(exportMemory(1920, 1080, 1, 4, 20, 15), exportMemory(1920, 1080, 1, 8, 20, 15));
    EXPECT_LT(exportMemory(1920, 1080, 1, 4, 20, 15), exportMemory(1920, 1080, 1, 4, 40, 15));

    // The machine is the test's, so that both outcomes are checked on every
    // machine: the same sizes planned within the budget where the memory is, and
    // refused where it is not. A refusal is the whole message: the size, what
    // the smallest choice left open needs, what the machine has (memory, or
    // address space under a ulimit) and what to change.
    constexpr int64_t kGB = 1000000000;
    const ExportMachine roomy{8, 64 * kGB, -1};
    const ExportMachine short1GB{8, 1 * kGB, -1};        // the budget's limit is 0.5 GB
    const ExportMachine ulimit4GB{8, 64 * kGB, 4 * kGB};  // ulimit -v 4 GB for each process
    const int64_t smallest4096 = exportMemory(4096, 4096, 1, 1, 10, 8);
    const int64_t reserved3840 = exportMemory(3840, 2160, 1, 1, 10, 8) + kReservedBeyondResident;
    struct Case {
        const char* size;
        std::vector<std::string> more;  // further options
        ExportMachine machine;
        std::string refusal;  // empty: a plan is made
    };
    const Case cases[] = {
        {"640x480", {}, roomy, ""},
        {"1920x1080", {}, roomy, ""},
        {"3840x2160", {}, roomy, ""},
        {"4096x4096", {}, roomy, ""},
        {"1920x1080", {}, short1GB, ""},
        {"3840x2160", {}, short1GB, ""},  // over the limit at its smallest, but fits
        {"4096x4096", {}, short1GB,
         "4096x4096 needs about " + gigabytes(smallest4096) +
             " of memory, but only 1.0 GB is available: use a smaller --size"},
        {"4096x4096", {"--jobs", "3"}, short1GB,
         "4096x4096 in 3 jobs needs about " +
             gigabytes(exportMemory(4096, 4096, 3, 1, 10, 8)) +
             " of memory, but only 1.0 GB is available: use fewer --jobs or --threads"},
        {"1920x1080", {}, ulimit4GB, ""},
        {"3840x2160", {}, ulimit4GB,
         "3840x2160 needs about " + gigabytes(reserved3840) +
             " of memory in each process (address space, with what the renderer and the "
             "threads reserve), but only 4.0 GB is available under ulimit -v or -d: raise the "
             "limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " on " + gigabytes(c.machine.availableMemory) +
                     (c.machine.addressSpaceLimit > 0 ? " under a ulimit" : ""));
        std::vector<std::string> args = {"--size", c.size, "--to", "600"};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const CaptureOptions options = videoOptions(args);
        ExportPlan plan;
        std::string error;
        const bool made = planExport(options, c.machine, &plan, &error);
        if (!c.refusal.empty()) {
            EXPECT_FALSE(made);
            EXPECT_EQ(error, c.refusal);
        } else {
            ASSERT_TRUE(made) << error;
            checkWithinTheBudget(options, c.machine, plan);
        }
    }
}

TEST(ExportPlan, UnaskedJobsUseTheProcessorsAsTheMemoryAllows) {
    // A job per processor, up to what the memory bound holds (at one encoder
    // thread each, the preset's look-ahead) and one per two key-frame intervals.
    const int processors = availableProcessors();
    const int64_t available = availableMemory();
    const int64_t bound = available >= 0 ? std::min(kMemoryBudget, available / 2) : kMemoryBudget;
    for (const char* size : {"640x480", "1920x1080", "3840x2160"}) {
        SCOPED_TRACE(size);
        const CaptureOptions options = videoOptions({"--size", size});  // 81 s: 40 intervals
        ExportPlan plan;
        std::string error;
        ASSERT_TRUE(planExport(options, &plan, &error)) << error;
        const int jobs = static_cast<int>(plan.ranges.size());
        EXPECT_LE(jobs, std::min(processors, 20));
        if (jobs < std::min(processors, 20)) {
            EXPECT_GT(exportMemory(options.width, options.height, jobs + 1, 1, -1, processors),
                      bound);
        }
        EXPECT_LE(plan.memoryBytes, bound);
    }
}

TEST(ExportPlan, TheHelpStatesThePlansOwnFigure) {
    // The help's memory paragraph is the plan of the default video, not a
    // figure of its own.
    ExportPlan plan;
    std::string error;
    ASSERT_TRUE(planExport(videoOptions({}), &plan, &error)) << error;
    std::string help = memoryHelp();
    for (char& c : help) {
        if (c == '\n') c = ' ';
    }
    EXPECT_NE(help.find(describePlan(plan)), std::string::npos) << help;
}

TEST(ExportPlan, OneJobKeepsTheEncodersOwnChoices) {
    // A single range at a size that fits: the encoder's threads and look-ahead
    // as the serial export always had them, so its file stays the same.
    const CaptureOptions options = videoOptions({"--jobs", "1", "--size", "1280x720"});
    ExportPlan plan;
    std::string error;
    ASSERT_TRUE(planExport(options, &plan, &error)) << error;
    EXPECT_EQ(plan.settings.threads, 0);
    EXPECT_EQ(plan.settings.lookahead, -1);
    EXPECT_EQ(plan.rendererThreads, 0);
}

}  // namespace

}  // namespace capture
