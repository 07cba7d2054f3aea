/*
 * Builds the bottom panel of the match scene in awake and keeps its readouts in step with the play
 * by two routes. Parts, moves, the menu lock and booster use arrive through subscriptions held in
 * `connections`; the collected amount and the tool's force are polled and compared with the values
 * last shown. The board may still be preparing when the panel wakes, so the moves readout is set
 * up in Bind, at once or on the board's ready event. Booster buttons wait for start, when the
 * stock should exist, and later follow each booster's change of use.
 */
#include "ui/FooterGUIController.h"

#include "board/ObjectSetCollection.h"
#include "board/ObjectsSetData.h"
#include "platform/Time.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "play/Booster.h"
#include "play/BoostersHolder.h"
#include "play/MatchBoard.h"
#include "player/MatchPlayer.h"
#include "ui/FooterBoosterHelper.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"

#include <algorithm>

namespace {
// Negative counts are taken as zero, so one entry cannot lower the sum of the others: counts of 3,
// -1 and 4 give 7.
int Total(const ObjectSetCollection& c) {
    int n = 0;
    for (const auto& e : c.ObjectsList())
        n += std::max(0, e->Count());
    return n;
}

// What was collected of the kinds to collect; other kinds collected on the way do not count.
int CollectedOfTargets(const PlayContract& contract) {
    // With ID 1 as the one target and collected counts of 5 for ID 1 and 9 for ID 3, the result is
    // 5. A surplus over the wanted amount is kept here; CheckCollectedEventHandler caps it for
    // display.
    int n = 0;
    for (const auto& e : contract.ToCollect().ObjectsList())
        n += std::max(0, contract.Collected().CountByID(e->ID()));
    return n;
}

// The pointer returned does not own the label, which lives on through its parent.
Label* Text(Node& parent, const char* name, Rect r, int size) {
    auto* l = Node::Create<Label>(&parent, name, r, "").get();
    l->fontSize = size;
    l->bold = true;
    return l;
}

// Null while there is no player or no booster holder; the callers then do nothing. The pointer
// refers to the holder's own list, so use it at once and do not keep it.
const std::vector<std::unique_ptr<Booster>>* Stock() {
    auto* p = MatchPlayer::Instance();
    return p && p->BoostHolder() ? &p->BoostHolder()->Boosters() : nullptr;
}
} // namespace

FooterGUIController::FooterGUIController()
    : Panel("FooterGUIController", {10, 796, 520, 154}, {0.1f, 0.13f, 0.17f, 0.88f}) {
    cornerRadius = 20;
    borderWidth = 2;
    borderColor = {0.95f, 0.78f, 0.3f, 1};
}

FooterGUIController::~FooterGUIController() = default;

void FooterGUIController::awake() {
    // The newest panel takes the place of an older one.
    if (auto* old = Instance(); old && old != this) old->Destroy();
    RegisterInstance(this);

    CompleteMoves = Text(*this, "CompleteMoves", {12, 6, 120, 40}, 20);
    // This label and MatchedText share one rectangle. Further down just one of them is made
    // active, so they never overlap on screen.
    CompletePercentage = Text(*this, "CompletePercentage", {132, 6, 96, 40}, 20);
    MatchedText = Text(*this, "MatchedText", {132, 6, 96, 40}, 20);
    auto* partsIcon =
        Node::Create<Image>(this, "PartsIcon", Rect{230, 10, 32, 32}, "art/board/pieces/parts.svg").get();
    partsIcon->raycastTarget = false;
    partsText = Text(*this, "partsText", {262, 6, 50, 40}, 20);
    partsText->align = TextAlign::Left;
    // A play without a tool (a mission level) shows no tool.
    ToolBlock = Node::Create<UiElement>(this, "ToolBlock", Rect{312, 0, 106, 52}).get();
    ToolBlock->raycastTarget = false;
    ToolBlock->SetActive(MatchScene::Play().tool != nullptr);
    auto* toolIcon =
        Node::Create<Image>(ToolBlock, "ToolIcon", Rect{0, 10, 32, 32}, "art/ui/wrench.svg").get();
    toolIcon->raycastTarget = false;
    auto* track =
        Node::Create<Image>(ToolBlock, "ToolForceTrack", Rect{34, 14, 70, 24}, "art/ui/bar.svg").get();
    track->color = {0.25f, 0.27f, 0.31f, 1};
    track->raycastTarget = false;
    // Lies exactly over the track. RefreshToolForce changes its fill, and the grey track shows
    // where the force is used up.
    ToolForceImage =
        Node::Create<Image>(ToolBlock, "ToolForceImage", Rect{34, 14, 70, 24}, "art/ui/bar.svg").get();
    ToolForceImage->color = {0.36f, 0.75f, 0.42f, 1};
    ToolForceImage->raycastTarget = false;
    ToolForceText = Text(*ToolBlock, "ToolForceText", {34, 14, 70, 24}, 16);

    PauseButton = Node::Create<Button>(this, "PauseButton", Rect{420, 6, 44, 40}, "II").get();
    PauseButton->color = {0.3f, 0.34f, 0.4f, 1};
    PauseButton->GetLabel().fontSize = 20;
    PauseButton->GetLabel().bold = true;
    MapButton = Node::Create<Button>(this, "MapButton", Rect{468, 6, 44, 40}).get();
    MapButton->image = "art/ui/map.svg";
    MapButton->color = {1, 1, 1, 1};
    connections.push_back(PauseButton->ClickEvent.Subscribe([this] { Pause_Click(); }));
    connections.push_back(MapButton->ClickEvent.Subscribe([] { Map_Click(); }));

    BoostersParent = Node::Create<UiElement>(this, "BoostersParent", Rect{4, 56, 512, 92}).get();
    BoostersParent->raycastTarget = false;

    // The present count is shown by a direct call, since the event brings only later changes.
    if (auto* p = MatchPlayer::Instance()) {
        ChangePartsEventHandler(p->Parts());
        connections.push_back(p->ChangePartsEvent.Subscribe([this](int n) { ChangePartsEventHandler(n); }));
    }
    if (auto* board = MatchBoard::Instance()) {
        // A board that can already be played is bound at once, because its ready event may have
        // passed; otherwise binding waits for that event.
        if (board->CanPlay())
            Bind(*board);
        else
            ready = board->PlayReadyEvent.Subscribe([this, board] { Bind(*board); });
        connections.push_back(
            board->MenuActivityEvent.Subscribe([this](bool on) { SetControlActivity(on); }));
        // Covers pause and map. The booster buttons do not exist yet and take over the lock state
        // in CreateFooterBooster.
        SetControlActivity(board->MenuActive());
    }
    const auto contract = MatchScene::Play().contract;
    // Decided once for the life of the panel: it selects the visible label here and the sum that
    // Poll follows.
    isPercentage = contract && contract->Percentage() != 0;
    CompletePercentage->SetActive(isPercentage);
    MatchedText->SetActive(!isPercentage);
    // The shown amount starts at -1, which no collected sum can equal, so with a contract this
    // first poll writes the text without waiting for a frame.
    Poll();
}

