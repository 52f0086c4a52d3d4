// Dialog resource 101, "Options": the display-mode choice shown before the window
// opens. The resource script names it as `101 DIALOG @optionsDialogTemplate`.
//
// The control order is the focus order and defines the radio groups (WS_GROUP
// starts one). Positions and sizes are dialog units. Identifiers are the ones
// optionsDialogProc reads (OptionsDialog.cpp); -1 marks a control without one.
#include "win32.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kDefPush = kChild | BS_DEFPUSHBUTTON;
constexpr DWORD kPush = kChild | BS_PUSHBUTTON;
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON;
constexpr DWORD kCheck = kChild | BS_AUTOCHECKBOX;
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;

const DialogItem kControls[] = {
    // style                              x    y   cx  cy    id     class     caption
    {kDefPush | WS_TABSTOP,              77, 155,  50, 14, IDOK,     "BUTTON", "OK"},
    {kRadio | WS_GROUP,                   7,  20,  43, 10, 1000,     "BUTTON", "640x480"},
    {kRadio,                             54,  20,  43, 10, 1001,     "BUTTON", "800x600"},
    {kRadio,                            103,  20,  47, 10, 1002,     "BUTTON", "1024x768"},
    {kRadio | WS_GROUP,                   7,  50,  39, 10, 1003,     "BUTTON", "16 Bpp"},
    {kRadio,                             53,  49,  39, 10, 1004,     "BUTTON", "32 Bpp"},
    {kCheck | WS_TABSTOP,                 5, 157,  50, 11, 1005,     "BUTTON", "Fullscreen"},
    {kRadio | WS_GROUP,                   7,  78,  30, 10, 1006,     "BUTTON", "8 Bit"},
    {kRadio,                             53,  78,  33, 10, 1007,     "BUTTON", "16 bit"},
    {kRadio,                            102,  78,  33, 10, 1010,     "BUTTON", "24 bit"},
    {kRadio | WS_TABSTOP,               146,  78,  33, 10, 1015,     "BUTTON", "32 bit"},
    {kRadio | WS_GROUP,                   7, 130,  30, 10, 1008,     "BUTTON", "8 Bit"},
    {kRadio,                             53, 130,  34, 10, 1009,     "BUTTON", "16 Bit"},
    {kRadio,                            101, 130,  33, 10, 1014,     "BUTTON", "24 bit"},
    {kRadio,                            145, 130,  33, 10, 1016,     "BUTTON", "32 bit"},
    {kGroupBox,                           0,  10, 190, 25,   -1,     "BUTTON", "Resolution"},
    {kGroupBox,                           0,  40, 190, 25,   -1,     "BUTTON", "Color Depth"},
    {kGroupBox,                           0,  69, 190, 25,   -1,     "BUTTON", "Z-Buffer (16-bit recommended)"},
    {kGroupBox,                           0, 120, 190, 25,   -1,     "BUTTON", "Stencil Buffer"},
    {kPush | WS_TABSTOP,                135, 155,  50, 14, IDCANCEL, "BUTTON", "Cancel"},
    {kCheck | WS_TABSTOP,                 7, 100, 142, 13, 1023,     "BUTTON", "Turn off Stencil buffer (recommended)"},
};

// No WS_SYSMENU: the caption has no close box.
const DialogTemplate kOptionsDialog = {
    DIALOG_TEMPLATE_SIGNATURE,
    WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER | DS_SETFONT,
    0, 0, 192, 175,
    "Options",
    8, "MS Sans Serif",
    sizeof kControls / sizeof kControls[0],
    kControls,
};

}  // namespace

extern const ResourceBlob optionsDialogTemplate;
const ResourceBlob optionsDialogTemplate = {&kOptionsDialog, sizeof kOptionsDialog};
