// The intro's embedded pictures as app/resources.rc lists them: the two halves of
// the background (186, 187) and the metaballs' sphere map (190).
#include <gtest/gtest.h>

#include <memory>

#include "Image.h"
#include "ImageLoader.h"
#include "Resource.h"

namespace {

TEST(EmbeddedPictures, EachIsA256By256ColourPicture) {
    for (int id : {186, 187, 190}) {
        SCOPED_TRACE(id);
        int32_t size = 0;
        // Each is embedded (app/resources.rc): a missing one is a broken build.
        ASSERT_NE(getResource(&size, MAKEINTRESOURCE(id), "images"), nullptr)
            << "picture " << id << " is not in the resource table";
        std::unique_ptr<Image> image(ImageLoader().load(id, "images"));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, 256);
        EXPECT_EQ(image->height, 256);
        EXPECT_EQ(image->bitsPerPixel, 24);
    }
}

}  // namespace
