/*
 * Turns raw counter ticks into seconds since construction and, at each update, into a frame step
 * and a frame rate averaged over a short window.
 */
#include "Timer.h"

#include <chrono>

#include "win32.h"

Timer::Timer() : steadyClock(false), lastCount(0) {
    LARGE_INTEGER frequency;
    frequency.QuadPart = 0;
    if (!QueryPerformanceFrequency(&frequency)) frequency.QuadPart = 0;
    ticksPerSecond = frequency.QuadPart;
    if (ticksPerSecond <= 0) {
        // Dividing by it would give infinite or not-a-number times.
        steadyClock = true;
        ticksPerSecond = 1000000000;
    }

    // The order matters: this division needs the final ticksPerSecond, and now() below subtracts
    // startTime.
    const int64_t count = readCounter();
    startTime = static_cast<float>(static_cast<double>(count) / static_cast<double>(ticksPerSecond));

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

// Both clocks leave their count in lastCount, so a failed counter read returns the previous count,
// or 0 if none has succeeded yet.
int64_t Timer::readCounter() {
    if (steadyClock) {
        const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
        lastCount = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count();
        return lastCount;
    }
    LARGE_INTEGER count;
    if (QueryPerformanceCounter(&count)) lastCount = count.QuadPart;
    return lastCount;
}

double Timer::now() {
    const int64_t count = readCounter();
    return static_cast<double>(count) / static_cast<double>(ticksPerSecond) - startTime;
}

void Timer::update() {
    frames += 1;
    const double t = now();
    currentTime = static_cast<float>(t);
    delta = static_cast<float>(t - lastTime);
    lastTime = static_cast<float>(t);
    const double e = t - fpsTime;
    fpsElapsed = static_cast<float>(e);
    // Until the window exceeds fpsInterval, fps keeps its old value. With updates 0.04 s apart,
    // the third sees e = 0.12 and gives 3 / 0.12 = 25.
    if (e > fpsInterval) {
        fps = static_cast<float>(frames / e);
        frames = 0;
        fpsTime = static_cast<float>(t);
    }
}
