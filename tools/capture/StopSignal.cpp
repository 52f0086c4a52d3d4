#include "StopSignal.h"

#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t requested = 0;

void onSignal(int signal) {
    if (requested == 0) requested = signal;
}

}  // namespace

void installStopHandler() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A FIFO whose reader goes away: the write fails with EPIPE and the tool says
    // so, instead of ending silently on SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
}

int stopRequested() { return requested; }

int reportStop(const char* path, int signal) {
    std::fprintf(stderr, "capture: %s: stopped by signal %d, nothing written\n", path, signal);
    return stopExitStatus(signal);
}
