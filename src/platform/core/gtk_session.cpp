#include "core/gtk_session.h"

#include <gtk/gtk.h>

bool gtkSessionReady() {
    // gtk_init_check opens the default display (DISPLAY, or WAYLAND_DISPLAY) and
    // answers false, without aborting, when there is none.
    static const bool ready = gtk_init_check(nullptr, nullptr) != FALSE;
    return ready;
}

void gtkDrainEvents() {
    if (!gtkSessionReady()) return;
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}
