// The capture tool as a program: which frames of a range it writes, their size, and
// that a fixed time step makes a capture reproducible.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A decoded frame with three bytes per pixel and no padding between rows, so 160x120 gives 57600
// bytes and two frames can be compared as plain vectors.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// Decodes with libpng's simplified API and returns false when the file cannot be opened or
// decoded. A failure in the last step comes after the picture has been changed, so its contents
// count only when the result is true.
bool readPng(const std::string& path, Picture* picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set after the header is read, because that call fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which computes the buffer size from it.
    image.format = PNG_FORMAT_RGB;
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->rgb.assign(PNG_IMAGE_SIZE(image), 0);
    return png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr) != 0;
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

class CaptureRun : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array. Each test
        // gets a new directory, where no frame of an earlier run can be found.
        char pattern[] = "/tmp/capture_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        const std::string command = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    // Runs the tool with `args`; its exit status, stderr into *errors.
    int capture(const std::string& args, std::string* errors = nullptr) {
        const std::string log = dir + "/stderr.txt";
        const std::string command = std::string(CAPTURE_PATH) + " " + args + " >/dev/null 2>" + log;
        // std::system returns a wait status, not an exit code: on Linux an exit with 2 arrives as
        // 512 and has to be unpacked below. The result -1 means the shell did not exit normally.
        const int status = std::system(command.c_str());
        if (errors) {
            errors->clear();
            if (FILE* file = std::fopen(log.c_str(), "r")) {
                char buffer[512];
                while (std::fgets(buffer, sizeof buffer, file)) *errors += buffer;
                std::fclose(file);
            }
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The number counts written files from 0, not steps of the range: with --every 2, file 1 holds
    // the range's frame 2.
    std::string frame(const std::string& prefix, int n) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "_%05d.png", n);
        return dir + "/" + prefix + suffix;
    }

    std::string dir;
};

TEST_F(CaptureRun, WritesTheFramesOfTheRangeReproducibly) {
    // 0.5 to 1 s in steps of 0.25 s: the frames at 0.5, 0.75 and 1.0, both ends in.
    const std::string range = "--size 160x120 --from 0.5 --to 1 --step 0.25";
    ASSERT_EQ(capture(range + " --out " + dir + "/a"), 0);
    ASSERT_EQ(capture(range + " --out " + dir + "/b"), 0);
    ASSERT_EQ(capture(range + " --every 2 --out " + dir + "/c"), 0);

    Picture a[3], b[3], c[2];
    for (int n = 0; n < 3; ++n) {
        ASSERT_TRUE(readPng(frame("a", n), &a[n])) << frame("a", n);
        ASSERT_TRUE(readPng(frame("b", n), &b[n])) << frame("b", n);
        EXPECT_EQ(a[n].width, 160);
        EXPECT_EQ(a[n].height, 120);
        EXPECT_EQ(a[n].rgb, b[n].rgb) << "frame " << n << " differs between two runs";
    }
    // A fourth file would be the frame at 1.25 s, beyond --to.
    EXPECT_FALSE(exists(frame("a", 3)));
    EXPECT_NE(a[0].rgb, a[1].rgb) << "the scene did not move in 0.25 s";
    EXPECT_NE(a[1].rgb, a[2].rgb) << "the scene did not move in 0.25 s";

    // Every second frame of the same range: the frames at 0.5 and 1.0 s.
    ASSERT_TRUE(readPng(frame("c", 0), &c[0]));
    ASSERT_TRUE(readPng(frame("c", 1), &c[1]));
    EXPECT_FALSE(exists(frame("c", 2)));
    EXPECT_EQ(c[0].rgb, a[0].rgb);
    EXPECT_EQ(c[1].rgb, a[2].rgb);
}

TEST_F(CaptureRun, FailuresEndWithAMessageAndTheirOwnStatus) {
    std::string errors;
    EXPECT_EQ(capture("--size 0x0", &errors), 1);
    EXPECT_NE(errors.find("capture: bad value '0x0' for --size"), std::string::npos) << errors;
    EXPECT_NE(errors.find("usage: capture"), std::string::npos) << errors;

    // The directory is never created, so the first frame cannot be written. Status 2 sets this
    // apart from the 1 of a refused command line.
    EXPECT_EQ(capture("--size 32x24 --to 0 --out " + dir + "/missing/f", &errors), 2);
    EXPECT_NE(errors.find(dir + "/missing/f_00000.png"), std::string::npos) << errors;
}

}  // namespace
