// Dialog 101 of the Linux build, as plain data. Compiled against the platform
// layer's own headers (not <windows.h>): its style bits are the layer's
// constants, which the test holds against the real ones.
#include <cctype>

#include "DialogDescription.h"
#include "win32.h"

extern const ResourceBlob layerOptionsDialogBlob;

namespace windowsTest {

namespace {
std::string capitals(const char* text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}
}  // namespace

DialogDescription layerOptionsDialog() {
    const DialogTemplate& dialog = *static_cast<const DialogTemplate*>(layerOptionsDialogBlob.data);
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