// The profile makes its booster stock when it starts, which may come after this panel was made.
void FooterGUIController::start() {
    if (auto* stock = Stock())
        for (const auto& b : *stock)
            connections.push_back(b->ChangeUseEvent.Subscribe(
                [this](Booster* booster) { ChangeBoosterUseEventHandler(booster); }));
    CreateBoosterPanel();
}

void FooterGUIController::onDestroy() {
    // Cleared before the booster is disarmed, so events raised by the disarming no longer reach
    // this panel.
    connections.clear();
    ready.Reset();
    // The armed booster's object goes with the scene; it must not stay armed into the next one.
    if (Booster::ActiveBooster) Booster::ActiveBooster->DeActivateBooster();
    UnregisterInstance();
}

void FooterGUIController::Bind(MatchBoard& board) {
    // Binding is done once. Dropping the subscription keeps a second ready event from subscribing
    // to the moves again.
    ready.Reset();
    // MatchGUIController::OnBack checks this button too, so hiding it also takes the pause away
    // from the back key.
    if (board.WinContr && board.WinContr->IsTimeLevel) PauseButton->SetActive(false);
    if (const auto contract = MatchScene::Play().contract) {
        ChangeCompleteMovesEventHandler(contract->CompleteMoves());
        connections.push_back(contract->ChangeCompleteMovesEvent().Subscribe(
            [this](int m) { ChangeCompleteMovesEventHandler(m); }));
    } else {
        CompleteMoves->text.clear();
    }
}

void FooterGUIController::update() {
    Poll();
}

void FooterGUIController::Poll() {
    if (const auto contract = MatchScene::Play().contract) {
        // A percentage contract counts every kind of piece collected, the others just the kinds
        // asked for.
        const int collected = isPercentage ? Total(contract->Collected()) : CollectedOfTargets(*contract);
        if (collected != shownCollected) {
            shownCollected = collected;
            if (isPercentage) {
                CheckPercentageEventHandler(static_cast<int>(contract->Percentage()),
                                            CollectedShare(*contract));
            } else {
                CheckCollectedEventHandler(Total(contract->ToCollect()), collected);
            }
        }
    }
    const auto tool = MatchScene::Play().tool;
    // No tool reads as 0 of 0, which RefreshToolForce shows as an empty bar.
    const int force = tool ? tool->Force() : 0;
    const int maxForce = tool ? tool->MaxForce() : 0;
    if (force != shownForce || maxForce != shownMaxForce) {
        shownForce = force;
        shownMaxForce = maxForce;
        RefreshToolForce(force, maxForce);
    }
}

