/*
 * Drives the life refill timer and the infinite life timer over a clock that the test moves by
 * hand. Both timers work on the profile that Launch has loaded, so Launch comes before
 * StartTimers. Frames then moves the clock and updates the timers second by second, and the tests
 * read the lives from the profile and the running state from each countdown. A direct
 * clock.Advance stands for time during which no frame ran, or for a clock that was changed.
 */
#include "PlayerFixture.h"
#include "economy/GlobalTimer.h"
#include "player/InfiniteLifeTimer.h"
#include "player/LifeIncTimer.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {
class LifeTimersTest : public PlayerFixture {
  protected:
    void TearDown() override {
        // Both pointers are null until StartTimers has run. The timers are destroyed first, while
        // the profile they work on is still there.
        if (refill) refill->Destroy();
        if (infinite) infinite->Destroy();
        PlayerFixture::TearDown();
    }
    void StartTimers() {
        // One life every 1800 seconds, which is 30 minutes, up to 5 lives.
        refill = Node::Create<LifeIncTimer>(nullptr, 1800, 5);
        refill->RunStartIfNeeded();
        infinite = Node::Create<InfiniteLifeTimer>(nullptr);
        infinite->RunStartIfNeeded();
    }
    // Frames once a second of wall-clock time.
    void Frames(std::chrono::seconds span) {
        for (auto s = 0s; s < span; ++s) {
            // The clock moves before the updates, so each update sees the second that has just
            // passed.
            clock.Advance(1s);
            refill->update();
            infinite->update();
        }
    }

    std::shared_ptr<LifeIncTimer> refill;
    std::shared_ptr<InfiniteLifeTimer> infinite;
};
} // namespace

TEST_F(LifeTimersTest, LivesRefillOneByOneUpToTheLimit) {
    store.SetInt("tvmatch_life", 2);
    Launch();
    StartTimers();
    EXPECT_TRUE(refill->countdown.IsWork);
    int refills = 0;
    auto c = refill->TimePassedEvent.Subscribe([&] { ++refills; });
    Frames(29min + 59s);
    EXPECT_EQ(player->Life(), 2);
    Frames(1s);
    EXPECT_EQ(player->Life(), 3);
    EXPECT_TRUE(refill->countdown.IsWork) << "the next refill starts at once";
    // One hour holds two more refills of 30 minutes, 3 to 5, which makes three in all.
    Frames(1h);
    EXPECT_EQ(player->Life(), 5);
    EXPECT_EQ(refills, 3);
    EXPECT_FALSE(refill->countdown.IsWork);
    EXPECT_FALSE(GlobalTimer::Exist("lifeinc"));
    Frames(2h);
    EXPECT_EQ(player->Life(), 5);
}

TEST_F(LifeTimersTest, ClosedGameResumesNoRefill) {
    store.SetInt("tvmatch_life", 1);
    Launch();
    StartTimers();
    Frames(20min);
    refill->Destroy();
    refill.reset();
    // The old refill had 10 minutes left. Had it been resumed, or had the 5 closed hours counted,
    // the next 10 minutes and 5 seconds would bring a life.
    clock.Advance(5h);
    StartTimers();
    Frames(10min + 5s);
    EXPECT_EQ(player->Life(), 1) << "each run begins a whole new refill";
    Frames(20min);
    EXPECT_EQ(player->Life(), 2);
}

TEST_F(LifeTimersTest, ALifeGainedElsewhereStopsTheRefillAtTheLimit) {
    store.SetInt("tvmatch_life", 4);
    Launch();
    StartTimers();
    ASSERT_TRUE(refill->countdown.IsWork);
    // No frame runs in this test, so the countdown has to follow the change of lives itself: 4 + 1
    // reaches the limit and stops it, 5 - 2 starts it again.
    player->AddLifes(1); // a rewarded video
    EXPECT_FALSE(refill->countdown.IsWork);
    player->AddLifes(-2);
    EXPECT_TRUE(refill->countdown.IsWork);
}

TEST_F(LifeTimersTest, InfiniteLifeStopsTheRefillAndEndsOnItsTimer) {
    store.SetInt("tvmatch_life", 2);
    Launch();
    StartTimers();
    Frames(10min);
    int ends = 0;
    auto c = player->EndInfiniteLifeEvent.Subscribe([&] { ++ends; });
    player->StartInfiniteLife(2);
    EXPECT_FALSE(refill->countdown.IsWork);
    EXPECT_TRUE(infinite->countdown.IsWork);
    EXPECT_EQ(player->Life(), 5);
    Frames(1h);
    EXPECT_EQ(infinite->countdown.RestHours, 1);
    EXPECT_EQ(player->Life(), 5);
    Frames(1h);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(infinite->countdown.IsWork);
    EXPECT_EQ(player->Life(), 2);
    EXPECT_TRUE(refill->countdown.IsWork) << "refilling starts again after infinite life";
}

TEST_F(LifeTimersTest, InfiniteLifeContinuesAfterARestart) {
    Launch();
    player->SetLifesCount(3);
    player->StartInfiniteLife(5);
    // Of the 5 hours 4 pass with no timer running, so the timers must take the remaining hour from
    // what the new profile loaded.
    clock.Advance(4h);
    Launch();
    StartTimers();
    EXPECT_TRUE(infinite->countdown.IsWork);
    EXPECT_FALSE(refill->countdown.IsWork);
    Frames(59min + 59s);
    EXPECT_EQ(player->Life(), 5);
    Frames(2s);
    EXPECT_FALSE(player->HasInfiniteLife());
    EXPECT_EQ(player->Life(), 3);
}

// The clock moved back or on by a day or a year while a life refills and infinite life runs: the
// refill keeps the time it had left, infinite life ends when its hours are up, nothing comes twice.
TEST_F(LifeTimersTest, AClockMovedWhileTheLifeTimersRunKeepsWhatTheyHadLeft) {
    for (const auto moved : {-24h, 24h, -24h * 365, 24h * 365}) {
        SCOPED_TRACE(std::chrono::duration_cast<std::chrono::hours>(moved).count());
        if (refill) refill->Destroy();
        // Timers of the previous round go before the store is wiped and a new profile is launched.
        if (infinite) infinite->Destroy();
        store.DeleteAll();
        store.SetInt("tvmatch_life", 3);
        Launch();
        StartTimers();
        Frames(10min);
        clock.Advance(moved);
        // With the 10 minutes before, this passes the 30 by 2 seconds. After a jump forward the
        // first life comes early, and the next countdown has then run about 20 of its 30 minutes,
        // so the count is 4 in either case.
        Frames(20min + 2s);
        EXPECT_EQ(player->Life(), 4) << "one refill: on at once, or back after the 20 minutes it had left";
        player->StartInfiniteLife(1);
        Frames(30min);
        // Undoing the shift also tests the opposite jump during infinite life. For a round that
        // began with 24h the clock now falls back a day, and a bare end time would then lie more
        // than 24 hours ahead.
        clock.Advance(-moved);
        Frames(30min + 2s);
        EXPECT_FALSE(player->HasInfiniteLife()) << "an hour of infinite life lasts an hour";
    }
}
