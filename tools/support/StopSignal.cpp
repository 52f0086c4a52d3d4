#include "StopSignal.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace tools {

namespace {

// Written by the handler on whichever thread takes the signal (capture's sound
// track thread, say) and read by every other: an atomic, which a handler may
// only touch when it is lock-free. The first signal wins.
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only write a lock-free atomic");
std::atomic<int> requested{0};
// The self-pipe: the handler writes a byte, so that a poll() on the read end
// wakes whichever thread the signal was delivered to.
int wakeRead = -1;
int wakeWrite = -1;

void onSignal(int signal) {
    int none = 0;
    requested.compare_exchange_strong(none, signal);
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

int stopRequested() { return requested.load(); }

const std::atomic<int>* stopFlag() { return &requested; }

int stopDescriptor() { return wakeRead; }

std::string stopReason(int signal) { return "stopped by signal " + std::to_string(signal); }

}  // namespace tools
