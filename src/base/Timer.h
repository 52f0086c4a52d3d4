// Frame timer over the high-resolution performance counter.
//
// All times are seconds. Arithmetic is double precision; the fields hold the results
// as float. delta is the scene's time step: the time between the two latest updates,
// 0 before the first update.
//
// Without a usable counter (QueryPerformanceFrequency fails or reports no positive
// frequency) the timer reads the standard library's steady clock instead, counted in
// nanoseconds (ticksPerSecond is then 1e9), so that times stay finite and real. A
// counter read that fails counts as no time passing since the previous read.
#pragma once

#include <cstdint>

class Timer {
public:
    Timer();

    // Seconds since construction (offset by the float rounding of startTime).
    double now();

    // Call once per frame, after the frame has been drawn.
    void update();

    int64_t ticksPerSecond;
    float startTime;
    float fpsTime;
    float currentTime;
    float lastTime;
    float fpsElapsed;
    float delta;
    float fpsInterval;
    uint32_t frames;
    float fps;

private:
    int64_t readCounter();

    bool steadyClock;   // no usable performance counter: the steady clock stands in
    int64_t lastCount;  // the latest successful read
};
