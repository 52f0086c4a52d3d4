#include "OptionsDialog.h"

#include "Log.h"

namespace {

// The result of the showing that runs: the procedure is a plain callback that
// receives its showing only with WM_INITDIALOG. showOptionsDialog owns the record
// and clears this when the dialog has ended.
OptionsResult* runningShowing = nullptr;

constexpr int kOptionsDialogId = 101;

// Control identifiers of the template (dialog 101 of app/resources.rc) that OK reads.
constexpr int kRes640x480 = 1000;
constexpr int kRes800x600 = 1001;
constexpr int kRes1024x768 = 1002;
constexpr int kColor16Bpp = 1003;
constexpr int kFullscreen = 1005;
constexpr int kStencil8Bit = 1008;
constexpr int kStencilOff = 1023;

bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Reads the controls in the order the dialog always has: fullscreen, resolution,
// colour depth, stencil.
DisplayChoice readChoice(HWND dialog) {
    DisplayChoice mode;
    mode.fullscreen = checked(dialog, kFullscreen);

    if (checked(dialog, kRes640x480)) {
        mode.width = 640, mode.height = 480;
    } else if (checked(dialog, kRes800x600)) {
        mode.width = 800, mode.height = 600;
    } else if (checked(dialog, kRes1024x768)) {
        mode.width = 1024, mode.height = 768;
    }

    mode.colorBits = checked(dialog, kColor16Bpp) ? 16 : 32;

    if (checked(dialog, kStencilOff)) {
        mode.stencilBits = 0;
    } else if (checked(dialog, kStencil8Bit)) {
        mode.stencilBits = 8;
    }
    return mode;
}

}  // namespace

OptionsResult showOptionsDialog() {
    OptionsResult showing;
    INT_PTR result = DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCE(kOptionsDialogId),
                                     NULL, optionsDialogProc, reinterpret_cast<LPARAM>(&showing));
    runningShowing = nullptr;
    if (result < 0) {
        DWORD error = GetLastError();
        MessageBoxA(NULL, "Can't show DialogBox", "Warning", MB_ICONWARNING);
        showing.ending = OptionsEnding::NotShown;
        showing.error = error != ERROR_SUCCESS ? int(error) : ERROR_INVALID_PARAMETER;
    }
    return showing;
}

INT_PTR CALLBACK optionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        runningShowing = reinterpret_cast<OptionsResult*>(lParam);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case IDOK:
            QOV_ASSERT(runningShowing);
            runningShowing->mode = readChoice(dialog);
            runningShowing->ending = OptionsEnding::Chosen;
            EndDialog(dialog, 0);
            return TRUE;
        case IDCANCEL:
            QOV_ASSERT(runningShowing);
            EndDialog(dialog, 0);
            runningShowing->ending = OptionsEnding::Cancelled;
            return TRUE;
        default:
            return FALSE;
    }
}
