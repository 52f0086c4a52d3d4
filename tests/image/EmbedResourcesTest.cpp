// intro_embed_resources() over embed/cases.rc: every form of line arrives in the
// table as written.
#include <gtest/gtest.h>

#include <string>

#include "win32_resource.h"

namespace {
const unsigned char dialogBytes[] = {'D', 'L', 'G'};
}

// The symbol that "101 DIALOG @fixtureDialog" names.
extern const ResourceBlob fixtureDialog;
const ResourceBlob fixtureDialog = {dialogBytes, sizeof dialogBytes};

namespace {

std::string bytesOf(LPCSTR name, LPCSTR type) {
    HRSRC found = FindResourceA(nullptr, name, type);
    if (!found) return "<missing " + std::to_string(GetLastError()) + ">";
    const char* data = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    if (!data) return "<no data>";
    return std::string(data, SizeofResource(nullptr, found));
}

TEST(EmbedResources, EveryLineFormArrivesInTheTable) {
    struct Case {
        LPCSTR name;
        LPCSTR type;
        std::string expected;
        const char* line;
    } cases[] = {
        {MAKEINTRESOURCE(42), "PICTURES", "bytes with spaces\n", "leading zeros, quoted path"},
        {MAKEINTRESOURCE(42), "pictures", "bytes with spaces\n", "type in other case"},
        {MAKEINTRESOURCE(7), "images", "", "empty file"},
        {MAKEINTRESOURCE(101), RT_DIALOG, "DLG", "@symbol of type DIALOG"},
        {MAKEINTRESOURCE(102), RT_RCDATA, "\x01\x02\x03", "tabs, RCDATA"},
        {MAKEINTRESOURCE(65535), "IMAGES", "\x01\x02\x03", "largest identifier"},
        {MAKEINTRESOURCE(101), "DIALOG", "<missing 1813>", "DIALOG is a numeric type, not a name"},
        {MAKEINTRESOURCE(42), "IMAGES", "<missing 1814>", "identifier under another type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(bytesOf(c.name, c.type), c.expected);
    }
}

TEST(EmbedResources, SymbolEntryPointsAtTheDefinedBlob) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCE(101), RT_DIALOG);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(LockResource(LoadResource(nullptr, found)), fixtureDialog.data);
}

}  // namespace
