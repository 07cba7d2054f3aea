/*
 * Drives a timer that lives in the store as a start and an end instant, so it goes on after its
 * object is gone. Creating one with a length writes both instants, creating one by name picks them
 * up again, and Update compares them with the clock, sends the tick and completion events and
 * removes the keys when done. The tests move a fake clock and call Update by hand, so nothing
 * happens between two calls. Many cases cover a clock that jumps or stored text that cannot be
 * read.
 */
#include "economy/GlobalTimer.h"

#include "TimerFixture.h"

#include <algorithm>
#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {
class GlobalTimerTest : public TimerFixture {};

// The -1 values mark a completion that has not been reported, since 0 would be a possible result.
struct Completion {
    int count = 0;
    double length = -1, passed = -1;
};

// Writes into the caller's Completion by reference, so that object has to live as long as the
// subscription. The tests keep the returned connection in a variable while they update the timer.
Connection Watch(GlobalTimer& t, Completion& c) {
    return t.TimePassedEvent.Subscribe([&c](double length, double passed) {
        ++c.count;
        c.length = length;
        c.passed = passed;
    });
}
} // namespace

TEST_F(GlobalTimerTest, NewTimerStoresItsInstantsAsLocalText) {
    // The key is the name plus "_startTick" or "_endTick", so a name that itself ends in an
    // underscore gives two in a row. The numbers are days, hours, minutes and seconds.
    GlobalTimer t("storage_", 0, 2, 0, 0);
    EXPECT_EQ(store.GetString("storage__startTick"), "03/07/2021 18:05:09");
    EXPECT_EQ(store.GetString("storage__endTick"), "03/07/2021 20:05:09");
    EXPECT_TRUE(GlobalTimer::Exist("storage_"));
}

TEST_F(GlobalTimerTest, SplitPartsAreClampedBeforeTheLengthIsTaken) {
    // Hours above 24 and negative parts are cut: 1 day + 24 h + 0 + 60 s.
    GlobalTimer t("t", 1, 30, -5, 75);
    // 30 hours become 24, -5 minutes become 0 and 75 seconds become 60, which gives 86400 + 86400
    // + 60 seconds.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(t.endDT - t.startDT).count(), 2 * 86400 + 60);
}

TEST_F(GlobalTimerTest, ExistsOnlyWithBothKeys) {
    store.SetString("a_startTick", "03/07/2021 18:05:09");
    EXPECT_FALSE(GlobalTimer::Exist("a"));
    // With one key missing there is nothing to continue. The timer stays silent even after two
    // days and leaves the remaining key alone, and RemoveAllPrefs clears such a half pair as well.
    GlobalTimer inert("a");
    Completion c;
    auto conn = Watch(inert, c);
    clock.Advance(48h);
    inert.Update();
    EXPECT_EQ(c.count, 0);
    EXPECT_TRUE(store.HasKey("a_startTick"));
    GlobalTimer::RemoveAllPrefs("a");
    EXPECT_FALSE(store.HasKey("a_startTick"));
}

TEST_F(GlobalTimerTest, ContinuedAfterThreeHoursCompletesOnFirstUpdate) {
    { GlobalTimer started("plant_2_", 0, 2, 0, 0); }
    // The first object is already destroyed, but its keys are still in the store.
    clock.Advance(3h);
    GlobalTimer continued("plant_2_");
    Completion c;
    auto conn = Watch(continued, c);
    continued.Update();
    EXPECT_EQ(c.count, 1);
    EXPECT_DOUBLE_EQ(c.length, 7200);
    // The time passed is not cut to the length: three hours are reported for a two-hour timer, so
    // a listener can see by how much it was overrun.
    EXPECT_DOUBLE_EQ(c.passed, 10800);
    EXPECT_TRUE(continued.passed);
    EXPECT_FALSE(store.HasKey("plant_2__startTick"));
    EXPECT_FALSE(store.HasKey("plant_2__endTick"));
    clock.Advance(1h);
    continued.Update();
    EXPECT_EQ(c.count, 1);
}

TEST_F(GlobalTimerTest, UnreadableEndReadsAsNowAndCompletes) {
    store.SetString("t_startTick", "03/07/2021 17:05:09");
    // 31 February does not exist, so the end reads as the current time, 18:05:09. The timer is
    // then due at once, and the hour since the stored start is reported as passed.
    store.SetString("t_endTick", "02/31/2021 10:00:00");
    GlobalTimer t("t");
    EXPECT_TRUE(Logged("t_endTick: 02/31/2021 10:00:00--> Bad Format"));
    Completion c;
    auto conn = Watch(t, c);
    t.Update();
    EXPECT_EQ(c.count, 1);
    EXPECT_DOUBLE_EQ(c.passed, 3600);
}

