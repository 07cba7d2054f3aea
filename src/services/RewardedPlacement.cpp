/*
 * Serves one rewarded video after another for an ad unit and passes its events to the caller's
 * callbacks. A video is made and loaded ahead of time, ShowAd stores the callbacks and starts it,
 * and closing it makes and loads the next. The network's handlers only queue work, so the
 * callbacks are read and run on the main thread.
 */
#include "services/RewardedPlacement.h"

#include "platform/Log.h"
#include "platform/MainThreadQueue.h"

namespace {
// Wraps a handler of the primary network so that it runs on the main thread, and only while the
// placement still exists.
template <typename F>
std::function<void()> OnMainThread(std::weak_ptr<RewardedPlacement> placement, F handler) {
    // The weak pointer is locked when the queued job runs, not when the event arrives, so a
    // placement destroyed in between is skipped.
    return [placement, handler] {
        MainThreadQueue::Get().Post([placement, handler] {
            if (auto p = placement.lock()) handler(*p);
        });
    };
}
} // namespace

void RewardedPlacement::CreateAndLoadRewardedAd(PrimaryAdNetwork& net) {
    network = &net;
    adUnitId = adUnitIdAndroid;
    std::weak_ptr<RewardedPlacement> self = weak_from_this();
    RewardedAdListener listener;
    listener.loaded = OnMainThread(self, [](RewardedPlacement&) { Log::Info("Rewarded loaded."); });
    auto loadFailed =
        OnMainThread(self, [](RewardedPlacement& p) { Log::Info(p.adUnitId + " Rewarded load failed."); });
    listener.failedToLoad = [loadFailed](const std::string&) { loadFailed(); };
    listener.opening = OnMainThread(self, [](RewardedPlacement& p) {
        Log::Info("Rewarded opened.");
        CallIfSet(p.startAction);
    });
    auto showFailed = OnMainThread(self, [](RewardedPlacement&) { Log::Info("Rewarded failed to show."); });
    listener.failedToShow = [showFailed](const std::string&) { showFailed(); };
    listener.earnedReward = OnMainThread(self, [](RewardedPlacement& p) {
        Log::Info("User get reward.");
        if (p.rewardCallBack) p.rewardCallBack(true, {}, 0);
    });
    listener.closed = OnMainThread(self, [](RewardedPlacement& p) {
        Log::Info("Rewarded closed. Try to reload.");
        // The stop action may start the next request on this placement: take it first.
        Action stop = p.stopAction;
        // The old video is replaced before the stop action runs, so a request made from that
        // action already meets the new one.
        if (p.network) p.CreateAndLoadRewardedAd(*p.network);
        CallIfSet(stop);
    });
    rewardedAd = net.CreateRewardedAd(adUnitId, std::move(listener));
    if (rewardedAd) rewardedAd->Load();
}

bool RewardedPlacement::ShowAd(Action start, Action stop, RewardCallBack callback) {
    // Stored before Show because the event handlers read them from the placement.
    startAction = std::move(start);
    stopAction = std::move(stop);
    rewardCallBack = std::move(callback);
    if (!rewardedAd || !rewardedAd->IsLoaded()) return false;
    rewardedAd->Show();
    return true;
}
