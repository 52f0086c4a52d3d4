// The Linux backend of the process-wide calls: counter, message box (the module
// handle and the counter's frequency are shared/process_calls.cpp).
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "linux/gtk_session_linux.h"
#include "linux/quit_signal_linux.h"
#include "shared/process_calls.h"
#include "win32.h"

// The counter is the monotonic clock in nanoseconds.
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    timespec now;
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return FALSE;
    static_assert(processCalls::kCounterTicksPerSecond == 1000000000, "the counter counts nanoseconds");
    count->QuadPart = static_cast<int64_t>(now.tv_sec) * processCalls::kCounterTicksPerSecond + now.tv_nsec;
    return TRUE;
}

namespace {
GtkMessageType messageTypeOf(UINT type) {
    switch (type & 0xF0u) {
        case 0x10u: return GTK_MESSAGE_ERROR;
        case 0x20u: return GTK_MESSAGE_QUESTION;
        case 0x30u: return GTK_MESSAGE_WARNING;
        case 0x40u: return GTK_MESSAGE_INFO;
        default: return GTK_MESSAGE_OTHER;
    }
}
}  // namespace

// Every box has the one button OK (the only button set the intro asks for); closing
// it any other way also answers IDOK. The owner is ignored: boxes are top-level.
int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    const char* body = text ? text : "";
    const char* title = caption ? caption : "Error";
    if (!gtkSessionReady()) {
        // No display to show a box on: the text still reaches the user.
        std::string line = body;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        std::fprintf(stderr, "%s: %s\n", title, line.c_str());
        std::fflush(stderr);
        return IDOK;
    }
    installQuitSignalHandlers();
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, messageTypeOf(type),
                                            GTK_BUTTONS_OK, "%s", body);
    gtk_window_set_title(GTK_WINDOW(box), title);
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    // A quit signal while the box is up answers it, so that the program can end.
    struct Watch {
        GtkWidget* box;
        int signalsAtStart;
    } watch{box, quitSignalCount()};
    const guint watchSource = g_timeout_add(
        100,
        [](gpointer data) -> gboolean {
            Watch* w = static_cast<Watch*>(data);
            if (quitSignalCount() == w->signalsAtStart) return G_SOURCE_CONTINUE;
            gtk_dialog_response(GTK_DIALOG(w->box), GTK_RESPONSE_CLOSE);
            return G_SOURCE_REMOVE;
        },
        &watch);
    const gint response = gtk_dialog_run(GTK_DIALOG(box));
    if (response != GTK_RESPONSE_CLOSE) g_source_remove(watchSource);
    gtk_widget_destroy(box);
    gtkDrainEvents();
    return IDOK;
}
