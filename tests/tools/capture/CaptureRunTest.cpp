// The capture tool as a program writing PNG frames: which frames of a range it
// writes, their size, that a fixed time step makes a capture reproducible, and its
// exit statuses and messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "CaptureTool.h"

namespace {

using namespace captureTest;

std::string frame(const TempFolder& folder, const std::string& prefix, int n) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_%05d.png", n);
    return folder / (prefix + suffix);
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> result;
    size_t start = 0;
    while (start < line.size()) {
        const size_t end = line.find(' ', start);
        result.push_back(line.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return result;
}

// The last line of `text`, without its newline.
std::string lastLine(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t newline = text.rfind('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

TEST(Capture, PngFramesOfTheRangeAreReproducible) {
    TempFolder folder;
    // 0.5 to 1 s in steps of 0.25 s: the frames at 0.5, 0.75 and 1.0, both ends in.
    const std::string range = "--size 160x120 --from 0.5 --to 1 --step 0.25 --out ";
    ASSERT_EQ(run(CAPTURE_PATH, words(range + (folder / "a")), folder).status, 0);
    ASSERT_EQ(run(CAPTURE_PATH, words(range + (folder / "b")), folder).status, 0);
    ASSERT_EQ(run(CAPTURE_PATH, words("--every 2 " + range + (folder / "c")), folder).status, 0);

    Picture a[3], b[3], c[2];
    for (int n = 0; n < 3; ++n) {
        ASSERT_TRUE(readPng(frame(folder, "a", n), &a[n])) << frame(folder, "a", n);
        ASSERT_TRUE(readPng(frame(folder, "b", n), &b[n])) << frame(folder, "b", n);
        EXPECT_EQ(a[n].width, 160);
        EXPECT_EQ(a[n].height, 120);
        EXPECT_EQ(a[n].rgb, b[n].rgb) << "frame " << n << " differs between two runs";
    }
    EXPECT_FALSE(exists(frame(folder, "a", 3)));
    EXPECT_NE(a[0].rgb, a[1].rgb) << "the scene did not move in 0.25 s";
    EXPECT_NE(a[1].rgb, a[2].rgb) << "the scene did not move in 0.25 s";

    // Every second frame of the same range: the frames at 0.5 and 1.0 s.
    ASSERT_TRUE(readPng(frame(folder, "c", 0), &c[0]));
    ASSERT_TRUE(readPng(frame(folder, "c", 1), &c[1]));
    EXPECT_FALSE(exists(frame(folder, "c", 2)));
    EXPECT_EQ(c[0].rgb, a[0].rgb);
    EXPECT_EQ(c[1].rgb, a[2].rgb);

    // The same moments in a run that draws every frame from 0: frames played
    // through before a range (as every range of a parallel video export is)
    // leave the scene's state bit for bit as drawing them does.
    ASSERT_EQ(run(CAPTURE_PATH, words("--size 160x120 --from 0 --to 1 --step 0.25 --out " + (folder / "d")),
                  folder).status, 0);
    Picture d[5];
    for (int n = 0; n < 5; ++n) ASSERT_TRUE(readPng(frame(folder, "d", n), &d[n])) << frame(folder, "d", n);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(d[n + 2].rgb, a[n].rgb) << "frame " << n;

    // Only the frames: no temporary file is left beside them.
    EXPECT_EQ(folder.names().size(), 13u);
}

TEST(Capture, ExitStatusesAndMessagesFollowTheToolsRule) {
    TempFolder folder;
    ASSERT_EQ(mkdir((folder / "taken_00000.png").c_str(), 0755), 0);
    struct Case {
        std::string args;
        int status;
        std::string message;  // the start of what standard error holds
    };
    const Case cases[] = {
        {"--help", 0, ""},
        {"--size 0x0", 2, "capture: --size takes WIDTHxHEIGHT, each 1 to 4096, not '0x0'\nTry 'capture --help'.\n"},
        {"--fps 30", 2, "capture: --fps needs --video\n"},
        {"--video " + (folder / "clip.avi"), 2, "capture: unknown container for '" + (folder / "clip.avi")},
        {"--size 32x24 --to 0 --out " + (folder / "missing/f"), 1,
         "capture: " + (folder / "missing/f_00000.png") + ": "},
        {"--size 32x24 --to 0 --out " + (folder / "taken"), 1,
         "capture: " + (folder / "taken_00000.png") + ": "},
    };
    for (const Case& c : cases) {
        const RunResult result = run(CAPTURE_PATH, words(c.args), folder);
        EXPECT_EQ(result.status, c.status) << c.args << "\n" << result.errors;
        EXPECT_EQ(result.errors.substr(0, c.message.size()), c.message) << c.args;
        // A usage error is its line and the hint, never the whole help.
        if (c.status == 2) {
            EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 2) << result.errors;
        }
        if (!c.message.empty()) {
            // No word of the offscreen context's or EGL's (Mesa's warnings included).
            EXPECT_EQ(result.errors.find("offscreen"), std::string::npos) << result.errors;
            EXPECT_EQ(result.errors.find("EGL"), std::string::npos) << result.errors;
        }
    }
    // Nothing was written anywhere, not even a temporary file.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"taken_00000.png"});
}

// Without Mesa's EGL or without its software renderer there is no frame: the
// tool fails at once, naming what is missing, and writes nothing. glvnd reads its
// vendors from __EGL_VENDOR_LIBRARY_FILENAMES; Mesa up to 24 loads its drivers
// from LIBGL_DRIVERS_PATH, while Mesa 25 has them built into libgallium and
// takes the one GALLIUM_DRIVER names: all point at nothing here.
TEST(Capture, RefusesWithoutTheSoftwareRendererNamingWhatIsMissing) {
    const struct {
        std::vector<std::string> environment;
        const char* message;  // the start of the tool's line
        const char* missing;  // and its end, naming the package
    } cases[] = {
        // glvnd without a vendor: no device extensions, or no devices (by its version).
        {{"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl_vendor.json"},
         "capture: no offscreen OpenGL context: ",
         ": is Mesa's EGL (Debian: libegl-mesa0) installed?"},
        {{"LIBGL_DRIVERS_PATH=/nonexistent/dri", "GALLIUM_DRIVER=nonexistent"},
         "capture: no offscreen OpenGL context: eglInitialize of the software device failed ",
         ": is Mesa's llvmpipe driver (Debian: libgl1-mesa-dri) installed?"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        RunSettings settings;
        settings.environment = c.environment;
        const std::string environment = c.environment.front();
        const RunResult result = run(
            CAPTURE_PATH, words("--size 32x24 --to 0 --out " + (folder / "f")), folder, settings);
        EXPECT_EQ(result.status, 1) << environment << "\n" << result.errors;
        // Mesa may say first which file it missed; the tool's own line comes last.
        const std::string last = lastLine(result.errors), start = c.message, end = c.missing;
        EXPECT_EQ(last.rfind(start, 0), 0u) << environment << "\n" << result.errors;
        EXPECT_TRUE(last.size() >= end.size() &&
                    last.compare(last.size() - end.size(), end.size(), end) == 0)
            << environment << "\n"
            << result.errors;
        EXPECT_TRUE(folder.names().empty()) << environment;
    }
}

TEST(Capture, HelpSaysTheExitStatuses) {
    const std::string help = shellOutput(std::string(CAPTURE_PATH) + " --help");
    for (const char* phrase : {"Exit status: 0 done; 1 failed", "2 usage error",
                               "the exit status is 130 for\nSIGINT, 143 for SIGTERM"}) {
        EXPECT_NE(help.find(phrase), std::string::npos) << phrase << "\n" << help;
    }
}

}  // namespace
