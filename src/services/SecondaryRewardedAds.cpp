/*
 * Keeps a single video of the secondary network loaded and passes its events to the callbacks of
 * the latest request. Initialization starts the first load, a finished load sets isReady, and the
 * end of a showing starts the next load.
 */
#include "services/SecondaryRewardedAds.h"

#include "platform/Log.h"

void SecondaryRewardedAds::Initialize(SecondaryAdNetwork& net) {
    network = &net;
    network->Initialize(gameIdAndroid, testMode, this);
}

void SecondaryRewardedAds::LoadAd() {
    isReady = false;
    if (network) network->Load(placementId);
}

bool SecondaryRewardedAds::ShowRewardedAd(Action start, Action stop, RewardCallBack callback, std::string t) {
    startAction = std::move(start);
    stopAction = std::move(stop);
    rewardCallBack = std::move(callback);
    tag = std::move(t);
    if (!isReady || !network) return false;
    // The network may call OnShowStart inside this call, so the callbacks must already be stored.
    network->Show(placementId);
    return true;
}

void SecondaryRewardedAds::OnInitializationComplete() {
    LoadAd();
}

void SecondaryRewardedAds::OnAdLoaded(const std::string& id) {
    if (id == placementId) isReady = true;
}

void SecondaryRewardedAds::OnAdError(const std::string& id, const std::string& message) {
    Log::Info("secondary network: " + id + " " + message);
    if (id == placementId) isReady = false;
}

void SecondaryRewardedAds::OnShowStart(const std::string& /*id*/) {
    CallIfSet(startAction);
}

void SecondaryRewardedAds::OnShowComplete(const std::string& id, bool completed) {
    if (id != placementId) return;
    // The stop action runs before the reward is given, and a skipped video runs the stop action
    // alone.
    CallIfSet(stopAction);
    if (completed && rewardCallBack) rewardCallBack(true, {}, 0);
    LoadAd();
}
