/*
 * Turns the outcome of a tool's steps into a message on standard error and the exit status its
 * main returns. The failure paths print first and then hand back a code, so a caller can end with
 * a single return. They ask stopRequested() at the moment of failure, so a step cut short by
 * SIGINT (signal 2) ends with 130 instead of 1.
 */
#include "ToolMessages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "StopSignal.h"

namespace tools {

const char kExitCodesHelp[] =
    "Exit status: 0 done; 1 failed (a file or system error: unreadable input,\n"
    "unwritable output, out of memory); 2 usage error; 3 refused input (the input\n"
    "was read but is not what this tool takes).\n";

const char kExitCodesHelpWithoutInput[] =
    "Exit status: 0 done; 1 failed (a file or system error: unwritable output,\n"
    "out of memory); 2 usage error.\n";

void report(const char* tool, const std::string& path, const std::string& reason) {
    if (path.empty())
        std::fprintf(stderr, "%s: %s\n", tool, reason.c_str());
    else
        std::fprintf(stderr, "%s: %s: %s\n", tool, path.c_str(), reason.c_str());
}

int fail(int code, const char* tool, const std::string& path, const std::string& reason) {
    report(tool, path, reason);
    return code;
}

int reportStop(const char* tool, const std::string& path) {
    const int signal = stopRequested();
    if (signal == 0) return 0;
    return fail(stopExitStatus(signal), tool, path, stopReason(signal));
}

int failOrStop(const char* tool, const std::string& path, const std::string& reason) {
    // A stop's status is 128 plus a signal number and so never 0, which leaves 0 free to mean that
    // no stop was asked for.
    if (const int status = reportStop(tool, path)) return status;
    return fail(kExitFailed, tool, path, reason);
}

int failureStatus() {
    const int signal = stopRequested();
    return signal != 0 ? stopExitStatus(signal) : kExitFailed;
}

int usageError(const char* tool, const std::string& message) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", tool, message.c_str(), tool);
    return kExitUsage;
}

int finishStandardOutput(const char* tool, int status) {
    // Cleared so that a reason left by some earlier call is not printed. When an earlier print
    // failed but this flush succeeds, the stream's error flag is still set while errno may stay 0;
    // EIO then stands in as the reason.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if ((flushed && std::ferror(stdout) == 0) || status != kExitDone) return status;
    report(tool, "standard output", std::strerror(errno != 0 ? errno : EIO));
    return kExitFailed;
}

bool checkInputFile(const std::string& path, std::string* reason) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        *reason = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        *reason = "is a directory";
        return false;
    }
    // Opened without blocking: a FIFO with no writer must not hang the check.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    ::close(fd);
    return true;
}

}  // namespace tools
