/* Swap-rate probe, preloaded into the Linux intro (LD_PRELOAD) by wine_fps.sh.
 *
 * It wraps SDL_GL_SwapWindow, the intro's buffer swap, and about every 1.5 s
 * writes one line to standard error in the form Wine's "fps" debug channel
 * gives for intro.exe ("@ approx <frames per second>fps"), so that the two
 * intros' frame rates are read the same way: frames presented over the time
 * since the previous line. Main thread only, as the swap is. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    static double since;
    static long frames;
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (real) real(window);
    const double now = nowMs();
    if (since == 0) since = now;
    ++frames;
    if (now - since >= 1500) {
        fprintf(stderr, "swap_rate_probe: @ approx %.2ffps\n", frames * 1000.0 / (now - since));
        since = now;
        frames = 0;
    }
}
