// The Linux backend's dialogs on a display (run under Xvfb by
// dialog_linux.sh; skipped without a display): layout, start
// state, keyboard and mouse, shown with the options template.
//
// Keys are GDK key events handed to GTK's event dispatch, so the checks do not
// depend on a window manager giving the dialog the input focus; the end-to-end
// scripts drive the same dialog through the X server with xdotool.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "linux/gtk_session_linux.h"
#include "win32.h"

extern const ResourceBlob optionsDialogTemplate;

namespace {

const DialogTemplate& optionsTemplate() {
    return *static_cast<const DialogTemplate*>(optionsDialogTemplate.data);
}

// Template indices of the options dialog's controls.
enum : int {
    kOk = 0, kRes640 = 1, kRes800 = 2, kRes1024 = 3, kColor16 = 4, kColor32 = 5,
    kFullscreen = 6, kZ8 = 7, kZ32 = 10, kStencil8 = 11, kStencil32 = 14,
    kBoxResolution = 15, kBoxStencil = 18, kCancel = 19, kStencilOff = 20,
};

// One showing of dialog 101 on the display. `whenShown` runs once the dialog is
// mapped and laid out, inside its modal loop; it may send keys and clicks. The
// procedure records every command and, on IDOK / IDCANCEL, the check states of
// all controls, then ends the dialog. A dialog still open 10 s after it was
// shown is ended with -2 so that a fault fails the test instead of hanging it.
struct Showing {
    std::function<void(GtkWindow*)> whenShown;
    std::vector<int> commands;
    std::vector<bool> checkedAtEnd;
    HWND handle = nullptr;
    GtkWindow* window = nullptr;
    guint poller = 0;
    int polls = 0;
    LPARAM initParam = 0;
    INT_PTR result = 0;
};

Showing* current = nullptr;

GtkWindow* findOptionsWindow() {
    GtkWindow* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* it = toplevels; it; it = it->next) {
        GtkWindow* window = GTK_WINDOW(it->data);
        const char* title = gtk_window_get_title(window);
        if (title && std::string(title) == "Options" && gtk_widget_get_mapped(GTK_WIDGET(window))) {
            found = window;
        }
    }
    g_list_free(toplevels);
    return found;
}

// Laid out: GTK allocates a toplevel's contents only once the X server has
// configured the window to their size. Until then the mapped window can hold the
// default size GTK gave it when it was realized (200 x 200), with none of the
// controls allocated yet (1 x 1), and on a loaded machine that lasts for several
// polls. The controls are allocated together with the GtkFixed that holds them.
bool laidOut(GtkWindow* window) {
    GtkWidget* client = gtk_bin_get_child(GTK_BIN(window));
    int width = 0, height = 0;
    gtk_widget_get_size_request(client, &width, &height);
    return gtk_widget_get_mapped(client) && gtk_widget_get_allocated_width(client) >= width &&
           gtk_widget_get_allocated_height(client) >= height;
}

gboolean pollShown(gpointer) {
    Showing& s = *current;
    if (++s.polls > 1000) {
        ADD_FAILURE() << "the dialog was not shown and laid out, or was left open";
        EndDialog(s.handle, -2);
        s.poller = 0;
        return G_SOURCE_REMOVE;
    }
    GtkWindow* window = findOptionsWindow();
    if (!window || !laidOut(window)) return G_SOURCE_CONTINUE;
    if (s.window) return G_SOURCE_CONTINUE;  // already handled; waiting for the end
    s.window = window;
    if (s.whenShown) s.whenShown(window);
    return G_SOURCE_CONTINUE;
}

INT_PTR CALLBACK recordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Showing& s = *current;
    if (message == WM_INITDIALOG) {
        s.handle = dialog;
        s.initParam = lParam;
        s.poller = g_timeout_add(10, pollShown, nullptr);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    s.commands.push_back(id);
    if (id == IDOK || id == IDCANCEL) {
        for (int i = 0; i < optionsTemplate().itemCount; ++i) {
            s.checkedAtEnd.push_back(
                IsDlgButtonChecked(dialog, optionsTemplate().items[i].id) == BST_CHECKED);
        }
        EndDialog(dialog, id == IDOK ? 7 : 8);
        return TRUE;
    }
    return FALSE;
}

