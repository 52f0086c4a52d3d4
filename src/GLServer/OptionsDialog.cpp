/*
 * Runs a modal dialog and copies its button states into the GLWindow and the GLServer it points
 * to, where the later window creation finds them. The window pointer travels as the dialog's
 * creation parameter into optionsWindow, from which the OK and Cancel branches reach both objects.
 * Both buttons end with result 0, so a caller tells them apart by the window's done flag.
 */
#include "OptionsDialog.h"

#include "GLServer.h"
#include "GLWindow.h"
#include "Log.h"

namespace {

// The window the dialog was last shown for; set by WM_INITDIALOG and left
// pointing there afterwards.
GLWindow* optionsWindow = nullptr;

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

void acceptChoice(HWND dialog) {
    GLWindow* window = optionsWindow;
    QOV_ASSERT(window);
    GLServer* server = window->gls;
    QOV_ASSERT(server);

    server->fullscreen = checked(dialog, kFullscreen);

    // No radio button is preselected by WM_INITDIALOG, so pressing OK at once leaves every test
    // below false and keeps 640 x 480.
    int width = 640, height = 480;
    if (checked(dialog, kRes640x480)) {
        width = 640, height = 480;
    } else if (checked(dialog, kRes800x600)) {
        width = 800, height = 600;
    } else if (checked(dialog, kRes1024x768)) {
        width = 1024, height = 768;
    }
    window->width = width;
    window->height = height;
    server->width = width;
    server->height = height;

    // With neither depth button checked this gives 32.
    window->colorBits = checked(dialog, kColor16Bpp) ? 16 : 32;

    if (checked(dialog, kStencilOff)) {
        window->stencilBits = 0;
    } else if (checked(dialog, kStencil8Bit)) {
        window->stencilBits = 8;
    } else {
        window->stencilBits = 0;
    }
}

}  // namespace

int showOptionsDialog(GLWindow* window) {
    INT_PTR result = DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCE(kOptionsDialogId),
                                     NULL, optionsDialogProc, reinterpret_cast<LPARAM>(window));
    if (result < 0) {
        // Read before MessageBoxA, whose own calls may overwrite the thread's last error.
        DWORD error = GetLastError();
        MessageBoxA(NULL, "Can't show DialogBox", "Warning", MB_ICONWARNING);
        // The caller tells a failure by a nonzero result.
        return error != ERROR_SUCCESS ? int(error) : ERROR_INVALID_PARAMETER;
    }
    return int(result);
}

INT_PTR CALLBACK optionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Kept because the lParam of a later WM_COMMAND no longer carries this pointer.
        optionsWindow = reinterpret_cast<GLWindow*>(lParam);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case IDOK:
            acceptChoice(dialog);
            EndDialog(dialog, 0);
            return TRUE;
        case IDCANCEL:
            QOV_ASSERT(optionsWindow);
            EndDialog(dialog, 0);
            // GLWindow::pumpMessages clears done on entry, so the flag has to be read before the
            // first pump.
            optionsWindow->done = true;
            return TRUE;
        default:
            return FALSE;
    }
}
