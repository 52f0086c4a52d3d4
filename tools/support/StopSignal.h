// Ctrl+C and SIGTERM as a request to stop. The handler only records the signal;
// the tool asks at its own steps (capture after each frame), and every
// OutputFile refuses to open, write or commit once a stop was asked for, so the
// file being written is removed and the target left as it was. A write blocked
// on a FIFO or device whose reader is slow or gone is ended by the signal too.
#pragma once

#include <atomic>
#include <string>

namespace tools {

// Installs the handler for SIGINT and SIGTERM (without SA_RESTART, so a blocked
// read or write returns), and ignores SIGPIPE: a write to a pipe or FIFO that
// nobody reads any more then fails with EPIPE ("Broken pipe") and the tool says
// so, instead of ending silently with status 141.
void installStopHandler();
// The signal that asked to stop (SIGINT or SIGTERM), or 0 while none has.
int stopRequested();
// The flag itself (the signal, or 0), for code outside the tools that takes a
// cancellation check without depending on this file (the encoder library).
const std::atomic<int>* stopFlag();
// A descriptor that turns readable once a stop was asked for (-1 before
// installStopHandler): a wait in poll() that includes it cannot miss the signal,
// whichever thread it was delivered to.
int stopDescriptor();
// The exit status for a stop by `signal`: 128 + its number, as a shell reports it.
inline int stopExitStatus(int signal) { return 128 + signal; }
// "stopped by signal N": the reason a step gives when a stop ended it.
std::string stopReason(int signal);

}  // namespace tools
