// Dialog 101 as the backends over src/platform/api embed it, as plain data.
// Compiled against api/'s own headers (not <windows.h>): its style bits are
// api/'s constants, which the test holds against the real ones.
#include <cctype>

#include "DialogDescription.h"
#include "win32.h"

extern const ResourceBlob apiOptionsDialogBlob;

namespace windowsTest {

namespace {
std::string capitals(const char* text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}
}  // namespace

DialogDescription apiOptionsDialog() {
    const DialogTemplate& dialog = *static_cast<const DialogTemplate*>(apiOptionsDialogBlob.data);
    DialogDescription description{dialog.style, dialog.x, dialog.y, dialog.cx, dialog.cy,
                                  dialog.caption, dialog.pointSize, dialog.typeface, {}};
    for (WORD i = 0; i < dialog.itemCount; ++i) {
        const DialogItem& item = dialog.items[i];
        description.controls.push_back({item.style, item.x, item.y, item.cx, item.cy, item.id,
                                        capitals(item.windowClass), item.text});
    }
    return description;
}

}  // namespace windowsTest
