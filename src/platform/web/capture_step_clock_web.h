// The counter of the page's capture-step mode: readings that make the intro's
// frame timer (src/base/Timer) give every frame after the first the delta
// float(step) exactly, the delta the capture tool draws each of its frames with,
// so that frame n in the browser shows what the tool's frame n shows.
//
// Readings that simply advance one step per frame do not do that: the timer
// keeps its latest time as a float, and the difference of a double time and that
// rounded float, rounded again to float, drifts off float(step) by an ulp or more
// as the time grows; the scene integrates the deltas, and a fade that meets its
// bound on a frame boundary turns one frame early or late.
//
// The readings follow the timer's own arithmetic: time = count / ticksPerSecond
// - startTime, delta = float(time - lastTime), lastTime = float(time), with the
// timer started at count 0 (startTime 0). Pure arithmetic, also built natively
// for its test.
#pragma once

#include <cstdint>

class CaptureStepClock {
public:
    CaptureStepClock(int64_t ticksPerSecond, double stepSeconds);

    // The counter after `frames` frames (0 for none): the timer's update after
    // frame n - 1 reads countAfter(n) and gets float(step). Fastest when called
    // with the same or the next frame as before.
    int64_t countAfter(int64_t frames);

private:
    void restart();
    void advance();

    int64_t ticksPerSecond_;
    float step_;
    int64_t frames_;
    int64_t count_;
    float lastTime_;  // the timer's lastTime after reading count_
};
