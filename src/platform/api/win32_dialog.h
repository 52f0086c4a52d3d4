// Win32 stand-in: modal dialogs built from a dialog template.
//
// Calls declared here and what each guarantees:
//   DialogBoxParamA     finds the template (resource type RT_DIALOG, the name a
//                       MAKEINTRESOURCE identifier), shows it as a modal
//                       dialog and runs its own message loop until EndDialog. The
//                       procedure gets WM_INITDIALOG (lParam = the initialisation
//                       parameter) before the dialog is visible, then WM_COMMAND for
//                       each button click (low word of wParam the control's
//                       identifier, high word BN_CLICKED, lParam 0), Enter (the
//                       default button's identifier, or the focused push button's)
//                       and Escape (IDCANCEL). Every radio button and check box starts
//                       cleared. Returns the value given to EndDialog, or -1 when the
//                       dialog cannot be shown (no template, a template this layer
//                       cannot build, no display); GetLastError then says why.
//                       Main thread only; the call blocks until the dialog ends.
//   EndDialog           marks the dialog to end with the given result once its
//                       procedure returns; the dialog stays readable until then.
//                       FALSE (ERROR_INVALID_WINDOW_HANDLE) for a handle that is not
//                       a running dialog.
//   IsDlgButtonChecked  BST_CHECKED or BST_UNCHECKED for a radio button or check box
//                       of a running dialog; BST_UNCHECKED for anything else.
//
// The template is this layer's own record (DialogTemplate below), not the packed
// binary form of Win32: the resource's bytes are one DialogTemplate
// object, recognised by its signature and size. Dialog units follow Win32's
// rule: x units are a quarter of the dialog font's average character width, y units
// an eighth of its height.
#pragma once

#include "win32_base.h"
#include "win32_window.h"

typedef INT_PTR(CALLBACK* DLGPROC)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Messages the dialog procedure receives.
#define WM_INITDIALOG 0x0110u
#define WM_COMMAND 0x0111u

// WM_COMMAND notification code (high word of wParam) of a button click.
#define BN_CLICKED 0

// Results of IsDlgButtonChecked.
#define BST_UNCHECKED 0u
#define BST_CHECKED 1u

// Control style bits of a template (WS_POPUP, WS_CHILD, WS_CAPTION and the other
// window styles come from win32_window.h). On a control these two share their
// values with WS_MINIMIZEBOX and WS_MAXIMIZEBOX, which only top-level windows have.
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u

// Dialog style bits.
#define DS_SETFONT 0x0040u
#define DS_MODALFRAME 0x0080u
#define DS_CENTER 0x0800u

// Button kinds: the low four bits of a "BUTTON" control's style.
#define BS_PUSHBUTTON 0x0000u
#define BS_DEFPUSHBUTTON 0x0001u
#define BS_CHECKBOX 0x0002u
#define BS_AUTOCHECKBOX 0x0003u
#define BS_RADIOBUTTON 0x0004u
#define BS_GROUPBOX 0x0007u
#define BS_AUTORADIOBUTTON 0x0009u
#define BS_TYPEMASK 0x000Fu

// Error codes the dialog calls set, besides ERROR_INVALID_WINDOW_HANDLE,
// ERROR_CANNOT_FIND_WND_CLASS and ERROR_NO_DISPLAY of win32_window.h.
#define ERROR_INVALID_DATA 13
#define ERROR_NOT_SUPPORTED 50

// "DLGT": marks a resource's bytes as a DialogTemplate.
#define DIALOG_TEMPLATE_SIGNATURE 0x54474C44u

// One control. Positions and sizes are dialog units relative to the dialog's
// client area. The only class is "BUTTON" (compared without regard to case); its
// kind is style & BS_TYPEMASK. id is the identifier the procedure sees in
// WM_COMMAND; -1 for controls that have none (group boxes).
struct DialogItem {
    DWORD style;
    short x, y, cx, cy;
    int id;
    LPCSTR windowClass;
    LPCSTR text;
};

// A whole dialog: its style, size in dialog units, caption, font (point size and
// face, used when style has DS_SETFONT) and its controls in template order, which
// is the focus order and defines the radio groups (a group runs from a control
// with WS_GROUP up to the next one).
struct DialogTemplate {
    DWORD signature;  // DIALOG_TEMPLATE_SIGNATURE
    DWORD style;
    short x, y, cx, cy;
    LPCSTR caption;
    WORD pointSize;
    LPCSTR typeface;
    WORD itemCount;
    const DialogItem* items;
};

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner,
                               DLGPROC dialogProc, LPARAM initParam);
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
UINT WINAPI IsDlgButtonChecked(HWND dialog, int buttonId);
