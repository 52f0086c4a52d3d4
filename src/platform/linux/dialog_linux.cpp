// The Linux backend's dialogs over GTK 3 (see dialog_backend.h for the sequence).
//
// One GtkWindow per dialog: modal, not resizable, without a close box, centred
// when the template asks (DS_CENTER), titled with the caption. The controls sit on
// a GtkFixed at their template rectangles converted with the dialog font's base
// units (dialog_layout.h). Radio buttons of a group share a hidden extra button
// that is active while none of the visible ones is, so that all start cleared.
//
// The keyboard follows dialog_model.h: Tab and Shift+Tab go from stop to stop,
// the arrow keys move within a radio group and select, space presses or ticks the
// focused control, Enter sends the default (or focused) button's command, Escape
// sends IDCANCEL. The window manager's close is ignored: the dialog has no close
// box, and only its procedure ends it. A quit signal (SIGINT, SIGTERM) received
// once the program's handlers are in place, also before the dialog came up (at a
// warning box of a failed window, say), cancels it the same way.
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "linux/gtk_session_linux.h"
#include "linux/quit_signal_linux.h"
#include "shared/dialog_backend.h"
#include "shared/dialog_layout.h"

namespace dialogBox {
namespace {

// Compact controls, closer to Win32's than the theme's defaults;
// scoped to our dialogs by their style class.
const char kDialogCss[] =
    ".intro-dialog button { padding: 2px 8px; min-height: 0; min-width: 0; }\n"
    ".intro-dialog checkbutton, .intro-dialog radiobutton { padding: 0; min-height: 0; }\n"
    ".intro-dialog check, .intro-dialog radio { margin: 0 4px 0 0; }\n"
    ".intro-dialog frame > label { padding: 0 2px; }\n";

const char kStyleClass[] = "intro-dialog";

struct GtkDialog {
    Session* session = nullptr;
    GtkWidget* window = nullptr;
    std::vector<GtkWidget*> widgets;  // one per control, in template order
    std::vector<GtkWidget*> holders;  // the hidden button of each radio group (owned)
    GMainLoop* loop = nullptr;
    bool building = true;  // no commands while the initial state is being set up
};

GtkDialog& stateOf(Session& session) { return *static_cast<GtkDialog*>(session.backend); }

void installSharedCss() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, kDialogCss, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

// The template's font for the whole dialog. The face name is reduced to letters,
// digits, spaces and dashes so that it cannot change the meaning of the CSS; a
// face the system lacks falls back to the desktop's sans-serif face.
void applyTemplateFont(GtkWidget* window, const DialogTemplate& dialog) {
    std::string face = "MS Shell Dlg";
    int points = 8;
    if (dialog.style & DS_SETFONT) {
        face.clear();
        for (const char* c = dialog.typeface; *c; ++c) {
            if (g_ascii_isalnum(*c) || *c == ' ' || *c == '-') face += *c;
        }
        points = dialog.pointSize;
    }
    std::string css = "* { font-family: \"" + face + "\", sans-serif; font-size: " +
                      std::to_string(points) + "pt; }";
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window),
                                   GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

BaseUnits measureBaseUnits(GtkWidget* window) {
    PangoLayout* layout =
        gtk_widget_create_pango_layout(window, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    return {averageCharWidth(width), height};
}

// The caption as a GTK mnemonic label: "&x" marks the mnemonic as "_x" does in
// GTK, "&&" is a plain "&", and a plain "_" must not become a mnemonic.
std::string mnemonicLabel(const char* text) {
    std::string label;
    for (const char* c = text; *c; ++c) {
        if (*c == '_') {
            label += "__";
        } else if (*c == '&' && c[1] == '&') {
            label += '&';
            ++c;
        } else if (*c == '&' && c[1] != '\0') {
            label += '_';
        } else {
            label += *c;
        }
    }
    return label;
}

int indexOf(const GtkDialog& state, GtkWidget* widget) {
    for (size_t i = 0; i < state.widgets.size(); ++i) {
        if (state.widgets[i] == widget) return int(i);
    }
    return -1;
}

void onToggled(GtkToggleButton* button, gpointer data) {
    GtkDialog& state = *static_cast<GtkDialog*>(data);
    int index = indexOf(state, GTK_WIDGET(button));
    if (index >= 0) state.session->model.controls[index].checked = gtk_toggle_button_get_active(button);
}

void onClicked(GtkButton* button, gpointer data) {
    GtkDialog& state = *static_cast<GtkDialog*>(data);
    int index = indexOf(state, GTK_WIDGET(button));
    if (state.building || index < 0 || state.session->ended) return;
    const Control& control = state.session->model.controls[index];
    // A click on one radio button also "clicks" the one it clears; only the
    // button that becomes selected reports a click, as on Win32.
    if (control.kind == ControlKind::RadioButton && !control.checked) return;
    sendCommand(*state.session, control.item->id);
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

gboolean onKeyPress(GtkWidget* window, GdkEventKey* event, gpointer data) {
    GtkDialog& state = *static_cast<GtkDialog*>(data);
    Session& session = *state.session;
    if (session.ended) return TRUE;
    const int focused = indexOf(state, gtk_window_get_focus(GTK_WINDOW(window)));
    const bool shift = (event->state & GDK_SHIFT_MASK) != 0;
    const guint modifiers = event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK);
    switch (event->keyval) {
        case GDK_KEY_Escape:
            sendCommand(session, IDCANCEL);
            return TRUE;
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter:
            sendCommand(session, enterCommand(session.model, focused));
            return TRUE;
        case GDK_KEY_Tab:
        case GDK_KEY_ISO_Left_Tab:
        case GDK_KEY_KP_Tab: {
            if (modifiers) return FALSE;
            bool forward = event->keyval != GDK_KEY_ISO_Left_Tab && !shift;
            int next = nextStop(session.model, focused, forward);
            if (next >= 0) gtk_widget_grab_focus(state.widgets[next]);
            return TRUE;
        }
        case GDK_KEY_Left:
        case GDK_KEY_Up:
        case GDK_KEY_KP_Left:
        case GDK_KEY_KP_Up:
        case GDK_KEY_Right:
        case GDK_KEY_Down:
        case GDK_KEY_KP_Right:
        case GDK_KEY_KP_Down: {
            if (modifiers || focused < 0 ||
                session.model.controls[focused].kind != ControlKind::RadioButton) {
                return FALSE;  // GTK's own arrow navigation elsewhere
            }
            bool forward = event->keyval == GDK_KEY_Right || event->keyval == GDK_KEY_Down ||
                           event->keyval == GDK_KEY_KP_Right || event->keyval == GDK_KEY_KP_Down;
            int next = nextInGroup(session.model, focused, forward);
            gtk_widget_grab_focus(state.widgets[next]);
            // Selecting reports the click (onClicked) like a mouse click would.
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(state.widgets[next]), TRUE);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

GtkWidget* createControl(GtkDialog& state, const Control& control, GtkWidget*& groupHolder) {
    const std::string label = mnemonicLabel(control.item->text);
    switch (control.kind) {
        case ControlKind::PushButton:
            return gtk_button_new_with_mnemonic(label.c_str());
        case ControlKind::CheckBox:
            return gtk_check_button_new_with_mnemonic(label.c_str());
        case ControlKind::RadioButton:
            if (!groupHolder) {
                groupHolder = gtk_radio_button_new(nullptr);
                g_object_ref_sink(groupHolder);
                state.holders.push_back(groupHolder);
            }
            return gtk_radio_button_new_with_mnemonic_from_widget(GTK_RADIO_BUTTON(groupHolder),
                                                                  label.c_str());
        case ControlKind::GroupBox:
        default: {
            GtkWidget* frame = gtk_frame_new(control.item->text[0] ? control.item->text : nullptr);
            gtk_widget_set_can_focus(frame, FALSE);
            return frame;
        }
    }
}

// GTK's initialisation would switch the whole process to the user's locale
// (setlocale(LC_ALL, "")): number formatting in every printf and strtod, and the
// encoding other libraries pick for window titles, would change under the
// intro's feet. The dialog is the first to start GTK, so it asks GTK to leave the
// locale alone; once GTK is up the request would come too late and is skipped.
void keepProcessLocale() {
    static bool asked = false;
    if (asked) return;
    asked = true;
    if (gdk_display_get_default() == nullptr) gtk_disable_setlocale();
}

}  // namespace

void dialogCalled(LPCSTR, LPARAM) {}

bool openDialog(Session& session, DWORD* error) {
    keepProcessLocale();
    if (!gtkSessionReady()) {
        *error = ERROR_NO_DISPLAY;
        return false;
    }
    installSharedCss();
    GtkDialog* state = new GtkDialog();
    state->session = &session;
    session.backend = state;
    const DialogTemplate& dialog = *session.model.dialog;

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    state->window = window;
    gtk_window_set_title(GTK_WINDOW(window), dialog.caption);
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_deletable(GTK_WINDOW(window), FALSE);
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_position(GTK_WINDOW(window),
                            (dialog.style & DS_CENTER) ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
    gtk_style_context_add_class(gtk_widget_get_style_context(window), kStyleClass);
    applyTemplateFont(window, dialog);

    GtkWidget* fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(window), fixed);
    // A thin margin: controls at x = 0 (the group boxes) would touch the frame.
    gtk_container_set_border_width(GTK_CONTAINER(window), 4);

    // Widgets in template order; one hidden holder per radio group.
    std::vector<GtkWidget*> holderOfGroup;
    for (const Control& control : session.model.controls) {
        if (control.group >= int(holderOfGroup.size())) holderOfGroup.resize(control.group + 1);
        GtkWidget* widget = createControl(*state, control, holderOfGroup[control.group]);
        // The template position names the widget, for tests and accessibility tools.
        std::string name = "dialog-item-" + std::to_string(state->widgets.size());
        gtk_widget_set_name(widget, name.c_str());
        state->widgets.push_back(widget);
    }

    // Sizes: the natural size of each control, under the dialog's font.
    std::vector<UnitRect> units;
    std::vector<PixelSize> natural;
    for (size_t i = 0; i < state->widgets.size(); ++i) {
        const DialogItem& item = *session.model.controls[i].item;
        units.push_back({item.x, item.y, item.cx, item.cy});
        GtkRequisition minimum, preferred;
        // Measured inside the window, so that the dialog's font and style apply.
        gtk_fixed_put(GTK_FIXED(fixed), state->widgets[i], 0, 0);
        gtk_widget_get_preferred_size(state->widgets[i], &minimum, &preferred);
        natural.push_back({preferred.width, preferred.height});
    }
    DialogLayout layout =
        layoutDialog({0, 0, dialog.cx, dialog.cy}, units, natural, measureBaseUnits(window));
    gtk_widget_set_size_request(fixed, layout.client.width, layout.client.height);

    // Group boxes go to the bottom of the stacking order so that their frames
    // never paint over the buttons inside them.
    for (size_t i = 0; i < state->widgets.size(); ++i) {
        GtkWidget* widget = state->widgets[i];
        g_object_ref(widget);
        gtk_container_remove(GTK_CONTAINER(fixed), widget);
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < state->widgets.size(); ++i) {
            bool groupBox = session.model.controls[i].kind == ControlKind::GroupBox;
            if (groupBox != (pass == 0)) continue;
            GtkWidget* widget = state->widgets[i];
            const PixelRect& r = layout.controls[i];
            gtk_widget_set_size_request(widget, r.width, r.height);
            gtk_fixed_put(GTK_FIXED(fixed), widget, r.x, r.y);
            g_object_unref(widget);
            if (!(session.model.controls[i].item->style & WS_VISIBLE)) {
                gtk_widget_set_no_show_all(widget, TRUE);
            }
        }
    }

    for (GtkWidget* widget : state->widgets) {
        if (GTK_IS_TOGGLE_BUTTON(widget)) {
            g_signal_connect(widget, "toggled", G_CALLBACK(onToggled), state);
        }
        if (GTK_IS_BUTTON(widget)) {
            g_signal_connect(widget, "clicked", G_CALLBACK(onClicked), state);
        }
    }
    g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), state);
    g_signal_connect(window, "key-press-event", G_CALLBACK(onKeyPress), state);
    state->building = false;
    return true;
}

void runDialog(Session& session) {
    GtkDialog& state = stateOf(session);
    // A title and a border, no buttons in the frame: the window manager is asked
    // to offer only moving (no close box, no minimising or maximising).
    gtk_widget_realize(state.window);
    GdkWindow* frame = gtk_widget_get_window(state.window);
    gdk_window_set_decorations(frame, GdkWMDecoration(GDK_DECOR_BORDER | GDK_DECOR_TITLE));
    gdk_window_set_functions(frame, GDK_FUNC_MOVE);
    gtk_widget_show_all(state.window);
    int first = nextStop(session.model, -1, true);
    if (first >= 0) gtk_widget_grab_focus(state.widgets[first]);
    gtk_window_present(GTK_WINDOW(state.window));
    state.loop = g_main_loop_new(nullptr, FALSE);
    // Until the first window or box installs the handlers a signal ends the
    // process; after that it is counted, and a pending quit must not be answered
    // by asking for a mode again.
    const guint quitWatch = g_timeout_add(
        50,
        [](gpointer data) -> gboolean {
            Session& s = *static_cast<Session*>(data);
            if (quitSignalCount() == 0 || s.ended) return G_SOURCE_CONTINUE;
            sendCommand(s, IDCANCEL);
            return G_SOURCE_CONTINUE;
        },
        &session);
    if (!session.ended) g_main_loop_run(state.loop);
    g_source_remove(quitWatch);
    g_main_loop_unref(state.loop);
    state.loop = nullptr;
}

void dialogEnded(Session& session) {
    GtkDialog& state = stateOf(session);
    if (state.loop) g_main_loop_quit(state.loop);
}

void closeDialog(Session& session) {
    GtkDialog* state = &stateOf(session);
    gtk_widget_destroy(state->window);
    for (GtkWidget* holder : state->holders) g_object_unref(holder);
    // Let the window really leave the screen before the caller goes on.
    gdk_display_flush(gdk_display_get_default());
    gtkDrainEvents();
    delete state;
    session.backend = nullptr;
}

}  // namespace dialogBox
