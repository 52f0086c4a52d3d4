// One description of dialog 101, two builds: the template windres compiled from
// app/resources.rc into this executable (found through the real FindResourceA,
// as DialogBoxParamA finds it) equals the table of the backends over api/, made from
// the same script by cmake/EmbedResources.cmake. Every field: the dialog's style,
// rectangle, caption and font; each control's style (and so its kind, tab stop
// and group start), rectangle, identifier, class and text, in template order.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "DialogDescription.h"

namespace {

using windowsTest::ControlDescription;
using windowsTest::DialogDescription;

// Reads the packed DLGTEMPLATE form (not DLGTEMPLATEEX): WORD-aligned fields,
// strings as UTF-16 or an ordinal (0xFFFF, value), each item DWORD-aligned.
class TemplateReader {
public:
    TemplateReader(const unsigned char* data, size_t size) : data_(data), size_(size) {}

    bool failed() const { return failed_; }

    uint32_t dword() {
        uint32_t value = 0;
        take(&value, 4);
        return value;
    }
    uint16_t word() {
        uint16_t value = 0;
        take(&value, 2);
        return value;
    }
    int16_t signedWord() { return static_cast<int16_t>(word()); }

    // A string or an ordinal; an ordinal comes back as "#<value>".
    std::string stringOrOrdinal() {
        const uint16_t first = word();
        if (first == 0xFFFF) return "#" + std::to_string(word());
        return restOfString(first);
    }
    std::string string() { return restOfString(word()); }

    void alignTo4() { position_ = (position_ + 3) & ~size_t{3}; }

private:
    std::string restOfString(uint16_t first) {
        std::string text;
        for (uint16_t c = first; c != 0 && !failed_; c = word()) {
            text.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        }
        return text;
    }
    void take(void* out, size_t count) {
        if (position_ + count > size_) {
            failed_ = true;
            return;
        }
        std::memcpy(out, data_ + position_, count);
        position_ += count;
    }

    const unsigned char* data_;
    size_t size_;
    size_t position_ = 0;
    bool failed_ = false;
};

std::string kindOf(const std::string& windowClass) {
    if (windowClass == "#128") return "BUTTON";  // the predefined class ordinal 0x0080
    std::string result = windowClass;
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

::testing::AssertionResult readCompiledDialog(int id, DialogDescription* out) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5));  // RT_DIALOG
    if (!found) return ::testing::AssertionFailure() << "no dialog " << id << ", error " << GetLastError();
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
    TemplateReader reader(data, SizeofResource(nullptr, found));

    DialogDescription dialog{};
    dialog.style = reader.dword();
    const uint32_t extendedStyle = reader.dword();
    const uint16_t count = reader.word();
    dialog.x = reader.signedWord();
    dialog.y = reader.signedWord();
    dialog.cx = reader.signedWord();
    dialog.cy = reader.signedWord();
    const std::string menu = reader.stringOrOrdinal();
    const std::string windowClass = reader.stringOrOrdinal();
    dialog.caption = reader.string();
    if (dialog.style & DS_SETFONT) {
        dialog.pointSize = reader.word();
        dialog.typeface = reader.string();
    }
    if (extendedStyle != 0 || !menu.empty() || !windowClass.empty()) {
        return ::testing::AssertionFailure() << "unexpected extended style " << extendedStyle << ", menu '" << menu
                                             << "' or class '" << windowClass << "'";
    }
    for (uint16_t i = 0; i < count; ++i) {
        reader.alignTo4();
        ControlDescription control{};
        control.style = reader.dword();
        const uint32_t controlExtended = reader.dword();
        control.x = reader.signedWord();
        control.y = reader.signedWord();
        control.cx = reader.signedWord();
        control.cy = reader.signedWord();
        control.id = reader.signedWord();
        control.kind = kindOf(reader.stringOrOrdinal());
        control.text = reader.stringOrOrdinal();
        const uint16_t extraBytes = reader.word();
        for (uint16_t b = 0; b < extraBytes; ++b) reader.word();
        if (controlExtended != 0) return ::testing::AssertionFailure() << "control " << i << " has an extended style";
        dialog.controls.push_back(control);
    }
    if (reader.failed()) return ::testing::AssertionFailure() << "the template is shorter than its fields";
    *out = dialog;
    return ::testing::AssertionSuccess();
}

