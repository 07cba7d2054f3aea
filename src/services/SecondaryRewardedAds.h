#pragma once

#include "platform/Event.h"
#include "platform/services/AdNetworks.h"
#include "services/RewardedPlacement.h"

#include <string>

// The secondary network's single rewarded placement; used when the primary one has no video or
// for every request when the controller says so.
class SecondaryRewardedAds : public SecondaryAdListener {
  public:
    void Initialize(SecondaryAdNetwork& network);
    // Keeps the callbacks and the tag; false when no video is ready.
    bool ShowRewardedAd(Action start, Action stop, RewardCallBack callback, std::string tag);

    void OnInitializationComplete() override;
    void OnAdLoaded(const std::string& placementId) override;
    void OnAdError(const std::string& placementId, const std::string& message) override;
    void OnShowStart(const std::string& placementId) override;
    void OnShowComplete(const std::string& placementId, bool completed) override;

    std::string gameIdAndroid;
    std::string gameIdIOS;
    std::string placementId = "rewardedVideo";
    bool testMode = true;
    Action startAction;
    Action stopAction;
    RewardCallBack rewardCallBack;
    std::string tag;
    bool isReady = false;

  private:
    void LoadAd();

    SecondaryAdNetwork* network = nullptr;
};
