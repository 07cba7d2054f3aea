/*
 * Shows the plants in three windows that lead from one to the next: the list of all plants, one
 * plant with its rules and queue, and the offer to buy or upgrade it. Each Build lays its content
 * out from the plant's present state, while awake follows the events that can change what is
 * shown. PlantWindow also refreshes running times in update, finding its nodes by the names Build
 * gave them. The last two windows hold the plant weakly, so their methods and button handlers lock
 * it first and do nothing once it is gone.
 */
#include "ui/map/PlantWindows.h"

#include "economy/ActionReply.h"
#include "economy/GarbageSettings.h"
#include "economy/Plant.h"
#include "economy/Storage.h"
#include "platform/WallClock.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListLayout.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollList.h"
#include "player/MatchPlayer.h"
#include "ui/MatchGUIController.h"
#include "ui/map/MapWidgets.h"

#include <cmath>
#include <cstdio>

using namespace MapLook;

namespace {
std::string PlantName(const Plant& p) {
    return Tr(p.PlantNameKey());
}

// Queue slots: a filled mark per queued block, an empty one per free slot.
void Slots(Node& parent, float x, float y, const Plant& p) {
    // With 2 blocks queued and a queue length of 4, the first two marks are filled and the last
    // two faint. A step of 30 leaves 6 between marks 24 wide.
    for (int i = 0; i < p.MaxQueueLength(); ++i) {
        const bool used = i < p.QueueLength();
        auto slot = Node::Create<Panel>(&parent, "Slot", Rect{x + static_cast<float>(i) * 30, y, 24, 24},
                                        used ? Color{0.98f, 0.75f, 0.2f, 1} : Color{1, 1, 1, 0.2f});
        slot->cornerRadius = 6;
        slot->raycastTarget = false;
    }
}

std::string OneDecimal(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(v));
    return buffer;
}

// The whole percentage a speed change brings, halves to even.
std::string Percent(float gain) {
    // The gain is a fraction: 0.25 gives "25".
    return std::to_string(static_cast<int>(std::nearbyint(gain * 100)));
}

// A kind of a plant's rule: its name, and under it the volume and price of a block of the input
// or of a piece of the output.
void RuleKind(Node& row, float x, float width, int id, bool block) {
    Text(row, {x, 2, width, 28}, GarbageName(id), 13)->align = TextAlign::Left;
    const GarbageItem* item = GarbageSettings::Find(id);
    // A kind missing from the catalogue keeps its name but gets no line for volume and price.
    if (!item) return;
    const float volume = block ? item->GetBlockVolume() : item->GetElementVolume();
    const float price = block ? item->GetPrice() : item->PiecePrice();
    auto* detail = Text(row, {x, 28, width, 24},
                        TrFormat("plant_rule_volume_price", Fixed1(volume), PriceText(price)), 12);
    detail->align = TextAlign::Left;
    detail->color = {0.75f, 0.8f, 0.85f, 1};
}

// A queued block's fill and time left, from its plan.
void ShowBlockProgress(Node& line, const ProcessedBlock& b, float speed) {
    // The clock is read once, so the fill and the rest belong to the same moment.
    const WallTime now = Clock().Now();
    // Both children are found by name, and a missing one is skipped silently; the names must match
    // those set in PlantWindow::Build.
    if (auto* fill = dynamic_cast<Image*>(line.FindChild("Progress"))) fill->fillAmount = b.PlannedFill(now);
    if (auto* time = dynamic_cast<Label*>(line.FindChild("Rest")))
        time->text = ClockText(static_cast<float>(b.PlannedRestSeconds(now, speed)));
}
} // namespace

PlantsWindow::PlantsWindow() : MapPopup("PlantsWindow", {14, 124, 512, 706}) {}

