/*
 * Runs a plant through whole launches of the game on a settable clock and checks when its queued
 * blocks end, what they deliver and what is saved. A test prepares the store and the clock, calls
 * Launch, queues blocks, then moves time on by frames or by jumps of the clock. Close followed by
 * another Launch plays a restart, with the queue passing between the two runs as the text stored
 * under plant_7_progress. The store and the statistics outlive a launch, so a test that needs them
 * empty has to clear them itself.
 */
#include "EconomyFixture.h"
#include "platform/DateTimeText.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {
class PlantTest : public EconomyFixture {
  protected:
    // Closes the game: everything is destroyed (the plant saves its queue).
    void Close() {
        // Destroy needs the object root still holds, so the reset comes second. It leaves root
        // empty, which is what the `if (root)` checks before a relaunch look at.
        root->Destroy();
        root.reset();
    }
    // A first run of the game at 12:00 with the plant at `level` and nothing else saved.
    void LaunchFresh(int level) {
        // Closing comes before the store is emptied, because the plant saves its queue as it is
        // destroyed. The other way round, the old queue would turn up in the fresh run.
        if (root) Close();
        store.DeleteAll();
        store.SetInt("plant_7_level", level);
        clock.Set(At(12, 0));
        Launch();
    }
    // Queues blocks and lets the first one start at once (its first frame only picks it).
    void Queue(int count, int kind = 1001) {
        for (int i = 0; i < count; ++i)
            plant->AddToQueue(ObjectsSetData(kind, 4));
        // Neither frame passes any time, so the planned ends count from the very moment of
        // queueing: an hour's block queued at 12:00 ends at 13:00:00 sharp.
        Frame(0);
        Frame(0);
    }
    // Cuts the date off each planned end: the text has the form "03/07/2021 13:00:00", and the 11
    // characters skipped are the date and the space after it. A block planned for the wrong day
    // therefore looks right here; a test that cares about the day compares the whole string.
    [[nodiscard]] std::vector<std::string> PlannedEnds() const {
        std::vector<std::string> ends;
        for (const auto& b : plant->Queue())
            ends.push_back(b->dtEndString_n.substr(11));
        return ends;
    }
    // Reads what a restart would find, not the live queue. Text that cannot be parsed also gives
    // 0, so a 0 does not by itself prove that an empty queue was saved.
    [[nodiscard]] size_t StoredBlocks() const {
        auto j = ParseJson(store.GetString("plant_7_progress"));
        return j ? (*j)["list"].size() : 0;
    }
    // All times of day fall on one fixed date, 7 March 2021 local time, the same date that the
    // stored texts in these tests spell out as 03/07/2021.
    [[nodiscard]] WallTime At(int hour, int minute, int second = 0) const {
        return LocalTime(2021, 3, 7, hour, minute, second);
    }
};
} // namespace

TEST_F(PlantTest, BlocksThatEndedWhileTheGameWasClosedAreDeliveredAtStartAndTheRestResumes) {
    store.SetInt("plant_7_level", 1); // speed 2: an hour's block takes 30 minutes
    clock.Set(At(11, 50));
    Launch();
    Queue(3);
    Run(600); // the first block is 10 minutes in at 12:00
    ASSERT_EQ(PlannedEnds(), (std::vector<std::string>{"12:20:00", "12:50:00", "13:20:00"}));
    Close();

    // By 13:00 the ends at 12:20 and 12:50 have passed, and the third block, due at 13:20, has
    // 1200 seconds left.
    clock.Set(At(13, 0));
    Launch();
    EXPECT_EQ(storage->CountById(2001), 2) << "two blocks ended at 12:20 and 12:50";
    EXPECT_EQ(stats.recycled.CountByID(2001), 2);
    EXPECT_EQ(stats.entries, 2) << "one statistics entry per delivered piece";
    EXPECT_EQ(plant->QueueLength(), 1);
    EXPECT_EQ(StoredBlocks(), 1u) << "saved at once: a restart cannot deliver them again";
    EXPECT_FALSE(store.HasKey("plant_7_notifid"));

    // 1199 seconds stop one second short of 13:20, so the single one-second frame further down
    // lands exactly on the end.
    Run(1199);
    EXPECT_EQ(plant->QueueLength(), 1) << "13:19:59";
    // The default of -1 tells a missing key from a stored 0. The key was absent right after the
    // start, so it was written while the plant was running.
    EXPECT_EQ(store.GetInt("plant_7_notifid", -1), 0);
    Frame(1);
    EXPECT_EQ(plant->QueueLength(), 0) << "the third completes at 13:20";
    EXPECT_EQ(storage->CountById(2001), 3);
    EXPECT_EQ(stats.entries, 3);
}

