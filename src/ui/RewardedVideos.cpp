/*
 * Turns a watched video into a reward. Each operation hands a tag and a grant callback to a shared
 * request, which calls the ad controller and then runs either the grant or the failure notice. The
 * answer may come much later, so the callbacks hold plants, tools and locations weakly and look up
 * the single instances again when they run. Economy actions answer with a reply, which is shown as
 * a message.
 */
#include "ui/RewardedVideos.h"

#include "contracts/Location.h"
#include "economy/ActionReply.h"
#include "economy/Plant.h"
#include "economy/Storage.h"
#include "economy/Tool.h"
#include "platform/Log.h"
#include "platform/audio/Audio.h"
#include "platform/services/LocalizationService.h"
#include "play/Booster.h"
#include "player/MatchPlayer.h"
#include "services/AdsControl.h"
#include "services/AnalyticsManager.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"

namespace {
void NotLoaded(const std::string& mess) {
    Log::Info(mess);
    if (auto* gui = MatchGUIController::Instance())
        gui->ShowMessage("", "Rewarded ad not loaded", RewardedVideos::FailureNoticeTime, nullptr);
}

AnalyticsManager* Reporter() {
    return AnalyticsManager::Instance();
}

// Asks for the video; `granted` runs only when the player earned the reward, `failed` when no
// video could be shown.
void Request(const std::string& tag, Action start, Action stop, Action granted,
             std::function<void(const std::string&)> failed = NotLoaded) {
    // One callback serves both results, so exactly one of the two handlers runs per answer. The
    // reward amount reported by the ad network is ignored; the callers bring their own counts.
    auto done = [granted = std::move(granted), failed = std::move(failed)](bool good, const std::string& mess,
                                                                           double) {
        if (!good) {
            failed(mess);
            return;
        }
        if (granted) granted();
    };
    auto* ads = AdsControl::Instance();
    if (!ads) {
        // Without a controller the request fails at once through the same path, and neither start
        // nor stop runs.
        done(false, "no ad controller", 0);
        return;
    }
    ads->ShowRewardedAd(tag, std::move(start), std::move(stop), done);
}

// The start and stop actions come as a pair from one call and are passed on together.
void RequestMuted(const std::string& tag, Action granted) {
    auto music = AdsControl::MuteMusicWhileShowing();
    Request(tag, music.start, music.stop, std::move(granted));
}
} // namespace

void RewardedVideos::ShowReply(const ActionReply& reply) {
    // An empty key means that the action has nothing to tell.
    if (reply.key.empty()) return;
    if (auto* gui = MatchGUIController::Instance())
        gui->ShowMessage("", TrFill(reply.key, reply.args), reply.seconds, nullptr);
}

void RewardedVideos::StorageUpgrade() {
    RequestMuted("storage_upgrade", [] {
        if (auto* storage = Storage::Instance()) ShowReply(storage->ApplyUpgradeVideoReward());
    });
}

// The id is copied, so the finish event can be sent even when the plant is gone by then; only the
// reward is skipped in that case.
void RewardedVideos::PlantUpgrade(Plant& plant) {
    const int id = plant.Id();
    if (auto* r = Reporter()) r->EventPlantUpgradeAdsStart(id);
    std::weak_ptr<Node> weak = plant.weak_from_this();
    RequestMuted("plant_upgrade", [weak, id] {
        if (auto* r = Reporter()) r->EventPlantUpgradeAdsFinished(id);
        if (auto p = std::dynamic_pointer_cast<Plant>(LockAlive(weak)))
            ShowReply(p->ApplyUpgradeVideoReward());
    });
}

void RewardedVideos::ToolUpgrade(const std::shared_ptr<Tool>& tool) {
    if (auto* r = Reporter()) r->EventToolUpgradeAdsStart();
    // A weak reference, so a waiting video does not keep the tool alive.
    std::weak_ptr<Tool> weak = tool;
    RequestMuted("tool_upgrade", [weak] {
        if (auto* r = Reporter()) r->EventToolUpgradeAdsFinished();
        if (auto t = weak.lock()) ShowReply(t->ApplyUpgradeVideoReward());
    });
}

// The current tool goes first and answers with a reply to show. The tool of the play is used only
// when there is none, and gets its force directly, without a message.
void RewardedVideos::RepairCurrentTool() {
    if (auto tool = Tool::CurrentTool())
        ShowReply(tool->ApplyRepairVideoReward());
    else if (auto played = MatchScene::Play().tool)
        played->AddForce(Tool::videoRepairMoves);
}

// The callback runs after the force was given, so it can already read the repaired state. It does
// not run when no video was watched.
void RewardedVideos::ToolRepair(Action repaired) {
    if (auto* r = Reporter()) r->EventToolRepairAdsStart();
    RequestMuted("tool_repair", [repaired = std::move(repaired)] {
        if (auto* r = Reporter()) r->EventToolRepairAdsFinished();
        RepairCurrentTool();
        if (repaired) repaired();
    });
}

void RewardedVideos::ContractsUpdate(Location& location) {
    if (auto* r = Reporter()) r->EventContractsAddedByAdsStart();
    std::weak_ptr<Node> weak = location.weak_from_this();
    RequestMuted("contracts_update", [weak] {
        // The finish event reports the watched video, whether or not the location still exists to
        // receive the contracts.
        if (auto* r = Reporter()) r->EventContractsAddedByAdsFinished();
        if (auto l = std::dynamic_pointer_cast<Location>(LockAlive(weak))) l->AdsAddContracts(AdsContracts);
    });
}

// The booster is captured by reference and must outlive the request. The count is added before the
// callback, so a caller can use the gift at once.
void RewardedVideos::BoosterGift(Booster& booster, int count, Action granted) {
    RequestMuted("booster_ad", [&booster, count, granted = std::move(granted)] {
        booster.AddCount(count);
        if (granted) granted();
    });
}

// Uses the general request instead of the muted one, since it has its own music handling and a
// failure message that names the item.
void RewardedVideos::Life(int count, const std::string& itemName) {
    // The music goes off while the video plays and on after it, whatever it was before.
    Request(
        "life_ad",
        [] {
            if (auto* audio = Audio::Instance()) audio->SetMusicOn(false);
        },
        [] {
            if (auto* audio = Audio::Instance()) audio->SetMusicOn(true);
        },
        [count, itemName] {
            if (auto* gui = MatchGUIController::Instance())
                gui->ShowMessage("Succesfull!!!", itemName + " received successfull.", 2, nullptr);
            // Both networks report a reward of 0: the item's own count is what was watched for.
            if (auto* player = MatchPlayer::Instance()) player->AddLifes(count);
        },
        [itemName](const std::string& mess) {
            Log::Info(mess);
            if (auto* gui = MatchGUIController::Instance())
                gui->ShowMessage("Sorry.", itemName + " - not received.", 2, nullptr);
        });
}
