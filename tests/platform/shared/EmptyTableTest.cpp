// A program that embeds nothing still links and finds nothing: the lookup's own
// default table is empty.
#include <gtest/gtest.h>

#include "win32_resource.h"

TEST(ResourceLookupWithoutTable, EveryLookupFailsWithTypeNotFound) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCE(189), "images"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_TYPE_NOT_FOUND));
}