TEST_F(GlobalTimerTest, ReadingStoredInstants) {
    const WallTime now = clock.Now();
    EXPECT_EQ(GlobalTimer::DTFromSring(""), now);
    EXPECT_TRUE(lines.empty()) << "an empty text reads as now without a log line";
    EXPECT_EQ(GlobalTimer::DTFromSring("03/07/2021 19:05:09"), now + 1h);
    // Month and day need their leading zeros. A text in another form reads as now, like an empty
    // one, but is logged.
    EXPECT_EQ(GlobalTimer::DTFromSring("3/7/2021 19:05:09"), now);
    EXPECT_TRUE(Logged("3/7/2021 19:05:09--> Bad Format"));
}

TEST_F(GlobalTimerTest, TicksOncePerSecondInOrder) {
    GlobalTimer t("t", 0, 1, 0, 0);
    std::vector<std::string> order;
    double passedSeconds = -1, restSeconds = -1;
    auto c1 = t.TickPassedSecondsEvent.Subscribe([&](double s) {
        order.push_back("passed");
        passedSeconds = s;
    });
    auto c2 = t.TickRestSecondsEvent.Subscribe([&](double s) {
        order.push_back("rest");
        restSeconds = s;
    });
    auto c3 = t.TickPassedDaysHourMinSecEvent.Subscribe(
        [&](int, int, int, float) { order.push_back("passedSplit"); });
    auto c4 =
        t.TickRestDaysHourMinSecEvent.Subscribe([&](int, int, int, float) { order.push_back("restSplit"); });

    // 0.6 s is too short for a tick, and 1.2 s gives one.
    clock.AdvanceSeconds(0.6);
    t.Update();
    EXPECT_TRUE(order.empty());
    clock.AdvanceSeconds(0.6);
    t.Update();
    EXPECT_EQ(order, (std::vector<std::string>{"passed", "rest", "passedSplit", "restSplit"}));
    EXPECT_NEAR(passedSeconds, 1.2, 1e-9);
    EXPECT_NEAR(restSeconds, 3598.8, 1e-9);
    // This makes 2.1 s since the start but just 0.9 s since the last tick. The second is counted
    // from that tick and not from the start, so no event follows.
    clock.AdvanceSeconds(0.9);
    t.Update();
    EXPECT_EQ(order.size(), 4u);
}

TEST_F(GlobalTimerTest, SplitTimesRoundTheMillisecondsIntoTheSeconds) {
    GlobalTimer t("t", 1, 2, 0, 0);
    // 59.7 s round to 60 and are not carried over, so the minutes stay at 2. Of the 26 hours, 24 h
    // 57 min 0.3 s are left, and the 0.3 s round to 0.
    clock.Advance(1h + 2min + 59s + 700ms);
    t.Update();
    EXPECT_EQ(t.hours, 1);
    EXPECT_EQ(t.minutes, 2);
    EXPECT_FLOAT_EQ(t.seconds, 60); // 59 s 700 ms shows as 60
    // Left: 1 day 0 h 57 min 0 s 300 ms.
    EXPECT_EQ(t.rest_days, 1);
    EXPECT_EQ(t.rest_hours, 0);
    EXPECT_EQ(t.rest_minutes, 57);
    EXPECT_FLOAT_EQ(t.rest_seconds, 0);
}

TEST_F(GlobalTimerTest, CompletingUpdateStillTicksWithNothingLeft) {
    GlobalTimer t("t", 0, 0, 10, 0);
    double rest = -1;
    int restSplitMinutes = -1;
    auto c1 = t.TickRestSecondsEvent.Subscribe([&](double s) { rest = s; });
    auto c2 = t.TickRestDaysHourMinSecEvent.Subscribe([&](int, int, int m, float) { restSplitMinutes = m; });
    // One minute past the end: the rest is held at 0 instead of going to -60, and listeners still
    // get this final tick, so a display can end on zero.
    clock.Advance(11min);
    t.Update();
    EXPECT_TRUE(t.passed);
    EXPECT_DOUBLE_EQ(rest, 0);
    EXPECT_EQ(restSplitMinutes, 0);
}

TEST_F(GlobalTimerTest, ClockMovedBackwardsNeverRunsTheTimerBack) {
    GlobalTimer t("t", 0, 1, 0, 0);
    std::vector<double> passed, rest;
    auto c1 = t.TickPassedSecondsEvent.Subscribe([&](double s) { passed.push_back(s); });
    auto c2 = t.TickRestSecondsEvent.Subscribe([&](double s) { rest.push_back(s); });
    Completion c;
    auto c3 = Watch(t, c);

    clock.Advance(10min);
    t.Update();
    // The clock now stands 1 h 50 min before the start. The ten minutes already counted must
    // survive, so at most 3600 - 600 = 3000 seconds may be left.
    clock.Advance(-2h); // to well before the start
    for (int i = 0; i < 5; ++i) {
        clock.Advance(1s);
        t.Update();
    }
    EXPECT_GE(t.RestSecondsNow(), 0);
    EXPECT_LE(t.RestSecondsNow(), 3000);
    EXPECT_GE(t.days, 0);
    EXPECT_GE(t.minutes, 10);
    clock.Advance(2h + 51min); // past the end again
    t.Update();
    EXPECT_EQ(c.count, 1);
    // Across the jump, the reported time passed may not fall and the rest may not grow.
    for (size_t i = 1; i < passed.size(); ++i)
        EXPECT_GE(passed[i], passed[i - 1]);
    for (size_t i = 1; i < rest.size(); ++i)
        EXPECT_LE(rest[i], rest[i - 1]);
    EXPECT_GE(c.passed, c.length);
}

