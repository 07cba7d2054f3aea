/*
 * Checks what a rise in level sets off: the payment, the reward window, the map step and the rate
 * prompt. The test replaces the static hooks of LevelUpEvents, so steps that would wait for the
 * map or the end of a match land in vectors and run when Play is called. Experience is changed
 * through the profile, the listener answers with payments and queued steps, and the results are
 * read from the profile, the store and the recorded lists. Restart repeats the start over the same
 * store, which shows what is carried from one run to the next.
 */
#include "player/LevelUpEvents.h"

#include "PlayerFixture.h"

#include <vector>

// The two queues as plain lists of steps, played by the test.
class LevelUpEventsTest : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Columns are coins, parts and diamonds, and the row index is the level. The table and the
        // hooks must be in place before Restart, because a start can already pay a reward and
        // queue a map step.
        settings.diffLevelRewards = {{0, 0, 0}, {100, 2, 0}, {200, 4, 1}, {300, 6, 2}};
        LevelUpEvents::AddMapStartAction = [this](LevelUpEvents::Step s) {
            mapStart.push_back(std::move(s));
        };
        LevelUpEvents::AddMatchMapEndAction = [this](LevelUpEvents::Step s) {
            matchEnd.push_back(std::move(s));
        };
        LevelUpEvents::LocationsStep = [this](int level) { locationSteps.push_back(level); };
        // Closing at once stands in for the player's tap, so a reward step finishes within Play.
        LevelUpEvents::ShowRewardWindow = [this](LevelUpRewardController& r, Action closed) {
            shownRewards.push_back(r.coins);
            closed();
        };
        LevelUpEvents::ShowRateGame = [this](Action closed) {
            ++ratePrompts;
            closed();
        };
        Restart();
    }
    // A new profile and a new listener over the same store, as a start of the game makes them.
    void Restart() {
        // The old listener goes before Launch replaces the profile, and the new one is made after
        // it, so that it starts on the profile just loaded.
        if (events) events->Destroy();
        Launch();
        events = Node::Create<LevelUpEvents>(nullptr);
        events->RunStartIfNeeded();
    }
    void TearDown() override {
        events->Destroy();
        // The hooks are static and capture this, so they are emptied before the test object is
        // gone.
        LevelUpEvents::AddMapStartAction = {};
        LevelUpEvents::AddMatchMapEndAction = {};
        LevelUpEvents::LocationsStep = {};
        LevelUpEvents::ShowRewardWindow = {};
        LevelUpEvents::ShowRateGame = {};
        PlayerFixture::TearDown();
    }
    static void Play(std::vector<LevelUpEvents::Step>& queue) {
        // The queue is emptied before its steps run, so a step that queues another one leaves it
        // for the next Play instead of changing the list being walked. The callback handed to a
        // step does nothing, as the loop itself moves on.
        auto steps = std::move(queue);
        queue.clear();
        for (auto& s : steps)
            s([] {});
    }

    std::shared_ptr<LevelUpEvents> events;
    std::vector<LevelUpEvents::Step> mapStart, matchEnd;
    std::vector<int> locationSteps, shownRewards;
    int ratePrompts = 0;
};

TEST_F(LevelUpEventsTest, ARiseQueuesOneRewardAndOneMapStepAndNothingElseDoes) {
    player->SetExperienceCount(10); // level 1
    ASSERT_EQ(matchEnd.size(), 1u);
    ASSERT_EQ(mapStart.size(), 1u);
    player->SetExperienceCount(5); // back to 0: nothing
    player->SetExperienceCount(5);
    EXPECT_EQ(matchEnd.size(), 1u);
    matchEnd.clear();
    mapStart.clear();
    const float coins = player->Coins();
    // Passing several levels in one change pays the row of the level reached and no row between:
    // 300 coins and 2 diamonds, not 200 + 300 and 1 + 2.
    player->SetExperienceCount(60); // 0 → 3 at once
    EXPECT_FLOAT_EQ(player->Coins(), coins + 300) << "paid as the level rises, before any window";
    EXPECT_EQ(store.GetInt(LevelUpEvents::RewardedLevelKey), 3);
    ASSERT_EQ(matchEnd.size(), 1u);
    Play(matchEnd);
    EXPECT_EQ(shownRewards, std::vector<int>{300}) << "the reward of the level reached";
    EXPECT_FLOAT_EQ(player->Coins(), coins + 300) << "the window pays nothing more";
    EXPECT_EQ(player->Diamonds(), settings.defDiamondsCount + 2);
    Play(mapStart);
    EXPECT_EQ(locationSteps, std::vector<int>{3});
}