void PlantsWindow::awake() {
    MapPopup::awake();
    // These events cover the marks, the lock and the level number that a plant's line shows.
    if (auto* s = Storage::Instance())
        for (auto* p : s->Plants()) {
            Follow(p->ChangeQueueEvent);
            Follow(p->ChangeBlockedStateEvent);
            Follow(p->ChangeLevelEvent);
        }
}

void PlantsWindow::Open() {
    Show<PlantsWindow>();
}

void PlantsWindow::Build(Node& content) {
    captionLabel->text = Tr("plants_title");
    auto* storage = Storage::Instance();
    if (!storage) return;
    auto* player = MatchPlayer::Instance();
    // Without a player the level counts as 0, so plants that need a higher one show as locked.
    const int diffLevel = player ? player->DiffLevel() : 0;
    auto scroll = Node::Create<ScrollList>(&content, "Lines", Rect{12, 72, 488, 622});
    scroll->Content().spacing = 8;
    for (auto* p : storage->Plants()) {
        // A player at level 2 cannot yet have a plant that needs level 3; the line then names the
        // requirement as 4, since levels show from 1.
        const bool unavailable = diffLevel < p->NeededPlayerLevel();
        auto line = Node::Create<Button>(&scroll->Content(), "PlantLine", Rect{0, 0, 488, 100});
        line->color = {1, 1, 1, 0.12f};
        line->cornerRadius = 14;
        auto* icon = Icon(*line, {10, 10, 80, 80}, p->Settings().icon);
        if (unavailable) {
            icon->color = {0.4f, 0.4f, 0.4f, 1};
            // Added after the plant's icon so that the lock is drawn over it.
            Icon(*line, {30, 26, 40, 46}, "art/ui/lock.svg");
        }
        auto* name =
            Text(*line, {100, 8, 250, 36}, unavailable ? Tr("plant_blocked") : PlantName(*p), 22, true);
        name->align = TextAlign::Left;
        auto* level = Text(*line, {350, 8, 130, 36},
                           TrFormat("common_level_number", std::to_string(p->Level() + 1)), 18);
        level->color = p->Blocked() ? Color{0.6f, 0.6f, 0.6f, 1} : Color{1, 1, 1, 1};
        // A blocked plant has no queue to show: its line tells which level is needed or, when the
        // level suffices, that the plant is not installed yet.
        if (p->Blocked()) {
            auto* state = Text(*line, {100, 48, 380, 40},
                               unavailable ? TrFormat("plant_upgrade_player_level_requirement",
                                                      std::to_string(p->NeededPlayerLevel() + 1))
                                           : TrFormat("plant_not_installed", PlantName(*p)),
                               18);
            state->align = TextAlign::Left;
            state->color = unavailable ? Lacking : Color{1, 0.86f, 0.45f, 1};
        } else {
            Slots(*line, 100, 58, *p);
        }
        // The handler keeps a plain pointer, so the plant must live at least as long as its line.
        Plant* target = p;
        line->ClickEvent.AddListener([this, target] { Line_Click(*target); });
    }
}

void PlantsWindow::Line_Click(Plant& plant) {
    auto* player = MatchPlayer::Instance();
    // The warning does not stop the press: the plant's window opens in either case and shows the
    // requirement too.
    if (player && player->DiffLevel() < plant.NeededPlayerLevel())
        Warn(
            TrFormat("plant_upgrade_player_level_requirement", std::to_string(plant.NeededPlayerLevel() + 1)),
            2);
    // The list closes before the next window opens. `plant` refers to the plant itself and not to
    // anything this window owns, so it stays usable afterwards.
    CloseWindow();
    PlantWindow::Open(plant);
}

PlantWindow::PlantWindow(std::weak_ptr<Plant> p)
    : MapPopup("PlantWindow", {14, 124, 512, 706}), plant(std::move(p)) {}

