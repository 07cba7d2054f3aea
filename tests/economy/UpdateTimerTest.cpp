/*
 * Drives an UpdateTimer by hand: a test starts or shortens it, moves the fixture's clock and calls
 * update(), where a running timer notices that its end has passed and raises its completion event.
 * A running timer is kept in the store as a start and an end instant under its name plus
 * _startTick and _endTick, so a second timer given the same name resumes the first. Shortening
 * completes the timer within the call when nothing is left; otherwise it restarts it with the
 * remainder as its new length.
 */
#include "economy/UpdateTimer.h"

#include "TimerFixture.h"

#include <chrono>
#include <climits>
#include <memory>

using namespace std::chrono_literals;

namespace {
class UpdateTimerTest : public TimerFixture {
  protected:
    // An owner as the game has it: Init with its name, then its completion handler.
    std::shared_ptr<UpdateTimer> MakeOwnerTimer(const std::string& name) {
        auto t = Node::Create<UpdateTimer>(nullptr);
        t->Init(name);
        // Subscribing after Init misses nothing, because a stored timer that is already over
        // completes in its first update and not in Init.
        connection = t->TimePassedEvent.Subscribe([this](int init, int passed) {
            ++completions;
            lastInit = init;
            lastPassed = passed;
        });
        return t;
    }
    // Joins the split fields back into one number of seconds; the casts drop any fraction.
    [[nodiscard]] int LeftSeconds(const UpdateTimer& t) const {
        return static_cast<int>(t.RestDays) * 86400 + static_cast<int>(t.RestHours) * 3600 +
               static_cast<int>(t.RestMinutes) * 60 + static_cast<int>(t.RestSeconds);
    }

    Connection connection;
    int completions = 0, lastInit = -1, lastPassed = -1;
};
} // namespace

TEST_F(UpdateTimerTest, UpgradeThatEndedWhileClosedCompletesOnTheFirstFrame) {
    {
        auto first = MakeOwnerTimer("storage_");
        first->StartTimer(7200);
        EXPECT_TRUE(first->IsWork);
    }
    // The first timer is gone by now, so the second has just the stored instants: 7200 s from
    // start to end, and 10800 s from start to now.
    clock.Advance(3h);
    auto t = MakeOwnerTimer("storage_");
    EXPECT_TRUE(t->IsWork);
    EXPECT_EQ(completions, 0) << "nothing completes before the first frame";
    t->update();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(lastInit, 7200);
    EXPECT_EQ(lastPassed, 10800);
    EXPECT_FALSE(t->IsWork);
    EXPECT_FALSE(store.HasKey("storage__startTick"));
    EXPECT_FALSE(store.HasKey("storage__endTick"));
}

// Instants the clock can hold but whose spans in seconds do not fit an int.
TEST_F(UpdateTimerTest, StoredInstantsFarApartSaturateTheReportedSeconds) {
    // The end lies one second before the clock's 18:05:09, so the timer is over. Its span of some
    // 121 years is about 3.8 billion seconds, beyond the 2147483647 an int can hold.
    store.SetString("storage__startTick", "01/01/1900 00:00:00");
    store.SetString("storage__endTick", "03/07/2021 18:05:08");
    auto t = MakeOwnerTimer("storage_");
    t->update();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(lastInit, INT_MAX);
    EXPECT_EQ(lastPassed, INT_MAX);

    store.SetString("plant_1__startTick", "03/07/2021 18:05:09");
    store.SetString("plant_1__endTick", "12/31/2150 23:59:59");
    auto far = MakeOwnerTimer("plant_1_");
    EXPECT_TRUE(far->IsWork);
    EXPECT_EQ(far->RestDays, INT_MAX / 86400) << "the time left saturates";
    // Shortening works from the saturated time left, not from the real one.
    far->AddUpgradeTime(-60);
    EXPECT_EQ(far->initTime, INT_MAX - 60);
}

TEST_F(UpdateTimerTest, StartSplitsTheLengthAndTicksTheTimeLeft) {
    auto t = MakeOwnerTimer("tool_location_1_level");
    t->StartTimer(90061); // 1 d 1 h 1 min 1 s
    EXPECT_EQ(t->RestDays, 1);
    EXPECT_EQ(t->RestHours, 1);
    EXPECT_EQ(t->RestMinutes, 1);
    EXPECT_EQ(t->RestSeconds, 1);
    int ticks = 0;
    auto c = t->TickRestDaysHourMinSecEvent.Subscribe([&](int, int, int, float) { ++ticks; });
    // 90061 less 61 leaves 90000 s, which is 1 day and 1 hour with no minutes or seconds.
    clock.Advance(61s);
    t->update();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(LeftSeconds(*t), 90000);
}