TEST_F(LevelUpEventsTest, TheRatePromptComesFromLevelThreeUntilItIsAnswered) {
    player->SetExperienceCount(30); // level 2
    Play(mapStart);
    EXPECT_EQ(ratePrompts, 0);
    player->SetExperienceCount(60); // level 3
    Play(mapStart);
    EXPECT_EQ(ratePrompts, 1);
    // Level 3 was already paid, but falling to 0 and rising again still queues a map step, and
    // that is what brings the prompt back.
    player->SetExperienceCount(0);
    player->SetExperienceCount(60);
    Play(mapStart);
    EXPECT_EQ(ratePrompts, 2) << "closed without an answer, it comes again";
    LevelUpEvents::AnswerRate();
    EXPECT_EQ(store.GetInt(LevelUpEvents::RateGameKey), 1);
    player->SetExperienceCount(0);
    player->SetExperienceCount(60);
    Play(mapStart);
    EXPECT_EQ(ratePrompts, 2);
}

TEST_F(LevelUpEventsTest, WhatALevelUpOwesIsStoredWithItAndSettledByTheNextStart) {
    const float coins = player->Coins();
    player->SetExperienceCount(10); // level 1, then the game ends before the map
    EXPECT_EQ(store.GetInt(LevelUpEvents::MapStepKey), 1);
    mapStart.clear(); // nothing of the first run survives but the store
    matchEnd.clear();
    Restart();
    EXPECT_FLOAT_EQ(player->Coins(), coins + 100) << "paid once, in the rise";
    EXPECT_TRUE(matchEnd.empty());
    ASSERT_EQ(mapStart.size(), 1u) << "the map step left over is queued by the start";
    Play(mapStart);
    EXPECT_EQ(locationSteps, std::vector<int>{1});
    EXPECT_FALSE(store.HasKey(LevelUpEvents::MapStepKey));
    Restart();
    EXPECT_TRUE(mapStart.empty()) << "a map step runs once";

    // Experience saved at level 2 whose reward was never paid (a run that lost it).
    store.SetInt("tvmatch_experience", 30);
    Restart();
    EXPECT_FLOAT_EQ(player->Coins(), coins + 100 + 200);
    EXPECT_EQ(player->Parts(), settings.defPartsCount + 2 + 4);
    EXPECT_EQ(store.GetInt(LevelUpEvents::RewardedLevelKey), 2);
    ASSERT_EQ(mapStart.size(), 1u);
    Play(mapStart);
    // The list is kept across restarts, so the 1 is from the earlier run and only the 2 is new.
    EXPECT_EQ(locationSteps, (std::vector<int>{1, 2}));
    Restart();
    EXPECT_FLOAT_EQ(player->Coins(), coins + 300) << "nothing twice";
}

TEST_F(LevelUpEventsTest, ALevelReachedAgainPaysNothingAgainAndASaveWithoutTheKeyOwesNothing) {
    player->SetExperienceCount(10);
    const float coins = player->Coins();
    player->SetExperienceCount(0);
    player->SetExperienceCount(10);
    EXPECT_FLOAT_EQ(player->Coins(), coins);
    EXPECT_EQ(matchEnd.size(), 1u) << "one reward window, for the first rise";

    // A save of level 3 from before the key: what it reached was paid then.
    store.DeleteKey(LevelUpEvents::RewardedLevelKey);
    // The rises above left a map step that was not played, so both its key and its queue entry are
    // removed, or the start would queue it again.
    store.DeleteKey(LevelUpEvents::MapStepKey);
    store.SetInt("tvmatch_experience", 60);
    mapStart.clear();
    Restart();
    EXPECT_FLOAT_EQ(player->Coins(), coins);
    EXPECT_TRUE(mapStart.empty());
    EXPECT_EQ(store.GetInt(LevelUpEvents::RewardedLevelKey), 3);
}