TEST_F(PlantTest, ASpeedChangeMidBlockRecomputesTheEndFromTheWorkLeft) {
    struct Case {
        const char* name;
        int fromLevel, toLevel;
        int changeAfterMinutes;
        std::string end;
    };
    // Levels 0, 1 and 2 run at speeds 1, 2 and 4, and a block needs 60 minutes of work at speed 1.
    // In the first case 30 minutes are done and the other 30 take 15 at speed 2, giving 12:45. In
    // the second, 15 minutes at speed 2 do 30 minutes of work and the rest takes 7.5 minutes at
    // speed 4, giving 12:22:30. In the third, the 30 left take their full length at speed 1.
    const Case cases[] = {
        {"speed 1 to 2 half way", 0, 1, 30, "12:45:00"},
        {"speed 2 to 4 half way", 1, 2, 15, "12:22:30"},
        {"speed 2 back to 1 half way", 1, 0, 15, "12:45:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchFresh(c.fromLevel);
        Queue(1);
        Run(c.changeAfterMinutes * 60.0);
        int speedEvents = 0;
        auto sc = plant->ChangeSpeedEvent.Subscribe([&](float) { ++speedEvents; });
        plant->SetLevel(c.toLevel);
        EXPECT_EQ(speedEvents, 1);
        // The new end is read after one more frame, which passes no time and so adds nothing to
        // the work already done.
        Frame(0);
        EXPECT_EQ(plant->Queue()[0]->dtEndString_n.substr(11), c.end);
        // Jumps straight to one second before the recomputed end, for example from 12:30 to
        // 12:44:59 in the first case. The block must finish by the clock, not by the number of
        // frames it has seen.
        clock.Set(LocalTime(2021, 3, 7, 12, 0, 0) +
                  (*ParseDateTime(plant->Queue()[0]->dtEndString_n) - At(12, 0)) - 1s);
        Frame(0);
        EXPECT_EQ(plant->QueueLength(), 1) << "a second before the end";
        Frame(1);
        EXPECT_EQ(plant->QueueLength(), 0);
    }
}

TEST_F(PlantTest, CancellingReturnsTheWholeInputAndTheNextBlockStartsNow) {
    clock.Set(At(12, 0));
    Launch();
    Queue(2);
    Run(1200);
    ASSERT_EQ(PlannedEnds(), (std::vector<std::string>{"13:00:00", "14:00:00"}));
    // No frame runs between the cancelling and the checks, so giving back the pieces, replanning
    // the next block and saving the shorter queue must all happen inside this call. The next block
    // takes its full hour from 12:20, hence 13:20.
    plant->RemoveFromQueue(*plant->Queue()[0]);
    EXPECT_EQ(storage->CountById(1001), 4) << "all four pieces back";
    EXPECT_EQ(stats.entries, 0);
    EXPECT_EQ(PlannedEnds(), std::vector<std::string>{"13:20:00"}) << "the 20 minutes spent are lost";
    EXPECT_EQ(StoredBlocks(), 1u);
}

TEST_F(PlantTest, ForcingDeliversEveryBlockInQueueOrder) {
    // A second rule lets the plant take another kind. It goes into the settings before Launch, and
    // its output, 1010, differs from 2001, so the delivered ids reveal the order.
    plantSettings.processingSupport.push_back({1002, 1010, 600});
    Launch();
    std::vector<int> delivered;
    auto c = plant->DeliveredEvent.Subscribe([&](int id) { delivered.push_back(id); });
    // The kinds alternate on purpose: a plant that grouped blocks by kind, or delivered them
    // backwards, would give a different list of ids.
    Queue(1, 1001);
    Queue(1, 1002);
    Queue(1, 1001);
    Queue(1, 1002);
    Run(5);
    // A refusal for lack of diamonds must leave all four blocks queued. The accepted call then
    // takes one diamond for the four blocks together, 3 down to 2.
    player->SetDiamondsCount(0);
    EXPECT_EQ(plant->ForceProcessing().key, "notify_no_diamonds");
    EXPECT_EQ(plant->QueueLength(), 4);
    player->SetDiamondsCount(3);
    EXPECT_TRUE(plant->ForceProcessing().done);
    EXPECT_EQ(delivered, (std::vector<int>{2001, 1010, 2001, 1010}));
    EXPECT_EQ(player->Diamonds(), 2);
    EXPECT_EQ(StoredBlocks(), 0u);
}

TEST_F(PlantTest, ABlockedPlantLoadsNothingAndIsBoughtAtLevelZeroWithAnEmptyQueue) {
    Launch();
    Queue(2);
    Run(3);
    Close();
    // The text is copied after Close, since closing saves the queue once more and the later
    // comparison is exact.
    const std::string queue = store.GetString("plant_7_progress");
    store.SetInt("plant_7_blocked", 1);
    store.SetInt("plant_7_level", 2);
    // A day lies far beyond the ends of both one-hour blocks, so a blocked plant that loaded its
    // queue would show deliveries here.
    clock.Advance(24h);
    Launch();
    Run(3);
    EXPECT_TRUE(plant->Blocked());
    EXPECT_EQ(plant->QueueLength(), 0);
    EXPECT_EQ(plant->Level(), 0);
    EXPECT_EQ(storage->CountById(2001), 0) << "nothing delivered";
    EXPECT_EQ(store.GetString("plant_7_progress"), queue) << "nor its stored queue touched";

    // From here the refusals of a purchase are checked, with one more requirement failing each
    // time. With only the player level too low, the message names the level; with the parts
    // missing too, it names the parts; with the coins gone as well, one message covers all three.
    plantSettings.levels[0].playerLevel = 1;
    Launch();
    player->SetCoinsCount(500);
    player->SetPartsCount(10);
    EXPECT_EQ(plant->Buy().key, "plant_upgrade_player_level_requirement") << "level 0 < 1";
    player->SetPartsCount(0);
    EXPECT_EQ(plant->Buy().key, "notify_no_parts");
    player->SetCoinsCount(0);
    EXPECT_EQ(plant->Buy().key, "notify_no_money_parts_and_level");
    // With the level requirement met, the purchase goes through and costs 50 coins and 2 parts.
    // The plant starts at level 0 with nothing queued, although the store was given level 2 and a
    // queue of two blocks.
    plantSettings.levels[0].playerLevel = 0;
    Launch();
    player->SetCoinsCount(500);
    player->SetPartsCount(10);
    EXPECT_TRUE(plant->Buy().done);
    EXPECT_FALSE(plant->Blocked());
    EXPECT_EQ(store.GetInt("plant_7_blocked", -1), 0);
    EXPECT_EQ(plant->Level(), 0);
    EXPECT_EQ(plant->QueueLength(), 0);
    EXPECT_FLOAT_EQ(player->Coins(), 450);
    EXPECT_EQ(player->Parts(), 8);
    EXPECT_EQ(analytics.events, std::vector<std::string>{"plant_buy plant_7"});
}

TEST_F(PlantTest, AClockMovedBackADayReplansTheQueueAndDeliversEachBlockOnce) {
    store.SetInt("plant_7_level", 1);
    clock.Set(At(12, 0));
    Launch();
    Queue(3);
    Run(600);
    Close();
    // The clock now reads 12:10 on the day before. Ten of the first block's 30 minutes are spent,
    // so it should end 20 minutes from now, at 12:30, and the others follow at 30-minute steps.
    clock.Advance(-24h);
    Launch();
    EXPECT_EQ(stats.entries, 0);
    EXPECT_EQ(PlannedEnds(), (std::vector<std::string>{"12:30:00", "13:00:00", "13:30:00"}))
        << "from now, the first block keeping its 10 minutes";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("plant_7_progress: planned"); }));
    // Three hours in steps of ten seconds, well past the last planned end at 13:30.
    Run(3 * 3600, 10);
    EXPECT_EQ(stats.entries, 3);
    Close();
    clock.Advance(24h);
    Launch();
    Run(60);
    EXPECT_EQ(stats.entries, 3) << "the clock set right again delivers nothing twice";
    EXPECT_EQ(storage->CountById(2001), 3);
}

