// The wkodec tool as a user runs it: output formats, row order, exit codes.
#include "WkoFixtures.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using wkoTest::BitWriter;
using wkoTest::HeaderFields;

// Runs the wkodec program through the shell and checks what it leaves behind: exit status,
// messages and output files. The fixture gives a test its own directory, which SetUp creates and
// TearDown removes. A test writes a small wko stream there with writeStream, passes the paths to
// run, and then reads the result back as raw bytes with slurp or through libpng with pngSamples.
// The streams are built sample by sample, so the expected output can be worked out by hand.
class WkodecTool : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        // The process id and the test's name keep tests that run at the same time out of each
        // other's directories.
        dir_ = std::string(tmp ? tmp : "/tmp") + "/wkodec_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "'").c_str()), 0);
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // Returns the full path, ready to be quoted into a command line. The temporary ofstream closes
    // the file before the return, so the tool sees all of it.
    std::string writeStream(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
        return path(name);
    }

    // Runs wkodec with the arguments; returns its exit status, stderr in *err.
    int run(const std::string& args, std::string* err = nullptr, std::string* out = nullptr) {
        // Single quotes keep spaces in the paths intact; a path with a single quote in it would
        // break the command. The two redirected files are overwritten by the next run, so *err and
        // *out belong to this run only.
        const std::string command = std::string("'") + WKODEC_PATH + "' " + args + " >'" + path("stdout") +
                                    "' 2>'" + path("stderr") + "'";
        int status = std::system(command.c_str());
        if (err) *err = slurp(path("stderr"));
        if (out) *out = slurp(path("stdout"));
        // -1 covers a shell that could not be started or was ended by a signal; it matches none of
        // the exit codes the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::string slurp(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string dir_;
};

// Takes one inner vector per channel, each with 2^log2W x 2^log2H samples: log2 sizes 2 and 1 make
// a 4 x 2 picture of 8 samples.
std::vector<uint8_t> samplesStream(bool ycbcr, int32_t log2W, int32_t log2H,
                                   const std::vector<std::vector<int32_t>>& channels) {
    return wkoTest::samplesStream(wkoTest::planeHeader(ycbcr, log2W, log2H), channels);
}