void FooterGUIController::SetControlActivity(bool activity) {
    // Goes through the tree below the panel, so the buttons in the booster row are locked and
    // freed together with pause and map.
    Visit([activity](Node& n) {
        if (auto* b = dynamic_cast<Button*>(&n)) b->interactable = activity;
    });
}

// Asks first: the quit window loads scene 0 after a yes. A time scale of 0 is the paused state.
void FooterGUIController::Map_Click() {
    if (Time::timeScale() == 0 || MatchBoard::GMode != GameMode::Play) return;
    if (auto* gui = MatchGUIController::Instance()) gui->ShowQuit();
}

void FooterGUIController::Pause_Click() {
    auto* gui = MatchGUIController::Instance();
    if (!gui) return;
    // The board is paused from the window's opening callback, so if ShowPause finds a pause window
    // already open, Pause is not called a second time.
    gui->ShowPause(
        [](PopUpsController&) {
            if (auto* board = MatchBoard::Instance()) board->Pause();
        },
        nullptr);
}

void FooterGUIController::ChangeCompleteMovesEventHandler(int m) {
    CompleteMoves->text = TrFormat("footer_moves", std::to_string(m));
}

// Whole division rounds down: 37 of 150 gives 3700 / 150 = 24. Without elements the share is 0,
// which avoids dividing by zero.
int FooterGUIController::CollectedShare(const PlayContract& contract) {
    const int elements = contract.ElementsCount();
    return elements > 0 ? Total(contract.Collected()) * 100 / elements : 0;
}

// The share is capped at the goal: with p 60 and c 72 the text is 60/60%.
void FooterGUIController::CheckPercentageEventHandler(int p, int c) {
    CompletePercentage->text = std::to_string(std::min(c, p)) + "/" + std::to_string(p) + "%";
}

void FooterGUIController::CheckCollectedEventHandler(int target, int collected) {
    MatchedText->text = std::to_string(std::min(collected, target)) + "/" + std::to_string(target);
}

void FooterGUIController::ChangePartsEventHandler(int count) {
    partsText->text = std::to_string(count);
}

void FooterGUIController::RefreshToolForce(int force, int maxForce) {
    ToolForceText->text = std::to_string(force) + "/" + std::to_string(maxForce);
    ToolForceText->color = force != 0 ? toolRegularColor : toolHighlightColor;
    // The casts keep the fraction: 3 of 4 fills 0.75, where whole division would give 0. A maximum
    // of 0 or less empties the bar instead of dividing.
    ToolForceImage->fillAmount =
        maxForce > 0 ? std::clamp(static_cast<float>(force) / static_cast<float>(maxForce), 0.0f, 1.0f)
                     : 0.0f;
}

void FooterGUIController::CreateBoosterPanel() {
    // Walks a copy of the child list, so that Destroy may change the real one.
    for (const auto& child : std::vector(BoostersParent->Children()))
        child->Destroy();
    if (auto* stock = Stock())
        for (const auto& b : *stock)
            CreateFooterBooster(*b);
}

void FooterGUIController::CreateFooterBooster(Booster& booster) {
    // The shop handler keeps this number and no reference to the booster.
    const int id = booster.bData.id;
    FooterBoosterHelper::Create(booster, *BoostersParent, {0, 0, BoosterSize, BoosterSize}, [id] {
        if (auto* gui = MatchGUIController::Instance()) gui->ShowInGameShopBooster(std::to_string(id));
    });
    // Made interactable: the board tells only of a change of its lock.
    if (auto* board = MatchBoard::Instance()) SetControlActivity(board->MenuActive());
    ArrangeBoosters();
}

void FooterGUIController::RemoveFooterBoosters(const Booster* booster) {
    for (const auto& child : std::vector(BoostersParent->Children()))
        if (auto* h = dynamic_cast<FooterBoosterHelper*>(child.get()); h && h->booster == booster)
            child->Destroy();
    // Closes the gap that the removed button leaves.
    ArrangeBoosters();
}

void FooterGUIController::ArrangeBoosters() {
    // A destroyed child can still be in the list, so it is passed over and takes no place: with
    // the middle one of three destroyed, the others lie at x 0 and 57. Nine buttons fit the
    // parent's width of 512, the ninth running from 456 to 510.
    float x = 0;
    for (const auto& child : BoostersParent->Children()) {
        if (child->IsDestroyed()) continue;
        child->localPosition = {x, 18, 0};
        x += BoosterPitch;
    }
}

// A booster out of use loses its button. One in use gets a button unless the row already holds one
// for it, so repeated events make no duplicates.
void FooterGUIController::ChangeBoosterUseEventHandler(Booster* booster) {
    if (!booster) return;
    if (!booster->Use) {
        RemoveFooterBoosters(booster);
        return;
    }
    // Every booster of the stock already has its button; a picked one gets one if it had none.
    for (const auto& child : BoostersParent->Children())
        if (auto* h = dynamic_cast<FooterBoosterHelper*>(child.get()); h && h->booster == booster) return;
    CreateFooterBooster(*booster);
}