void show(Showing& s) {
    current = &s;
    s.result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(101), nullptr,
                               recordingProc, 1234);
    if (s.poller) g_source_remove(s.poller);
    current = nullptr;
}

GtkWidget* control(GtkWindow* window, int index) {
    GtkWidget* fixed = gtk_bin_get_child(GTK_BIN(window));
    std::string name = "dialog-item-" + std::to_string(index);
    GList* children = gtk_container_get_children(GTK_CONTAINER(fixed));
    GtkWidget* found = nullptr;
    for (GList* it = children; it; it = it->next) {
        if (name == gtk_widget_get_name(GTK_WIDGET(it->data))) found = GTK_WIDGET(it->data);
    }
    g_list_free(children);
    return found;
}

int focusedIndex(GtkWindow* window) {
    GtkWidget* focus = gtk_window_get_focus(window);
    if (!focus) return -1;
    const char* name = gtk_widget_get_name(focus);
    const std::string prefix = "dialog-item-";
    if (std::string(name).rfind(prefix, 0) != 0) return -1;
    return std::atoi(name + prefix.size());
}

void sendKey(GtkWindow* window, guint keyval, guint modifiers = 0) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window))));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = keyval;
        event->key.state = modifiers;
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys,
                                              &count) && count > 0) {
            event->key.hardware_keycode = guint16(keys[0].keycode);
            event->key.group = guint8(keys[0].group);
        }
        g_free(keys);
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
}

struct Box {
    int x, y, w, h;
    bool contains(const Box& o) const {
        return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h;
    }
    bool overlaps(const Box& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

Box allocationOf(GtkWidget* widget) {
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    return {a.x, a.y, a.width, a.height};
}

// Without a display the cases skip, unless the runner says it gave them one
// (TEST_DISPLAY_PROVIDED=1, as dialog_linux.sh does): then a display
// GTK cannot open is a broken set-up, and every case fails on it instead of
// passing with nothing run.
class DialogLinux : public ::testing::Test {
protected:
    void SetUp() override {
        if (gtkSessionReady()) return;
        const char* provided = std::getenv("TEST_DISPLAY_PROVIDED");
        if (provided && std::string(provided) == "1") {
            FAIL() << "the runner provided a display, but GTK could not open it";
        }
        GTEST_SKIP() << "no display";
    }
};

TEST_F(DialogLinux, ShowsTheTemplateWholeWithEveryChoiceCleared) {
    Showing s;
    s.whenShown = [&](GtkWindow* window) {
        EXPECT_FALSE(gtk_window_get_resizable(window));
        EXPECT_FALSE(gtk_window_get_deletable(window));
        EXPECT_TRUE(gtk_window_get_modal(window));

        const DialogTemplate& t = optionsTemplate();
        Box client = allocationOf(gtk_bin_get_child(GTK_BIN(window)));
        std::vector<Box> boxes;
        for (int i = 0; i < t.itemCount; ++i) {
            GtkWidget* widget = control(window, i);
            ASSERT_NE(widget, nullptr) << "control " << i;
            EXPECT_TRUE(gtk_widget_get_visible(widget)) << t.items[i].text;
            Box box = allocationOf(widget);
            boxes.push_back(box);
            // Nothing is cut: each control has at least the room it asks for.
            GtkRequisition minimum, natural;
            gtk_widget_get_preferred_size(widget, &minimum, &natural);
            EXPECT_GE(box.w, natural.width) << t.items[i].text;
            EXPECT_GE(box.h, natural.height) << t.items[i].text;
            EXPECT_TRUE(client.contains(box)) << t.items[i].text;
            if (GTK_IS_TOGGLE_BUTTON(widget)) {
                EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget)))
                    << t.items[i].text;
            }
        }
        // Controls that do not overlap in the template do not overlap on screen,
        // and each control lies in the group boxes that hold it in the template.
        for (int i = 0; i < t.itemCount; ++i) {
            for (int j = i + 1; j < t.itemCount; ++j) {
                const DialogItem& a = t.items[i];
                const DialogItem& b = t.items[j];
                Box ua{a.x, a.y, a.cx, a.cy}, ub{b.x, b.y, b.cx, b.cy};
                if (!ua.overlaps(ub)) {
                    EXPECT_FALSE(boxes[i].overlaps(boxes[j])) << a.text << " / " << b.text;
                }
                if (ua.contains(ub)) {
                    EXPECT_TRUE(boxes[i].contains(boxes[j])) << a.text << " / " << b.text;
                }
                if (ub.contains(ua)) {
                    EXPECT_TRUE(boxes[j].contains(boxes[i])) << b.text << " / " << a.text;
                }
            }
        }
        // The layout keeps the template's proportions.
        double xScale = double(boxes[kCancel].x) / t.items[kCancel].x;
        double yScale = double(boxes[kBoxStencil].y) / t.items[kBoxStencil].y;
        EXPECT_NEAR(double(client.w) / t.cx, xScale, 0.05 * xScale);
        EXPECT_NEAR(double(client.h) / t.cy, yScale, 0.05 * yScale);

