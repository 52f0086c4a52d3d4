#include "Timer.h"

#include "win32.h"

Timer::Timer() {
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency)) frequency.QuadPart = 0;
    ticksPerSecond = frequency.QuadPart;
    if (ticksPerSecond <= 0) {
        // Without a usable counter frequency the quotients below would be infinite or
        // not a number. Count in the counter's own units instead: times stay finite,
        // and on a counter that is not running at all every delta is simply 0.
        ticksPerSecond = 1;
    }

    LARGE_INTEGER count;
    if (!QueryPerformanceCounter(&count)) count.QuadPart = 0;
    startTime = static_cast<float>(static_cast<double>(count.QuadPart) / static_cast<double>(ticksPerSecond));

    fpsInterval = 0.1f;
    const double t = now();
    fpsTime = static_cast<float>(t);
    lastTime = static_cast<float>(t);
    currentTime = 0.0f;
    fpsElapsed = 0.0f;
    delta = 0.0f;
    frames = 0;
    fps = 0.0f;
}

double Timer::now() {
    LARGE_INTEGER count;
    if (!QueryPerformanceCounter(&count)) count.QuadPart = 0;
    return static_cast<double>(count.QuadPart) / static_cast<double>(ticksPerSecond) - startTime;
}

void Timer::update() {
    frames += 1;
    const double t = now();
    currentTime = static_cast<float>(t);
    delta = static_cast<float>(t - lastTime);
    lastTime = static_cast<float>(t);
    const double e = t - fpsTime;
    fpsElapsed = static_cast<float>(e);
    if (e > fpsInterval) {
        fps = static_cast<float>(frames / e);
        frames = 0;
        fpsTime = static_cast<float>(t);
    }
}
