// What a dialog backend provides to the shared DialogBoxParamA (dialog_session.cpp).
//
// DialogBoxParamA calls, on the main thread and in this order:
//   dialogCalled     first of all, with the call's template name and parameter;
//   [the template is found and checked, and a Session built]
//   openDialog       build the (hidden) dialog; false with *error set when it
//                    cannot be shown, and nothing else is called.
//   [WM_INITDIALOG is sent to the procedure]
//   runDialog        show the dialog and run its modal loop until session.ended;
//                    not called when the procedure ended the dialog already.
//   closeDialog      release everything openDialog made.
// dialogEnded is called by EndDialog, possibly from inside runDialog's loop (from
// the procedure), to make the loop return.
//
// Each backend keeps its own per-dialog state behind Session::backend.
#pragma once

#include "shared/dialog_model.h"

namespace dialogBox {

struct Session {
    Model model;
    DLGPROC procedure = nullptr;
    HWND handle = nullptr;  // what the procedure sees; identifies the session
    bool ended = false;
    INT_PTR result = 0;
    void* backend = nullptr;
};

// Calls the procedure with WM_COMMAND for control identifier `id` (BN_CLICKED,
// lParam 0).
void sendCommand(Session& session, int id);

void dialogCalled(LPCSTR templateName, LPARAM initParam);
bool openDialog(Session& session, DWORD* error);
void runDialog(Session& session);
void dialogEnded(Session& session);
void closeDialog(Session& session);

}  // namespace dialogBox
