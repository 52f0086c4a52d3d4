// The frame timer against the scripted backend's counter, which moves only when the
// test moves it.
#include <gtest/gtest.h>

#include <cmath>

#include "Timer.h"
#include "scripted/core_scripted.h"

namespace {

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { coreScripted::reset(); }
    void TearDown() override { coreScripted::reset(); }
};

constexpr int64_t kMicroseconds = 1000000;

}  // namespace

TEST_F(TimerTest, DeltaIsZeroBeforeTheFirstUpdateWhichSpansEverythingSinceConstruction) {
    coreScripted::setCounterFrequency(kMicroseconds);
    coreScripted::setCounter(5 * kMicroseconds);
    Timer timer;
    EXPECT_EQ(timer.delta, 0.0f);
    EXPECT_EQ(timer.frames, 0u);
    EXPECT_EQ(timer.fps, 0.0f);

    coreScripted::advanceCounter(2500000);  // loading the pictures, the first frame
    timer.update();
    EXPECT_FLOAT_EQ(timer.delta, 2.5f);
    coreScripted::advanceCounter(16000);
    timer.update();
    EXPECT_FLOAT_EQ(timer.delta, 0.016f);
}

// Updates exactly every 10 ms: at the 10th update 0.1 s (the double) is not more
// than 0.1f, so the first measurement comes at the 11th, giving 100 per second.
// The counter's start (seconds of uptime, with startTime's float rounding) must
// not matter.
TEST_F(TimerTest, TenMillisecondFramesMeasureAtTheEleventhUpdate) {
    const struct {
        int64_t frequency;
        int64_t start;
    } cases[] = {
        {kMicroseconds, 0},
        {kMicroseconds, 86400 * kMicroseconds + 123457},  // a day of uptime
        {10000000, 3 * 10000000 + 1},
        {1000000000, 12345678901234},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "frequency " << c.frequency << ", start " << c.start);
        coreScripted::setCounterFrequency(c.frequency);
        coreScripted::setCounter(c.start);
        Timer timer;
        for (int update = 1; update <= 10; ++update) {
            coreScripted::advanceCounter(c.frequency / 100);
            timer.update();
            ASSERT_EQ(timer.frames, static_cast<uint32_t>(update)) << "update " << update;
            ASSERT_EQ(timer.fps, 0.0f) << "update " << update;
        }
        EXPECT_NEAR(timer.fpsElapsed, 0.1f, 1e-5);

        coreScripted::advanceCounter(c.frequency / 100);
        timer.update();
        EXPECT_EQ(timer.frames, 0u);
        EXPECT_NEAR(timer.fps, 100.0f, 1e-3);
        EXPECT_EQ(timer.fpsTime, timer.lastTime);

        // The next window counts from there.
        coreScripted::advanceCounter(c.frequency / 100);
        timer.update();
        EXPECT_EQ(timer.frames, 1u);
        EXPECT_NEAR(timer.fpsElapsed, 0.01f, 1e-5);
        EXPECT_NEAR(timer.delta, 0.01f, 1e-5);
    }
}

TEST_F(TimerTest, WithoutACounterFrequencyTimesStayFiniteAndReal) {
    const struct {
        const char* what;
        int64_t frequency;
        bool succeeds;
    } cases[] = {
        {"the call fails", 3579545, false},
        {"a zero frequency", 0, true},
        {"a negative frequency", -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        coreScripted::setCounterFrequency(c.frequency, c.succeeds);
        coreScripted::setCounter(123456789);
        Timer timer;
        double previous = timer.now();
        for (int i = 0; i < 3; ++i) {
            coreScripted::advanceCounter(1000000);
            timer.update();
            EXPECT_TRUE(std::isfinite(timer.delta));
            EXPECT_TRUE(std::isfinite(timer.currentTime));
            EXPECT_TRUE(std::isfinite(timer.fps));
            // Real time, not counter ticks: never backwards, and far below a
            // second between two updates of this loop.
            EXPECT_GE(timer.delta, 0.0f);
            EXPECT_LT(timer.delta, 1.0f);
            EXPECT_GE(timer.now(), previous);
            previous = timer.now();
        }
    }
}

TEST_F(TimerTest, AFailedCounterReadIsNoTimePassing) {
    coreScripted::setCounterFrequency(kMicroseconds);
    coreScripted::setCounter(1000 * kMicroseconds);
    Timer timer;
    coreScripted::advanceCounter(20000);
    timer.update();
    EXPECT_NEAR(timer.delta, 0.02f, 1e-6);

    // Only lastTime's float rounding is left (the counter itself stood still).
    coreScripted::setCounter(1000 * kMicroseconds + 40000, false);
    timer.update();
    EXPECT_NEAR(timer.delta, 0.0f, 1e-6);

    coreScripted::setCounter(1000 * kMicroseconds + 40000, true);
    timer.update();
    EXPECT_NEAR(timer.delta, 0.02f, 1e-6);
}
