/*
 * Checks a compiled-in dialog template, turns it into a Model, and answers what happens to that
 * model on a click, a focus move or Enter. findTemplate supplies the template that buildModel
 * validates; the remaining functions work on the finished Model and name controls by their index
 * in template order. The Model points into the template instead of copying it, so the template
 * must outlive it. After building, only selectRadio and click change anything, and only the
 * checked flags.
 */
#include "shared/dialog_model.h"

#include "win32_resource.h"

namespace dialogBox {
namespace {

bool isButtonClass(const char* name) {
    static const char kButton[] = "BUTTON";
    int i = 0;
    for (; name[i] && kButton[i]; ++i) {
        char c = name[i];
        // Folds ASCII letters by hand, so the comparison does not depend on the locale.
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c != kButton[i]) return false;
    }
    // Both strings must end together: "Button" matches, while "Butt" and "Buttons" do not.
    return name[i] == '\0' && kButton[i] == '\0';
}

// Fills `control` from the item's style; false for a kind this layer cannot build.
// Manual check boxes and radio buttons are refused: without CheckDlgButton here a
// procedure could never change their state.
bool classify(const DialogItem& item, Control* control) {
    control->defaultButton = false;
    // The button type is a number held in the low style bits, not a set of flags, so it is masked
    // out and compared whole.
    switch (item.style & BS_TYPEMASK) {
        case BS_DEFPUSHBUTTON:
            control->defaultButton = true;
            control->kind = ControlKind::PushButton;
            return true;
        case BS_PUSHBUTTON:
            control->kind = ControlKind::PushButton;
            return true;
        case BS_AUTOCHECKBOX:
            control->kind = ControlKind::CheckBox;
            return true;
        case BS_AUTORADIOBUTTON:
            control->kind = ControlKind::RadioButton;
            return true;
        case BS_GROUPBOX:
            control->kind = ControlKind::GroupBox;
            return true;
        default:
            return false;
    }
}

bool isRadio(const Model& model, int index) {
    return index >= 0 && index < int(model.controls.size()) &&
           model.controls[index].kind == ControlKind::RadioButton;
}

bool sameRadioGroup(const Model& model, int a, int b) {
    return isRadio(model, a) && isRadio(model, b) &&
           model.controls[a].group == model.controls[b].group;
}

// The first radio button of index's group (its buttons need not be adjacent): the
// one that stands for the whole group in the list of focus stops.
int groupHead(const Model& model, int index) {
    // Searching upwards from 0 finds the lowest index of the group. An index that is not a radio
    // button matches nothing and comes back unchanged.
    for (int i = 0; i < index; ++i) {
        if (sameRadioGroup(model, i, index)) return i;
    }
    return index;
}

// A group box is only a frame with a caption, so the keyboard skips it.
bool takesFocus(const Control& control) { return control.kind != ControlKind::GroupBox; }

// Whether control `index` is where its focus stop sits in the template's order.
bool isStop(const Model& model, int index) {
    const Control& control = model.controls[index];
    if (!takesFocus(control)) return false;
    return control.kind != ControlKind::RadioButton || groupHead(model, index) == index;
}

}  // namespace

// Writes *out only when the whole template has passed, so on failure the caller's model is
// unchanged and *error holds the reason.
bool buildModel(const DialogTemplate* dialog, Model* out, DWORD* error) {
    // The null test has to come first, since the tests after it read through the pointer. The
    // count is bounded and the item array required before the loop below indexes it.
    if (!dialog || dialog->signature != DIALOG_TEMPLATE_SIGNATURE || !dialog->caption ||
        dialog->cx < 0 || dialog->cy < 0 || dialog->itemCount > kMaxControls ||
        (dialog->itemCount > 0 && !dialog->items) ||
        ((dialog->style & DS_SETFONT) && (!dialog->typeface || dialog->pointSize == 0))) {
        *error = ERROR_INVALID_DATA;
        return false;
    }
    Model model;
    model.dialog = dialog;
    int group = 0;
    for (int i = 0; i < dialog->itemCount; ++i) {
        const DialogItem& item = dialog->items[i];
        if (!item.windowClass || !item.text || item.cx < 0 || item.cy < 0) {
            *error = ERROR_INVALID_DATA;
            return false;
        }
        if (!isButtonClass(item.windowClass)) {
            *error = ERROR_CANNOT_FIND_WND_CLASS;
            return false;
        }
        Control control{};
        // Points at the template's own item; identifiers are later read through this pointer.
        control.item = &item;
        if (!classify(item, &control)) {
            *error = ERROR_NOT_SUPPORTED;
            return false;
        }
        // WS_GROUP opens a new group at its item and the items after it join. The first item is in
        // group 0 with or without the flag: flags on items 0, 2 and 3 of five give groups 0, 0, 1,
        // 2, 2.
        if ((item.style & WS_GROUP) && i > 0) ++group;
        control.group = group;
        control.checked = false;
        model.controls.push_back(control);
    }
    *out = std::move(model);
    return true;
}

