#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The two ad networks behind the game's ad controller.

// What a rewarded video of the primary network reports. The primary network calls these from its
// own thread: a listener must hand its work to the main thread.
struct RewardedAdListener {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> failedToLoad;
    std::function<void()> opening;
    std::function<void(const std::string& error)> failedToShow;
    std::function<void()> earnedReward;
    std::function<void()> closed;
};

// One rewarded video of the primary network, for one ad unit.
class RewardedVideoAd {
  public:
    virtual ~RewardedVideoAd() = default;
    virtual void Load() = 0;
    [[nodiscard]] virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

// What the banner reports (from the primary network's thread, like the videos).
struct BannerListener {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> failedToLoad;
    std::function<void()> opened;
    std::function<void()> closed;
};

// A standard-size banner anchored at the bottom of the screen.
class BannerAd {
  public:
    virtual ~BannerAd() = default;
    virtual void Load() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
};

// The primary network: one ad unit per reward purpose, and the banner.
class PrimaryAdNetwork {
  public:
    virtual ~PrimaryAdNetwork() = default;
    virtual void Initialize(const std::vector<std::string>& testDeviceIds, bool pauseAppWhileShowing) = 0;
    [[nodiscard]] virtual std::unique_ptr<RewardedVideoAd> CreateRewardedAd(const std::string& adUnitId,
                                                                            RewardedAdListener listener) = 0;
    [[nodiscard]] virtual std::unique_ptr<BannerAd> CreateBanner(const std::string& adUnitId,
                                                                 BannerListener listener) = 0;
};

// What the secondary network reports; it calls on the main thread.
class SecondaryAdListener {
  public:
    virtual ~SecondaryAdListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdError(const std::string& placementId, const std::string& message) = 0;
    virtual void OnShowStart(const std::string& placementId) = 0;
    // `completed` is false for a skipped video.
    virtual void OnShowComplete(const std::string& placementId, bool completed) = 0;
};

// The secondary network: a single rewarded placement.
class SecondaryAdNetwork {
  public:
    virtual ~SecondaryAdNetwork() = default;
    // The listener must outlive the network's use of it.
    virtual void Initialize(const std::string& gameId, bool testMode, SecondaryAdListener* listener) = 0;
    virtual void Load(const std::string& placementId) = 0;
    virtual void Show(const std::string& placementId) = 0;
};
