/*
 * Shows banners through the primary ad network and rewarded ads through the primary or the
 * secondary one. The constructor copies the settings into the placements and the secondary reward,
 * and start then initializes the networks that are present and begins loading. A request for a
 * rewarded ad looks up its placement by tag, tries the networks in turn and reports a failure to
 * the caller when neither takes it.
 */
#include "services/AdsControl.h"

#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/audio/Audio.h"

AdsControl::AdsControl(const AdsSettings& settings, PrimaryAdNetwork* p, SecondaryAdNetwork* s)
    : Node("AdsControl"), requestBanner(settings.requestBanner), onlySecondary(settings.onlySecondary),
      bannerAdUnitId(settings.bannerAdUnitId), testDeviceIds(settings.testDeviceIds), primary(p),
      secondary(s) {
    for (const auto& authored : settings.placements) {
        auto placement = std::make_shared<RewardedPlacement>();
        placement->tag = authored.tag;
        placement->adUnitIdAndroid = authored.adUnitIdAndroid;
        placement->adUnitIdIOS = authored.adUnitIdIOS;
        placements.push_back(std::move(placement));
    }
    secondaryReward.gameIdAndroid = settings.secondaryGameIdAndroid;
    secondaryReward.gameIdIOS = settings.secondaryGameIdIOS;
    secondaryReward.placementId = settings.secondaryPlacementId;
    secondaryReward.testMode = settings.secondaryTestMode;
}

AdsControl::~AdsControl() = default;

void AdsControl::awake() {
    if (!RegisterInstance(this)) Destroy();
}

void AdsControl::start() {
    // Either network may be null, and its part is then skipped. The primary is initialized before
    // the placements ask it for ads.
    if (primary) {
        primary->Initialize(testDeviceIds, true);
        for (auto& p : placements)
            p->CreateAndLoadRewardedAd(*primary);
    }
    if (requestBanner) RequestBanner();
    if (secondary) secondaryReward.Initialize(*secondary);
}

void AdsControl::onDestroy() {
    DestroyBanner();
    UnregisterInstance();
}

void AdsControl::RequestBanner() {
    // The old banner goes first, so a repeated request never leaves two behind; without a primary
    // network none is left.
    DestroyBanner();
    if (!primary) return;
    BannerListener listener;
    // The listeners only post to the main thread queue, so the logging runs from there whichever
    // thread reports the event. They capture nothing and do not depend on this object's lifetime.
    listener.loaded = [] {
        MainThreadQueue::Get().Post([] { Log::Info("Banner OnAdLoaded event received."); });
    };
    listener.failedToLoad = [](const std::string&) {
        MainThreadQueue::Get().Post([] { Log::Info("Banner failed to load!"); });
    };
    listener.opened = [] { MainThreadQueue::Get().Post([] { Log::Info("Banner opened"); }); };
    listener.closed = [] {
        MainThreadQueue::Get().Post([] { Log::Info("Banner OnAdClosed event received."); });
    };
    bannerView = primary->CreateBanner(bannerAdUnitId, std::move(listener));
    if (bannerView) bannerView->Load();
}

void AdsControl::ShowBanner() {
    if (bannerView) bannerView->Show();
}

void AdsControl::HideBanner() {
    if (bannerView) bannerView->Hide();
}

void AdsControl::DestroyBanner() {
    // The pointer is dropped after the destroy, so a second call does nothing, and showing or
    // hiding has no effect until the next request.
    if (bannerView) bannerView->Destroy();
    bannerView.reset();
}

void AdsControl::ShowRewardedAd(const std::string& tag, Action startAction, Action stopAction,
                                RewardCallBack rewardCallBack) {
    std::shared_ptr<RewardedPlacement> chosen;
    // The search runs through to the end, so when two placements share a tag the later one is
    // used.
    for (auto& p : placements)
        if (p->tag == tag) chosen = p;
    if (chosen) {
        // The actions are passed on without a move here because the secondary network may still
        // need them. An unknown tag reaches neither network, even with onlySecondary set.
        if (!onlySecondary && chosen->ShowAd(startAction, stopAction, rewardCallBack)) return;
        if (secondaryReward.ShowRewardedAd(std::move(startAction), std::move(stopAction), rewardCallBack,
                                           tag))
            return;
    }
    // Reached only when no ad was shown: the caller gets false, an amount of 0 and a reason that
    // tells a missing placement from a missing video.
    if (rewardCallBack) rewardCallBack(false, chosen ? "no video loaded" : "no placement for " + tag, 0);
}

AdsControl::MusicActions AdsControl::MuteMusicWhileShowing() {
    // Both actions share this flag, so the second turns the music back on only if the first found
    // it on; music that was already off stays off.
    auto wasOn = std::make_shared<bool>(false);
    return {[wasOn] {
                auto* audio = Audio::Instance();
                *wasOn = audio && audio->MusicOn();
                if (*wasOn) audio->SetMusicOn(false);
            },
            [wasOn] {
                if (auto* audio = Audio::Instance(); audio && *wasOn) audio->SetMusicOn(true);
            }};
}