// A clock moved back, while the game runs or while it is closed, never makes an hour's timer
// wait for the date it was started on: it completes once, after what it had left.
TEST_F(GlobalTimerTest, AClockMovedBackReplansTheTimerFromNowWithWhatWasLeft) {
    constexpr auto year = 24h * 365;
    struct Case {
        const char* what;
        std::chrono::hours startedAhead; // the clock when the timer started, from now
        std::chrono::minutes ran;        // before the clock moves
        std::chrono::hours moved;
        bool restarted; // the game was closed while the clock moved
        std::chrono::minutes left;
    };
    // What is left depends on what the timer can know. A running one has seen its 10 minutes and
    // has 50 left, while a restarted one has just the stored instants, which now lie ahead of the
    // clock, and gets its full 60.
    const Case cases[] = {
        {"a day back while running", 0h, 10min, -24h, false, 50min},
        {"a day back while closed: nothing known to have passed", 0h, 10min, -24h, true, 60min},
        {"started a year on, then back while running", year, 5min, -year, false, 55min},
        {"started a year on, then back while closed", year, 5min, -year, true, 60min},
        {"a year on while running", 0h, 5min, year, false, 0min},
    };
    const WallTime origin = clock.Now();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store.DeleteAll();
        clock.Set(origin + c.startedAhead);
        auto t = std::make_unique<GlobalTimer>("t", 0, 1, 0, 0);
        clock.Advance(c.ran);
        t->Update();
        clock.Advance(c.moved);
        // Continues from the store by name alone, as a restarted game would, so the time the old
        // object had counted is lost.
        if (c.restarted) t = std::make_unique<GlobalTimer>("t");
        Completion done;
        auto watch = Watch(*t, done);
        const WallTime moved = clock.Now();
        // The limit of 48 hours ends the loop for a timer that still waits for its old date, and
        // the count below then fails. The clock moves in steps of 10 s, which is also the
        // tolerance of the time taken.
        while (done.count == 0 && clock.Now() - moved < 48h) {
            t->Update();
            if (done.count == 0) clock.Advance(10s);
        }
        ASSERT_EQ(done.count, 1);
        const auto took = std::chrono::duration_cast<std::chrono::seconds>(clock.Now() - moved);
        EXPECT_NEAR(static_cast<double>(took.count()), static_cast<double>(c.left.count() * 60), 10.0);
        EXPECT_LE(done.length, 3601) << "the length stays an hour";
        EXPECT_FALSE(GlobalTimer::Exist("t"));
        // Goes far past any end the timer could have had, to show that it does not complete again.
        clock.Advance(year);
        t->Update();
        EXPECT_EQ(done.count, 1) << "completes once";
    }
}

TEST_F(GlobalTimerTest, AStoredEndFurtherAheadThanTheOwnersLengthIsHeldToIt) {
    store.SetString("t_startTick", "garbage");
    store.SetString("t_endTick", "03/07/2022 18:05:09");
    // Here the owner passes the length in seconds while continuing a stored timer. The stored end
    // is a year ahead, so it is pulled back to 300 s from now, 18:10:09, and written to the store.
    GlobalTimer t("t", 300);
    EXPECT_EQ(store.GetString("t_endTick"), "03/07/2021 18:10:09");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.starts_with("timer t ends further ahead than its length");
    }));
    Completion done;
    auto watch = Watch(t, done);
    clock.Advance(301s);
    t.Update();
    EXPECT_EQ(done.count, 1);
}

TEST_F(GlobalTimerTest, NewTimerOverwritesTheStoredOne) {
    { GlobalTimer first("t", 0, 5, 0, 0); }
    clock.Advance(1h);
    // Giving a length starts afresh even though the name is in use: both keys are replaced, and
    // nothing of the first timer's five hours remains.
    GlobalTimer second("t", 0, 0, 30, 0);
    EXPECT_EQ(store.GetString("t_startTick"), "03/07/2021 19:05:09");
    EXPECT_EQ(store.GetString("t_endTick"), "03/07/2021 19:35:09");
}

TEST_F(GlobalTimerTest, RemovedTimerDoesNothing) {
    GlobalTimer t("t", 0, 0, 1, 0);
    Completion c;
    auto conn = Watch(t, c);
    // Removing the keys also disarms an object that is still alive: its minute runs out, but no
    // completion is reported.
    GlobalTimer::RemoveAllPrefs("t");
    clock.Advance(2min);
    t.Update();
    EXPECT_EQ(c.count, 0);
}
