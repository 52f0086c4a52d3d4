// The web backend's dialogs: an HTML <dialog> on the page (see dialog_backend.h
// for the sequence, and web_page.js for the page side).
//
// The page builds one element per control in template order (a button, a check
// box or radio button in its label, a fieldset for a group box), measures them,
// and this file places them with the shared layout rules (dialog_layout.h) from
// the page font's base units. The model of dialog_model.h holds the check states
// and decides the keyboard, exactly as on Linux: Tab and Shift+Tab go from stop
// to stop, the arrow keys move within a radio group and select, Space presses or
// ticks the focused control, Enter sends the default (or focused) button's
// command, Escape sends IDCANCEL. The page only reports clicks and keys (the two
// exported functions below) and shows what the model says.
//
// DialogBoxParamA blocks in runDialog: the program waits (ASYNCIFY) until the
// procedure ends the dialog from inside one of those reports.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "shared/dialog_backend.h"
#include "shared/dialog_layout.h"

namespace dialogBox {
namespace {

// The dialog that the page's reports go to: the innermost running one.
std::vector<Session*>& shown() {
    static std::vector<Session*> sessions;
    return sessions;
}

Session* current() { return shown().empty() ? nullptr : shown().back(); }

EM_JS(void, pageDialogOpen, (const char* caption, const char* face, int points), {
    Module.introPage.dialog.open(UTF8ToString(caption), UTF8ToString(face), points);
});
EM_JS(void, pageDialogAdd, (int kind, const char* text, int isDefault, int visible), {
    Module.introPage.dialog.add(kind, UTF8ToString(text), isDefault, visible);
});
// Writes 2 * count ints (width, height of each control) to `out`.
EM_JS(void, pageDialogNaturalSizes, (int32_t* out, int count), {
    var sizes = Module.introPage.dialog.naturalSizes();
    for (var i = 0; i < 2 * count; ++i) HEAP32[(out >> 2) + i] = sizes[i] | 0;
});
EM_JS(void, pageDialogBaseUnits, (int32_t* out), {
    var units = Module.introPage.dialog.baseUnits();
    HEAP32[out >> 2] = units[0];
    HEAP32[(out >> 2) + 1] = units[1];
});
EM_JS(void, pageDialogPlace, (int index, int x, int y, int width, int height), {
    Module.introPage.dialog.place(index, x, y, width, height);
});
EM_JS(void, pageDialogSize, (int width, int height), { Module.introPage.dialog.size(width, height); });
EM_JS(void, pageDialogSetChecked, (int index, int checked), {
    Module.introPage.dialog.setChecked(index, checked);
});
EM_JS(void, pageDialogFocus, (int index), { Module.introPage.dialog.focus(index); });
EM_JS(int, pageDialogFocused, (), { return Module.introPage.dialog.focused(); });
EM_ASYNC_JS(void, pageDialogRun, (int firstFocus), { await Module.introPage.dialog.run(firstFocus); });
EM_JS(void, pageDialogFinish, (), { Module.introPage.dialog.finish(); });
EM_JS(void, pageDialogClose, (), { Module.introPage.dialog.close(); });

int kindCode(ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton: return 0;
        case ControlKind::CheckBox: return 1;
        case ControlKind::RadioButton: return 2;
        case ControlKind::GroupBox:
        default: return 3;
    }
}

void showChecks(const Session& session) {
    for (size_t i = 0; i < session.model.controls.size(); ++i) {
        const Control& control = session.model.controls[i];
        if (control.kind == ControlKind::CheckBox || control.kind == ControlKind::RadioButton)
            pageDialogSetChecked(int(i), control.checked ? 1 : 0);
    }
}

// A click (mouse, or Space on the focused control): the model's click, then the
// command, as Win32's automatic buttons do.
void press(Session& session, int index) {
    if (session.ended || index < 0 || index >= int(session.model.controls.size())) return;
    const Control& control = session.model.controls[index];
    if (control.kind == ControlKind::GroupBox) return;
    click(session.model, index);
    showChecks(session);
    pageDialogFocus(index);
    sendCommand(session, control.item->id);
}

}  // namespace

