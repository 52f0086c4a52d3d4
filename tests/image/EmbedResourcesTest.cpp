// intro_embed_resources() over embed/cases.rc: every form of line arrives in the
// table as written.
#include <gtest/gtest.h>

#include <string>

#include "win32.h"

namespace {
// Looks up resources linked into the test program through the Win32 resource calls and compares
// the results with expected bytes and fields. bytesOf turns a lookup into a string, either the
// contents or a marker with the error code, so one table of cases can hold both successes and
// failures. The other two tests work on the raw pointer: one compares it with the blob defined
// here, the other reads the bytes as a DialogTemplate.
const unsigned char dialogBytes[] = {'D', 'L', 'G'};
}

// The symbol that "101 DIALOG @fixtureDialog" names.
extern const ResourceBlob fixtureDialog;
// The extern declaration above matters: a const at namespace scope otherwise has internal linkage,
// and a table in another object file could not refer to it.
const ResourceBlob fixtureDialog = {dialogBytes, sizeof dialogBytes};

namespace {

// A failure comes back as visible text, so a missing resource cannot pass for an empty one: 7
// under "images" must give "", while 101 under "DIALOG" gives "<missing 1813>".
std::string bytesOf(LPCSTR name, LPCSTR type) {
    HRSRC found = FindResourceA(nullptr, name, type);
    if (!found) return "<missing " + std::to_string(GetLastError()) + ">";
    const char* data = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    if (!data) return "<no data>";
    // The length is passed explicitly because the contents need no terminating zero; dialogBytes,
    // for one, has none.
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
    // Compares addresses, not contents: a copy of the three bytes would fail here.
    EXPECT_EQ(LockResource(LoadResource(nullptr, found)), fixtureDialog.data);
}

TEST(EmbedResources, DialogBlockBecomesATemplateWithEveryFieldAsWritten) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCE(103), RT_DIALOG);
    ASSERT_NE(found, nullptr);
    // Has to stop the test on a mismatch, since the cast below reads a whole DialogTemplate from
    // these bytes.
    ASSERT_EQ(SizeofResource(nullptr, found), sizeof(DialogTemplate));
    const DialogTemplate& dialog = *static_cast<const DialogTemplate*>(LockResource(LoadResource(nullptr, found)));
    EXPECT_EQ(dialog.signature, DIALOG_TEMPLATE_SIGNATURE);
    EXPECT_EQ(dialog.style, DWORD(WS_POPUP | WS_CAPTION | DS_SETFONT));
    EXPECT_EQ(dialog.x, 1);
    EXPECT_EQ(dialog.y, 2);
    EXPECT_EQ(dialog.cx, 60);
    EXPECT_EQ(dialog.cy, 40);
    EXPECT_STREQ(dialog.caption, "Two, with commas");
    EXPECT_EQ(dialog.pointSize, 9);
    EXPECT_STREQ(dialog.typeface, "Face Name");
    // Guards the reads of items[0] and items[1] that follow.
    ASSERT_EQ(dialog.itemCount, 2);

    const DialogItem& ok = dialog.items[0];
    EXPECT_EQ(ok.style, DWORD(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP));
    EXPECT_EQ(ok.x, 5);
    EXPECT_EQ(ok.y, 6);
    EXPECT_EQ(ok.cx, 20);
    EXPECT_EQ(ok.cy, 14);
    EXPECT_EQ(ok.id, IDOK);
    EXPECT_STREQ(ok.windowClass, "BUTTON");
    EXPECT_STREQ(ok.text, "Go, now");

    const DialogItem& box = dialog.items[1];
    EXPECT_EQ(box.style, DWORD(WS_CHILD | BS_GROUPBOX));
    EXPECT_EQ(box.x, -1);
    EXPECT_EQ(box.cx, 0x3A);
    EXPECT_EQ(box.cy, 7);
    EXPECT_EQ(box.id, -1);
    EXPECT_STREQ(box.windowClass, "Button");
    EXPECT_STREQ(box.text, "");
}

}  // namespace
