// The toolkit-free part of a modal dialog, shared by the emulating backends: reading and
// checking a DialogTemplate, the controls' kinds, radio groups and check states,
// and the keyboard rules (focus stops, arrows within a radio group, Enter).
//
// Radio groups: a group runs from a control with WS_GROUP up to the next one (the
// controls before the first WS_GROUP form a group too); the radio buttons of one
// such run exclude each other. Every radio button and check box starts cleared.
//
// Focus: every push button and check box is a stop of its own; the radio buttons
// of a group are one stop, entered at the selected button or, with none selected,
// at the first. Group boxes never take the focus. The stops follow the template's
// order, whatever WS_TABSTOP says (Win32 leaves unmarked radio
// groups to the mouse; here the keyboard reaches every group).
#pragma once

#include <vector>

#include "win32_dialog.h"

namespace dialogBox {

enum class ControlKind { PushButton, CheckBox, RadioButton, GroupBox };

struct Control {
    const DialogItem* item;  // points into the template, which outlives the model
    ControlKind kind;
    bool defaultButton; // BS_DEFPUSHBUTTON
    int group;          // index of its WS_GROUP run, counted from 0
    bool checked;
};

struct Model {
    const DialogTemplate* dialog = nullptr;
    std::vector<Control> controls;  // in template order
};

// Upper bound on a template's controls: far above any real dialog, small enough
// that a corrupt count cannot make the backends build thousands of widgets.
constexpr int kMaxControls = 256;

// Checks the template and builds the model with every control cleared. On failure
// returns false, leaves `out` alone and sets *error to ERROR_INVALID_DATA (bad
// record, count, size or text), ERROR_CANNOT_FIND_WND_CLASS (a class other than
// "BUTTON") or ERROR_NOT_SUPPORTED (a button kind this layer does not build).
bool buildModel(const DialogTemplate* dialog, Model* out, DWORD* error);

// The template named by `name` among the executable's RT_DIALOG resources, checked
// to be one whole DialogTemplate record. NULL with *error set (the resource
// lookup's code, or ERROR_INVALID_DATA for bytes that are not a template).
const DialogTemplate* findTemplate(HINSTANCE instance, LPCSTR name, DWORD* error);

// Index of the first control with this identifier, or -1.
int findControl(const Model& model, int id);

// A click on control `index`: a radio button becomes the selected one of its group
// (the others are cleared), a check box toggles; anything else keeps its state.
// (Check boxes and radio buttons are the automatic kinds; see buildModel.)
void click(Model& model, int index);

// Selects radio button `index` and clears the rest of its group.
void selectRadio(Model& model, int index);

// The control that receives the focus when the focus enters the stop of control
// `index` (for a radio button: its group's selected button, or its first).
int stopEntry(const Model& model, int index);

// The next focus stop after the stop holding `focused` (forward) or before it,
// wrapping around; the result is the control to focus (see stopEntry). With no
// focus (-1), the first or the last stop. -1 when no control can take the focus.
int nextStop(const Model& model, int focused, bool forward);

// For a focused radio button: the next (forward) or previous radio button of its
// group in template order, wrapping around; `focused` itself when it is alone.
// -1 when `focused` is not a radio button.
int nextInGroup(const Model& model, int focused, bool forward);

// The identifier that Enter sends: the focused control's when it is a push
// button, else the default push button's, else IDOK.
int enterCommand(const Model& model, int focused);

}  // namespace dialogBox
