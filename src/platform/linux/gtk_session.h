// GTK 3 for the real backend's message boxes and dialogs.
#pragma once

// Initialises GTK once per process (on the main thread), leaving the process
// locale as it is, and tells whether it has a display. Later calls only return
// the first answer. Real backend only.
bool gtkSessionReady();

// Runs GTK's pending events until none is left (so that a closed dialog really
// disappears from the screen before the caller goes on).
void gtkDrainEvents();
