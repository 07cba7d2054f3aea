/*
 * Offers upgrades of the storage and, when given, of a tool and a plant, one panel under another.
 * Build reads each owner into an Offer, and one shared function draws it, so the owners need no
 * common type there. An offer carries its actions as callbacks, which the buttons copy and run on
 * a tap. Countdown ticks bypass Build: they find a panel's time label by a numbered name, which
 * Build and the subscriptions must agree on.
 */
#include "ui/map/UpgradeWindow.h"

#include "economy/ActionReply.h"
#include "economy/Plant.h"
#include "economy/Storage.h"
#include "economy/Tool.h"
#include "economy/Wallet.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "player/MatchPlayer.h"
#include "ui/MatchGUIController.h"
#include "ui/RewardedVideos.h"
#include "ui/map/MapWidgets.h"

#include <cmath>

using namespace MapLook;

namespace {
// What one panel offers, read from its owner.
struct Offer {
    std::string caption;
    std::vector<std::string> gains;
    bool atTop = false;
    bool running = false;
    // These stay zero when there is no next level; a zero coin or part price draws no label.
    int coins = 0, parts = 0, seconds = 0, diamonds = 0;
    // Empty when the player's level is no obstacle.
    std::string levelRequirement;
    std::string id; // names the panel's buttons
    // The formatted time left, and the node name under which the countdown finds its label.
    std::string rest, restName;
    std::function<ActionReply()> start, force;
    // Plays the rewarded video that shortens the running upgrade.
    std::function<void()> video;
    // A worn tool's repair for parts, with its price; none when nothing is to repair.
    std::function<ActionReply()> repair;
    // Read only when a repair callback is set.
    int repairParts = 0;
};

// The step from one panel to the next. The panel itself is 8 shorter, which leaves the gap between
// them.
constexpr float PanelHeight = 196;

void Panel_(Node& content, float y, const Offer& o) {
    auto* player = MatchPlayer::Instance();
    auto& row = Row(content, {12, y, 488, PanelHeight - 8}, "UpgradePanel");
    auto* caption = Text(row, {12, 4, 464, 36}, o.caption, 22, true);
    caption->color = {1, 0.86f, 0.45f, 1};
    // At the top the panel ends here, with no gains, prices, time label or buttons.
    if (o.atTop) {
        Text(row, {12, 60, 464, 60}, Tr("upgrade_max_level"), 22);
        return;
    }
    std::string gains;
    for (const auto& g : o.gains)
        gains += (gains.empty() ? "" : "   ") + g;
    Text(row, {12, 38, 464, 30}, gains, 18)->color = {0.55f, 0.95f, 0.55f, 1};
    float x = 12;
    if (o.coins > 0) {
        auto* c = Text(row, {x, 70, 150, 30}, TrFormat("upgrade_coins", std::to_string(o.coins)), 18, true);
        // The colour only warns. The upgrade button is made regardless of what the player can
        // afford, and a tap shows the action's reply.
        c->color = player && player->Coins() < o.coins ? Lacking : Color{1, 1, 1, 1};
        // Moves the parts to the right of the coins; with no coin price they take the first place
        // instead.
        x += 150;
    }
    if (o.parts > 0) {
        auto* p = Text(row, {x, 70, 150, 30}, TrFormat("upgrade_parts", std::to_string(o.parts)), 18, true);
        p->color = player && player->Parts() < o.parts ? Lacking : Color{1, 1, 1, 1};
    }
    if (!o.levelRequirement.empty()) {
        auto* req = Text(row, {290, 66, 190, 34}, o.levelRequirement, 14);
        req->color = Lacking;
    }
    // One label serves both states, with the time needed before the start and the time left while
    // running. It bears the name that the ticks look for.
    Text(row, {12, 94, 236, 42},
         o.running ? TrFormat("plant_upgrade_time_left", o.rest)
                   : TrFormat("plant_upgrade_time_needed", RestText(static_cast<float>(o.seconds))),
         15)
        ->SetName(o.restName);
    Text(row, {252, 94, 228, 42},
         TrFormat("ads_upgrade_minus_time",
                  TrFormat("time_short_minutes", std::to_string(Wallet::AdsMinusTime() / 60))),
         14)
        ->color = {0.75f, 0.8f, 0.85f, 1};
    // The upgrade button sits centred when alone, 144 + 200 + 144 = 488, and moves left to make
    // room for a repair.
    if (!o.running) {
        auto* up = MakeButton(row, o.repair ? Rect{40, 134, 190, 50} : Rect{144, 134, 200, 50},
                              "Upgrade" + o.id, Green, 20);
        up->SetText(Tr("upgrade_button"));
        // The callback is copied into the handler, because the offer is a local of Build and is
        // gone by the time of a tap.
        up->ClickEvent.AddListener([start = o.start] { ShowReply(start()); });
        if (o.repair) {
            auto* fix = MakeButton(row, {258, 134, 190, 50}, "Repair" + o.id, Orange, 17);
            fix->SetText(TrFormat("tool_repair_parts", std::to_string(o.repairParts)));
            if (player && player->Parts() < o.repairParts) fix->GetLabel().color = Lacking;
            fix->ClickEvent.AddListener([repair = o.repair] { ShowReply(repair()); });
        }
        return;
    }
    // A running upgrade offers only ways to shorten it: diamonds or a video. A repair isn't
    // offered meanwhile, even if the offer carries one.
    auto* diamonds = MakeButton(row, {40, 134, 190, 50}, "Diamonds" + o.id, Blue, 20);
    diamonds->SetText("\u25C6 " + std::to_string(o.diamonds));
    if (player && player->Diamonds() < o.diamonds) diamonds->GetLabel().color = Lacking;
    diamonds->ClickEvent.AddListener([force = o.force] { ShowReply(force()); });
    auto* video = MakeButton(row, {258, 134, 190, 50}, "Video" + o.id, Orange, 18);
    video->SetText(Tr("upgrade_video"));
    video->ClickEvent.AddListener([play = o.video] { play(); });
}
} // namespace

