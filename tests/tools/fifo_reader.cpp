// The reader end of a FIFO for the tools' write tests, with a one-page pipe so
// that a tool's output (always larger) cannot fit into it:
//
//   fifo_reader hold FIFO    reads one byte, says "stalled", reads no more, and
//                            ends once the writer has closed the FIFO
//   fifo_reader leave FIFO   closes the FIFO as soon as the writer has written
//
// Either way the writer is provably in the middle of its output: "hold" leaves
// it blocked in a write, "leave" makes its next write fail. "open" is printed
// once the FIFO is open and shrunk, before which the writer must not be started
// (the pipe cannot shrink below what it already holds).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

int failed(const char* what) {
    std::fprintf(stderr, "fifo_reader: %s: %s\n", what, std::strerror(errno));
    return 1;
}

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "hold" && std::string(argv[1]) != "leave")) {
        std::fprintf(stderr, "usage: fifo_reader hold|leave FIFO\n");
        return 2;
    }
    const bool hold = std::string(argv[1]) == "hold";
    // Without blocking: there is no writer yet. Until one opens the FIFO, poll
    // waits rather than reporting a hang-up.
    const int fd = ::open(argv[2], O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failed("open");
    if (::fcntl(fd, F_SETPIPE_SZ, 4096) < 0) return failed("F_SETPIPE_SZ");
    say("open");
    pollfd reader = {fd, POLLIN, 0};
    while (::poll(&reader, 1, -1) < 0)
        if (errno != EINTR) return failed("poll");
    if (!hold) return ::close(fd) == 0 ? 0 : failed("close");
    char byte;
    if (::read(fd, &byte, 1) != 1) return failed("read");
    say("stalled");
    // Events 0: poll returns only on a hang-up (the writer is gone) or an error.
    reader.events = 0;
    while (::poll(&reader, 1, -1) < 0)
        if (errno != EINTR) return failed("poll");
    return 0;
}
