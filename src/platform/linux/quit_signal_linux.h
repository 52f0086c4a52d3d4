// SIGINT and SIGTERM in the Linux backend: a polite request to quit, then, when
// repeated, the default action. Installed once the first window or box opens
// (before that nothing needs restoring and the default action is right).
//
// The first signal is only counted; the message pump turns it into WM_CLOSE for
// every window (so the display mode is restored as on any quit), and a GTK box
// that is showing closes itself. A second signal ends the process at once.
#pragma once

// Idempotent; main thread.
void installQuitSignalHandlers();

// Signals received so far (any thread may have received them).
int quitSignalCount();
