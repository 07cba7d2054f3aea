#pragma once

#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"
#include "platform/services/AdNetworks.h"
#include "services/LocalAdNetworks.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// The authored settings of the ad controller and of the two local networks.
struct AdsSettings {
    bool requestBanner = true;
    bool onlySecondary = false;
    std::string bannerAdUnitId;
    std::vector<std::string> testDeviceIds;
    struct Placement {
        std::string tag;
        std::string adUnitIdAndroid;
        std::string adUnitIdIOS;
    };
    std::vector<Placement> placements;
    std::string secondaryGameIdAndroid;
    std::string secondaryGameIdIOS;
    std::string secondaryPlacementId = "rewardedVideo";
    bool secondaryTestMode = true;
    LocalNetworkSettings primaryNetwork;
    LocalNetworkSettings secondaryNetwork;

    // None, with the file and the field in `error`, when the file is missing or a field is unfit.
    [[nodiscard]] static std::optional<AdsSettings> Load(const std::filesystem::path& file,
                                                         std::string& error);
    [[nodiscard]] static std::optional<AdsSettings> Parse(std::string_view text, std::string& error);
};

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
