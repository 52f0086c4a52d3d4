// FindResourceA, LoadResource, LockResource and SizeofResource over a fixture table.
#include <gtest/gtest.h>

#include <cstring>

#include "shared/resource_table.h"

namespace {
// Defines a small resource table and runs the four resource calls over it, in place of a program's
// real resources. A lookup goes from FindResourceA's handle through LoadResource to LockResource's
// pointer, while SizeofResource takes the found handle directly. The tests compare that pointer
// and size with the blobs defined here, and check the error code of each kind of failure.
const unsigned char pictureBytes[] = {1, 2, 3, 4, 5};
const unsigned char soundBytes[] = {9, 8};
const unsigned char dialogBytes[] = {42};
const unsigned char emptyBytes[] = {0};

const ResourceBlob picture = {pictureBytes, sizeof pictureBytes};
const ResourceBlob sound = {soundBytes, sizeof soundBytes};
const ResourceBlob dialog = {dialogBytes, sizeof dialogBytes};
// Size 0 over an array of one byte, as C++ has no empty arrays; the blob still has an address to
// return.
const ResourceBlob empty = {emptyBytes, 0};
// Shares its bytes with `sound`, so only the size tells them apart: 2 means the first entry was
// found, 1 the duplicate.
const ResourceBlob shadowed = {soundBytes, 1};

// An entry has either a type name or a numeric type with a null name, such as 5, the value of
// RT_DIALOG.
const ResourceEntry entries[] = {
    {189, 0, "IMAGES", &picture},
    {184, 0, "SOUND", &sound},
    {101, 5, nullptr, &dialog},
    {7, 0, "IMAGES", &empty},
    {184, 0, "sound", &shadowed},  // a later duplicate never wins
};
}  // namespace

// A const object at namespace scope is local to its file unless first declared extern; without
// this line the lookup could not link to the table.
extern const ResourceTable embeddedResources;
const ResourceTable embeddedResources = {entries, sizeof entries / sizeof entries[0]};

namespace {

struct Found {
    LPCSTR name;
    LPCSTR type;
    const ResourceBlob* expected;
};

TEST(ResourceLookup, FindsEntriesIgnoringTypeCase) {
    const Found cases[] = {
        {MAKEINTRESOURCE(189), "IMAGES", &picture},
        {MAKEINTRESOURCE(189), "images", &picture},
        {MAKEINTRESOURCE(189), "iMaGeS", &picture},
        {MAKEINTRESOURCE(184), "sound", &sound},
        {MAKEINTRESOURCE(7), "Images", &empty},
        {MAKEINTRESOURCE(101), RT_DIALOG, &dialog},
        // Only the low 16 bits of an identifier count.
        {MAKEINTRESOURCE(189 + 65536), "images", &picture},
    };
    for (const Found& c : cases) {
        // RT_DIALOG is a number in a pointer, so it is shown as "#" instead of being read as a
        // string.
        SCOPED_TRACE(testing::Message() << "id " << LOWORD(c.name) << " type "
                                        << (IS_INTRESOURCE(c.type) ? "#" : c.type));
        HMODULE module = nullptr;  // the only module; any handle will do
        HRSRC found = FindResourceA(module, c.name, c.type);
        ASSERT_NE(found, nullptr);
        HGLOBAL loaded = LoadResource(module, found);
        ASSERT_NE(loaded, nullptr);
        const void* bytes = LockResource(loaded);
        // Compares addresses, not contents: the caller gets the table's own bytes, without a copy.
        EXPECT_EQ(bytes, c.expected->data);
        EXPECT_EQ(SizeofResource(module, found), c.expected->size);
    }
}

TEST(ResourceLookup, EmptyResourceStillHasBytesPointer) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCE(7), "images");
    ASSERT_NE(found, nullptr);
    EXPECT_NE(LockResource(LoadResource(nullptr, found)), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, found), 0u);
}

struct Missing {
    LPCSTR name;
    LPCSTR type;
    DWORD error;
    const char* why;
};

TEST(ResourceLookup, MissingResourcesSetTheWin32Codes) {
    // The type decides the code. Id 184 under "images" reports a missing name because other
    // entries have that type; "image" matches no entry's type, so the type is reported missing.
    const Missing cases[] = {
        {MAKEINTRESOURCE(188), "images", ERROR_RESOURCE_NAME_NOT_FOUND, "unknown id of a known type"},
        {MAKEINTRESOURCE(184), "images", ERROR_RESOURCE_NAME_NOT_FOUND, "id that exists under another type"},
        {"189", "images", ERROR_RESOURCE_NAME_NOT_FOUND, "string name"},
        {MAKEINTRESOURCE(189), "image", ERROR_RESOURCE_TYPE_NOT_FOUND, "prefix of a type"},
        {MAKEINTRESOURCE(189), "imagesx", ERROR_RESOURCE_TYPE_NOT_FOUND, "type with a tail"},
        {MAKEINTRESOURCE(189), "", ERROR_RESOURCE_TYPE_NOT_FOUND, "empty type"},
        {MAKEINTRESOURCE(101), "DIALOG", ERROR_RESOURCE_TYPE_NOT_FOUND, "named type is not RT_DIALOG"},
        {MAKEINTRESOURCE(189), RT_RCDATA, ERROR_RESOURCE_TYPE_NOT_FOUND, "numeric type not present"},
        {MAKEINTRESOURCE(189), nullptr, ERROR_RESOURCE_TYPE_NOT_FOUND, "null type"},
    };
    for (const Missing& c : cases) {
        SCOPED_TRACE(c.why);
        // Without this, a code left by the row before could pass for this one's.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(FindResourceA(nullptr, c.name, c.type), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

// The null module is accepted in the lookups above, so the failures here come from the null
// resource handle.
TEST(ResourceLookup, NullHandlesFailWithInvalidParameter) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LockResource(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
