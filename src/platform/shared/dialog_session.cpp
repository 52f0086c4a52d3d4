// DialogBoxParamA, EndDialog and IsDlgButtonChecked over a backend (dialog_backend.h).
// Shared by the emulating backends.
//
// Handles: the HWND of a dialog is the address of its Session. Sessions that are
// running sit on a stack (a procedure may show a dialog of its own); a handle is
// looked up there before use, so a stale or foreign handle is refused, never
// followed.
#include <algorithm>
#include <vector>

#include "shared/dialog_backend.h"

namespace dialogBox {
namespace {

std::vector<Session*>& running() {
    static std::vector<Session*> sessions;
    return sessions;
}

Session* sessionOf(HWND dialog) {
    for (Session* session : running()) {
        if (session->handle == dialog) return session;
    }
    return nullptr;
}

}  // namespace

void sendCommand(Session& session, int id) {
    WPARAM wParam = WPARAM(WORD(id)) | (WPARAM(WORD(BN_CLICKED)) << 16);
    session.procedure(session.handle, WM_COMMAND, wParam, 0);
}

}  // namespace dialogBox

using dialogBox::Session;

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND,
                               DLGPROC dialogProc, LPARAM initParam) {
    dialogBox::dialogCalled(templateName, initParam);
    DWORD error = ERROR_SUCCESS;
    if (!dialogProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    const DialogTemplate* dialog = dialogBox::findTemplate(instance, templateName, &error);
    Session session;
    if (!dialog || !dialogBox::buildModel(dialog, &session.model, &error)) {
        SetLastError(error);
        return -1;
    }
    session.procedure = dialogProc;
    session.handle = reinterpret_cast<HWND>(&session);
    if (!dialogBox::openDialog(session, &error)) {
        SetLastError(error);
        return -1;
    }
    dialogBox::running().push_back(&session);
    dialogProc(session.handle, WM_INITDIALOG, 0, initParam);
    if (!session.ended) dialogBox::runDialog(session);
    dialogBox::closeDialog(session);
    std::vector<Session*>& sessions = dialogBox::running();
    sessions.erase(std::remove(sessions.begin(), sessions.end(), &session), sessions.end());
    return session.result;
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    Session* session = dialogBox::sessionOf(dialog);
    if (!session) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!session->ended) {
        session->ended = true;
        session->result = result;
        dialogBox::dialogEnded(*session);
    }
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int buttonId) {
    Session* session = dialogBox::sessionOf(dialog);
    if (!session) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return BST_UNCHECKED;
    }
    int index = dialogBox::findControl(session->model, buttonId);
    if (index < 0) return BST_UNCHECKED;
    return session->model.controls[index].checked ? BST_CHECKED : BST_UNCHECKED;
}
