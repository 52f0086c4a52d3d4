#include "capture_step_clock_web.h"

#include <cmath>
#include <initializer_list>

CaptureStepClock::CaptureStepClock(int64_t ticksPerSecond, double stepSeconds)
    : ticksPerSecond_(ticksPerSecond), step_(static_cast<float>(stepSeconds)) {
    restart();
}

void CaptureStepClock::restart() {
    frames_ = 0;
    count_ = 0;
    lastTime_ = 0.0f;
}

// The next reading: the count nearest lastTime + step, then its neighbours until
// the timer's delta for it is float(step). One count in the interval that rounds
// to float(step) always exists while a tick is shorter than that interval (an ulp
// of the step: 1.9 ns for 1/60 s, against 1 ns ticks).
void CaptureStepClock::advance() {
    const double tps = static_cast<double>(ticksPerSecond_);
    const double last = static_cast<double>(lastTime_);
    const int64_t nearest = static_cast<int64_t>(std::llround((last + static_cast<double>(step_)) * tps));
    int64_t chosen = nearest;
    for (int64_t offset : {0, -1, 1, -2, 2, -3, 3}) {
        const int64_t candidate = nearest + offset;
        const double time = static_cast<double>(candidate) / tps;
        if (static_cast<float>(time - last) == step_) {
            chosen = candidate;
            break;
        }
    }
    count_ = chosen;
    lastTime_ = static_cast<float>(static_cast<double>(count_) / tps);
    ++frames_;
}

int64_t CaptureStepClock::countAfter(int64_t frames) {
    if (frames < frames_) restart();
    while (frames_ < frames) advance();
    return count_;
}
