// The options dialog (resource 101): the display-mode choice before the window
// opens. Main thread only.
#pragma once

#include "win32.h"

class GLWindow;

// Shows the dialog modally for `window` (no owner; `window` is the initialisation
// parameter) and returns when the user pressed OK or Cancel, with the dialog's
// result, 0. When the dialog cannot be shown: the message box "Can't show
// DialogBox" (caption "Warning"), nothing is written, and the result is the
// nonzero error code.
int showOptionsDialog(GLWindow* window);

// The dialog procedure. WM_INITDIALOG remembers its lParam (the GLWindow) and
// touches no control. WM_COMMAND IDOK writes the choice into the window and its
// server: fullscreen (1005), the resolution (1000 / 1001 / 1002, else 640 x 480),
// 16 or 32 bits of colour (1003), the stencil bits (1023 off wins over 1008's 8),
// then ends the dialog. IDCANCEL ends it and sets the window's done, writing
// nothing else. TRUE for those three, FALSE for everything else.
INT_PTR CALLBACK optionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