void PlantWindow::awake() {
    MapPopup::awake();
    auto p = plant.lock();
    if (!p) return;
    Plant::CurrPlant = p;
    Follow(p->ChangeBlockedStateEvent);
    Follow(p->ChangeQueueEvent);
    Follow(p->ChangeLevelEvent);
    Follow(p->UpdateStartEvent());
    Follow(p->UpdateCompleteEvent());
    // The handler only stores the text; update() puts it on the label. All units are folded into
    // seconds, so 1 hour, 5 minutes and 30 seconds become 3930 and show as "65:30". The connection
    // is kept because the handler captures `this`.
    connections.push_back(p->UpdateRestDaysHourMinSecEvent().Subscribe([this](int d, int h, int m, float s) {
        rest = ClockText(static_cast<float>(((d * 24 + h) * 60 + m) * 60) + s);
    }));
    if (auto* player = MatchPlayer::Instance()) {
        Follow(player->ChangeDiamondsEvent);
        Follow(player->ChangeCoinsEvent);
        Follow(player->ChangePartsEvent);
    }
}

void PlantWindow::Open(Plant& plant) {
    // The plant must already be owned by a shared_ptr, or shared_from_this throws. The cast brings
    // the pointer back to Plant from the type that call returns.
    Show<PlantWindow>(std::weak_ptr<Plant>(std::static_pointer_cast<Plant>(plant.shared_from_this())));
}

void PlantWindow::update() {
    MapPopup::update();
    auto p = plant.lock();
    if (!p) return;
    // The running block's fill and time follow the wall clock.
    int i = 0;
    // The index counts along the queue just as in Build, so "Block0" is the front block. It
    // advances even when a line is not found, which keeps the later blocks matched to their own
    // lines.
    for (const auto& block : p->Queue()) {
        if (auto* line = FindDeep(*this, "Block" + std::to_string(i++)))
            ShowBlockProgress(*line, *block, p->Speed());
    }
    // The timer label exists only if Build found an upgrade in progress; otherwise the search
    // gives null and nothing is written.
    if (auto* timer = dynamic_cast<Label*>(FindDeep(*this, "PlantTimer"))) timer->text = rest;
}

