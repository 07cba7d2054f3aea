#pragma once

#include "platform/services/AdNetworks.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// How a local network behaves, for trying the failure paths: every load fails (a network error),
// or the network has no video to give (no fill); the length of its videos.
struct LocalNetworkSettings {
    bool loadFails = false;
    bool noFill = false;
    float videoSeconds = 5;
};

// The thread a local primary network reports from: jobs run one after another in posting order.
class AdNetworkThread {
  public:
    AdNetworkThread();
    ~AdNetworkThread();
    AdNetworkThread(const AdNetworkThread&) = delete;
    AdNetworkThread& operator=(const AdNetworkThread&) = delete;

    void Post(std::function<void()> job);

    // Each job runs at once on the posting thread instead: a run that must repeat frame for
    // frame (the simulator, recorded or replayed input) sets it before the networks are made, so
    // a network's events reach the main-thread queue on the same frame every time.
    static inline bool runInline = false;

  private:
    void Run();

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    std::thread thread;
};

// Ad jobs run inline while it lives when `on` (or when they already did), as before afterwards.
class InlineAdJobs {
  public:
    explicit InlineAdJobs(bool on)
        : was(std::exchange(AdNetworkThread::runInline, on || AdNetworkThread::runInline)) {}
    ~InlineAdJobs() { AdNetworkThread::runInline = was; }
    InlineAdJobs(const InlineAdJobs&) = delete;
    InlineAdJobs& operator=(const InlineAdJobs&) = delete;

  private:
    bool was;
};

// The local primary network: its videos are VideoAdScreen windows and its banner a strip at the
// bottom of the screen; it reports every event from its own thread, like a real network.
// Screens and strips go under the persistent root, above every scene.
class LocalPrimaryNetwork : public PrimaryAdNetwork {
  public:
    explicit LocalPrimaryNetwork(LocalNetworkSettings settings);
    ~LocalPrimaryNetwork() override;

    void Initialize(const std::vector<std::string>& testDeviceIds, bool pauseAppWhileShowing) override;
    [[nodiscard]] std::unique_ptr<RewardedVideoAd> CreateRewardedAd(const std::string& adUnitId,
                                                                    RewardedAdListener listener) override;
    [[nodiscard]] std::unique_ptr<BannerAd> CreateBanner(const std::string& adUnitId,
                                                         BannerListener listener) override;

    // Read when a video or banner is made.
    LocalNetworkSettings settings;

  private:
    std::shared_ptr<AdNetworkThread> worker;
};

// The local secondary network: one rewarded placement shown as a VideoAdScreen; it calls its
// listener on the main thread (a load completes on the next frame).
class LocalSecondaryNetwork : public SecondaryAdNetwork {
  public:
    explicit LocalSecondaryNetwork(LocalNetworkSettings settings);
    ~LocalSecondaryNetwork() override;

    void Initialize(const std::string& gameId, bool testMode, SecondaryAdListener* listener) override;
    void Load(const std::string& placementId) override;
    void Show(const std::string& placementId) override;

    LocalNetworkSettings settings;

  private:
    SecondaryAdListener* listener = nullptr;
    // Main-thread work posted by this network checks it is still alive.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::vector<std::string> loaded;
};
