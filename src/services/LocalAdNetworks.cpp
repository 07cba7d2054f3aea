/*
 * Plays the part of two ad networks: it makes the videos and the banner itself and reports the
 * events a network would report. On the primary side the ads post their events as jobs to a worker
 * thread, so listeners there must expect calls off the main thread unless jobs run inline. On the
 * secondary side the listener is called from the main-thread queue, or directly inside Show. Ads
 * reach the worker through weak pointers, and an open video keeps shared state rather than the ad
 * object, so either may go away while the video still plays.
 */
#include "services/LocalAdNetworks.h"

#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Node.h"
#include "platform/SceneManager.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "services/VideoAdScreen.h"

#include <algorithm>
#include <atomic>

namespace {
// An empty string means the load succeeds. With both flags set, "network error" wins over "no
// fill".
std::string LoadError(const LocalNetworkSettings& s) {
    if (s.loadFails) return "network error";
    if (s.noFill) return "no fill";
    return {};
}

// One rewarded video: its state is shared with the jobs on the network's thread, so a job still
// queued when the video object is replaced reports for the old one without touching it.
class LocalRewardedAd : public RewardedVideoAd {
  public:
    struct State {
        std::string adUnitId;
        RewardedAdListener listener;
        // Atomic because a job on the worker sets it while the game asks IsLoaded from its own
        // thread.
        std::atomic<bool> loaded = false;
        std::atomic<bool> showing = false;
    };

    LocalRewardedAd(LocalNetworkSettings settings, std::weak_ptr<AdNetworkThread> worker,
                    std::string adUnitId, RewardedAdListener listener)
        : settings(settings), worker(std::move(worker)), state(std::make_shared<State>()) {
        state->adUnitId = std::move(adUnitId);
        state->listener = std::move(listener);
    }

    // Once the network is gone the weak pointer is empty and the call ends without an event. The
    // outcome is worked out here and travels with the job, so the job needs nothing from this
    // object.
    void Load() override {
        auto w = worker.lock();
        if (!w) return;
        state->loaded = false;
        w->Post([s = state, error = LoadError(settings)] {
            if (!error.empty()) {
                CallIfSet(s->listener.failedToLoad, error);
                return;
            }
            // Set before the listener is called, so a handler that asks IsLoaded already gets
            // true.
            s->loaded = true;
            CallIfSet(s->listener.loaded);
        });
    }

    [[nodiscard]] bool IsLoaded() const override { return state->loaded; }

    void Show() override {
        auto w = worker.lock();
        if (!w) return;
        // A refusal is reported through the worker like the other events, so the caller isn't
        // called back from within Show unless jobs run inline.
        if (!state->loaded || state->showing) {
            w->Post([s = state] { CallIfSet(s->listener.failedToShow, std::string("not loaded")); });
            return;
        }
        // One load serves one showing: the flag is used up before the screen opens, and another
        // video needs a new Load.
        state->loaded = false;
        state->showing = true;
        w->Post([s = state] { CallIfSet(s->listener.opening); });
        std::weak_ptr<AdNetworkThread> weakWorker = worker;
        Node::Create<VideoAdScreen>(
            &SceneManager::Get().Persistent(), settings.videoSeconds,
            [weakWorker, s = state] {
                // Posted when the countdown ends, while the screen is still open. As jobs keep
                // their order, the listener hears opening, then earnedReward, then closed; a
                // skipped video gives opening and closed alone.
                if (auto t = weakWorker.lock()) t->Post([s] { CallIfSet(s->listener.earnedReward); });
            },
            [weakWorker, s = state](bool) {
                // Cleared even when the worker has gone and the closed event can no longer be
                // posted.
                s->showing = false;
                if (auto t = weakWorker.lock()) t->Post([s] { CallIfSet(s->listener.closed); });
            });
    }

  private:
    LocalNetworkSettings settings;
    std::weak_ptr<AdNetworkThread> worker;
    std::shared_ptr<State> state;
};

// The banner strip: a house advert for recycling along the bottom edge of the screen.
class BannerStrip : public Canvas {
  public:
    // Sorting order 90 is below the 1000 of VideoAdScreen, so a playing video covers the strip.
    explicit BannerStrip(std::function<void()> pressed)
        : Canvas("BannerStrip", 90), pressed(std::move(pressed)) {}

    void awake() override {
        // The strip starts at 900 and is 60 high, so it ends at 960, the bottom of the 540 by 960
        // canvas that the video's backdrop fills too.
        auto strip = Node::Create<Button>(this, "Banner", Rect{0, 900, 540, 60});
        strip->color = {0.96f, 0.93f, 0.78f, 1};
        strip->cornerRadius = 0;
        text = &strip->GetLabel();
        text->fontSize = 20;
        text->color = {0.15f, 0.35f, 0.2f, 1};
        Localize();
        strip->ClickEvent.AddListener([this] {
            if (pressed) pressed();
        });
        if (auto* l = Localization())
            languageChange = l->LanguageChangeEvent.Subscribe([this] { Localize(); });
    }
    // The handler captures this strip, so the subscription must end with it.
    void onDestroy() override { languageChange.Reset(); }

  private:
    void Localize() { text->text = Tr("banner_text"); }

    std::function<void()> pressed;
    Label* text = nullptr;
    Connection languageChange;
};

// Loading a banner sets only a flag and reports the result; the strip itself is made by the first
// Show, kept through Hide and removed by Destroy.
class LocalBanner : public BannerAd {
  public:
    LocalBanner(LocalNetworkSettings settings, std::weak_ptr<AdNetworkThread> worker, BannerListener listener)
        : settings(settings), worker(std::move(worker)),
          listener(std::make_shared<BannerListener>(std::move(listener))) {}
    // The strip hangs under the persistent root and would stay on screen after its banner if it
    // weren't destroyed here.
    ~LocalBanner() override { Destroy(); }

