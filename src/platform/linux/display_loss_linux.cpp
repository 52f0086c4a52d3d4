#include "linux/display_loss_linux.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Xlib calls this once a connection is unusable; returning would make Xlib end
// the process itself. Nothing that would talk to the dead server may run any
// more (atexit handlers, SDL's and GTK's shut-down), hence _exit.
int onDisplayLost(Display* display) {
    const char* name = display ? DisplayString(display) : nullptr;
    if (!name || !*name) name = std::getenv("DISPLAY");
    std::fprintf(stderr, "intro: lost the display: the connection to the X server %s broke off; ending\n",
                 name && *name ? name : "(unknown)");
    std::fflush(stderr);
    _exit(1);
}

}  // namespace

void watchDisplayConnection() { XSetIOErrorHandler(onDisplayLost); }
