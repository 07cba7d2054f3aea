/*
 * Lists the stored garbage with its price and actions, above the storage's volume, level and
 * upgrade controls. Waking hooks the window to storage, plant and diamond events, while the
 * countdown has its own subscription that rewrites a single label. A tap on a row's button first
 * records a flight from the row's icon to the button, then runs the storage action. The reply
 * consumes that record: success plays the flight before the notice, and failure shows the notice
 * at once.
 */
#include "ui/map/StorageWindow.h"

#include "economy/ActionReply.h"
#include "economy/GarbageSettings.h"
#include "economy/Plant.h"
#include "economy/Storage.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListLayout.h"
#include "platform/ui/ScrollList.h"
#include "player/MatchPlayer.h"
#include "ui/MatchGUIController.h"
#include "ui/map/MapWidgets.h"
#include "ui/map/PlantWindows.h"
#include "ui/map/RewardFlights.h"
#include "ui/map/UpgradeWindow.h"

#include <utility>

using namespace MapLook;

namespace {
// Marks a button whose action has nothing to work on. The button is only coloured, not disabled,
// so a tap still reaches the storage and its reply is shown.
constexpr Color Dimmed{0.35f, 0.38f, 0.42f, 1};
}

StorageWindow::StorageWindow() : MapPopup("StorageWindow", {14, 124, 512, 706}) {}

void StorageWindow::awake() {
    MapPopup::awake();
    if (auto* s = Storage::Instance()) {
        Follow(s->ChangeVolumeEvent);
        Follow(s->ChangeLevelEvent);
        Follow(s->UpdateStartEvent());
        Follow(s->UpdateCompleteEvent());
        // Each tick looks the label up by name, because Build creates it only while an upgrade
        // runs; with no such label the tick does nothing. The parts are folded back into seconds:
        // 0 days, 1 hour, 2 minutes and 5 seconds give 62 * 60 + 5 = 3725.
        connections.push_back(
            s->UpdateRestDaysHourMinSecEvent().Subscribe([this](int d, int h, int m, float sec) {
                if (auto* timer = dynamic_cast<Label*>(FindDeep(*this, "StorageTimer")))
                    timer->text = ClockText(static_cast<float>(((d * 24 + h) * 60 + m) * 60) + sec);
            }));
        for (auto* p : s->Plants()) {
            Follow(p->ChangeQueueEvent);
            Follow(p->ChangeBlockedStateEvent);
        }
    }
    if (auto* p = MatchPlayer::Instance()) Follow(p->ChangeDiamondsEvent);
}

void StorageWindow::Open() {
    Show<StorageWindow>();
}

