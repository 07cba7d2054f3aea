/*
 * Checks a countdown that is told the current game time on each Update and reports whole seconds
 * and its end through events. Time counts only between Start and Pause, measured from whatever
 * game time the timer last saw. Each test passes the time reached by one RunFrames call on to the
 * next, so that game time runs on without a gap.
 */
#include "economy/SessionTimer.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
// Drives the timer at 30 frames a second from `from` to `to` seconds of game time.
float RunFrames(SessionTimer& t, float from, float to) {
    // The returned time can fall up to a frame short of `to`. The small tolerance in the loop
    // keeps rounding in the summed floats from dropping the last frame.
    const float step = 1.0f / 30;
    float now = from;
    while (now + step <= to + 1e-4f) {
        now += step;
        t.Update(now);
    }
    return now;
}
} // namespace

TEST(SessionTimerTest, ExtraTimeAfterHalfTheCountdownLengthensIt) {
    SessionTimer t(60);
    int ends = 0;
    auto c = t.TimePassedEvent.Subscribe([&] { ++ends; });
    t.Update(0);
    t.Start();
    float now = RunFrames(t, 0, 30);
    // 60 + 10 gives 70 seconds, so the timer must still run at 69.8 and be over by 70.1.
    t.AddTimeSpan(10);
    now = RunFrames(t, now, 69.8f);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(t.IsTimePassed());
    now = RunFrames(t, now, 70.1f);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(t.IsTimePassed());
    EXPECT_TRUE(t.IsPaused());

    t.AddTimeSpan(10);
    EXPECT_FLOAT_EQ(t.InitTime, 70) << "no extra time once it ran out";
    t.Start();
    EXPECT_TRUE(t.IsPaused());
    RunFrames(t, now, 90);
    EXPECT_EQ(ends, 1);
}

TEST(SessionTimerTest, NegativeSpansAddNothing) {
    SessionTimer t(-5);
    EXPECT_FLOAT_EQ(t.InitTime, 0);
    SessionTimer u(60);
    u.AddTimeSpan(-20);
    EXPECT_FLOAT_EQ(u.InitTime, 60);
}

TEST(SessionTimerTest, PausedTimeDoesNotCount) {
    SessionTimer t(10);
    t.Update(100); // the level may start late in game time
    t.Start();
    float now = RunFrames(t, 100, 104);
    t.Pause();
    now = RunFrames(t, now, 200);
    // The tolerance is a little more than one frame of 1/30 second. Four seconds count before the
    // pause and about 6.1 after it, just over the ten.
    EXPECT_NEAR(t.passedTime, 4, 0.05);
    t.Start();
    RunFrames(t, now, 206.1f);
    EXPECT_TRUE(t.IsTimePassed());
}

TEST(SessionTimerTest, TicksOnEachWholeSecondWithTheTimeLeft) {
    SessionTimer t(90);
    std::vector<float> passed, left;
    int minutesLeftAtFirst = -1;
    auto c1 = t.TickPassedFullSecondsEvent.Subscribe([&](float s) { passed.push_back(s); });
    auto c2 = t.TickRestFullSecondsEvent.Subscribe([&](float s) { left.push_back(s); });
    auto c3 = t.TickRestDaysHourMinSecEvent.Subscribe([&](int, int, int m, float) {
        if (minutesLeftAtFirst < 0) minutesLeftAtFirst = m;
    });
    // The first Update already ticks, before Start: 0 seconds passed and 90 left, which is 1 whole
    // minute and 30 seconds.
    t.Update(0);
    EXPECT_EQ(passed, std::vector<float>{0});
    EXPECT_EQ(left, std::vector<float>{90});
    EXPECT_EQ(minutesLeftAtFirst, 1);
    t.Start();
    RunFrames(t, 0, 3.1f);
    EXPECT_EQ(passed, (std::vector<float>{0, 1, 2, 3}));
    EXPECT_EQ(left, (std::vector<float>{90, 89, 88, 87}));
}

TEST(SessionTimerTest, RestartCountsFromZeroAgain) {
    SessionTimer t(2);
    int ends = 0;
    auto c = t.TimePassedEvent.Subscribe([&] { ++ends; });
    t.Update(0);
    t.Start();
    float now = RunFrames(t, 0, 2.1f);
    EXPECT_EQ(ends, 1);
    // Restart alone sets the countdown going, with no Start after it. One second in, the end must
    // not be reported again; after 2.1 seconds it must.
    t.Restart();
    EXPECT_FALSE(t.IsTimePassed());
    now = RunFrames(t, now, now + 1);
    EXPECT_EQ(ends, 1);
    RunFrames(t, now, now + 1.1f);
    EXPECT_EQ(ends, 2);
}
