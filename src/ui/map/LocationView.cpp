/*
 * Builds the panel of one open location and keeps it in step with that location's model. awake()
 * subscribes to the model's events: a change of contracts rebuilds the list in RefreshList(), and
 * a description event goes through ShowDescription() to FillDescription(), which rebuilds an
 * overlay as large as the panel. Taps are passed on to the contract or the location, and the view
 * changes when an event comes back. `shown` is the contract the overlay describes and is null
 * while the overlay is closed.
 */
#include "ui/map/LocationView.h"

#include "contracts/Location.h"
#include "contracts/LocationsMap.h"
#include "economy/UpdateTimer.h"
#include "platform/Log.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListLayout.h"
#include "platform/ui/ScrollList.h"
#include "ui/MatchGUIController.h"
#include "ui/RewardedVideos.h"
#include "ui/map/MapWidgets.h"

using namespace MapLook;

namespace {
constexpr Color StartedLine{0.98f, 0.75f, 0.2f, 0.35f};
constexpr Color PlainLine{1, 1, 1, 0.14f};
constexpr Color Terminable{0.95f, 0.45f, 0.3f, 1};
constexpr float LineHeight = 112;

// One icon per kind with its amount beside it (none without amounts).
void IconsRow(Node& parent, float x, float y, const std::vector<std::pair<int, int>>& kinds, bool amounts) {
    for (const auto& [id, count] : kinds) {
        Icon(parent, {x, y, 40, 40}, GarbageImage(id));
        if (amounts) {
            auto* n = Text(parent, {x + 38, y, 44, 40}, std::to_string(count), 18, true);
            n->align = TextAlign::Left;
        }
        // The step fits what was drawn. With amounts, the number begins 38 from the icon's left
        // and is 44 wide, so it ends at 82 and the next icon starts at 84. Without them, 44 leaves
        // a gap of 4 after the 40 wide icon. Two kinds with amounts from x 236 stand at 236 and
        // 320.
        x += amounts ? 84 : 44;
    }
}

// Pairs of id and amount in the order of ObjectsList(), which becomes the order of the icons.
std::vector<std::pair<int, int>> Targets(const Contract& c) {
    std::vector<std::pair<int, int>> kinds;
    for (const auto& t : c.toCollect.ObjectsList())
        kinds.emplace_back(t->id, t->Count());
    return kinds;
}

// The 0 is a filler, so these pairs go to IconsRow with `amounts` off; with it on, a 0 would stand
// beside each icon.
std::vector<std::pair<int, int>> Available(const Contract& c) {
    std::vector<std::pair<int, int>> kinds;
    for (const auto& a : c.availableIDs)
        kinds.emplace_back(a.id, 0);
    return kinds;
}
} // namespace

// Lays out the fixed parts with empty texts; awake() and RefreshList() fill them. `l` must not be
// null, as awake() uses the location without a check.
LocationView::LocationView(std::shared_ptr<Location> l)
    : Panel("LocationView", {14, 124, 512, 580}, Color{0.13f, 0.16f, 0.2f, 1}), location(std::move(l)) {
    cornerRadius = 18;
    borderWidth = 3;
    borderColor = {0.95f, 0.78f, 0.3f, 1};
    titleLabel = Text(*this, {20, 10, 472, 48}, "", 30, true);
    titleLabel->color = {1, 0.86f, 0.45f, 1};
    countLabel = Text(*this, {20, 58, 150, 36}, "", 22, true);
    countLabel->align = TextAlign::Left;
    timerLabel = Text(*this, {150, 58, 200, 36}, "", 18);
    timerLabel->SetName("ContractsTimerText");
    updateButton = MakeButton(*this, {352, 56, 144, 42}, "UpdateContracts", Blue, 17);
    updateButton->ClickEvent.AddListener([this] { UpdateContracts_Click(); });
    auto scroll = Node::Create<ScrollList>(this, "Contracts", Rect{12, 106, 488, 464});
    scroll->Content().spacing = 8;
    list = scroll.get();
    // A child of the panel and not of the list, so the rebuild of the lines leaves it alone.
    emptyLabel = Text(*this, {40, 300, 432, 100}, "", 22);

    // Made after the other parts and as large as the panel, so that it covers the list while a
    // contract is described. It stays inactive until ShowDescription() gets a contract.
    auto d = Node::Create<Panel>(this, "Description", Rect{0, 0, 512, 580}, Color{0.13f, 0.16f, 0.2f, 1});
    d->cornerRadius = 18;
    description = d.get();
    description->SetActive(false);
}