void StorageWindow::Build(Node& content) {
    captionLabel->text = Tr("storage_title");
    auto* storage = Storage::Instance();
    auto* catalogue = GarbageSettings::Instance();
    // Without a storage, a catalogue or storage data the window keeps its caption and an otherwise
    // empty body. The player may be null past this point, so uses of it are checked.
    if (!storage || !catalogue || !storage->Data()) return;
    auto* player = MatchPlayer::Instance();

    auto* volume =
        Text(content, {20, 66, 300, 40},
             TrFormat("storage_volume_short", Fixed2(storage->GetOccupiedVolume())) + " / " +
                 TrFormat("storage_volume_short", std::to_string(static_cast<int>(storage->GetFullVolume()))),
             24, true);
    volume->align = TextAlign::Left;
    auto* level = Text(content, {20, 104, 200, 32},
                       TrFormat("common_level_number", std::to_string(storage->Level() + 1)), 20);
    level->align = TextAlign::Left;
    // Levels count from zero, so the label above adds one. A null result here means there is no
    // higher level, and then neither the diamond button nor the upgrade button is made.
    const StorageLevel* next = storage->GetLevelData(storage->Level() + 1);
    if (storage->UpdateInProgress()) {
        auto* timer = Text(content, {230, 66, 120, 40}, ClockText(storage->UpgradeRestSeconds()), 24, true);
        timer->SetName("StorageTimer");
        // The finishing button exists only when the player can pay; holding exactly the price is
        // enough. This is why the window follows the diamond count as well.
        if (next && player && player->Diamonds() >= next->forceUpdateDiamonds) {
            auto* force = MakeButton(content, {356, 66, 140, 60}, "ForceUpgrade", Blue);
            force->SetText("\u25C6 " + std::to_string(next->forceUpdateDiamonds));
            // The storage is fetched again at the time of the tap, so the handler holds no pointer
            // from this build.
            force->ClickEvent.AddListener([] { ShowReply(Storage::Instance()->PayAndForceUpgrade()); });
        }
    } else if (next) {
        auto* up = MakeButton(content, {336, 66, 160, 60}, "StorageUpgrade", Green, 20);
        up->SetText(Tr("storage_upgrade_button"));
        up->ClickEvent.AddListener([] { UpgradeWindow::Open(nullptr, nullptr); });
    }

    auto scroll = Node::Create<ScrollList>(&content, "Lines", Rect{12, 144, 488, 550});
    scroll->Content().spacing = 8;
    const auto& entries = storage->Data()->garbage.ObjectsList();
    const auto items = catalogue->GetItems(entries);
    int shown = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        // The items are matched to the entries by index. An entry whose slot is past the end or
        // null is looked up by its own id instead.
        const GarbageItem* item = i < items.size() && items[i] ? items[i] : catalogue->GetByID(entry->id);
        // A kind the catalogue doesn't know, or one with nothing left, gets no row and doesn't
        // count towards the check for an empty list.
        if (!item || entry->Count() <= 0) continue;
        ++shown;
        auto& row = Row(scroll->Content(), {0, 0, 488, 96}, "StorageLine");
        Image* icon = Icon(row, {8, 14, 68, 68}, item->image);
        auto* name = Text(row, {84, 6, 204, 34}, GarbageName(item->ID), 15, true);
        name->wrap = false;
        name->align = TextAlign::Left;
        auto* vol =
            Text(row, {84, 38, 200, 26},
                 TrFormat("storage_volume_short", Fixed2(item->GetVolumeForCount(entry->Count()))), 18);
        vol->align = TextAlign::Left;
        auto* price = Text(
            row, {84, 62, 200, 28},
            TrFormat("storage_block_price", Fixed2(item->GetBlockVolume()), PriceText(item->GetPrice())), 16);
        price->align = TextAlign::Left;
        // A negative price is a cost to the player and takes the warning colour; zero counts as a
        // gain.
        price->color = item->GetPrice() < 0 ? Lacking : Color{0.55f, 0.95f, 0.55f, 1};
        const bool blocks = item->GetBlocksCount(entry->Count()) > 0;
        // The handlers capture this copy by value, since they run long after the loop's item
        // variable is gone.
        const int id = item->ID;
        // Selling is tested first, so a kind that could be both sold and utilized gets the sell
        // and recycle pair. A kind that allows neither has a row without buttons.
        if (item->CanSell()) {
            auto* sell = MakeButton(row, {290, 18, 92, 60}, "Sell", blocks ? Green : Dimmed, 18);
            sell->SetText(Tr("storage_sell"));
            sell->ClickEvent.AddListener([this, id, icon, sell] {
                // The aim must be set before the action runs, because the reply's handling takes
                // it. The same order holds for the other two buttons.
                Aim(*icon, *sell);
                Sell_Click(id);
            });
            const Plant* plant = storage->GetPlantForInputItem(id);
            // Recycling needs both a block to give and a plant that accepts this kind; lacking
            // either dims the button.
            auto* recycle =
                MakeButton(row, {388, 18, 92, 60}, "Recycle", blocks && plant ? Blue : Dimmed, 18);
            recycle->SetText(Tr("storage_recycle"));
            recycle->ClickEvent.AddListener([this, id, icon, recycle] {
                Aim(*icon, *recycle);
                Recycle_Click(id);
            });
        } else if (item->CanUtilize()) {
            auto* utilize = MakeButton(row, {314, 18, 166, 60}, "Utilize", blocks ? Orange : Dimmed, 17);
            utilize->SetText(Tr("storage_utilize"));
            utilize->ClickEvent.AddListener([this, id, icon, utilize] {
                Aim(*icon, *utilize);
                Utilize_Click(id);
            });
        }
    }
    if (shown == 0) Text(content, {40, 320, 432, 100}, Tr("storage_empty"), 22);
}

// Both ends are taken as canvas centres at the moment of the tap, so the flight doesn't depend on
// where the row is afterwards.
void StorageWindow::Aim(const Image& icon, const Button& mark) {
    aim = Flight{icon.image, icon.CanvasRect().Center(), mark.CanvasRect().Center()};
}

void StorageWindow::ShowAfterFlight(const ActionReply& reply) {
    // Taking the aim also clears it, so a later reply that comes without a new tap can't replay an
    // old flight.
    const auto flight = std::exchange(aim, std::nullopt);
    auto* flights = RewardFlights::Instance();
    if (!reply.done || !flight || !flights) {
        ShowReply(reply);
        return;
    }
    // The block's icon flies to the mark of what was done with it; the notice follows. The coins
    // a sale brings start from the mark.
    flights->SetNextOrigin(flight->to, MarkFlightTime);
    // The reply is captured by copy, because the callback can run after this method's reference
    // has ended.
    flights->Fly(flight->image, flight->from, flight->to, MarkFlightTime, [reply] { ShowReply(reply); });
}

void StorageWindow::Sell_Click(int id) {
    if (auto* s = Storage::Instance()) ShowAfterFlight(s->Sell(id));
}

void StorageWindow::Recycle_Click(int id) {
    auto* s = Storage::Instance();
    if (!s) return;
    // The reply is kept because it is used twice: for the notice, and for its key, which decides
    // whether to move on to the plant's window.
    const auto reply = s->Recycle(id);
    ShowAfterFlight(reply);
    if (reply.key == "plant_not_installed") {
        // The player is shown where the plant is bought.
        if (auto* plant = s->GetPlantForInputItem(id)) {
            // The plant is found before this window closes, and only that local pointer is used
            // afterwards.
            CloseWindow();
            PlantWindow::Open(*plant);
        }
    }
}

void StorageWindow::Utilize_Click(int id) {
    if (auto* s = Storage::Instance()) ShowAfterFlight(s->Utilize(id));
}
