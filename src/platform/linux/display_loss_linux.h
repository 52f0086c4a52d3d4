// What the process does when its connection to the X server breaks.
#pragma once

// Makes a broken X connection (the server ended, the session closed) end the
// process at once with exit code 1 and one line on standard error saying so.
// Xlib keeps a single handler for the whole process and GTK installs its own,
// which ends the process without a word: call this after anything that may open
// an X display (GTK's start, SDL's video start). Linux backend only.
void watchDisplayConnection();