void LocationView::awake() {
    connections.push_back(location->ContractsChangedEvent.Subscribe([this] { RefreshList(); }));
    connections.push_back(location->DescriptionEvent.Subscribe(
        [this](const std::shared_ptr<Contract>& c) { ShowDescription(c); }));
    // A location may have no timer; the label then stays empty.
    if (auto* timer = location->ContractsTimer()) {
        connections.push_back(timer->TickRestDaysHourMinSecEvent.Subscribe(
            [this](int d, int h, int m, float s) { timerLabel->text = RestText(d, h, m, s); }));
        // Shown at once, not only from the next tick.
        if (timer->IsWork) timerLabel->text = RestText(static_cast<float>(timer->RestSecondsNow()));
    }
    if (auto* l = Localization())
        connections.push_back(l->LanguageChangeEvent.Subscribe([this] { Localize(); }));
    RefreshList();
}

void LocationView::onDestroy() {
    // The callbacks hold a bare `this`, while the location is shared and can outlive the view.
    // Dropping the connections keeps later events from reaching a destroyed view.
    connections.clear();
}

// The texts are made while the lines and the description are built, so a new language means
// building both again, the description only if one is open.
void LocationView::Localize() {
    RefreshList();
    if (shown) FillDescription(*shown);
}

// The volume test comes first, so a contract that passes it is described by volume whatever it has
// to collect. One that is neither kind is logged and gets an empty text, but its line is still
// drawn.
std::string LocationView::KindText(const Contract& c) const {
    if (c.IsVolume()) return TrFormat("contract_volume_description", std::to_string(c.percentage));
    if (c.toCollect.Count() > 0) return TrFormat("contract_target_description", std::to_string(c.percentage));
    Log::Error("Undefined contract type!!!!!");
    return {};
}

void LocationView::RefreshList() {
    titleLabel->text = Tr(std::to_string(location->locNumber) + "_location_name");
    updateButton->SetText(Tr("contracts_update_video"));
    const auto& contracts = location->AvailableContracts();
    const int most = location->difficulty.GetMaxContractsCount();
    countLabel->text = std::to_string(contracts.size()) + "/" + std::to_string(most);
    // A full list has no room for what the video brings.
    updateButton->SetActive(static_cast<int>(contracts.size()) < most);
    // `lines` holds bare pointers to buttons owned by the tree, so it is emptied together with
    // them. A pointer taken from Lines() is no longer good after a refresh.
    for (auto* line : lines)
        line->Destroy();
    lines.clear();
    emptyLabel->text = contracts.empty() ? Tr("contracts_empty") : std::string{};
    int number = 1;
    for (const auto& c : contracts) {
        auto b = Node::Create<Button>(&list->Content(), "ContractLine", Rect{0, 0, 488, LineHeight});
        b->color = c->isStarted ? StartedLine : PlainLine;
        b->cornerRadius = 14;
        auto* n = Text(*b, {8, 8, 40, 40}, std::to_string(number++), 24, true);
        n->color = {1, 0.86f, 0.45f, 1};
        auto* price = Text(*b, {44, 6, 120, 40}, std::to_string(c->price) + "$", 26, true);
        price->color = {0.55f, 0.95f, 0.55f, 1};
        auto* moves = Text(*b, {160, 6, 160, 40}, TrFormat("contract_moves", std::to_string(c->moves)), 18);
        moves->align = TextAlign::Left;
        auto* capacity =
            Text(*b, {320, 6, 160, 40}, TrFormat("contract_capacity", std::to_string(c->elementsCount)), 18);
        capacity->align = TextAlign::Right;
        auto* kind = Text(*b, {52, 46, 180, 60}, KindText(*c), 17);
        kind->align = TextAlign::Left;
        // A volume contract shows a percent sign and the kinds it accepts, without amounts; a
        // target contract shows a target and the amount of each kind to collect.
        if (c->IsVolume()) {
            auto* symbol = Text(*b, {8, 54, 40, 44}, "%", 30, true);
            symbol->color = c->isTerminable ? Terminable : Color{0.6f, 0.85f, 1, 1};
            IconsRow(*b, 236, 56, Available(*c), false);
        } else {
            Icon(*b, {10, 58, 34, 34}, "art/ui/target.svg");
            IconsRow(*b, 236, 56, Targets(*c), true);
        }
        // The listener keeps a weak pointer, so a line does not hold its contract alive. If the
        // contract is gone by the time of the tap, nothing happens.
        std::weak_ptr<Contract> weak = c;
        b->ClickEvent.AddListener([weak] {
            if (auto contract = weak.lock()) contract->AvailableClickEvent.Raise(*contract);
        });
        lines.push_back(b.get());
    }
}

