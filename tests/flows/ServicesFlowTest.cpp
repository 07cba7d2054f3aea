#include "BoardFlowFixture.h"
#include "economy/Storage.h"
#include "platform/DateTimeText.h"
#include "platform/JsonLines.h"
#include "platform/TempDir.h"
#include "platform/render/AssetRoot.h"
#include "services/AdsControl.h"
#include "services/AnalyticsManager.h"
#include "services/VideoAdScreen.h"
#include "ui/MatchWindows.h"
#include "ui/RewardedVideos.h"

TEST_F(BoardFlow, AWonContractAndASoldBlockLandInTheAnalyticsFile) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(GameServices::Install(
        {AssetPath("localization"), ContentPath("ads_settings.json"), dir / "analytics.jsonl"}, error))
        << error;
    MakeLevel(6, 6, 10, 0);
    auto contract = MakeContract(3);
    play.contract = contract;
    Play();
    auto* analytics = AnalyticsManager::Instance();
    ASSERT_NE(analytics, nullptr);
    ASSERT_TRUE(
        driver->RunUntil([&] { return Eventually([&] { return analytics->analyticsInitialized; }); }, 600));

    Paint({{3, 0, A}, {3, 1, A}, {2, 2, A}});
    ASSERT_TRUE(Settle());
    driver->Swipe(Cell(2, 2), Cell(3, 2));
    ASSERT_TRUE(driver->RunUntil([] { return OpenWindow<VictoryWindow>() != nullptr; }, 1500));
    const int stars = MatchPlayer::Instance()->StarCount();
    driver->Click(*OpenWindow<VictoryWindow>()->continueButton);
    ASSERT_TRUE(driver->RunUntil([] { return SceneManager::Get().ActiveScene() == 0; }, 60));
    EXPECT_EQ(contract->doneWithStars, stars);

    // Back on the map the player sells a block of what the contract brought in.
    auto* storage = Storage::Instance();
    ASSERT_NE(storage, nullptr);
    for (int i = 0; i < 8; ++i)
        storage->AddGarbageItem(A);
    ASSERT_TRUE(storage->Sell(A).done);

    const auto events = ReadJsonLines(dir / "analytics.jsonl");
    auto complete =
        std::find_if(events.begin(), events.end(), [](auto& e) { return e["name"] == "contract_complete"; });
    ASSERT_NE(complete, events.end());
    EXPECT_EQ((*complete)["parameters"]["stars_count"], stars);
    EXPECT_TRUE(ParseDateTime((*complete)["time"].get<std::string>())) << "stamped with the wall time";
    auto sold =
        std::find_if(events.begin(), events.end(), [](auto& e) { return e["name"] == "trash_to_sell"; });
    ASSERT_NE(sold, events.end());
    EXPECT_EQ((*sold)["parameters"]["element_ID"], A);
}

TEST_F(BoardFlow, AWatchedStorageVideoShortensTheRunningUpgrade) {
    MakeLevel(6, 6, 10, 0);
    Play();
    auto* storage = Storage::Instance();
    auto* player = MatchPlayer::Instance();
    ASSERT_TRUE(storage && player);
    player->AddCoins(1000);
    player->AddParts(50);
    ASSERT_TRUE(storage->PayAndStartUpgrade().done);
    ASSERT_TRUE(storage->UpdateInProgress());
    ASSERT_EQ(storage->Level(), 0);
    auto* ads = AdsControl::Instance();
    auto placement = *std::find_if(ads->placements.begin(), ads->placements.end(),
                                   [](auto& p) { return p->tag == "storage_upgrade"; });
    ASSERT_TRUE(
        driver->RunUntil([&] { return Eventually([&] { return placement->rewardedAd->IsLoaded(); }); }, 600));

    RewardedVideos::StorageUpgrade();
    auto* video = SceneManager::Get().Persistent().FindFirst<VideoAdScreen>();
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(driver->RunUntil([&] { return video->Completed(); }, 400));
    driver->Click(*video->closeButton);
    // The first upgrade takes less than one video's worth of time: the video finishes it.
    ASSERT_TRUE(driver->RunUntil([&] { return Eventually([&] { return storage->Level() == 1; }); }, 600));
    EXPECT_FALSE(storage->UpdateInProgress());
}
