/* test_limits: runs one test under limits on the files it writes and the memory
 * it holds, so that a runaway test fails with a message saying which limit it
 * hit instead of filling the disk or setting off the machine's OOM killer.
 *
 *   test_limits [--file-mb N] [--memory-mb N] [--address-space] -- COMMAND...
 *
 * --file-mb: RLIMIT_FSIZE (ulimit -f) for the test and all it starts: a write
 *   past it fails, and the writer gets SIGXFSZ.
 * --memory-mb: the resident anonymous memory of the test and every process it
 *   starts, summed, sampled every 50 ms; over it, they are all killed. This works
 *   under the sanitizers, whose shadow memory is address space reserved, not
 *   memory held. Orphans stay in the tree: this launcher is their subreaper.
 * --address-space: RLIMIT_AS at four times the memory limit as well, which stops
 *   an allocation burst at once (plain builds only: the sanitizers reserve
 *   terabytes of address space, and so do the emulators of the cross builds).
 *
 * The test's exit status is passed on; a test ended by a signal ends this
 * launcher by the same signal. Host C only: it is built with the host's
 * compiler for the cross builds too. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static pid_t child = -1;

static void forward(int signal) {
    if (child > 0) kill(child, signal);
}

/* Parent of `pid`, from /proc/PID/stat; -1 when it is gone. */
static pid_t parentOf(pid_t pid) {
    char path[64], text[512];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* file = fopen(path, "r");
    if (!file) return -1;
    const size_t got = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    text[got] = '\0';
    /* The name in parentheses may hold spaces: the fields follow the last ')'. */
    const char* after = strrchr(text, ')');
    int parent = -1;
    if (!after || sscanf(after + 1, " %*c %d", &parent) != 1) return -1;
    return (pid_t)parent;
}

/* Resident anonymous memory of `pid` in KiB (statm: resident - shared pages). */
static long anonymousKib(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/statm", (int)pid);
    FILE* file = fopen(path, "r");
    if (!file) return 0;
    long size = 0, resident = 0, shared = 0;
    const int fields = fscanf(file, "%ld %ld %ld", &size, &resident, &shared);
    fclose(file);
    if (fields != 3 || resident < shared) return 0;
    return (resident - shared) * (sysconf(_SC_PAGESIZE) / 1024);
}

/* Whether `pid` descends from this launcher (its test, what that started, and
 * orphans reparented here). */
static int inTree(pid_t pid) {
    const pid_t self = getpid();
    for (int depth = 0; depth < 64 && pid > 1; ++depth) {
        pid = parentOf(pid);
        if (pid == self) return 1;
    }
    return 0;
}

/* The tree's memory in KiB; with `kill`, SIGKILL to each of its processes. */
static long treeKib(int killThem) {
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    long total = 0;
    struct dirent* entry;
    while ((entry = readdir(proc)) != NULL) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        const pid_t pid = (pid_t)atoi(entry->d_name);
        if (!inTree(pid)) continue;
        total += anonymousKib(pid);
        if (killThem) kill(pid, SIGKILL);
    }
    closedir(proc);
    return total;
}

int main(int argc, char** argv) {
    long fileMb = 0, memoryMb = 0;
    int addressSpace = 0, first = 1;
    for (; first < argc; ++first) {
        if (strcmp(argv[first], "--") == 0) {
            ++first;
            break;
        }
        if (strcmp(argv[first], "--file-mb") == 0 && first + 1 < argc)
            fileMb = atol(argv[++first]);
        else if (strcmp(argv[first], "--memory-mb") == 0 && first + 1 < argc)
            memoryMb = atol(argv[++first]);
        else if (strcmp(argv[first], "--address-space") == 0)
            addressSpace = 1;
        else {
            fprintf(stderr, "test_limits: unknown argument '%s'\n", argv[first]);
            return 2;
        }
    }
    if (first >= argc) {
        fprintf(stderr, "usage: test_limits [--file-mb N] [--memory-mb N] [--address-space] -- COMMAND...\n");
        return 2;
    }
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = forward;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, NULL);
    sigaction(SIGINT, &action, NULL);
    sigaction(SIGHUP, &action, NULL);

    child = fork();
    if (child < 0) {
        perror("test_limits: fork");
        return 1;
    }
    if (child == 0) {
        if (fileMb > 0) {
            const struct rlimit files = {(rlim_t)fileMb << 20, (rlim_t)fileMb << 20};
            if (setrlimit(RLIMIT_FSIZE, &files) != 0) perror("test_limits: RLIMIT_FSIZE");
        }
        if (addressSpace && memoryMb > 0) {
            const struct rlimit space = {(rlim_t)memoryMb << 22, (rlim_t)memoryMb << 22};
            if (setrlimit(RLIMIT_AS, &space) != 0) perror("test_limits: RLIMIT_AS");
        }
        execvp(argv[first], argv + first);
        fprintf(stderr, "test_limits: cannot run %s: %s\n", argv[first], strerror(errno));
        _exit(127);
    }

    int status = 0;
    long peakKib = 0;
    for (;;) {
        const pid_t done = waitpid(-1, &status, WNOHANG);
        if (done == child) break;
        if (done > 0) continue; /* an orphan of the test's, reaped */
        if (done < 0 && errno != EINTR) break;
        if (memoryMb > 0) {
            const long kib = treeKib(0);
            if (kib > peakKib) peakKib = kib;
            if (kib > memoryMb * 1024) {
                treeKib(1);
                fprintf(stderr,
                        "test_limits: the test's processes held %ld MiB of memory, over the "
                        "test's limit of %ld MiB (--memory-mb): all of them were killed\n",
                        kib / 1024, memoryMb);
                waitpid(child, &status, 0);
                return 1;
            }
        }
        const struct timespec pause = {0, 50 * 1000 * 1000};
        nanosleep(&pause, NULL);
    }
    const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    const int tooLarge = signal == SIGXFSZ || code == 128 + SIGXFSZ;
    if (tooLarge)
        fprintf(stderr,
                "test_limits: a file grew past the test's limit of %ld MiB (--file-mb, "
                "ulimit -f): the writer got SIGXFSZ\n",
                fileMb);
    if (addressSpace && memoryMb > 0 && !tooLarge && (signal || code != 0))
        fprintf(stderr,
                "test_limits: the test failed with its address space limited to %ld MiB "
                "(--address-space, RLIMIT_AS): an allocation failure above is that limit\n",
                memoryMb * 4);
    if (getenv("TEST_LIMITS_REPORT"))
        fprintf(stderr, "test_limits: peak memory %ld MiB\n", peakKib / 1024);
    if (signal) {
        /* End the same way, so that CTest reports the signal as it would have. */
        struct sigaction plain;
        memset(&plain, 0, sizeof plain);
        plain.sa_handler = SIG_DFL;
        sigaction(signal, &plain, NULL);
        const struct rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        raise(signal);
        return 128 + signal;
    }
    return code;
}
