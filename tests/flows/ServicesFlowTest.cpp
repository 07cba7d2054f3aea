/*
 * Follows one rewarded video from loading to its reward: an upgrade is paid for and left running,
 * the video is watched to its end and closed, and the storage must then have gained its level.
 */
#include "BoardFlowFixture.h"
#include "economy/Storage.h"
#include "services/AdsControl.h"
#include "services/VideoAdScreen.h"
#include "ui/RewardedVideos.h"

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
    // Paying only starts the upgrade. The level is still 0 here, so the later 1 comes from its
    // completion.
    ASSERT_EQ(storage->Level(), 0);
    auto* ads = AdsControl::Instance();
    auto placement = *std::find_if(ads->placements.begin(), ads->placements.end(),
                                   [](auto& p) { return p->tag == "storage_upgrade"; });
    // The video is requested only once its ad has loaded, which may take many frames.
    ASSERT_TRUE(
        driver->RunUntil([&] { return Eventually([&] { return placement->rewardedAd->IsLoaded(); }); }, 600));

    RewardedVideos::StorageUpgrade();
    auto* video = SceneManager::Get().Persistent().FindFirst<VideoAdScreen>();
    ASSERT_NE(video, nullptr);
    // Closed only after it has completed, so that it counts as watched.
    ASSERT_TRUE(driver->RunUntil([&] { return video->Completed(); }, 400));
    driver->Click(*video->closeButton);
    // The first upgrade takes less than one video's worth of time: the video finishes it.
    ASSERT_TRUE(driver->RunUntil([&] { return Eventually([&] { return storage->Level() == 1; }); }, 600));
    EXPECT_FALSE(storage->UpdateInProgress());
}