TEST_F(PlantTest, AClockMovedBackWhileThePlantWorksKeepsEachBlocksTimeLeft) {
    store.SetInt("plant_7_level", 1);
    clock.Set(At(12, 0));
    Launch();
    Queue(2);
    Run(600);
    clock.Advance(-24h);
    Frame();
    // The whole text is compared because the date is the point: the clock went back to 6 March
    // while the time of day stayed the same.
    EXPECT_EQ(plant->Queue()[0]->dtEndString_n, "03/06/2021 12:30:00")
        << "20 minutes left for the first block, as before the clock moved";
    // Five seconds beyond the first block's end at 12:30. The next run of 30 minutes then passes
    // the second end, at 13:00, by the same margin.
    Run(20 * 60 + 5, 5);
    EXPECT_EQ(stats.entries, 1);
    Run(30 * 60, 5);
    EXPECT_EQ(stats.entries, 2);
    clock.Advance(24h);
    Run(60);
    EXPECT_EQ(stats.entries, 2) << "the clock set right again delivers nothing twice";
}

TEST_F(PlantTest, TheQueueIsSavedEveryTenSecondsOfProcessing) {
    Launch();
    Queue(1);
    // Usable only while the store holds a readable queue with at least one block, since the parsed
    // result is used unchecked.
    auto storedProgress = [&] {
        auto j = ParseJson(store.GetString("plant_7_progress"));
        return (*j)["list"][0]["progressTime"].get<float>();
    };
    // Ten seconds are not yet enough for a new save; the eleventh brings it. The stored value is
    // only bounded from below, so the test does not depend on the exact frame that saves.
    Run(10);
    EXPECT_EQ(storedProgress(), 0) << "saved when added, not since";
    Run(1);
    EXPECT_GT(storedProgress(), 9);
}