        // For a look at the dialog: its client area drawn into a PNG file.
        if (const char* path = std::getenv("DIALOG_SCREENSHOT")) {
            GtkWidget* widget = GTK_WIDGET(window);
            cairo_surface_t* surface =
                cairo_image_surface_create(CAIRO_FORMAT_ARGB32, gtk_widget_get_allocated_width(widget),
                                           gtk_widget_get_allocated_height(widget));
            cairo_t* cr = cairo_create(surface);
            gtk_widget_draw(widget, cr);
            cairo_destroy(cr);
            cairo_surface_write_to_png(surface, path);
            cairo_surface_destroy(surface);
        }
        sendKey(window, GDK_KEY_Return);
    };
    show(s);
    EXPECT_EQ(s.initParam, 1234);
    EXPECT_EQ(s.result, 7);
    EXPECT_EQ(s.commands, std::vector<int>{IDOK});
    EXPECT_EQ(s.checkedAtEnd, std::vector<bool>(optionsTemplate().itemCount, false));
}

TEST_F(DialogLinux, TabGoesFromGroupToGroupInTemplateOrder) {
    Showing s;
    std::vector<int> forward, backward;
    s.whenShown = [&](GtkWindow* window) {
        forward.push_back(focusedIndex(window));
        for (int i = 0; i < 8; ++i) {
            sendKey(window, GDK_KEY_Tab);
            forward.push_back(focusedIndex(window));
        }
        for (int i = 0; i < 8; ++i) {
            sendKey(window, GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
            backward.push_back(focusedIndex(window));
        }
        sendKey(window, GDK_KEY_Escape);
    };
    show(s);
    EXPECT_EQ(forward, (std::vector<int>{kOk, kRes640, kColor16, kFullscreen, kZ8, kStencil8,
                                         kCancel, kStencilOff, kOk}));
    EXPECT_EQ(backward, (std::vector<int>{kStencilOff, kCancel, kStencil8, kZ8, kFullscreen,
                                          kColor16, kRes640, kOk}));
    EXPECT_EQ(s.commands, std::vector<int>{IDCANCEL});
    EXPECT_EQ(s.result, 8);
}

TEST_F(DialogLinux, ArrowsChooseWithinAGroupAndSpaceTicks) {
    Showing s;
    std::vector<int> focus;
    s.whenShown = [&](GtkWindow* window) {
        sendKey(window, GDK_KEY_Tab);     // the resolutions, none chosen: 640x480
        sendKey(window, GDK_KEY_Right);   // 800x600
        sendKey(window, GDK_KEY_Down);    // 1024x768
        sendKey(window, GDK_KEY_Right);   // wraps to 640x480
        sendKey(window, GDK_KEY_Left);    // back to 1024x768
        focus.push_back(focusedIndex(window));
        sendKey(window, GDK_KEY_Tab);     // colour depth
        sendKey(window, GDK_KEY_space);   // 16 Bpp
        sendKey(window, GDK_KEY_Tab);     // Fullscreen
        sendKey(window, GDK_KEY_space);
        sendKey(window, GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
        focus.push_back(focusedIndex(window));  // back at the chosen 16 Bpp
        sendKey(window, GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
        focus.push_back(focusedIndex(window));  // and at the chosen 1024x768
        sendKey(window, GDK_KEY_KP_Enter);
    };
    show(s);
    EXPECT_EQ(focus, (std::vector<int>{kRes1024, kColor16, kRes1024}));
    EXPECT_EQ(s.commands, (std::vector<int>{1001, 1002, 1000, 1002, 1003, 1005, IDOK}));
    std::vector<bool> expected(optionsTemplate().itemCount, false);
    expected[kRes1024] = expected[kColor16] = expected[kFullscreen] = true;
    EXPECT_EQ(s.checkedAtEnd, expected);
}

TEST_F(DialogLinux, EnterOnCancelCancelsAndTheWindowManagersCloseIsIgnored) {
    Showing s;
    bool stillThere = false;
    s.whenShown = [&](GtkWindow* window) {
        GdkEvent* close = gdk_event_new(GDK_DELETE);
        close->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window))));
        close->any.send_event = TRUE;
        gtk_main_do_event(close);
        gdk_event_free(close);
        stillThere = findOptionsWindow() == window;
        gtk_widget_grab_focus(control(window, kCancel));
        sendKey(window, GDK_KEY_Return);
    };
    show(s);
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(s.commands, std::vector<int>{IDCANCEL});
    EXPECT_EQ(s.result, 8);
}