// The tool is held as a shared pointer, but the plant only weakly, so it has to be locked before
// each use and may have gone.
UpgradeWindow::UpgradeWindow(std::shared_ptr<Tool> t, std::shared_ptr<Plant> p)
    : MapPopup("UpgradeWindow", {14, 124, 512, 706}), tool(std::move(t)), plant(std::move(p)) {}

void UpgradeWindow::awake() {
    MapPopup::awake();
    if (auto* s = Storage::Instance()) {
        Follow(s->UpdateStartEvent());
        Follow(s->UpdateCompleteEvent());
        // The numbers 0, 1 and 2 stand for the storage, tool and plant panels and must match the
        // names set in Build.
        FollowRest(s->UpdateRestDaysHourMinSecEvent(), 0);
    }
    if (tool) {
        Follow(tool->UpdateStartEvent());
        Follow(tool->UpdateCompleteEvent());
        Follow(tool->ChangeForceEvent);
        FollowRest(tool->UpdateRestDaysHourMinSecEvent(), 1);
    }
    if (auto p = plant.lock()) {
        Follow(p->UpdateStartEvent());
        Follow(p->UpdateCompleteEvent());
        FollowRest(p->UpdateRestDaysHourMinSecEvent(), 2);
    }
    if (auto* player = MatchPlayer::Instance()) {
        Follow(player->ChangeCoinsEvent);
        Follow(player->ChangePartsEvent);
        Follow(player->ChangeDiamondsEvent);
        Follow(player->ChangeDiffLevelEvent);
    }
}

void UpgradeWindow::FollowRest(Event<int, int, int, float>& tick, int panel) {
    connections.push_back(tick.Subscribe([this, panel](int d, int h, int m, float sec) {
        // The label is searched for on each tick rather than kept, since a rebuild may replace it.
        // A panel at its top level has none, and the tick is then ignored.
        if (auto* label = dynamic_cast<Label*>(FindDeep(*this, "UpgradeRest" + std::to_string(panel))))
            label->text = TrFormat("plant_upgrade_time_left", RestText(d, h, m, sec));
    }));
}

void UpgradeWindow::Open(std::shared_ptr<Tool> tool, std::shared_ptr<Plant> plant) {
    Show<UpgradeWindow>(std::move(tool), std::move(plant));
}

