// What wkodec checks before and after decoding: the signatures of other picture
// formats, and a stream that ends before its last group.
#include "ForeignFormats.h"
#include "PngFile.h"
#include "WkoDecoder.h"
#include "WkoEncoder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the signature check and the decoder over hand-written bytes, the committed pictures and a
// freshly encoded stream. The ForeignFormats tests pass picture starts to foreignPictureFormat,
// which answers with a format name or null. The StreamEnd tests go through decodeWkoWithStatus and
// look at its ended-early flag; one of them also compares the pixels with those of decodeWko. File
// contents come in through slurp and file lists through committedPictures, both rooted in the
// directory that WKO_PICTURES_DIR names at build time.
std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A file that cannot be opened comes back as an empty vector, not as an error.
std::vector<uint8_t> slurp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return bytesOf(s.str());
}

// Gives full paths in whatever order readdir returns them. A directory that cannot be opened gives
// an empty list, so a caller that loops over the result checks nothing in that case unless it also
// tests for emptiness.
std::vector<std::string> committedPictures(const char* extension) {
    std::vector<std::string> files;
    DIR* d = ::opendir(WKO_PICTURES_DIR);
    while (dirent* e = d ? ::readdir(d) : nullptr) {
        const std::string name = e->d_name;
        // The length must exceed the extension's: this keeps the subtraction below from wrapping
        // round, and leaves out a file named just ".wko".
        if (name.size() > std::strlen(extension) &&
            name.compare(name.size() - std::strlen(extension), std::string::npos, extension) == 0)
            files.push_back(std::string(WKO_PICTURES_DIR) + "/" + name);
    }
    if (d) ::closedir(d);
    return files;
}