const DialogTemplate* findTemplate(HINSTANCE instance, LPCSTR name, DWORD* error) {
    // Each step runs only if the one before it succeeded, so GetLastError below belongs to the
    // first step that failed.
    HRSRC found = FindResourceA(instance, name, RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) {
        *error = GetLastError();
        return nullptr;
    }
    // The bytes are a DialogTemplate object compiled into the program; the size,
    // alignment and signature tell it apart from any other data.
    uintptr_t address = reinterpret_cast<uintptr_t>(bytes);
    // The order matters: size and alignment are checked before the signature is read, so the read
    // stays inside the resource and on a valid address.
    if (SizeofResource(instance, found) != sizeof(DialogTemplate) ||
        address % alignof(DialogTemplate) != 0 ||
        static_cast<const DialogTemplate*>(bytes)->signature != DIALOG_TEMPLATE_SIGNATURE) {
        *error = ERROR_INVALID_DATA;
        return nullptr;
    }
    return static_cast<const DialogTemplate*>(bytes);
}

int findControl(const Model& model, int id) {
    for (size_t i = 0; i < model.controls.size(); ++i) {
        // When identifiers repeat, the first control in template order wins.
        if (model.controls[i].item->id == id) return int(i);
    }
    return -1;
}

void selectRadio(Model& model, int index) {
    // An index out of range or of another kind is ignored. Otherwise the whole group is cleared
    // before one button is set, which leaves exactly one checked.
    if (!isRadio(model, index)) return;
    for (size_t i = 0; i < model.controls.size(); ++i) {
        if (sameRadioGroup(model, int(i), index)) model.controls[i].checked = false;
    }
    model.controls[index].checked = true;
}

void click(Model& model, int index) {
    if (index < 0 || index >= int(model.controls.size())) return;
    Control& control = model.controls[index];
    // Push buttons and group boxes carry no checked state, so a click on them leaves the model as
    // it is.
    if (control.kind == ControlKind::RadioButton) {
        selectRadio(model, index);
    } else if (control.kind == ControlKind::CheckBox) {
        control.checked = !control.checked;
    }
}

// Gives the control that receives the focus when a stop is reached: for a radio group its checked
// button, or its first button if none is checked.
int stopEntry(const Model& model, int index) {
    if (!isRadio(model, index)) return index;
    for (size_t i = 0; i < model.controls.size(); ++i) {
        if (sameRadioGroup(model, int(i), index) && model.controls[i].checked) return int(i);
    }
    return groupHead(model, index);
}

int nextStop(const Model& model, int focused, bool forward) {
    const int count = int(model.controls.size());
    if (focused < 0 || focused >= count) {
        // No focus yet: the first stop going forward, the last going back.
        for (int k = 0; k < count; ++k) {
            int i = forward ? k : count - 1 - k;
            if (isStop(model, i)) return stopEntry(model, i);
        }
        return -1;
    }
    // A radio group's stop sits at its first button, wherever the focus is in it.
    const int from = isRadio(model, focused) ? groupHead(model, focused) : focused;
    // Runs up to count, a full circle, so that a dialog with a single stop returns to that stop
    // instead of -1.
    for (int step = 1; step <= count; ++step) {
        // The second modulo keeps the index from going negative: going back from 0 among 5
        // controls, -1 % 5 is -1, and (-1 + 5) % 5 is 4.
        int i = ((forward ? from + step : from - step) % count + count) % count;
        if (isStop(model, i)) return stopEntry(model, i);
    }
    return -1;
}

int nextInGroup(const Model& model, int focused, bool forward) {
    if (!isRadio(model, focused)) return -1;
    const int count = int(model.controls.size());
    // Stops short of the full circle; a button alone in its group falls through and keeps the
    // focus. Only an index is returned, so checking the new button is up to the caller.
    for (int step = 1; step < count; ++step) {
        int i = ((forward ? focused + step : focused - step) % count + count) % count;
        if (sameRadioGroup(model, i, focused)) return i;
    }
    return focused;
}

int enterCommand(const Model& model, int focused) {
    // A focused push button takes Enter ahead of the default button. Without one, the first
    // default button in template order answers, and IDOK is returned even if no control has that
    // identifier.
    if (focused >= 0 && focused < int(model.controls.size()) &&
        model.controls[focused].kind == ControlKind::PushButton) {
        return model.controls[focused].item->id;
    }
    for (const Control& control : model.controls) {
        if (control.kind == ControlKind::PushButton && control.defaultButton) {
            return control.item->id;
        }
    }
    return IDOK;
}

}  // namespace dialogBox
