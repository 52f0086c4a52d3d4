#include "StopSignal.h"

#include <csignal>

namespace tools {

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
    std::signal(SIGPIPE, SIG_IGN);
}

int stopRequested() { return requested; }

std::string stopReason(int signal) { return "stopped by signal " + std::to_string(signal); }

}  // namespace tools
