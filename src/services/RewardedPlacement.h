#pragma once

#include "platform/Event.h"
#include "platform/services/AdNetworks.h"

#include <functional>
#include <memory>
#include <string>

// good: the player earned the reward; otherwise mess says why no video could be shown.
using RewardCallBack = std::function<void(bool good, const std::string& mess, double reward)>;

// A primary-network ad unit serving one reward purpose (its tag).
class RewardedPlacement : public std::enable_shared_from_this<RewardedPlacement> {
  public:
    // Makes a new video for the ad unit and loads it. Its events come on the network's thread
    // and are queued to run on the main thread.
    void CreateAndLoadRewardedAd(PrimaryAdNetwork& network);
    // Keeps the callbacks for the video; false when no video is loaded.
    bool ShowAd(Action start, Action stop, RewardCallBack callback);

    std::string tag = "rewardedad";
    std::string adUnitIdAndroid;
    std::string adUnitIdIOS;
    std::string adUnitId;
    std::unique_ptr<RewardedVideoAd> rewardedAd;
    Action startAction;
    Action stopAction;
    RewardCallBack rewardCallBack;

  private:
    PrimaryAdNetwork* network = nullptr;
};
