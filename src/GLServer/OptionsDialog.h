// The options dialog (resource 101): the display-mode choice before the window
// opens. Main thread only.
#pragma once

#include "win32.h"

// The mode OK reads from the dialog's controls. With nothing touched: 640 x 480,
// 32 bits of colour, windowed, no stencil.
struct DisplayChoice {
    bool fullscreen = false;
    int width = 640;
    int height = 480;
    int colorBits = 32;
    int stencilBits = 0;
};

// How one showing of the dialog ended.
enum class OptionsEnding {
    Chosen,     // OK: `mode` holds the choice
    Cancelled,  // Cancel or Escape
    NotShown,   // the dialog could not be shown: `error` says why
};

struct OptionsResult {
    OptionsEnding ending = OptionsEnding::NotShown;
    DisplayChoice mode;
    int error = 0;  // NotShown only: the nonzero error code
};

// Shows the dialog modally (no owner) and returns when the user pressed OK or
// Cancel, with what the user chose. When the dialog cannot be shown: the message
// box "Can't show DialogBox" (caption "Warning") and NotShown with the error code.
// The caller applies the mode; the dialog writes nothing else.
OptionsResult showOptionsDialog();

// The dialog procedure. WM_INITDIALOG remembers its lParam (the OptionsResult of
// this showing) and touches no control. WM_COMMAND IDOK reads the choice into that
// result: fullscreen (1005), the resolution (1000 / 1001 / 1002, else 640 x 480),
// 16 or 32 bits of colour (1003), the stencil bits (1023 off wins over 1008's 8),
// then ends the dialog. IDCANCEL ends it and marks the result cancelled. TRUE for
// those three, FALSE for everything else.
INT_PTR CALLBACK optionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