TEST(ForeignFormats, NamesTheCommonPictureSignatures) {
    struct Case {
        std::string start;
        const char* format;
    };
    // The explicit length keeps the zero bytes inside the literal. Rows written as a bare literal
    // end at their first zero byte instead, so the PNG row is the 8 signature bytes alone.
    const std::string bmpHeader = std::string("BM\x36\x00\x0c\x00\0\0\0\0\x36\0\0\0\x28\0\0\0", 18);
    const Case cases[] = {
        {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "PNG"},
        {"\xff\xd8\xff\xe0\0\x10JFIF", "JPEG"},
        {"GIF89a\x01\0\x01\0", "GIF"},
        {"GIF87a\x01\0\x01\0", "GIF"},
        {bmpHeader, "BMP"},
        {std::string("II*\0\x08\0\0\0", 8), "TIFF"},
        {std::string("MM\0*\0\0\0\x08", 8), "TIFF"},
        {std::string("RIFF\x24\0\0\0WEBPVP8 ", 16), "WebP"},
        {std::string("\0\0\0\x0cjP  \r\n\x87\n", 12), "JPEG 2000"},
        {std::string("\0\0\0\x1c" "ftypavif", 12), "AVIF"},
        {"qoif\0\0\0\x01", "QOI"},
        {"P6\n640 480\n255\n", "PNM (netpbm)"},
        {"P5 # comment", "PNM (netpbm)"},
        {std::string("\x0f\x0d\x0b\x07\0\x01\0\0", 8), "raw 8-bit picture"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> data = bytesOf(c.start);
        const char* found = foreignPictureFormat(data.data(), data.size());
        ASSERT_NE(found, nullptr) << c.format;
        EXPECT_STREQ(found, c.format);
    }
    // Near misses that a wko stream may well start with.
    for (const std::string& start : {std::string("BM\x12\x34\x56\x78\x9a\xbc"), std::string("P6x"),
                                     std::string("\x89PNG"), std::string("GIF8"), std::string()}) {
        // The empty start gives an empty vector, whose data() may be null; the check has to answer
        // null for a size of 0.
        const std::vector<uint8_t> data = bytesOf(start);
        EXPECT_EQ(foreignPictureFormat(data.data(), data.size()), nullptr) << start;
    }
}

TEST(ForeignFormats, NoCommittedOrEncodedStreamLooksForeign) {
    const std::vector<std::string> streams = committedPictures(".wko");
    // Without this an empty or unreadable directory would pass the loop below without testing a
    // stream.
    ASSERT_FALSE(streams.empty());
    for (const std::string& file : streams) {
        const std::vector<uint8_t> data = slurp(file);
        EXPECT_EQ(foreignPictureFormat(data.data(), data.size()), nullptr) << file;
    }
    // And every PNG source is recognised as one.
    for (const std::string& file : committedPictures(".png")) {
        const std::vector<uint8_t> data = slurp(file);
        EXPECT_STREQ(foreignPictureFormat(data.data(), data.size()), "PNG") << file;
    }
}

// The picture of a decode, or an empty vector when it failed.
std::vector<uint8_t> pixelsOf(const Image* image) {
    // Two failed decodes would compare equal through their empty vectors, so the caller asserts
    // that one of the images is there before it compares.
    if (!image) return {};
    return std::vector<uint8_t>(image->pixels, image->pixels + size_t(image->width) * image->height *
                                                                   size_t(image->bitsPerPixel / 8));
}

TEST(StreamEnd, TellsACutStreamAndDecodesItAsBefore) {
    wkoenc::Picture picture;
    std::string error;
    ASSERT_TRUE(wkoenc::readPng(std::string(WKO_PICTURES_DIR) + "/environment.png", &picture, &error)) << error;
    wkoenc::EncoderSettings settings;
    settings.quality = 60;
    std::vector<uint8_t> stream;
    ASSERT_TRUE(wkoenc::encodePicture(picture, settings, &stream, &error)) << error;

    // The whole stream, every cut of it, and the stream with bytes to spare.
    std::vector<size_t> lengths = {stream.size(), stream.size() - 1, stream.size() / 2, 40, 3};
    // Even the 3-byte cut must give a picture: its 24 bits still hold the 23 bits of the leading
    // header fields of a 256 x 256 picture (1+1+4+4+4+4+5).
    for (size_t length : lengths) {
        std::vector<uint8_t> bytes(stream.begin(), stream.begin() + long(length));
        bool endedEarly = true;
        WkoStatus status = wkoCannotOpen;
        // The third argument says what the first one is: false for bytes in memory with their
        // length, true for a file name, passed here with length 0.
        std::unique_ptr<Image> told(decodeWkoWithStatus(bytes.data(), int32_t(bytes.size()), false,
                                                        &status, &endedEarly));
        std::unique_ptr<Image> plain(decodeWko(bytes.data(), int32_t(bytes.size()), false));
        ASSERT_NE(told, nullptr) << length;
        EXPECT_EQ(pixelsOf(told.get()), pixelsOf(plain.get())) << "the same picture at " << length;
        EXPECT_EQ(endedEarly, length < stream.size()) << length << " of " << stream.size();

        // The same from a file.
        const std::string file = ::testing::TempDir() + "stream_end_" + std::to_string(::getpid()) + ".wko";
        // The temporary ofstream is destroyed at the end of this statement, which flushes and
        // closes the file before the decoder opens it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        // Turned to the wrong answer first, so the check after the file decode passes only if that
        // call writes the flag itself.
        endedEarly = !endedEarly;
        std::unique_ptr<Image> fromFile(decodeWkoWithStatus(file.c_str(), 0, true, &status, &endedEarly));
        std::remove(file.c_str());
        EXPECT_EQ(pixelsOf(fromFile.get()), pixelsOf(plain.get())) << length;
        EXPECT_EQ(endedEarly, length < stream.size()) << "file of " << length;
    }
    // 100 bytes after the end must not count as a cut. The flag starts as true, so the decoder has
    // to clear it.
    std::vector<uint8_t> padded = stream;
    padded.resize(stream.size() + 100, 0xAA);
    bool endedEarly = true;
    std::unique_ptr<Image> image(decodeWkoWithStatus(padded.data(), int32_t(padded.size()), false, nullptr,
                                                     &endedEarly));
    EXPECT_NE(image, nullptr);
    EXPECT_FALSE(endedEarly);
}

TEST(StreamEnd, CommittedPicturesAreComplete) {
    for (const std::string& file : committedPictures(".wko")) {
        // Starts as true so that a decode which never wrote the flag would fail the test.
        bool endedEarly = true;
        std::unique_ptr<Image> image(decodeWkoWithStatus(file.c_str(), 0, true, nullptr, &endedEarly));
        EXPECT_NE(image, nullptr) << file;
        EXPECT_FALSE(endedEarly) << file;
    }
}

}  // namespace