void dialogCalled(LPCSTR, LPARAM) {}

bool openDialog(Session& session, DWORD*) {
    const DialogTemplate& dialog = *session.model.dialog;
    const bool ownFont = (dialog.style & DS_SETFONT) != 0;
    pageDialogOpen(dialog.caption ? dialog.caption : "", ownFont ? dialog.typeface : "MS Shell Dlg",
                   ownFont ? dialog.pointSize : 8);
    for (const Control& control : session.model.controls) {
        pageDialogAdd(kindCode(control.kind), control.item->text ? control.item->text : "",
                      control.defaultButton ? 1 : 0, (control.item->style & WS_VISIBLE) ? 1 : 0);
    }
    const int count = int(session.model.controls.size());
    std::vector<int32_t> sizes(size_t(2 * count) + 2);
    pageDialogNaturalSizes(sizes.data(), count);
    int32_t base[2] = {0, 0};
    pageDialogBaseUnits(base);
    std::vector<UnitRect> units;
    std::vector<PixelSize> natural;
    for (int i = 0; i < count; ++i) {
        const DialogItem& item = *session.model.controls[size_t(i)].item;
        units.push_back({item.x, item.y, item.cx, item.cy});
        natural.push_back({sizes[size_t(2 * i)], sizes[size_t(2 * i + 1)]});
    }
    // A page whose font cannot be measured still gets Win32's 8-point units.
    if (base[0] <= 0 || base[1] <= 0) {
        base[0] = 6;
        base[1] = 13;
    }
    const DialogLayout layout = layoutDialog({0, 0, dialog.cx, dialog.cy}, units, natural,
                                             {averageCharWidth(base[0]), base[1]});
    pageDialogSize(layout.client.width, layout.client.height);
    for (int i = 0; i < count; ++i) {
        const PixelRect& r = layout.controls[size_t(i)];
        pageDialogPlace(i, r.x, r.y, r.width, r.height);
    }
    showChecks(session);
    return true;
}

void runDialog(Session& session) {
    shown().push_back(&session);
    pageDialogRun(nextStop(session.model, -1, true));
    shown().pop_back();
}

void dialogEnded(Session&) { pageDialogFinish(); }

void closeDialog(Session&) { pageDialogClose(); }

}  // namespace dialogBox

using dialogBox::current;

// A click on control `index` of the dialog on the page.
extern "C" EMSCRIPTEN_KEEPALIVE void webDialogClick(int index) {
    if (dialogBox::Session* session = current()) dialogBox::press(*session, index);
}

// A key in the dialog on the page: 9 Tab, 13 Enter, 27 Escape, 32 Space, 37 to
// 40 the arrows (left, up, right, down).
extern "C" EMSCRIPTEN_KEEPALIVE void webDialogKey(int key, int shift) {
    using namespace dialogBox;
    Session* session = current();
    if (!session || session->ended) return;
    Model& model = session->model;
    const int focused = pageDialogFocused();
    switch (key) {
        case 27:
            sendCommand(*session, IDCANCEL);
            return;
        case 13:
            sendCommand(*session, enterCommand(model, focused));
            return;
        case 9: {
            const int next = nextStop(model, focused, shift == 0);
            if (next >= 0) pageDialogFocus(next);
            return;
        }
        case 32:
            if (focused >= 0) press(*session, focused);
            return;
        case 37: case 38: case 39: case 40: {
            if (focused < 0 || model.controls[size_t(focused)].kind != ControlKind::RadioButton) return;
            const int next = nextInGroup(model, focused, key == 39 || key == 40);
            if (next >= 0) press(*session, next);
            return;
        }
        default:
            return;
    }
}
