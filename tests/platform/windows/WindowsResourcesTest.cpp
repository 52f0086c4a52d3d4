// The intro's resources as windres compiled them (app/resources.rc is part of this
// executable, as of intro.exe), read by the portable code through the real
// Win32 resource calls.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Image.h"
#include "ImageLoader.h"
#include "Resource.h"

namespace {

// A file that cannot be opened gives an empty vector, not an error, so the caller has to check for
// that.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The type is spelt "images", "IMAGES" and "Images" across the cases, so the lookup must also
// ignore its case. A failed ASSERT ends the whole test, and the cases after it do not run.
TEST(WindowsResources, EveryFileOfTheScriptArrivesByteForByte) {
    struct Case {
        int id;
        const char* type;
        const char* file;  // as app/resources.rc names it
    } cases[] = {
        {189, "images", "../assets/font/font.raw"},
        {184, "sound", "../assets/music/chrome_tide.xm"},
        {186, "IMAGES", "../assets/pictures/background_left.wko"},
        {187, "Images", "../assets/pictures/background_right.wko"},
        {190, "images", "../assets/pictures/environment.wko"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The script's paths are relative to its own directory, so they are resolved from
        // INTRO_APP_DIR and not from the working directory.
        const std::vector<uint8_t> expected = readFile(std::string(INTRO_APP_DIR "/") + c.file);
        ASSERT_FALSE(expected.empty());
        // No resource has the size -1, so a call that leaves the size unset fails the comparison
        // below.
        int32_t size = -1;
        const uint8_t* bytes = getResource(&size, MAKEINTRESOURCEA(c.id), c.type);
        ASSERT_NE(bytes, nullptr) << "error " << GetLastError();
        ASSERT_EQ(size, static_cast<int32_t>(expected.size()));
        // Reads size bytes from the resource, which is why the pointer and the size are asserted
        // first.
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + size), expected);
    }
}

TEST(WindowsResources, MissingNameAndMissingTypeGiveTheirWin32Errors) {
    struct Case {
        int id;
        const char* type;
        DWORD error;
    } cases[] = {
        {185, "images", ERROR_RESOURCE_NAME_NOT_FOUND},  // 1814
        {184, "images", ERROR_RESOURCE_NAME_NOT_FOUND},  // 184 is of type "sound"
        {186, "pictures", ERROR_RESOURCE_TYPE_NOT_FOUND},  // 1813
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.type);
        int32_t size = 1234;
        // Clears the code left by the case before: the first two cases expect the same error, so a
        // stale 1814 could pass for the second.
        SetLastError(0);
        EXPECT_EQ(getResource(&size, MAKEINTRESOURCEA(c.id), c.type), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(size, 1234) << "the size was touched";
    }
}

TEST(WindowsResources, ThePicturesAndTheFontDecodeAtTheirSizes) {
    struct Case {
        int id;
        int width, height, bitsPerPixel;
    } cases[] = {
        {186, 256, 256, 24},
        {187, 256, 256, 24},
        {190, 256, 256, 24},
        {189, 256, 128, 8},
    };
    ImageLoader loader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The unique_ptr deletes each image at the end of its round, also when an ASSERT returns
        // early.
        std::unique_ptr<Image> image(loader.load(c.id, "images"));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        EXPECT_EQ(image->bitsPerPixel, c.bitsPerPixel);
        // Not one flat colour (the font is mostly its background): the decoder
        // produced a picture.
        const size_t bytes = static_cast<size_t>(c.width) * c.height * c.bitsPerPixel / 8;
        size_t differing = 0;
        for (size_t i = 1; i < bytes; ++i) differing += image->pixels[i] != image->pixels[0];
        // A 256 x 256 picture at 24 bits has 196608 bytes, so more than 9830 must differ from the
        // first; the font has 32768, so more than 1638.
        EXPECT_GT(differing, bytes / 20);
    }
}

}  // namespace