TEST(WindowsDialogTemplate, WindresTemplateEqualsTheApiTable) {
    DialogDescription compiled;
    ASSERT_TRUE(readCompiledDialog(101, &compiled));
    const DialogDescription layer = windowsTest::apiOptionsDialog();

    EXPECT_EQ(compiled.style, layer.style);
    EXPECT_EQ(compiled.style, DWORD(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER | DS_SETFONT));
    EXPECT_EQ(compiled.x, layer.x);
    EXPECT_EQ(compiled.y, layer.y);
    EXPECT_EQ(compiled.cx, layer.cx);
    EXPECT_EQ(compiled.cy, layer.cy);
    EXPECT_EQ(compiled.caption, layer.caption);
    EXPECT_EQ(compiled.pointSize, layer.pointSize);
    EXPECT_EQ(compiled.typeface, layer.typeface);
    ASSERT_EQ(compiled.controls.size(), layer.controls.size());
    ASSERT_EQ(compiled.controls.size(), 21u);

    for (size_t i = 0; i < layer.controls.size(); ++i) {
        const ControlDescription& c = compiled.controls[i];
        const ControlDescription& l = layer.controls[i];
        SCOPED_TRACE("control " + std::to_string(i + 1) + " \"" + l.text + "\"");
        EXPECT_EQ(c.text, l.text);
        EXPECT_EQ(c.id, l.id);
        EXPECT_EQ(c.kind, l.kind);
        EXPECT_EQ(c.x, l.x);
        EXPECT_EQ(c.y, l.y);
        EXPECT_EQ(c.cx, l.cx);
        EXPECT_EQ(c.cy, l.cy);
        // The kind of button, then the two bits that make the focus order and the
        // radio groups, then everything else.
        EXPECT_EQ(c.style & BS_TYPEMASK, l.style & BS_TYPEMASK);
        EXPECT_EQ(c.style & WS_TABSTOP, l.style & WS_TABSTOP);
        EXPECT_EQ(c.style & WS_GROUP, l.style & WS_GROUP);
        EXPECT_EQ(c.style, l.style);
        EXPECT_EQ(c.style & (WS_CHILD | WS_VISIBLE), DWORD(WS_CHILD | WS_VISIBLE));
    }
}

// Windows' dialog manager moves the focus with Tab only to WS_TABSTOP controls and
// with the arrows only within a WS_GROUP run: a radio group without a tab stop can
// be reached by the mouse alone.
TEST(WindowsDialogTemplate, TabReachesEveryRadioGroup) {
    DialogDescription compiled;
    ASSERT_TRUE(readCompiledDialog(101, &compiled));
    struct Group {
        std::string first;  // the text of its group start
        bool radio = false;
        bool tabStop = false;
    };
    std::vector<Group> groups;
    for (const ControlDescription& c : compiled.controls) {
        if (groups.empty() || (c.style & WS_GROUP)) groups.push_back(Group{c.text});
        const DWORD kind = c.style & BS_TYPEMASK;
        if (kind == BS_AUTORADIOBUTTON || kind == BS_RADIOBUTTON) {
            groups.back().radio = true;
            groups.back().tabStop = groups.back().tabStop || (c.style & WS_TABSTOP);
        }
    }
    std::vector<std::string> radioGroups;
    for (const Group& group : groups) {
        if (!group.radio) continue;
        radioGroups.push_back(group.first);
        EXPECT_TRUE(group.tabStop) << "the radio group from \"" << group.first << "\" has no tab stop";
    }
    EXPECT_EQ(radioGroups, (std::vector<std::string>{"640x480", "16 Bpp", "8 Bit", "8 Bit"}));
}

}  // namespace
