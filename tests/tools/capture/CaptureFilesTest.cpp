// How the capture tool treats the files it writes, PNG frames and videos alike: a
// complete file replaces the old one, a failed write leaves the old one as it was
// and no temporary file behind, and a target that is not a regular file (a device,
// a FIFO) is written in place and never removed. Everything happens inside the
// test's own temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "CaptureTool.h"

namespace {

using namespace captureTest;

// One way of writing one file: the arguments that write `target`.
struct Writer {
    const char* name;
    std::vector<std::string> (*args)(const std::string& target);
    const char* signature;  // the first bytes of a good file
};

// The PNG mode writes PREFIX_00000.png: the target's name without that ending.
std::vector<std::string> pngArgs(const std::string& target) {
    return {"--size", "32x24", "--to", "0", "--out", target.substr(0, target.size() - 10)};
}

#ifdef CAPTURE_HAS_VIDEO
std::vector<std::string> mp4Args(const std::string& target) {
    return {"--video", target, "--size", "64x48", "--fps", "10", "--to", "0.5", "--quiet"};
}
#endif

const Writer writers[] = {
    {"png", pngArgs, "\x89PNG"},
#ifdef CAPTURE_HAS_VIDEO
    {"mp4", mp4Args, ""},
#endif
};

std::string targetName(const Writer& writer) {
    return std::string(writer.name) == "png" ? "shot_00000.png" : "clip.mp4";
}

std::string linkTarget(const std::string& path) {
    char buffer[256] = {};
    const ssize_t got = readlink(path.c_str(), buffer, sizeof buffer - 1);
    return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
}

TEST(Capture, ACompleteFileReplacesTheOldOne) {
    for (const Writer& writer : writers) {
        TempFolder folder;
        const std::string target = folder / targetName(writer);
        writeFile(target, "old contents");
        const RunResult result = run(CAPTURE_PATH, writer.args(target), folder);
        ASSERT_EQ(result.status, 0) << writer.name << ": " << result.errors;
        const std::string bytes = readFile(target);
        EXPECT_GT(bytes.size(), 100u) << writer.name;
        EXPECT_EQ(bytes.compare(0, std::string(writer.signature).size(), writer.signature), 0) << writer.name;
        EXPECT_EQ(folder.names(), std::vector<std::string>{targetName(writer)}) << writer.name;
        struct stat info;
        ASSERT_EQ(stat(target.c_str(), &info), 0);
        EXPECT_NE(info.st_mode & 0044, 0u) << writer.name << ": a new file is readable by others, as umask allows";
    }
}

TEST(Capture, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
#if CAPTURE_TEST_TSAN
    GTEST_SKIP() << "ThreadSanitizer's runtime cannot start under a file size limit of 1000 bytes";
#endif
    for (const Writer& writer : writers) {
        TempFolder folder;
        const std::string target = folder / targetName(writer);
        const std::string old = "a good file from before, which must survive";
        writeFile(target, old);
        // Writes past 1000 bytes fail (EFBIG), as on a file system that is full.
        RunSettings full;
        full.fileSizeLimit = 1000;
        const RunResult result = run(CAPTURE_PATH, writer.args(target), folder, full);
        EXPECT_EQ(result.status, 1) << writer.name << ": " << result.errors;
        EXPECT_EQ(result.errors.rfind("capture: " + target + ": ", 0), 0u) << writer.name << ": " << result.errors;
        EXPECT_EQ(readFile(target), old) << writer.name;
        EXPECT_EQ(folder.names(), std::vector<std::string>{targetName(writer)}) << writer.name;
    }
}

TEST(Capture, AFullDeviceIsReportedAndNeverRemoved) {
    for (const Writer& writer : writers) {
        TempFolder folder;
        const std::string target = folder / targetName(writer);
        ASSERT_EQ(symlink("/dev/full", target.c_str()), 0);
        const RunResult result = run(CAPTURE_PATH, writer.args(target), folder);
        EXPECT_EQ(result.status, 1) << writer.name << ": " << result.errors;
        EXPECT_EQ(result.errors.rfind("capture: " + target + ": ", 0), 0u) << writer.name << ": " << result.errors;
        EXPECT_NE(result.errors.find("No space left on device"), std::string::npos) << result.errors;
        EXPECT_EQ(linkTarget(target), "/dev/full") << writer.name;
        EXPECT_EQ(folder.names(), std::vector<std::string>{targetName(writer)}) << writer.name;
    }
}

TEST(Capture, DevicesAndFifosAreWrittenInPlace) {
    for (const Writer& writer : writers) {
        TempFolder folder;
        // A link to /dev/null: written through, and still the link afterwards.
        const std::string target = folder / targetName(writer);
        ASSERT_EQ(symlink("/dev/null", target.c_str()), 0);
        RunResult result = run(CAPTURE_PATH, writer.args(target), folder);
        EXPECT_EQ(result.status, 0) << writer.name << ": " << result.errors;
        EXPECT_EQ(linkTarget(target), "/dev/null") << writer.name;
        ASSERT_EQ(unlink(target.c_str()), 0);

        // A FIFO with a reader: the reader gets the whole file, the FIFO stays.
        ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
        const std::string copy = folder / "copy";
        const pid_t reader = start("/bin/cp", {target, copy}, folder / "cp.log");
        result = run(CAPTURE_PATH, writer.args(target), folder);
        EXPECT_EQ(result.status, 0) << writer.name << ": " << result.errors;
        EXPECT_EQ(wait(reader), 0);
        struct stat info;
        ASSERT_EQ(lstat(target.c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << writer.name;
        const std::string bytes = readFile(copy);
        EXPECT_GT(bytes.size(), 100u) << writer.name;
        EXPECT_EQ(bytes.compare(0, std::string(writer.signature).size(), writer.signature), 0) << writer.name;
#ifdef CAPTURE_HAS_VIDEO
        if (std::string(writer.name) == "mp4") {
            // Not seekable: a fragmented MP4, whole and playable.
            const std::string frames = shellOutput(std::string(FFPROBE_PATH) +
                " -v error -count_frames -select_streams v -show_entries stream=nb_read_frames"
                " -of csv=p=0 '" + copy + "'");
            EXPECT_EQ(frames, "5\n") << writer.name;
        }
#endif
        std::vector<std::string> expected{targetName(writer), "copy", "cp.log"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folder.names(), expected) << writer.name;
    }
}

#ifdef CAPTURE_HAS_VIDEO
TEST(Capture, AFifoWhoseReaderLeavesIsAWriteError) {
    TempFolder folder;
    const std::string target = folder / "clip.mp4";
    ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
    // The reader opens the FIFO and leaves at once; the video (well over a pipe's
    // 64 KiB) cannot all go into the pipe before that.
    const pid_t reader = start("/bin/sh", {"-c", "exec < '" + target + "'"}, folder / "sh.log");
    const RunResult result = run(CAPTURE_PATH,
        {"--video", target, "--size", "320x240", "--fps", "30", "--to", "2", "--quiet"}, folder);
    EXPECT_EQ(wait(reader), 0);
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(result.errors.rfind("capture: " + target + ": Broken pipe", 0), 0u) << result.errors;
    struct stat info;
    ASSERT_EQ(lstat(target.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}
#endif

}  // namespace
