// The tools' stop request when the signal lands on another thread than the one
// that asks (capture's sound track thread may take it as well as the main thread):
// the asking thread sees it, through the flag and through the descriptor.
#include "StopSignal.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace {

// Installs the handler, sends SIGTERM to a second thread and waits on the main
// thread as the tools do; exits 0 when the main thread saw that very signal.
[[noreturn]] void stopOnAnotherThread() {
    tools::installStopHandler();
    std::atomic<bool> ready{false};
    std::thread taker([&] {
        ready = true;
        pollfd wait = {tools::stopDescriptor(), POLLIN, 0};
        for (int polls = 0; tools::stopRequested() == 0 && polls < 600; ++polls) ::poll(&wait, 1, 100);
    });
    while (!ready) std::this_thread::yield();
    // To the thread itself: a signal to the process may go to any thread that
    // does not block it, a sanitizer's own too. Sent again while unseen:
    // ThreadSanitizer, which defers a signal to the thread's next call it
    // intercepts, now and then drops one sent to a thread just started.
    pollfd wait = {tools::stopDescriptor(), POLLIN, 0};
    for (int polls = 0; tools::stopRequested() == 0 && polls < 600; ++polls) {
        pthread_kill(taker.native_handle(), SIGTERM);
        ::poll(&wait, 1, 100);
    }
    const int seen = tools::stopRequested();
    taker.join();
    std::_Exit(seen == SIGTERM ? 0 : 1);
}

TEST(StopSignal, AStopTakenOnAnotherThreadIsSeenByTheMainThread) {
    // A fresh process for the handler and the threads (the threadsafe style runs
    // the program again rather than forking this one, which ThreadSanitizer's
    // own thread would make a multi-threaded fork).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(stopOnAnotherThread(), testing::ExitedWithCode(0), "");
}

}  // namespace