// Reads an 8-bit PNG's samples, rows top-down; false when libpng fails.
bool readPngFrom(FILE* f, std::vector<uint8_t>* samples, int* width, int* height, int* colourType) {
    // With no error callbacks given, libpng reports a failure by jumping to the setjmp below, so
    // that must be in place before the first read.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Reached a second time, with a non-zero value, when a later libpng call fails. Both pointers
    // were set before setjmp and do not change after it, so they are still valid to free here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    *width = static_cast<int>(png_get_image_width(png, info));
    *height = static_cast<int>(png_get_image_height(png, info));
    *colourType = png_get_color_type(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    samples->resize(rowBytes * static_cast<size_t>(*height));
    for (int y = 0; y < *height; ++y) png_read_row(png, samples->data() + rowBytes * static_cast<size_t>(y), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// An empty vector stands for a file that cannot be opened as well as for one that libpng refuses.
std::vector<uint8_t> pngSamples(const std::string& file, int* width, int* height, int* colourType) {
    std::vector<uint8_t> samples;
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return samples;
    // A failure part way leaves rows already read or zero-filled in the vector, hence the clear.
    if (!readPngFrom(f, &samples, width, height, colourType)) samples.clear();
    std::fclose(f);
    return samples;
}

TEST_F(WkodecTool, WritesNetpbmTopDown) {
    // Samples become their magnitude, limited to 255: -3 gives 3, and both 300 and -300 give 255.
    // The upper-case extension must choose PGM too.
    const std::string grey = writeStream("grey.wko", samplesStream(false, 2, 1, {{-3, 300, 7, -300, 0, 1, 2, 255}}));
    ASSERT_EQ(run("'" + grey + "' '" + path("grey.PGM") + "'"), 0);
    EXPECT_EQ(slurp(path("grey.PGM")), std::string("P5\n4 2\n255\n") + std::string("\x03\xFF\x07\xFF\x00\x01\x02\xFF", 8));

    // Two pixels, one above the other, as Y, Cb, Cr planes. The first, 76, 85, 255, gives R = 76 +
    // 1.402 x 127, about 254, with G and B near 0. The second, 255, 128, 255, gives G = 255 -
    // 0.714 x 127, about 164 (A4), while R is limited to 255 and B stays 255.
    const std::string rgb = writeStream("rgb.wko", samplesStream(true, 0, 1, {{76, 255}, {85, 128}, {255, 255}}));
    ASSERT_EQ(run("'" + rgb + "' '" + path("rgb.ppm") + "'"), 0);
    EXPECT_EQ(slurp(path("rgb.ppm")), std::string("P6\n1 2\n255\n") + std::string("\xFE\x00\x00\xFF\xA4\xFF", 6));
}

TEST_F(WkodecTool, WritesPngOfOneToFourChannels) {
    struct Case { std::vector<std::vector<int32_t>> channels; int colourType; };
    // The number of channels alone decides the PNG colour type.
    const Case cases[] = {
        {{{10, 20}}, PNG_COLOR_TYPE_GRAY},
        {{{10, 20}, {30, 40}}, PNG_COLOR_TYPE_GRAY_ALPHA},
        {{{10, 20}, {30, 40}, {50, 60}}, PNG_COLOR_TYPE_RGB},
        {{{10, 20}, {30, 40}, {50, 60}, {-70, 80}}, PNG_COLOR_TYPE_RGB_ALPHA},
    };
    for (const Case& c : cases) {
        const std::string in = writeStream("in.wko", samplesStream(false, 0, 1, c.channels));
        ASSERT_EQ(run("'" + in + "' '" + path("out.png") + "'"), 0);
        int width = 0, height = 0, type = -1;
        std::vector<uint8_t> samples = pngSamples(path("out.png"), &width, &height, &type);
        EXPECT_EQ(width, 1);
        EXPECT_EQ(height, 2);
        EXPECT_EQ(type, c.colourType);
        // PNG interleaves the channels while the stream keeps them apart, so the planes are walked
        // pixel by pixel. Four channels give 10, 30, 50, 70, then 20, 40, 60, 80, with -70 written
        // as its magnitude.
        std::vector<uint8_t> expected;
        for (int y = 0; y < 2; ++y)
            for (const auto& ch : c.channels) expected.push_back(static_cast<uint8_t>(std::abs(ch[static_cast<size_t>(y)])));
        EXPECT_EQ(samples, expected);
    }
}

TEST_F(WkodecTool, ExitCodesAndMessages) {
    BitWriter refused;
    HeaderFields h;
    // The one field changed from the defaults; it makes the decoder refuse the header.
    h.baseExponent = 0;
    wkoTest::writeHeader(refused, h);
    const std::string bad = writeStream("bad.wko", refused.bytes());
    const std::string rgb = writeStream("rgb.wko", samplesStream(false, 0, 0, {{1}, {2}, {3}}));
    const std::string five = writeStream("five.wko", samplesStream(false, 0, 0, {{1}, {2}, {3}, {4}, {5}}));
    struct Case { std::string args; int code; const char* says; };
    // Code 1 is for files that cannot be read or written, 2 for a wrong command line, 3 for a
    // picture that is refused or does not fit the output format, such as three channels into a
    // PGM.
    const Case cases[] = {
        {"'" + bad + "' '" + path("o.png") + "'", 3, "base exponent 0"},
        {"'" + path("missing.wko") + "' '" + path("o.png") + "'", 1, "No such file or directory"},
        {"'" + dir_ + "' '" + path("o.png") + "'", 1, "is a directory"},
        {"'" + rgb + "' '" + path("o.bmp") + "'", 2, "unknown output format"},
        {"'" + rgb + "' '" + path("o.pgm") + "'", 3, "cannot be written"},
        {"'" + five + "' '" + path("o.png") + "'", 3, "5 channels"},
        {"'" + rgb + "' '" + path("no/such/dir/o.png") + "'", 1, "No such file or directory"},
        {"'" + rgb + "'", 2, "needs an input wko file and an output file\nTry 'wkodec --help'."},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(run(c.args, &err), c.code) << c.args;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.args << " said: " << err;
        // None of these runs may create o.png, so the file needs no removal between them.
        EXPECT_FALSE(std::ifstream(path("o.png")).good()) << "no output for a failure: " << c.args;
    }
    std::string bad2;
    ASSERT_EQ(run("'" + bad + "' '" + path("o.ppm") + "'", &bad2), 3);
    EXPECT_EQ(std::count(bad2.begin(), bad2.end(), '\n'), 1) << "one line: " << bad2;
}

TEST_F(WkodecTool, UnwritableDeviceIsReportedAndLeftAlone) {
    // Writes to /dev/full fail with "no space left", which gives a write error without filling a
    // disk. Systems without the device skip the test.
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no writable /dev/full";
    const std::string rgb = writeStream("rgb.wko", samplesStream(false, 0, 0, {{1}, {2}, {3}}));
    std::string err;
    // /dev/full has no extension; link it under a name that chooses PPM.
    ASSERT_EQ(::symlink("/dev/full", path("full.ppm").c_str()), 0);
    // The message must name the path given on the command line, not the device behind the link.
    EXPECT_EQ(run("'" + rgb + "' '" + path("full.ppm") + "'", &err), 1);
    EXPECT_NE(err.find("full.ppm: No space left on device"), std::string::npos) << err;
    // Clearing up after the failed write must not remove the device that the link points to.
    EXPECT_EQ(::access("/dev/full", F_OK), 0);
}

TEST_F(WkodecTool, HelpExplainsChannelsAndLimit) {
    std::string out;
    EXPECT_EQ(run("--help", nullptr, &out), 0);
    for (const char* text : {"PNG", "PPM", "PGM", "64 Mi", "3 refused input", "4 channels", "--force"})
        EXPECT_NE(out.find(text), std::string::npos) << text;
}

}  // namespace
