// The plan of a video export: the ranges cover the frames exactly, each starts on
// a key frame of the whole video, the workers' threads share the processors, and
// what is chosen for the user stays within the memory budget.
#include <gtest/gtest.h>

#include <algorithm>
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

TEST(ExportPlan, WhatIsChosenForTheUserStaysWithinTheBudget) {
    // The estimate grows with the picture, the jobs, the threads and the look-ahead.
    EXPECT_LT(exportMemory(1920, 1080, 1, 4, 20, 15), exportMemory(3840, 2160, 1, 4, 20, 15));
    EXPECT_LT(exportMemory(1920, 1080, 1, 4, 20, 15), exportMemory(1920, 1080, 2, 4, 20, 15));
    EXPECT_LT(exportMemory(1920, 1080, 1, 4, 20, 15), exportMemory(1920, 1080, 1, 8, 20, 15));
    EXPECT_LT(exportMemory(1920, 1080, 1, 4, 20, 15), exportMemory(1920, 1080, 1, 4, 40, 15));

    for (const char* size : {"640x480", "1920x1080", "3840x2160", "4096x4096"}) {
        SCOPED_TRACE(size);
        const CaptureOptions options = videoOptions({"--size", size, "--to", "600"});
        ExportPlan plan;
        std::string error;
        if (!planExport(options, &plan, &error)) {
            // Only a machine without the memory refuses, and says how much it needs.
            EXPECT_NE(error.find("GB of memory"), std::string::npos) << error;
            continue;
        }
        const bool smallest = plan.ranges.size() == 1 && plan.settings.threads == 1 &&
                              plan.settings.lookahead == 10;
        if (!smallest) {
            EXPECT_LE(plan.memoryBytes, kMemoryBudget);
        }
        EXPECT_EQ(plan.memoryBytes,
                  exportMemory(options.width, options.height, static_cast<int>(plan.ranges.size()),
                               plan.settings.threads, plan.settings.lookahead, availableProcessors()));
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