TEST_F(UpdateTimerTest, ShorteningByRewardedVideo) {
    struct Case {
        const char* name;
        int leftMinutes;
        int completionsAfter;
        int restartedSeconds; // the new timer's length, when it restarts
    };
    const Case cases[] = {
        {"20 minutes left: done at once", 20, 1, 0},
        {"exactly 30 minutes left: done at once", 30, 1, 0},
        {"45 minutes left: a 15-minute timer", 45, 0, 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        completions = 0;
        auto t = MakeOwnerTimer("plant_1_");
        t->StartTimer(3600);
        // With 45 minutes left the clock moves on 15, to 18:20:09. Taking 30 minutes off leaves
        // 900 s, so the new timer runs from 18:20:09 to 18:35:09. With exactly 30 left the
        // remainder is 0, which counts as done.
        clock.Advance(std::chrono::minutes(60 - c.leftMinutes));
        t->update();
        ASSERT_EQ(LeftSeconds(*t), c.leftMinutes * 60);
        t->AddUpgradeTime(-1800);
        EXPECT_EQ(completions, c.completionsAfter);
        if (c.completionsAfter) {
            EXPECT_EQ(lastInit, 3600);
            // An early completion reports the full length as passed, though just 30 or 40 minutes
            // went by.
            EXPECT_EQ(lastPassed, 3600);
            EXPECT_FALSE(t->IsWork);
            EXPECT_FALSE(UpdateTimer::Exist("plant_1_"));
        } else {
            EXPECT_TRUE(t->IsWork);
            EXPECT_EQ(t->initTime, c.restartedSeconds);
            EXPECT_EQ(store.GetString("plant_1__startTick"), "03/07/2021 18:20:09");
            EXPECT_EQ(store.GetString("plant_1__endTick"), "03/07/2021 18:35:09");
            clock.Advance(15min);
            t->update();
            EXPECT_EQ(completions, 1);
            EXPECT_EQ(lastInit, 900) << "a shortened timer reports the time it restarted with";
        }
        // The next case uses the same name and fixed instants, so the stored keys must be gone and
        // the clock back at its start.
        t->ForceUpdate();
        clock.Set(LocalTime(2021, 3, 7, 18, 5, 9));
    }
}

TEST_F(UpdateTimerTest, ShorteningRightAfterLoadingUsesTheStoredTimeLeft) {
    { MakeOwnerTimer("storage_")->StartTimer(7200); }
    clock.Advance(30min);
    auto t = MakeOwnerTimer("storage_");
    // No tick has run yet: the time left must still come from the stored end.
    t->AddUpgradeTime(-900);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(t->IsWork);
    // Half an hour of the 7200 s has passed, which leaves 5400 before the 900 come off.
    EXPECT_EQ(t->initTime, 5400 - 900);
}

TEST_F(UpdateTimerTest, ShorteningAnIdleTimerDoesNothing) {
    auto t = MakeOwnerTimer("storage_");
    t->AddUpgradeTime(-900);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(t->IsWork);
    EXPECT_FALSE(UpdateTimer::Exist("storage_"));
}

TEST_F(UpdateTimerTest, ForceUpdateStopsWithoutCompletion) {
    auto t = MakeOwnerTimer("storage_");
    t->StartTimer(600);
    t->ForceUpdate();
    EXPECT_FALSE(t->IsWork);
    EXPECT_FALSE(store.HasKey("storage__startTick"));
    EXPECT_FALSE(store.HasKey("storage__endTick"));
    clock.Advance(1h);
    t->update();
    EXPECT_EQ(completions, 0);
}

TEST_F(UpdateTimerTest, NextTimerStartedFromTheCompletionKeepsItsOwnTimeLeft) {
    auto t = MakeOwnerTimer("location_1_");
    // A contracts timer that starts its next round when one ends.
    auto again = t->TimePassedEvent.Subscribe([&](int, int) { t->StartTimer(600); });
    // The fixture's handler counts the completion and the second one restarts the same timer while
    // its update() is still running.
    t->StartTimer(300);
    clock.Advance(301s);
    t->update();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(t->IsWork);
    EXPECT_EQ(LeftSeconds(*t), 600) << "the ended timer's last tick must not reach the new one";
    EXPECT_TRUE(UpdateTimer::Exist("location_1_"));
}

TEST_F(UpdateTimerTest, InitWithoutAStoredTimerStaysIdle) {
    store.SetString("storage__endTick", "03/07/2021 18:05:09"); // half a timer
    auto t = MakeOwnerTimer("storage_");
    EXPECT_FALSE(t->IsWork);
    clock.Advance(1h);
    t->update();
    EXPECT_EQ(completions, 0);
}

TEST_F(UpdateTimerTest, DebugLinesNameTheTimer) {
    auto t = Node::Create<UpdateTimer>(nullptr);
    // Set before Init, or the init line would not be logged.
    t->debugTimer = true;
    t->Init("storage_");
    t->StartTimer(5);
    clock.Advance(6s);
    t->update();
    EXPECT_TRUE(Logged("Timer : storage_-> init"));
    EXPECT_TRUE(Logged("Timer : storage_-> start new timer"));
    EXPECT_TRUE(Logged("TimePassed, init time: 5, realy time:6"));
}