// Null also clears `shown`, so Localize() and Refuse_Click() then pass over the closed
// description.
void LocationView::ShowDescription(const std::shared_ptr<Contract>& c) {
    shown = c;
    description->SetActive(c != nullptr);
    if (c) FillDescription(*c);
}

void LocationView::FillDescription(const Contract& c) {
    // Goes through a copy of the children, because Destroy() may change the list it would be
    // walking. The buttons and the warning label of the last fill go with them, and their pointers
    // are set anew below.
    for (const auto& child : std::vector(description->Children()))
        child->Destroy();
    Panel& d = *description;
    // Under everything else: a tap on the description's background closes it as its button does.
    auto background = Node::Create<Button>(&d, "DescriptionBackground", Rect{0, 0, 512, 580});
    // Alpha 0 makes it invisible; it is there for its taps.
    background->color = {1, 1, 1, 0};
    background->ClickEvent.AddListener([this] { location->CloseDescription_Click(); });
    auto* title = Text(d, {20, 14, 472, 48}, TrFormat("cost", std::to_string(c.price)), 40, true);
    title->color = {0.55f, 0.95f, 0.55f, 1};
    Text(d, {20, 64, 472, 34}, TrFormat("contract_moves", std::to_string(c.moves)), 20);
    Text(d, {20, 100, 472, 34}, TrFormat("contract_capacity", std::to_string(c.elementsCount)), 22);
    const std::string task = c.IsVolume()
                                 ? TrFormat("contract_volume_description", std::to_string(c.percentage))
                                 : Tr("contract_target_description");
    Text(d, {20, 140, 472, 56}, task, 22, true);
    if (c.IsVolume()) {
        auto* symbol = Text(d, {30, 204, 50, 50}, "%", 36, true);
        symbol->color = c.isTerminable ? Terminable : Color{0.6f, 0.85f, 1, 1};
    } else {
        Icon(d, {30, 208, 44, 44}, "art/ui/target.svg");
        IconsRow(d, 90, 210, Targets(c), true);
    }
    Text(d, {20, 262, 472, 30}, Tr("contract_available_kinds"), 18);
    IconsRow(d, 30, 296, Available(c), false);
    // The sentence is given the contract's moves, and the number beside the parts icon is the
    // reward itself.
    if (c.featureReward > 0) {
        Text(d, {20, 350, 380, 40}, TrFormat("contract_reward", std::to_string(c.moves)), 20);
        Icon(d, {400, 350, 40, 40}, "art/board/pieces/parts.svg");
        Text(d, {440, 350, 50, 40}, std::to_string(c.featureReward), 24, true);
    } else {
        Text(d, {20, 350, 472, 40}, Tr("contract_featured_no_reward"), 20);
    }
    Text(d, {20, 396, 472, 36},
         TrFormat("contract_reject_cost", std::to_string(c.getCalculatedRefusePrice())), 20);
    // The warning takes the hint's place: playing this one would clear another's progress.
    const bool warn = location->EnableWarning(c);
    warningLabel = Text(d, {20, 436, 472, 60}, Tr(warn ? "contract_warning_progress" : "contract_play_hint"),
                        warn ? 19 : 18, warn);
    warningLabel->color = warn ? Lacking : Color{0.8f, 0.85f, 0.9f, 1};
    refuseButton = MakeButton(d, {30, 500, 200, 64}, "Refuse", Red);
    refuseButton->SetText(Tr("contract_refuse"));
    refuseButton->ClickEvent.AddListener([this] { Refuse_Click(); });
    closeButton = MakeButton(d, {282, 500, 200, 64}, "Close", Grey);
    closeButton->SetText(Tr("button_close"));
    closeButton->ClickEvent.AddListener([this] { location->CloseDescription_Click(); });
}

void LocationView::Refuse_Click() {
    if (!shown) return;
    // If the refusal raises DescriptionEvent, ShowDescription() replaces `shown` during the call.
    // The copy keeps the contract alive until the handler returns.
    const auto c = shown;
    location->RefuseClickEventHandler(c);
    if (auto* gui = MatchGUIController::Instance()) gui->ShowTutorial("tutorial_contract_refuse");
}

void LocationView::UpdateContracts_Click() {
    RewardedVideos::ContractsUpdate(*location);
}

// Without a map there is no flight to wait for, so input is taken.
bool LocationView::TakesInput() const {
    auto* map = LocationsMap::Instance();
    return !map || !map->Flying();
}
