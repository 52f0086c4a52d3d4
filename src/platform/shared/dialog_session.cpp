// DialogBoxParamA, EndDialog and IsDlgButtonChecked over a backend (dialog_backend.h).
// Shared by both backends.
//
// Handles: the HWND of a dialog is the address of its Session. Sessions that are
// running sit on a stack (a procedure may show a dialog of its own); a handle is
// looked up there before use, so a stale or foreign handle is refused, never
// followed.
#include <algorithm>
#include <vector>

#include "shared/dialog_backend.h"

namespace dialogbox {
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

}  // namespace dialogbox

using dialogbox::Session;

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND,
                               DLGPROC dialogProc, LPARAM initParam) {
    dialogbox::dialogCalled(templateName, initParam);
    DWORD error = ERROR_SUCCESS;
    if (!dialogProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    const DialogTemplate* dialog = dialogbox::findTemplate(instance, templateName, &error);
    Session session;
    if (!dialog || !dialogbox::buildModel(dialog, &session.model, &error)) {
        SetLastError(error);
        return -1;
    }
    session.procedure = dialogProc;
    session.handle = reinterpret_cast<HWND>(&session);
    if (!dialogbox::openDialog(session, &error)) {
        SetLastError(error);
        return -1;
    }
    dialogbox::running().push_back(&session);
    dialogProc(session.handle, WM_INITDIALOG, 0, initParam);
    if (!session.ended) dialogbox::runDialog(session);
    dialogbox::closeDialog(session);
    std::vector<Session*>& sessions = dialogbox::running();
    sessions.erase(std::remove(sessions.begin(), sessions.end(), &session), sessions.end());
    return session.result;
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    Session* session = dialogbox::sessionOf(dialog);
    if (!session) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!session->ended) {
        session->ended = true;
        session->result = result;
        dialogbox::dialogEnded(*session);
    }
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int buttonId) {
    Session* session = dialogbox::sessionOf(dialog);
    if (!session) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return BST_UNCHECKED;
    }
    int index = dialogbox::findControl(session->model, buttonId);
    if (index < 0) return BST_UNCHECKED;
    return session->model.controls[index].checked ? BST_CHECKED : BST_UNCHECKED;
}
