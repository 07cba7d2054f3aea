#include "services/AdsControl.h"

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/TextFile.h"
#include "platform/audio/Audio.h"

namespace {
// Wraps a handler of the primary network so that it runs on the main thread, and only while the
// placement still exists.
template <typename F>
std::function<void()> OnMainThread(std::weak_ptr<RewardedPlacement> placement, F handler) {
    return [placement, handler] {
        MainThreadQueue::Get().Post([placement, handler] {
            if (auto p = placement.lock()) handler(*p);
        });
    };
}

void Run(const Action& a) {
    if (a) a();
}

bool ReadNetwork(const Json& j, std::string_view key, LocalNetworkSettings& out, std::string& error) {
    const Json* n = JsonObject(j, key);
    if (!n) return true;
    if (n->contains("loadFails")) {
        auto v = JsonBool(*n, "loadFails");
        if (!v) return error = std::string(key) + ".loadFails must be true or false", false;
        out.loadFails = *v;
    }
    if (n->contains("noFill")) {
        auto v = JsonBool(*n, "noFill");
        if (!v) return error = std::string(key) + ".noFill must be true or false", false;
        out.noFill = *v;
    }
    if (n->contains("videoSeconds")) {
        auto v = JsonFloat(*n, "videoSeconds");
        if (!v || *v < 0.5f || *v > 60)
            return error = std::string(key) + ".videoSeconds must be 0.5 … 60", false;
        out.videoSeconds = *v;
    }
    return true;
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
        Run(p.startAction);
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
        if (p.network) p.CreateAndLoadRewardedAd(*p.network);
        Run(stop);
    });
    rewardedAd = net.CreateRewardedAd(adUnitId, std::move(listener));
    if (rewardedAd) rewardedAd->Load();
}

bool RewardedPlacement::ShowAd(Action start, Action stop, RewardCallBack callback) {
    startAction = std::move(start);
    stopAction = std::move(stop);
    rewardCallBack = std::move(callback);
    if (!rewardedAd || !rewardedAd->IsLoaded()) return false;
    rewardedAd->Show();
    return true;
}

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
    Run(startAction);
}

void SecondaryRewardedAds::OnShowComplete(const std::string& id, bool completed) {
    if (id != placementId) return;
    Run(stopAction);
    if (completed && rewardCallBack) rewardCallBack(true, {}, 0);
    LoadAd();
}

std::optional<AdsSettings> AdsSettings::Parse(std::string_view text, std::string& error) {
    auto json = ParseJson(text);
    if (!json || !json->is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    const Json& j = *json;
    AdsSettings s;
    auto flag = [&](std::string_view key, bool& out) {
        if (!j.contains(std::string(key))) return true;
        auto v = JsonBool(j, key);
        if (!v) return error = std::string(key) + " must be true or false", false;
        out = *v;
        return true;
    };
    auto text_ = [&](const Json& o, std::string_view key, std::string& out, std::string_view where) {
        if (!o.contains(std::string(key))) return true;
        auto v = JsonString(o, key);
        if (!v) return error = std::string(where) + std::string(key) + " must be a text", false;
        out = *v;
        return true;
    };
    if (!flag("requestBanner", s.requestBanner) || !flag("onlySecondary", s.onlySecondary) ||
        !text_(j, "bannerAdUnitId", s.bannerAdUnitId, ""))
        return std::nullopt;
    if (const Json* devices = JsonArray(j, "testDeviceIds")) {
        for (const auto& d : *devices) {
            if (!d.is_string()) return error = "testDeviceIds must hold texts", std::nullopt;
            s.testDeviceIds.push_back(d.get<std::string>());
        }
    }
    const Json* placements = JsonArray(j, "placements");
    if (!placements) return error = "placements must be a list", std::nullopt;
    for (size_t i = 0; i < placements->size(); ++i) {
        const Json& p = (*placements)[i];
        const std::string where = "placements[" + std::to_string(i) + "].";
        Placement placement;
        if (!p.is_object()) return error = where + " must be an object", std::nullopt;
        auto tag = JsonString(p, "tag");
        if (!tag || tag->empty()) return error = where + "tag must be a text", std::nullopt;
        placement.tag = *tag;
        if (!text_(p, "adUnitIdAndroid", placement.adUnitIdAndroid, where) ||
            !text_(p, "adUnitIdIOS", placement.adUnitIdIOS, where))
            return std::nullopt;
        s.placements.push_back(std::move(placement));
    }
    if (const Json* sec = JsonObject(j, "secondary")) {
        if (!text_(*sec, "gameIdAndroid", s.secondaryGameIdAndroid, "secondary.") ||
            !text_(*sec, "gameIdIOS", s.secondaryGameIdIOS, "secondary.") ||
            !text_(*sec, "placementId", s.secondaryPlacementId, "secondary."))
            return std::nullopt;
        if (sec->contains("testMode")) {
            auto v = JsonBool(*sec, "testMode");
            if (!v) return error = "secondary.testMode must be true or false", std::nullopt;
            s.secondaryTestMode = *v;
        }
    }
    if (!ReadNetwork(j, "primaryNetwork", s.primaryNetwork, error) ||
        !ReadNetwork(j, "secondaryNetwork", s.secondaryNetwork, error))
        return std::nullopt;
    return s;
}

std::optional<AdsSettings> AdsSettings::Load(const std::filesystem::path& file, std::string& error) {
    auto text = ReadTextFile(file);
    if (!text) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    auto s = Parse(*text, error);
    if (!s) error = file.string() + ": " + error;
    return s;
}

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
    DestroyBanner();
    if (!primary) return;
    BannerListener listener;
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
    if (bannerView) bannerView->Destroy();
    bannerView.reset();
}

void AdsControl::ShowRewardedAd(const std::string& tag, Action startAction, Action stopAction,
                                RewardCallBack rewardCallBack) {
    std::shared_ptr<RewardedPlacement> chosen;
    for (auto& p : placements)
        if (p->tag == tag) chosen = p;
    if (chosen) {
        if (!onlySecondary && chosen->ShowAd(startAction, stopAction, rewardCallBack)) return;
        if (secondaryReward.ShowRewardedAd(std::move(startAction), std::move(stopAction), rewardCallBack,
                                           tag))
            return;
    }
    if (rewardCallBack) rewardCallBack(false, chosen ? "no video loaded" : "no placement for " + tag, 0);
}

AdsControl::MusicActions AdsControl::MuteMusicWhileShowing() {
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