// Lays out from top to bottom, with `y` as the running position: picture, description and level,
// then the rules and the speed. A blocked plant ends there with its price, while an installed one
// goes on to its queue and, at a fixed height, the buttons for forcing and upgrading.
void PlantWindow::Build(Node& content) {
    auto p = plant.lock();
    if (!p) return;
    auto* player = MatchPlayer::Instance();
    captionLabel->text = PlantName(*p);
    Icon(content, {20, 70, 96, 96}, p->Settings().icon);
    auto* description = Text(content, {126, 66, 370, 70}, Tr(p->PlantDescriptionKey()), 17);
    description->align = TextAlign::Left;
    // Speed 1 is the base, so a speed of 1.25 is shown as a gain of 25 percent.
    auto* level = Text(content, {126, 136, 370, 32},
                       p->Blocked() ? TrFormat("plant_not_installed", PlantName(*p))
                                    : TrFormat("plant_level_and_speed", std::to_string(p->Level() + 1),
                                               Percent(p->Speed() - 1)),
                       19, true);
    level->align = TextAlign::Left;
    level->color = {1, 0.86f, 0.45f, 1};

    float y = 176;
    for (const auto& rule : p->Settings().processingSupport) {
        auto& row = Row(content, {16, y, 480, 56}, "Rule");
        Icon(row, {8, 6, 44, 44}, GarbageImage(rule.inputID));
        RuleKind(row, 56, 150, rule.inputID, true);
        Text(row, {200, 4, 40, 48}, "\u2192", 26, true);
        Icon(row, {240, 6, 44, 44}, GarbageImage(rule.outputID));
        RuleKind(row, 288, 128, rule.outputID, false);
        // The rule's time is for speed 1 and is divided by the plant's speed, which must not be
        // zero: 120 seconds at speed 1.5 take 80 and show as "01:20".
        Text(row, {416, 4, 62, 48}, ClockText(rule.fullProcessingTime / p->Speed()), 18, true);
        y += 62;
    }
    auto* speed = Text(content, {16, y, 480, 30}, TrFormat("plant_speed", OneDecimal(p->Speed())), 18);
    speed->align = TextAlign::Left;
    y += 34;

    if (p->Blocked()) {
        // For a plant not yet bought, the row of its current level holds the purchase price. A
        // missing row counts as a price of 0.
        const PlantLevel* row = p->GetLevelData(p->Level());
        const int coins = row ? row->coins : 0, parts = row ? row->parts : 0;
        if (p->BlockedByLevel()) {
            auto* req = Text(content, {16, y, 480, 34},
                             TrFormat("plant_upgrade_player_level_requirement",
                                      std::to_string(p->NeededPlayerLevel() + 1)),
                             20, true);
            req->color = Lacking;
            y += 40;
        }
        auto* price = Text(content, {16, y, 480, 34},
                           TrFormat("plant_buy_price", std::to_string(coins), std::to_string(parts)), 20);
        // One label holds both prices, so it turns to the lacking colour when either coins or
        // parts fall short.
        price->color =
            player && (player->Coins() < coins || player->Parts() < parts) ? Lacking : Color{1, 1, 1, 1};
        y += 44;
        // The button depends on the player's level alone. With too few coins or parts it still
        // opens the offer, which marks what is lacking and leaves out its own buy button.
        if (!p->BlockedByLevel()) {
            auto* buy = MakeButton(content, {156, y, 200, 64}, "Buy", Green);
            buy->SetText(Tr("plant_buy_button"));
            // The handler copies the weak pointer instead of capturing the window.
            buy->ClickEvent.AddListener([weak = plant] {
                if (auto pl = weak.lock()) PlantOfferWindow::Open(*pl, PlantOfferWindow::Offer::Purchase);
            });
        }
        return;
    }

    auto* queue =
        Text(content, {16, y, 480, 32},
             Tr(p->QueueLength() < p->MaxQueueLength() ? "plant_queue" : "plant_queue_full"), 20, true);
    queue->align = TextAlign::Left;
    y += 36;
    int i = 0;
    for (const auto& block : p->Queue()) {
        // The number in the name is what update() uses to find the line again.
        auto line = Node::Create<Panel>(&content, "Block" + std::to_string(i++), Rect{16, y, 480, 54},
                                        Color{1, 1, 1, 0.12f});
        line->cornerRadius = 12;
        Icon(*line, {6, 5, 44, 44}, GarbageImage(block->GetID()));
        auto back = Node::Create<Panel>(line.get(), "Bar", Rect{56, 17, 180, 20}, Color{0, 0, 0, 0.4f});
        back->cornerRadius = 10;
        auto fill = Node::Create<Image>(line.get(), "Progress", Rect{56, 17, 180, 20}, "art/ui/bar.svg");
        fill->color = {0.98f, 0.7f, 0.2f, 1};
        fill->raycastTarget = false;
        // Renamed from "Text" so that ShowBlockProgress can find it; this has to come before the
        // call below, which fills in the time without waiting for the next update.
        Text(*line, {240, 5, 80, 44}, "", 18, true)->SetName("Rest");
        ShowBlockProgress(*line, *block, p->Speed());
        std::weak_ptr<Plant> weak = plant;
        // Kept only to compare addresses and never dereferenced, because the block may have left
        // the queue before the button is pressed.
        const ProcessedBlock* raw = block.get();
        auto* force = MakeButton(*line, {324, 5, 90, 44}, "ForceBlock", Blue, 18);
        force->SetText("\u25C6 " + std::to_string(p->Settings().forceProcessingPrice));
        force->ClickEvent.AddListener([weak] {
            auto pl = weak.lock();
            if (!pl) return;
            // The block's own force delivers everything and charges without asking first.
            if (auto* pp = MatchPlayer::Instance()) pp->AddDiamonds(-pl->Settings().forceProcessingPrice);
            pl->ForceProcess();
        });
        auto* remove = MakeButton(*line, {420, 5, 54, 44}, "RemoveBlock", Red, 20);
        remove->SetText("\u2715");
        remove->ClickEvent.AddListener([weak, raw] {
            auto pl = weak.lock();
            if (!pl) return;
            // The block is looked up again at the press; if it is no longer queued, nothing
            // happens.
            for (const auto& b : pl->Queue())
                if (b.get() == raw) {
                    // Removing changes the queue being walked, so the handler returns right after
                    // it.
                    pl->RemoveFromQueue(*b);
                    return;
                }
        });
        y += 60;
    }
    // One empty row per free place: 1 block in a queue of 3 gives two rows.
    for (int free = p->QueueLength(); free < p->MaxQueueLength(); ++free) {
        auto& empty = Row(content, {16, y, 480, 40}, "EmptySlot");
        Text(empty, {0, 0, 480, 40}, Tr("plant_slot_free"), 16)->color = {0.7f, 0.75f, 0.8f, 1};
        y += 46;
    }
    const auto& q = p->Queue();
    // Forcing the whole queue is offered only while the front block is being processed and the
    // player can pay. The check for an empty queue must come before front().
    if (player && !q.empty() && q.front()->IsStarted() &&
        player->Diamonds() >= p->Settings().forceProcessingPrice) {
        auto* forceAll = MakeButton(content, {16, 630, 230, 64}, "ForceProcessing", Blue, 18);
        forceAll->SetText(TrFormat("plant_force_all", std::to_string(p->Settings().forceProcessingPrice)));
        std::weak_ptr<Plant> weak = plant;
        forceAll->ClickEvent.AddListener([weak] {
            if (auto pl = weak.lock()) ShowReply(pl->ForceProcessing());
        });
    }
    if (p->UpdateInProgress()) {
        // Set here so that the label has a text before the upgrade's next event arrives.
        rest = ClockText(p->UpgradeRestSeconds());
        // The name lets update() find this label among the others.
        Text(content, {256, 630, 110, 64}, rest, 22, true)->SetName("PlantTimer");
        const int price = p->GetUpdatePrice();
        // The button is left out when the diamonds do not suffice; the timer shows regardless.
        if (player && player->Diamonds() >= price) {
            auto* force = MakeButton(content, {370, 630, 126, 64}, "ForceUpgrade", Blue);
            force->SetText("\u25C6 " + std::to_string(price));
            std::weak_ptr<Plant> weak = plant;
            force->ClickEvent.AddListener([weak] {
                if (auto pl = weak.lock()) ShowReply(pl->PayAndForceUpgrade());
            });
        }
    } else if (p->Level() < p->MaxLevel()) {
        // Reached only when no upgrade is running and the plant is below its top level. The press
        // starts nothing yet, it opens the offer with the cost.
        auto* up = MakeButton(content, {296, 630, 200, 64}, "PlantUpgrade", Green, 20);
        up->SetText(Tr("plant_upgrade_button"));
        up->ClickEvent.AddListener([weak = plant] {
            if (auto pl = weak.lock()) PlantOfferWindow::Open(*pl, PlantOfferWindow::Offer::Upgrade);
        });
    }
}

