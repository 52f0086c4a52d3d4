// The tools' stop request when the signal lands on another thread than the one
// that asks (capture's sound track thread takes it as often as the main thread):
// the asking thread sees it, through the flag and through the descriptor.
#include "StopSignal.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

namespace {

TEST(StopSignal, AStopTakenOnAnotherThreadIsSeenByTheMainThread) {
    const pid_t child = ::fork();
    if (child == 0) {
        tools::installStopHandler();
        // The main thread blocks the signal, so the kernel hands it to the
        // other thread, the only one that takes it.
        sigset_t stops;
        sigemptyset(&stops);
        sigaddset(&stops, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stops, nullptr);
        std::atomic<bool> ready{false};
        std::thread taker([&] {
            pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
            ready = true;
            pollfd wait = {tools::stopDescriptor(), POLLIN, 0};
            while (tools::stopRequested() == 0) ::poll(&wait, 1, 100);
        });
        while (!ready) std::this_thread::yield();
        ::kill(::getpid(), SIGTERM);
        // The main thread waits as the tools do: on the descriptor, then the flag.
        pollfd wait = {tools::stopDescriptor(), POLLIN, 0};
        int polls = 0;
        while (tools::stopRequested() == 0 && polls++ < 600) ::poll(&wait, 1, 100);
        const int seen = tools::stopRequested();
        taker.join();
        ::_exit(seen == SIGTERM ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the main thread did not see the stop";
}

}  // namespace
