#include "StopSignal.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace tools {

namespace {

volatile std::sig_atomic_t requested = 0;
// The self-pipe: the handler writes a byte, so that a poll() on the read end
// wakes whichever thread the signal was delivered to.
int wakeRead = -1;
int wakeWrite = -1;

void onSignal(int signal) {
    if (requested == 0) requested = signal;
    if (wakeWrite >= 0) {
        const int saved = errno;
        const char byte = 1;
        if (::write(wakeWrite, &byte, 1) < 0) {
            // full: a byte is already waiting, which is all a reader needs
        }
        errno = saved;
    }
}

}  // namespace

void installStopHandler() {
    int ends[2];
    if (wakeRead < 0 && ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead = ends[0];
        wakeWrite = ends[1];
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

int stopRequested() { return requested; }

int stopDescriptor() { return wakeRead; }

std::string stopReason(int signal) { return "stopped by signal " + std::to_string(signal); }

}  // namespace tools
