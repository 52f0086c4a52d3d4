// Ctrl+C and SIGTERM as a request to stop: the handler only records the signal;
// the frame loop asks after each frame and then ends cleanly (temporary files
// removed, targets left as they were).
#pragma once

// Installs the handler for SIGINT and SIGTERM, and ignores SIGPIPE (a write to a
// FIFO nobody reads any more then fails with a message).
void installStopHandler();
// The signal that asked to stop (SIGINT or SIGTERM), or 0 while none has.
int stopRequested();
// The exit status for a stop by `signal`: 128 + its number, as a shell reports it.
inline int stopExitStatus(int signal) { return 128 + signal; }
// Says on standard error that the export to `path` was stopped by `signal` and
// nothing was written; returns stopExitStatus(signal).
int reportStop(const char* path, int signal);