TEST_F(PlantTest, BadStoredQueuesLoseOnlyWhatCannotBeRead) {
    // A complete record of an hour's block at speed 1, placed after a broken entry to show that
    // one bad entry does not cost its neighbours.
    const std::string good =
        R"({"dtEndString_n":"03/07/2021 13:00:00","dtEndString_0":"03/07/2021 13:00:00","dtStartString":"03/07/2021 12:00:00",)"
        R"("block":{"id":1001,"count":4},"progressTime":0,"complete":false,)"
        R"("procBlockData":{"inputID":1001,"outputID":2001,"fullProcessingTime":3600},"speed":1})";
    struct Case {
        const char* name;
        std::string text;
        int queued;
        int delivered;
    };
    const Case cases[] = {
        {"not JSON", "{\"list\":[{\"dtEnd", 0, 0},
        {"no list", R"({"items":[]})", 0, 0},
        {"a block without its input", R"({"list":[{"block":{"id":"x"}},)" + good + "]}", 1, 0},
        {"a rule that cannot be read takes the plant's",
         R"({"list":[{"block":{"id":1001,"count":4},"procBlockData":{"inputID":1001},"dtEndString_n":"garbage"}]})",
         1, 0},
        {"a negative progress and speed",
         R"({"list":[{"block":{"id":1001,"count":4},"progressTime":-50,"speed":-2,"dtEndString_n":"03/07/2021 13:00:00",)"
         R"("procBlockData":{"inputID":1001,"outputID":2001,"fullProcessingTime":3600}}]})",
         1, 0},
        {"a finished block is delivered",
         R"({"list":[{"block":{"id":1001,"count":4},"complete":true,)"
         R"("procBlockData":{"inputID":1001,"outputID":2001,"fullProcessingTime":60}}]})",
         0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (root) Close();
        store.DeleteAll();
        // The statistics are not part of the store, so without this reset the deliveries of one
        // case would count in the next.
        stats = {};
        // 12:10 is before the 13:00 end written in the records, so a block that was read stays
        // queued and is not delivered at once.
        clock.Set(At(12, 10));
        store.SetString("plant_7_progress", c.text);
        Launch();
        ASSERT_EQ(plant->QueueLength(), c.queued);
        EXPECT_EQ(stats.entries, c.delivered);
        // Whatever was damaged, the one block left must have usable values: the rule's full 3600
        // seconds, a progress of -50 brought up to 0 and no negative speed.
        if (c.queued == 1 && c.delivered == 0) {
            EXPECT_EQ(plant->Queue()[0]->procBlockData.fullProcessingTime, 3600);
            EXPECT_EQ(plant->Queue()[0]->progressTime, 0);
            EXPECT_GE(plant->Queue()[0]->speed, 0);
        }
        // The cases without a delivery are the ones whose text has something wrong in it. The
        // whole original text must then be kept under a second key.
        if (c.delivered == 0) {
            EXPECT_EQ(store.GetString("plant_7_progress.unreadable"), c.text);
        }
    }
}

TEST_F(PlantTest, APlantWithoutALevelTableTakesNothing) {
    plantSettings.levels.clear();
    Launch();
    EXPECT_EQ(plant->Speed(), 0);
    EXPECT_EQ(plant->MaxQueueLength(), 0);
    Queue(1);
    EXPECT_EQ(plant->QueueLength(), 0) << "no slot at all";
    // The plant refuses blocks here, so one is built by hand to see how it behaves without a
    // speed.
    auto block =
        std::make_shared<ProcessedBlock>(ObjectsSetData(1001, 4), plantSettings.processingSupport[0]);
    block->Update(1, 0);
    // A day is 24 times the hour the rule asks for, so elapsed time alone must not complete the
    // block.
    clock.AdvanceSeconds(3600 * 24);
    block->Update(1, 0);
    EXPECT_FALSE(block->complete) << "without a speed there is no end to reach";
}

TEST_F(PlantTest, AQueuedBlocksFillAndTimeLeftFollowItsPlanAcrossARestartAndAtAnySpeed) {
    struct Case {
        const char* name;
        int level;         // 0: speed 1, 1: speed 2
        int closedMinutes; // the game closed at 12:10 for so long, 0: not closed
        double fill0, rest0, rest1;
    };
    // Two blocks of an hour at speed 1, queued at 12:00, looked at from 12:10 on.
    const Case cases[] = {
        {"speed 1", 0, 0, 10.0 / 60, 50 * 60, 110 * 60},
        {"speed 1, closed for 30 minutes", 0, 30, 40.0 / 60, 20 * 60, 80 * 60},
        {"speed 2", 1, 0, 10.0 / 30, 20 * 60, 50 * 60},
        {"speed 2, closed for 15 minutes", 1, 15, 25.0 / 30, 5 * 60, 35 * 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchFresh(c.level);
        Queue(2);
        Run(600);
        // Time spent closed counts as work. Both closed cases reopen before the first block's end,
        // at 12:40 for 13:00 and at 12:25 for 12:30, so two blocks must still be queued.
        if (c.closedMinutes > 0) {
            Close();
            clock.Set(At(12, 10 + c.closedMinutes));
            Launch();
        }
        const WallTime now = clock.Now();
        ASSERT_EQ(plant->QueueLength(), 2);
        const auto& first = *plant->Queue()[0];
        const auto& second = *plant->Queue()[1];
        // The fill is the share of the block's own planned time: 10 of 60 minutes at speed 1, but
        // 10 of 30 at speed 2. The second block's time left is the first one's plus its own full
        // length, such as 50 + 60 = 110 minutes.
        EXPECT_NEAR(first.PlannedFill(now), c.fill0, 0.001);
        EXPECT_NEAR(first.PlannedRestSeconds(now, plant->Speed()), c.rest0, 1);
        EXPECT_EQ(second.PlannedFill(now), 0) << "it waits for the first";
        EXPECT_NEAR(second.PlannedRestSeconds(now, plant->Speed()), c.rest1, 1);
    }
}

// The clock back by an hour keeps the 50 minutes the block had left; moved forward again, only the
// time that really passed on it counts, and the stored progress is the work done, never more.
TEST_F(PlantTest, AClockMovedBackAndForwardAgainAddsNoProcessingTime) {
    clock.Set(At(12, 0));
    Launch();
    Queue(1);
    Run(600);
    // From 12:10 back to 11:10: the 50 minutes left now end at 12:00, which puts the planned start
    // at 11:00.
    clock.Set(At(11, 10));
    Run(5);
    clock.Set(At(11, 40));
    Run(5);
    ASSERT_EQ(plant->QueueLength(), 1);
    const auto& block = *plant->Queue().front();
    // The five seconds run after the first jump lie within the stretch from 11:10 to 11:40 and are
    // not added again. The sum, 2405 seconds, is also the time from 11:00 to 11:40:05.
    const float done = 600 + 1800 + 5; // before the jump back, from 11:10 to 11:40, and after
    EXPECT_NEAR(block.progressTime, done, 2) << "the time from the planned start";
    EXPECT_NEAR(block.PlannedRestSeconds(clock.Now(), plant->Speed()), 3600 - done, 2);
    // Closing destroys the queue, so `block` must not be read after this; what follows looks only
    // at the stored text.
    Close();
    auto j = ParseJson(store.GetString("plant_7_progress"));
    ASSERT_TRUE(j);
    EXPECT_NEAR((*j)["list"][0]["progressTime"].get<float>(), done, 2);
}
