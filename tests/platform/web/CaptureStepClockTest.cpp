// The capture-step counter against the intro's real frame timer (over the test
// backend's counter): every delta after the first is float(step) exactly, the
// capture tool's delta, for far longer than the intro runs.
#include <gtest/gtest.h>

#include <cstdint>

#include "Timer.h"
#include "capture_step_clock_web.h"
#include "scripted/core_scripted.h"

namespace {

constexpr int64_t kNanoseconds = 1000000000;  // the web counter's frequency

class CaptureStepClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        coreScripted::reset();
        coreScripted::setCounterFrequency(kNanoseconds);
    }
    void TearDown() override { coreScripted::reset(); }
};

// The first frame whose delta is not float(step) when the timer reads `countAt`
// after each frame, or -1 when none of `frames` is.
template <typename CountAt>
int64_t firstWrongDelta(double step, int64_t frames, CountAt countAt) {
    coreScripted::setCounter(countAt(0));
    Timer timer;
    if (timer.delta != 0.0f) return 0;
    for (int64_t n = 1; n < frames; ++n) {
        coreScripted::setCounter(countAt(n));
        timer.update();
        if (timer.delta != static_cast<float>(step)) return n;
    }
    return -1;
}

TEST_F(CaptureStepClockTest, EveryDeltaIsTheCaptureToolsStepBitForBit) {
    const struct {
        double step;
        int64_t frames;
    } cases[] = {
        {1.0 / 60.0, 10 * 60 * 60},  // the tool's default, ten minutes
        {1.0 / 30.0, 10 * 60 * 30},
        {1.0 / 24.0, 10 * 60 * 24},
        {1.0 / 50.0, 10 * 60 * 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "step " << c.step);
        CaptureStepClock clock(kNanoseconds, c.step);
        EXPECT_EQ(firstWrongDelta(c.step, c.frames, [&](int64_t n) { return clock.countAfter(n); }), -1);
    }
}

// Why the counter cannot simply advance one step per frame: the timer's float
// rounding makes some delta differ from float(step) within the intro's first
// seconds, and the scene integrates the deltas.
TEST_F(CaptureStepClockTest, PlainMultiplesOfTheStepGiveOtherDeltas) {
    const double step = 1.0 / 60.0;
    const int64_t wrong = firstWrongDelta(step, 81 * 60, [&](int64_t n) {
        return static_cast<int64_t>(static_cast<double>(n) * step * kNanoseconds);
    });
    EXPECT_GT(wrong, 0);
    EXPECT_LT(wrong, 10 * 60);
}

TEST_F(CaptureStepClockTest, ReadingAnEarlierFrameAgainGivesTheSameCount) {
    CaptureStepClock clock(kNanoseconds, 1.0 / 60.0);
    const int64_t at100 = clock.countAfter(100);
    const int64_t at101 = clock.countAfter(101);
    EXPECT_EQ(clock.countAfter(101), at101);
    EXPECT_EQ(clock.countAfter(100), at100);
    EXPECT_EQ(clock.countAfter(0), 0);
    EXPECT_GT(at101, at100);
}

}  // namespace