PlantOfferWindow::PlantOfferWindow(std::weak_ptr<Plant> p, Offer o)
    : MapPopup("PlantOfferWindow", {40, 250, 460, 470}), plant(std::move(p)), offer(o) {}

void PlantOfferWindow::awake() {
    MapPopup::awake();
    auto p = plant.lock();
    if (!p) return;
    Follow(p->ChangeBlockedStateEvent);
    Follow(p->ChangeLevelEvent);
    Follow(p->UpdateStartEvent());
    // Coins, parts and the player's level decide between them whether the offer can be accepted,
    // so all three are followed.
    if (auto* player = MatchPlayer::Instance()) {
        Follow(player->ChangeCoinsEvent);
        Follow(player->ChangePartsEvent);
        Follow(player->ChangeDiffLevelEvent);
    }
}

void PlantOfferWindow::Open(Plant& plant, Offer offer) {
    Show<PlantOfferWindow>(std::weak_ptr<Plant>(std::static_pointer_cast<Plant>(plant.shared_from_this())),
                           offer);
}

void PlantOfferWindow::Build(Node& content) {
    auto p = plant.lock();
    if (!p) return;
    auto* player = MatchPlayer::Instance();
    const bool purchase = offer == Offer::Purchase;
    captionLabel->text = purchase ? PlantName(*p) : Tr("plant_upgrade_title");
    Icon(content, {180, 66, 100, 100}, p->Settings().icon);
    // The purchase price is the current row's; an upgrade's the next row's.
    const PlantLevel* row = p->GetLevelData(purchase ? p->Level() : p->Level() + 1);
    // There is nothing to offer when the row is missing, when an upgrade is asked for a blocked
    // plant, or when a purchase is asked for one already installed. The last case leaves just the
    // caption and the picture.
    if (!row || (!purchase && p->Blocked()) || (purchase && !p->Blocked())) {
        if (!purchase) Text(content, {20, 190, 420, 60}, Tr("upgrade_max_level"), 22);
        return;
    }
    float y = 176;
    if (!purchase) {
        // Both gains are differences from the present values: going from speed 1.25 to 1.5 shows
        // 25, and from a queue of 3 to one of 4 shows 1.
        for (const auto& gain :
             {TrFormat("plant_upgrade_speed", Percent(row->speed - p->Speed())),
              TrFormat("plant_upgrade_queue", std::to_string(row->maxQueueLength - p->MaxQueueLength()))}) {
            Text(content, {20, y, 420, 32}, gain, 20)->color = {0.55f, 0.95f, 0.55f, 1};
            y += 34;
        }
    }
    Text(content, {20, y, 420, 32}, Tr("plant_upgrade_cost"), 20, true);
    y += 36;
    // A missing player counts as lacking everything, so the checks below never reach a null
    // pointer and no button is made.
    const bool coinsLack = !player || player->Coins() < row->coins;
    const bool partsLack = !player || player->Parts() < row->parts;
    const bool levelLacks = !player || player->DiffLevel() < row->playerLevel;
    // Moves right only if a coin price is drawn: parts stand at 230 beside coins, or at 20 alone.
    float x = 20;
    if (row->coins > 0) {
        auto* c =
            Text(content, {x, y, 200, 32}, TrFormat("upgrade_coins", std::to_string(row->coins)), 20, true);
        c->color = coinsLack ? Lacking : Color{1, 1, 1, 1};
        x += 210;
    }
    if (row->parts > 0)
        Text(content, {x, y, 200, 32}, TrFormat("upgrade_parts", std::to_string(row->parts)), 20, true)
            ->color = partsLack ? Lacking : Color{1, 1, 1, 1};
    y += 40;
    if (levelLacks) {
        Text(content, {20, y, 420, 34},
             TrFormat("plant_upgrade_player_level_requirement", std::to_string(row->playerLevel + 1)), 20,
             true)
            ->color = Lacking;
    }
    // The button exists only when the whole cost and the level are met, so the player sees in the
    // lacking colour what is still needed.
    if (coinsLack || partsLack || levelLacks) return;
    auto* act = MakeButton(content, {130, 384, 200, 64}, purchase ? "PlantBuy" : "PlantUpgradeStart", Green);
    act->SetText(Tr(purchase ? "plant_buy_button" : "upgrade_button"));
    act->ClickEvent.AddListener([this, purchase] {
        auto pl = plant.lock();
        if (!pl) return;
        // The result is shown whether the action succeeded or was refused, and the window closes
        // in both cases.
        ShowReply(purchase ? pl->Buy() : pl->PayAndStartUpgrade());
        CloseWindow();
    });
}
