/* Start-up probe, preloaded into the real intro (LD_PRELOAD) by startup.sh.
 *
 * It wraps library calls the intro makes through the dynamic linker:
 *   g_main_loop_run     the options dialog's modal loop: the time spent inside it
 *                       is the time the dialog waited for its answer;
 *   SDL_GL_SwapWindow   the buffer swap: the first one presents the still undrawn
 *                       back buffer after all start-up work, the second one the
 *                       first drawn frame;
 *   SDL_CreateWindow, SDL_GL_CreateContext
 *                       the window and its GL context (where the GL driver is
 *                       loaded and set up), timed to show their share.
 * After the second swap it appends one line to the file named by
 * INTRO_PROBE_OUT:
 *   "first_swap_ms F first_frame_ms D dialog_wait_ms W dialog_shown_ms S window_ms G"
 * with F, D and S (the dialog's loop first entered: the dialog is up) counted from
 * INTRO_PROBE_T0 (CLOCK_REALTIME in nanoseconds, taken
 * by the launcher just before it started the process; the probe's own load time
 * when unset), W the dialog's waiting time, which the caller subtracts, and G the
 * time spent creating windows and GL contexts.
 * Main thread only, as both wrapped calls are. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double probeStartMs;
static double dialogWaitMs;
static double dialogShownMs = -1;
static double firstSwapMs;
static double windowMs;
static int swaps;

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

__attribute__((constructor)) static void probeStart(void) {
    const char* t0 = getenv("INTRO_PROBE_T0");
    probeStartMs = t0 ? strtod(t0, NULL) / 1e6 : nowMs();
}

void g_main_loop_run(void* loop) {
    static void (*real)(void*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "g_main_loop_run");
    const double start = nowMs();
    if (dialogShownMs < 0) dialogShownMs = start - probeStartMs;
    if (real) real(loop);
    dialogWaitMs += nowMs() - start;
}

void* SDL_CreateWindow(const char* title, int x, int y, int w, int h, unsigned flags) {
    static void* (*real)(const char*, int, int, int, int, unsigned);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_CreateWindow");
    const double start = nowMs();
    void* window = real ? real(title, x, y, w, h, flags) : NULL;
    windowMs += nowMs() - start;
    return window;
}

void* SDL_GL_CreateContext(void* window) {
    static void* (*real)(void*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_GL_CreateContext");
    const double start = nowMs();
    void* context = real ? real(window) : NULL;
    windowMs += nowMs() - start;
    return context;
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (real) real(window);
    if (++swaps == 1) firstSwapMs = nowMs() - probeStartMs;
    if (swaps != 2) return;
    const double firstFrameMs = nowMs() - probeStartMs;
    const char* path = getenv("INTRO_PROBE_OUT");
    FILE* out = path ? fopen(path, "a") : NULL;
    if (!out) return;
    fprintf(out,
            "first_swap_ms %.1f first_frame_ms %.1f dialog_wait_ms %.1f dialog_shown_ms %.1f "
            "window_ms %.1f\n",
            firstSwapMs, firstFrameMs, dialogWaitMs, dialogShownMs, windowMs);
    fclose(out);
}
