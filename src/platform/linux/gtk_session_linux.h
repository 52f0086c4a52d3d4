// GTK 3 for the Linux backend's message boxes and dialogs.
#pragma once

// Initialises GTK once per process (on the main thread), leaving the process
// locale as it is, and tells whether it has a display. Later calls only return
// the first answer. Linux backend only.
bool gtkSessionReady();

// Runs GTK's pending events until none is left (so that a closed dialog really
// disappears from the screen before the caller goes on).
void gtkDrainEvents();