TEST_F(DialogLinux, ClicksSelectOneRadioButtonPerGroup) {
    Showing s;
    s.whenShown = [&](GtkWindow* window) {
        gtk_button_clicked(GTK_BUTTON(control(window, kStencil8)));
        gtk_button_clicked(GTK_BUTTON(control(window, kStencil32)));
        gtk_button_clicked(GTK_BUTTON(control(window, kZ32)));
        gtk_button_clicked(GTK_BUTTON(control(window, kStencilOff)));
        gtk_button_clicked(GTK_BUTTON(control(window, kStencilOff)));
        gtk_button_clicked(GTK_BUTTON(control(window, kOk)));
    };
    show(s);
    EXPECT_EQ(s.commands, (std::vector<int>{1008, 1016, 1015, 1023, 1023, IDOK}));
    std::vector<bool> expected(optionsTemplate().itemCount, false);
    expected[kStencil32] = expected[kZ32] = true;
    EXPECT_EQ(s.checkedAtEnd, expected);
}

TEST_F(DialogLinux, ShownAgainEverythingStartsCleared) {
    Showing first;
    first.whenShown = [&](GtkWindow* window) {
        gtk_button_clicked(GTK_BUTTON(control(window, kRes800)));
        gtk_button_clicked(GTK_BUTTON(control(window, kFullscreen)));
        sendKey(window, GDK_KEY_Return);
    };
    show(first);
    ASSERT_TRUE(first.checkedAtEnd[kRes800]);
    Showing second;
    second.whenShown = [&](GtkWindow* window) { sendKey(window, GDK_KEY_Return); };
    show(second);
    EXPECT_EQ(second.checkedAtEnd, std::vector<bool>(optionsTemplate().itemCount, false));
    EXPECT_EQ(findOptionsWindow(), nullptr);  // both dialogs have left the screen
}

}  // namespace
