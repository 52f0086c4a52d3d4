#include "linux/quit_signal_linux.h"

#include <atomic>
#include <csignal>

namespace {
// Lock-free, so the handler may touch it whatever thread the signal lands on.
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free counter");

extern "C" void onQuitSignal(int signal) {
    if (received.fetch_add(1) > 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}
}  // namespace

void installQuitSignalHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::signal(SIGINT, onQuitSignal);
    std::signal(SIGTERM, onQuitSignal);
}

int quitSignalCount() { return received.load(); }