void UpgradeWindow::Build(Node& content) {
    captionLabel->text = Tr("upgrade_title");
    // With all three owners the panels start at 70, 266 and 462, and the last ends at 462 + 188 =
    // 650, inside the window's height of 706.
    float y = 70;
    if (auto* s = Storage::Instance()) {
        Offer o;
        o.id = "Storage";
        o.caption = Tr("upgrade_storage");
        const StorageLevel* next = s->GetLevelData(s->Level() + 1);
        const StorageLevel* now = s->GetLevelData(s->Level());
        o.atTop = !next;
        if (next) {
            // The gain is the difference between two levels' volumes; if the present level has no
            // data, the whole next volume is shown.
            o.gains.push_back(
                TrFormat("storage_volume_short_plus", Fixed2(next->volume - (now ? now->volume : 0))));
            o.coins = next->coins;
            o.parts = next->parts;
            o.seconds = next->updateTimeToNextLevel;
            o.diamonds = next->forceUpdateDiamonds;
        }
        o.running = s->UpdateInProgress();
        o.rest = RestText(s->UpgradeRestSeconds());
        o.restName = "UpgradeRest0";
        o.start = [] { return Storage::Instance()->PayAndStartUpgrade(); };
        o.force = [] { return Storage::Instance()->PayAndForceUpgrade(); };
        o.video = [] { RewardedVideos::StorageUpgrade(); };
        Panel_(content, y, o);
        y += PanelHeight;
    }
    if (tool) {
        Offer o;
        o.id = "Tool";
        o.caption = TrFormat("upgrade_tool", Tr(std::to_string(tool->LocationNumber()) + "_location_name"));
        const ToolLevel* next = tool->GetLevelData(tool->Level() + 1);
        o.atTop = !next;
        if (next) {
            o.gains.push_back(
                TrFormat("upgrade_tool_force", std::to_string(next->maxForce - tool->MaxForce())));
            o.coins = next->coins;
            o.parts = next->parts;
            o.seconds = next->updateTimeToNextLevel;
            o.diamonds = next->forceUpdateDiamonds;
        }
        // Added whether or not a next level exists, though a panel at the top level returns before
        // drawing it.
        o.gains.push_back(
            TrFormat("tool_force", std::to_string(tool->Force()), std::to_string(tool->MaxForce())));
        o.running = tool->UpdateInProgress();
        o.rest = RestText(tool->UpgradeRestSeconds());
        o.restName = "UpgradeRest1";
        // The handlers share ownership through this copy, so the tool lives as long as a button
        // that can act on it.
        auto t = tool;
        o.start = [t] { return t->PayAndStartUpgrade(); };
        o.force = [t] { return t->PayAndForceUpgrade(); };
        o.video = [t] { RewardedVideos::ToolUpgrade(t); };
        // A repair is offered only for a tool below its full force. The force event followed on
        // waking covers this condition.
        if (tool->Force() < tool->MaxForce()) {
            o.repair = [t] { return t->RepairWithParts(); };
            o.repairParts = tool->repairData.parts;
        }
        Panel_(content, y, o);
        y += PanelHeight;
    }
    if (auto p = plant.lock()) {
        Offer o;
        o.id = "Plant";
        o.caption = Tr(p->PlantNameKey());
        const PlantLevel* next = p->GetLevelData(p->Level() + 1);
        // A blocked plant is drawn like one at its top level, so it gets no buttons.
        o.atTop = !next || p->Blocked();
        if (next) {
            const float speedGain = next->speed - p->Speed();
            // Speed and queue are listed only when they grow. The speed gain is shown in
            // hundredths, 0.15 as 15, and rounding keeps a float product just under 15 from being
            // cut to 14.
            if (speedGain > 0)
                o.gains.push_back(TrFormat("plant_upgrade_speed", std::to_string(static_cast<int>(
                                                                      std::nearbyint(speedGain * 100)))));
            if (next->maxQueueLength > p->MaxQueueLength())
                o.gains.push_back(TrFormat("plant_upgrade_queue",
                                           std::to_string(next->maxQueueLength - p->MaxQueueLength())));
            o.coins = next->coins;
            o.parts = next->parts;
            o.seconds = next->updateTimeToNextLevel;
            // Unlike the storage and tool prices, this one comes from the plant itself and not
            // from the next level's data.
            o.diamonds = p->GetUpdatePrice();
            auto* player = MatchPlayer::Instance();
            // Player levels count from zero, so a required 4 is shown as 5 and a player at 4
            // already meets it. The requirement is left out while an upgrade runs.
            if (player && player->DiffLevel() < next->playerLevel && !p->UpdateInProgress())
                o.levelRequirement =
                    TrFormat("plant_upgrade_player_level_requirement", std::to_string(next->playerLevel + 1));
        }
        o.running = p->UpdateInProgress();
        o.rest = RestText(p->UpgradeRestSeconds());
        o.restName = "UpgradeRest2";
        // The handlers hold the plant weakly too, so an open window doesn't keep it alive. If it
        // has gone, a payment gives a default reply and the video isn't started.
        std::weak_ptr<Plant> weak = p;
        o.start = [weak] { return weak.lock() ? weak.lock()->PayAndStartUpgrade() : ActionReply{}; };
        o.force = [weak] { return weak.lock() ? weak.lock()->PayAndForceUpgrade() : ActionReply{}; };
        o.video = [weak] {
            if (auto pl = weak.lock()) RewardedVideos::PlantUpgrade(*pl);
        };
        Panel_(content, y, o);
    }
}
