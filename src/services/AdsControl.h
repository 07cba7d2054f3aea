#pragma once

#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"
#include "platform/services/AdNetworks.h"
#include "services/AdsSettings.h"
#include "services/RewardedPlacement.h"
#include "services/SecondaryRewardedAds.h"

#include <memory>
#include <string>
#include <vector>

// The game's one entry point to advertising: the banner at the bottom of the map and rewarded
// videos by tag. Callers never talk to a network.
class AdsControl : public Node, public SingleInstance<AdsControl> {
  public:
    // The networks must outlive the controller; either may be null (it then never has a video).
    AdsControl(const AdsSettings& settings, PrimaryAdNetwork* primary, SecondaryAdNetwork* secondary);
    ~AdsControl() override;

    void awake() override;
    void start() override;
    void onDestroy() override;

    // The last placement with the tag shows its video, else the secondary network does; when
    // neither can, rewardCallBack(false, why, 0) runs at once.
    void ShowRewardedAd(const std::string& tag, Action startAction, Action stopAction,
                        RewardCallBack rewardCallBack);
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();

    // Start and stop actions that turn the music off while a video plays and back on after it,
    // if it was on.
    struct MusicActions {
        Action start;
        Action stop;
    };
    [[nodiscard]] static MusicActions MuteMusicWhileShowing();

    bool requestBanner = true;
    std::unique_ptr<BannerAd> bannerView;
    bool onlySecondary = false;
    std::vector<std::shared_ptr<RewardedPlacement>> placements;
    SecondaryRewardedAds secondaryReward;

  private:
    void RequestBanner();

    std::string bannerAdUnitId;
    std::vector<std::string> testDeviceIds;
    PrimaryAdNetwork* primary = nullptr;
    SecondaryAdNetwork* secondary = nullptr;
};
