// One description of dialog 101, two builds: the template windres compiled from
// app/resources.rc into this executable (found through the real FindResourceA,
// as DialogBoxParamA finds it) equals the table of the backends over api/, made from
// the same script by cmake/EmbedResources.cmake. Every field: the dialog's style,
// rectangle, caption and font; each control's style (and so its kind, tab stop
// and group start), rectangle, identifier, class and text, in template order.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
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

// A style as its names: the button's kind, the window bits (and the dialog's,
// for the dialog: kind empty), and whatever is left in hexadecimal.
std::string styleNames(uint32_t style, const std::string& kind) {
    std::string names;
    auto add = [&](const std::string& name) { names += (names.empty() ? "" : "|") + name; };
    if (kind == "BUTTON") {
        const struct {
            DWORD value;
            const char* name;
        } buttons[] = {{BS_PUSHBUTTON, "BS_PUSHBUTTON"},     {BS_DEFPUSHBUTTON, "BS_DEFPUSHBUTTON"},
                       {BS_CHECKBOX, "BS_CHECKBOX"},         {BS_AUTOCHECKBOX, "BS_AUTOCHECKBOX"},
                       {BS_RADIOBUTTON, "BS_RADIOBUTTON"},   {BS_GROUPBOX, "BS_GROUPBOX"},
                       {BS_AUTORADIOBUTTON, "BS_AUTORADIOBUTTON"}};
        for (const auto& button : buttons) {
            if ((style & BS_TYPEMASK) == button.value) {
                add(button.name);
                style &= ~static_cast<uint32_t>(BS_TYPEMASK);
                break;
            }
        }
    }
    struct Bit {
        DWORD bits;
        const char* name;
    };
    // WS_CAPTION before the WS_BORDER it holds; the DS_ bits only on the dialog,
    // where a control has its own kind's bits.
    const Bit windowBits[] = {{WS_POPUP, "WS_POPUP"},     {WS_CHILD, "WS_CHILD"}, {WS_VISIBLE, "WS_VISIBLE"},
                              {WS_DISABLED, "WS_DISABLED"}, {WS_CAPTION, "WS_CAPTION"}, {WS_BORDER, "WS_BORDER"},
                              {WS_GROUP, "WS_GROUP"},     {WS_TABSTOP, "WS_TABSTOP"}};
    const Bit dialogBits[] = {{DS_MODALFRAME, "DS_MODALFRAME"}, {DS_CENTER, "DS_CENTER"}, {DS_SETFONT, "DS_SETFONT"}};
    auto take = [&](const Bit& bit) {
        if ((style & bit.bits) != bit.bits) return;
        add(bit.name);
        style &= ~static_cast<uint32_t>(bit.bits);
    };
    for (const Bit& bit : windowBits) take(bit);
    if (kind.empty()) {
        for (const Bit& bit : dialogBits) take(bit);
    }
    if (style != 0) {
        char rest[16];
        std::snprintf(rest, sizeof rest, "0x%x", style);
        add(rest);
    }
    return names.empty() ? "0" : names;
}

// A dialog as rows of a table: the dialog itself, then each control in
// template order, every field in each.
std::vector<std::string> rows(const DialogDescription& dialog) {
    auto box = [](int x, int y, int cx, int cy) {
        return "at " + std::to_string(x) + "," + std::to_string(y) + " size " + std::to_string(cx) + "x" +
               std::to_string(cy);
    };
    std::vector<std::string> table = {"dialog \"" + dialog.caption + "\" " +
                                      box(dialog.x, dialog.y, dialog.cx, dialog.cy) + " font " +
                                      std::to_string(dialog.pointSize) + " " + dialog.typeface + " " +
                                      styleNames(dialog.style, "")};
    for (const ControlDescription& c : dialog.controls) {
        table.push_back(c.kind + " \"" + c.text + "\" id " + std::to_string(c.id) + " " +
                        box(c.x, c.y, c.cx, c.cy) + " " + styleNames(c.style, c.kind));
    }
    return table;
}

// The two tables equal as a whole; on failure, each row that differs, both ways.
::testing::AssertionResult sameTable(const std::vector<std::string>& windres,
                                     const std::vector<std::string>& api) {
    std::string differences;
    for (size_t i = 0; i < std::max(windres.size(), api.size()); ++i) {
        const std::string w = i < windres.size() ? windres[i] : "(none)";
        const std::string l = i < api.size() ? api[i] : "(none)";
        if (w != l) differences += "\nrow " + std::to_string(i) + "\n  windres: " + w + "\n  api/:    " + l;
    }
    if (differences.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the two forms of dialog 101 differ:" << differences;
}

TEST(WindowsDialogTemplate, WindresTemplateEqualsTheApiTable) {
    DialogDescription compiled;
    ASSERT_TRUE(readCompiledDialog(101, &compiled));
    const DialogDescription api = windowsTest::apiOptionsDialog();

    EXPECT_TRUE(sameTable(rows(compiled), rows(api)));
    // What both must be, whatever the script says: a centred modal box with its
    // font, holding visible child controls.
    EXPECT_EQ(compiled.style, DWORD(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER | DS_SETFONT));
    EXPECT_FALSE(compiled.controls.empty());
    for (const ControlDescription& c : compiled.controls) {
        EXPECT_EQ(c.style & (WS_CHILD | WS_VISIBLE), DWORD(WS_CHILD | WS_VISIBLE)) << c.text;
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
