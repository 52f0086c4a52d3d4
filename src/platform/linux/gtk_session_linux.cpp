#include "linux/gtk_session_linux.h"

#include "linux/display_loss_linux.h"

#include <gtk/gtk.h>

namespace {
bool startGtk() {
    // GTK would otherwise switch the whole process to the user's locale: number
    // formatting in printf and strtod, and the encoding other libraries choose
    // for window titles, would change under the intro's feet.
    gtk_disable_setlocale();
    // Opens the default display (DISPLAY, or WAYLAND_DISPLAY); false, without
    // aborting, when there is none.
    const bool ready = gtk_init_check(nullptr, nullptr) != FALSE;
    // GTK has just put in its own handler for a broken X connection.
    watchDisplayConnection();
    return ready;
}
}  // namespace

bool gtkSessionReady() {
    static const bool ready = startGtk();
    return ready;
}

void gtkDrainEvents() {
    if (!gtkSessionReady()) return;
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}
