// ImageLoader::load and getResource over a fixture resource table: which decoder
// each resource reaches, what is logged, and the failures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Image.h"
#include "ImageLoader.h"
#include "LogCapture.h"
#include "Resource.h"
#include "shared/resource_table.h"

namespace {

// One fixture resource: its bytes on the heap in a block of exactly their size.
struct Fixture {
    // The blob points into the vector's own buffer, so it is filled from bytes, not from the
    // moved-from content. A copied Fixture would still point at the original's buffer; the
    // fixtures are therefore used in place, by address.
    explicit Fixture(std::vector<uint8_t> content) : bytes(std::move(content)) {
        blob.data = bytes.data();
        blob.size = uint32_t(bytes.size());
    }
    std::vector<uint8_t> bytes;
    ResourceBlob blob;
};

// Zero padding makes jfif63 and jfif64 differ in length alone, one on each side of the 64-byte
// threshold.
std::vector<uint8_t> startingWith(std::vector<uint8_t> start, size_t size) {
    start.resize(size, 0);
    return start;
}

// A raw picture 8 wide and 8 high: stored row i holds the value i everywhere.
std::vector<uint8_t> raw8x8(size_t size) {
    // The 12-byte header: signature, width and height, each a little-endian 32-bit word.
    std::vector<uint8_t> bytes = {0x0F, 0x0D, 0x0B, 0x07, 8, 0, 0, 0, 8, 0, 0, 0};
    for (int i = 0; i < 64; ++i) bytes.push_back(uint8_t(i / 8));
    // The whole picture takes 12 + 64 = 76 bytes. With 75 the last sample is cut off while the
    // header still promises 8 x 8.
    bytes.resize(size);
    return bytes;
}

const std::vector<uint8_t> jfifStart = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'};

// Globals in one source file are initialised in order of definition, so jfifStart must stay above
// the fixtures built from it.
Fixture jfif64(startingWith(jfifStart, 64));
Fixture jfif63(startingWith(jfifStart, 63));
Fixture png64(startingWith({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 64));
Fixture targa64(startingWith({0, 0, 2, 0, 0, 0, 0, 0}, 64));
Fixture targaByte4(startingWith({0, 0, 2, 0, 1, 0, 0, 0}, 64));
Fixture targaByte7(startingWith({0, 0, 2, 0, 0, 0, 0, 9}, 64));
Fixture raw(raw8x8(76));
Fixture rawShort(raw8x8(75));
// The smallest wko stream: no colour conversion, no size field, one channel, a
// 1 x 1 plane, one group with one coefficient (base exponent 1), all bits after
// that 0. Its bytes begin like a Targa header, which only counts from 64 bytes on.
Fixture wko1x1({0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00});

// Only addresses of the blobs are taken here; the Fixture constructors fill in data and size. The
// one SOUND entry makes "sound" a known type, so looking up 18 there fails on the identifier
// (1814) and not on the type (1813).
const ResourceEntry entries[] = {
    {10, 0, "IMAGES", &jfif64.blob},     {11, 0, "IMAGES", &jfif63.blob},
    {12, 0, "IMAGES", &png64.blob},      {13, 0, "IMAGES", &targa64.blob},
    {14, 0, "IMAGES", &targaByte4.blob}, {17, 0, "IMAGES", &targaByte7.blob},
    {18, 0, "IMAGES", &raw.blob},        {19, 0, "IMAGES", &rawShort.blob},
    {20, 0, "IMAGES", &wko1x1.blob},     {184, 0, "SOUND", &png64.blob},
};

}  // namespace

// Gives the const table external linkage, without which the lookup code could not refer to it by
// name.
extern const ResourceTable embeddedResources;
const ResourceTable embeddedResources = {entries, sizeof entries / sizeof entries[0]};

namespace {

// Keeps the newline. If there is none, find returns npos and npos + 1 wraps to 0, so an unfinished
// line gives an empty string.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n') + 1); }

TEST(GetResource, ReturnsTheBytesAndTheirCount) {
    LogCapture log;
    int32_t size = -7;
    const uint8_t* bytes = getResource(&size, MAKEINTRESOURCE(18), "images");
    // The pointer leads straight into the fixture's buffer, not to a copy, so the caller must not
    // free it.
    EXPECT_EQ(bytes, raw.bytes.data());
    EXPECT_EQ(size, 76);
    EXPECT_EQ(log.text(), "");
}

// The code tells the two failures apart: 1814 when the type exists but lacks the identifier, 1813
// when no entry has the type. The 1234 placed in size shows that a failed call does not write to
// it.
TEST(GetResource, FailureLogsTheErrorOnceAndLeavesSizeAlone) {
    struct Case {
        int id;
        const char* type;
        const char* line;
    } cases[] = {
        {999, "images", "Win32 Api Error Nr.: 1814\n"},
        {18, "sound", "Win32 Api Error Nr.: 1814\n"},
        {18, "pictures", "Win32 Api Error Nr.: 1813\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.id));
        LogCapture log;
        int32_t size = 1234;
        EXPECT_EQ(getResource(&size, MAKEINTRESOURCE(c.id), c.type), nullptr);
        EXPECT_EQ(size, 1234);
        EXPECT_EQ(log.text(), c.line);
    }
}

// Also serves the cases passed on to the wko decoder, where the route is checked and not the
// result.
struct Refused {
    int id;
    const char* what;
};

// The empty log is what proves the refusal: a missing resource would log a Win32 error, and the
// raw and wko routes log a "reading" line.
TEST(ImageLoaderLoad, RefusesJfifPngAndTargaSilently) {
    const Refused cases[] = {{10, "JFIF"}, {12, "PNG"}, {13, "Targa"}};
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        ImageLoader loader;
        EXPECT_EQ(loader.load(c.id, "images"), nullptr);
        EXPECT_EQ(log.text(), "");
    }
}

TEST(ImageLoaderLoad, UnrecognisedResourcesGoToTheWkoDecoder) {
    const Refused cases[] = {
        {11, "JFIF signature in 63 bytes"},
        {14, "Targa start with byte 4 set"},
        {17, "Targa start with byte 7 set"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        ImageLoader loader;
        // The caller owns the returned image, and deleting null is harmless, so both outcomes are
        // handled.
        delete loader.load(c.id, "images");  // whatever the decoder makes of it
        EXPECT_EQ(firstLine(log.text()), "reading wko file\n");
    }
}

// targa64 starts with the same eight bytes but is 64 long and is refused; at 8 bytes the stream
// gets through to the decoder.
TEST(ImageLoaderLoad, DecodesASmallWkoStream) {
    LogCapture log;
    std::unique_ptr<Image> image(ImageLoader().load(20, "images"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 1);
    EXPECT_EQ(image->height, 1);
    EXPECT_EQ(image->bitsPerPixel, 8);
    EXPECT_EQ(firstLine(log.text()), "reading wko file\n");
}

TEST(ImageLoaderLoad, ReadsRawPicturesFlipped) {
    LogCapture log;
    std::unique_ptr<Image> image(ImageLoader().load(18, "IMAGES"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 8);
    EXPECT_EQ(image->height, 8);
    EXPECT_EQ(image->bitsPerPixel, 8);
    EXPECT_EQ(image->pixels[0], 7);       // first row = last stored row
    EXPECT_EQ(image->pixels[7 * 8], 0);   // last row = first stored row
    // The second line is loadRaw's own. The signature is printed in hexadecimal without its
    // leading zero.
    EXPECT_EQ(log.text(), "reading qov_raw file\nsig = 70b0d0f width = 8 height = 8\n");
}

// 18 + 65536 is 0x10012 and 18 - 65536 is 0xFFFF0012 as 32 bits; both keep 0x0012, which is 18, in
// the low half.
TEST(ImageLoaderLoad, OnlyTheLow16BitsOfTheIdentifierCount) {
    for (int id : {18 + 65536, 18 + 7 * 65536, 18 - 65536}) {
        SCOPED_TRACE(id);
        std::unique_ptr<Image> image(ImageLoader().load(id, "images"));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, 8);
    }
}

TEST(ImageLoaderLoad, RefusesARawPictureLongerThanItsResource) {
    LogCapture log;
    EXPECT_EQ(ImageLoader().load(19, "images"), nullptr);
    // This line shows that the resource was found and taken for a raw picture, so the null comes
    // from the decoder.
    EXPECT_EQ(firstLine(log.text()), "reading qov_raw file\n");
}

// The table has the type but no 186, hence 1814. The exact comparison also shows that load adds no
// message of its own.
TEST(ImageLoaderLoad, MissingResourceLogsOneLineAndGivesNone) {
    LogCapture log;
    EXPECT_EQ(ImageLoader().load(186, "images"), nullptr);
    EXPECT_EQ(log.text(), "Win32 Api Error Nr.: 1814\n");
}

}  // namespace