    void Load() override {
        auto w = worker.lock();
        if (!w) return;
        // Set at once rather than in the job, so Show works right after a successful Load, before
        // the loaded event arrives.
        loaded = LoadError(settings).empty();
        w->Post([l = listener, error = LoadError(settings)] {
            if (error.empty())
                CallIfSet(l->loaded);
            else
                CallIfSet(l->failedToLoad, error);
        });
    }
    void Show() override {
        if (!loaded) return;
        // A strip that was hidden is shown again; a new one is made only when there is none or the
        // old one was destroyed.
        if (!Alive(strip)) {
            std::weak_ptr<AdNetworkThread> weakWorker = worker;
            strip = Node::Create<BannerStrip>(&SceneManager::Get().Persistent(), [weakWorker, l = listener] {
                // A press opens the advertiser's page, which the local network closes at once.
                if (auto t = weakWorker.lock())
                    t->Post([l] {
                        CallIfSet(l->opened);
                        CallIfSet(l->closed);
                    });
            });
        }
        if (auto s = LockAlive(strip)) s->SetActive(true);
    }
    void Hide() override {
        if (auto s = LockAlive(strip)) s->SetActive(false);
    }
    void Destroy() override {
        if (auto s = LockAlive(strip)) s->Destroy();
        // Show does nothing after this until Load succeeds again.
        loaded = false;
    }

  private:
    LocalNetworkSettings settings;
    std::weak_ptr<AdNetworkThread> worker;
    std::shared_ptr<BannerListener> listener;
    // Weak because the node tree keeps the strip; it can be destroyed there without the banner
    // knowing.
    std::weak_ptr<Node> strip;
    bool loaded = false;
};
} // namespace

// The thread may enter Run at once, which is why it is the last member declared: the mutex, the
// queue and the flag it uses are built before it.
AdNetworkThread::AdNetworkThread() : thread([this] { Run(); }) {}

// The flag is set under the mutex so that a worker about to wait can't miss it. The join waits for
// a job already running, while jobs still queued are dropped.
AdNetworkThread::~AdNetworkThread() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void AdNetworkThread::Post(std::function<void()> job) {
    if (runInline) {
        job();
        return;
    }
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
    }
    wake.notify_one();
}

void AdNetworkThread::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            // Tested before the queue is read, so stopping wins over waiting jobs.
            if (stopping) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        // Run with the mutex released, so a job may post another one without locking up the
        // thread.
        job();
    }
}

LocalPrimaryNetwork::LocalPrimaryNetwork(LocalNetworkSettings s)
    : settings(s), worker(std::make_shared<AdNetworkThread>()) {}

// Releasing the worker ends its thread; ads that are still held then find their weak pointer empty
// and post nothing more.
LocalPrimaryNetwork::~LocalPrimaryNetwork() = default;

void LocalPrimaryNetwork::Initialize(const std::vector<std::string>& testDeviceIds,
                                     bool /*pauseAppWhileShowing*/) {
    Log::Info("primary ad network: " + std::to_string(testDeviceIds.size()) + " test devices");
}

std::unique_ptr<RewardedVideoAd> LocalPrimaryNetwork::CreateRewardedAd(const std::string& adUnitId,
                                                                       RewardedAdListener listener) {
    return std::make_unique<LocalRewardedAd>(settings, worker, adUnitId, std::move(listener));
}

std::unique_ptr<BannerAd> LocalPrimaryNetwork::CreateBanner(const std::string& /*adUnitId*/,
                                                            BannerListener listener) {
    return std::make_unique<LocalBanner>(settings, worker, std::move(listener));
}

LocalSecondaryNetwork::LocalSecondaryNetwork(LocalNetworkSettings s) : settings(s) {}

// Queued jobs and open screens hold a copy of the shared flag, which outlives the network and
// tells them not to touch it.
LocalSecondaryNetwork::~LocalSecondaryNetwork() {
    *alive = false;
}

void LocalSecondaryNetwork::Initialize(const std::string& /*gameId*/, bool /*testMode*/,
                                       SecondaryAdListener* l) {
    listener = l;
    MainThreadQueue::Get().Post([this, a = alive] {
        if (*a && listener) listener->OnInitializationComplete();
    });
}

void LocalSecondaryNetwork::Load(const std::string& placementId) {
    std::erase(loaded, placementId);
    MainThreadQueue::Get().Post([this, a = alive, placementId, error = LoadError(settings)] {
        // The flag must be read first: the listener is a member, and reading it after the network
        // has gone would touch freed memory.
        if (!*a || !listener) return;
        if (!error.empty()) {
            listener->OnAdError(placementId, error);
            return;
        }
        loaded.push_back(placementId);
        listener->OnAdLoaded(placementId);
    });
}

// Errors and the start event reach the listener before this call returns, and the start event
// comes before the screen is made.
void LocalSecondaryNetwork::Show(const std::string& placementId) {
    if (!listener) return;
    if (std::find(loaded.begin(), loaded.end(), placementId) == loaded.end()) {
        listener->OnAdError(placementId, "not loaded");
        return;
    }
    // Removes every entry of the id, as two loads queued together would list it twice.
    std::erase(loaded, placementId);
    listener->OnShowStart(placementId);
    // No callback is given for the end of the countdown; the reward is decided by the flag that
    // comes when the screen closes.
    Node::Create<VideoAdScreen>(&SceneManager::Get().Persistent(), settings.videoSeconds, nullptr,
                                [this, a = alive, placementId](bool completed) {
                                    if (*a && listener) listener->OnShowComplete(placementId, completed);
                                });
}
