#include "ui/map/Tutorial.h"

#include "board/GridCell.h"
#include "board/MatchGrid.h"
#include "board/MatchGroup.h"
#include "board/MatchGroupsHelper.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/SceneManager.h"
#include "platform/StoredValue.h"
#include "platform/Time.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "play/MatchBoard.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"
#include "ui/map/MapWidgets.h"

#include <cmath>

using namespace MapLook;

namespace {
std::string StepKey(std::string_view step) {
    return std::string(step) + "_done";
}

Vec2 CanvasOf(const GridCell& cell) {
    auto* engine = Engine::Instance();
    return engine ? engine->GetCamera().WorldToCanvas(cell.GetPosition()) : Vec2{};
}

// The board's first possible swap while it waits for the player and no window is open.
bool FirstSwap(Vec2& from, Vec2& to) {
    auto* board = MatchBoard::Instance();
    auto* gui = MatchGUIController::Instance();
    if (!board || !board->grid || !board->grid->NoPhys()) return false;
    if (board->MbState == MatchBoardState::Fill || board->MbState == MatchBoardState::Collect) return false;
    if (gui && !gui->HasNoPopUp()) return false;
    // The hand asks every frame; a settled board only changes when a piece leaves or enters a
    // cell, which changes the tree, so the search runs again only then.
    struct Found {
        std::uint64_t tree = 0;
        bool any = false;
        Vec2 from, to;
    };
    static Found last;
    if (last.tree != Node::TreeVersion()) {
        last = Found{};
        last.tree = Node::TreeVersion();
        MatchGroupsHelper moves(board->grid);
        moves.CreateGroups(2, true);
        for (const auto& group : moves.mgList)
            if (group->est1 && group->est2) {
                last.any = true;
                last.from = CanvasOf(*group->est2);
                last.to = CanvasOf(*group->est1);
                break;
            }
    }
    from = last.from;
    to = last.to;
    return last.any;
}

// The hand of the first swap, on the board of the first play.
void ShowSwapHand(Node& sceneRoot) {
    auto canvas = Node::Create<Canvas>(&sceneRoot, "TutorialCanvas", TutorialHand::CanvasOrder);
    auto waited = std::make_shared<bool>(false);
    auto hand = Node::Create<TutorialHand>(canvas.get(), std::string(Tutorial::Swap), FirstSwap, [waited] {
        // Done once the board, having waited for the player with the hand shown, collects what a
        // swap lined up (its first fill does not count).
        auto* board = MatchBoard::Instance();
        if (!board) return false;
        const bool collecting =
            board->MbState == MatchBoardState::Collect || board->MbState == MatchBoardState::Fill;
        Vec2 from, to;
        if (!collecting && FirstSwap(from, to)) *waited = true;
        return *waited && collecting;
    });
    // Over the footer's row of boosters (852 to 944, their shop buttons out to 527), which the
    // first swap does not need: the header's targets and every piece stay in sight, however large
    // the board. The tip takes the taps there, so none presses a booster it hides (nor do the keys
    // reach one).
    hand->tip->SetRect({10, 850, 520, 96});
    hand->tip->raycastTarget = true;
}
} // namespace

bool Tutorial::Done(std::string_view step) {
    return Skipped() || StoredFlag(StepKey(step), false);
}

void Tutorial::MarkDone(std::string_view step) {
    Prefs().SetInt(StepKey(step), 1);
}

bool Tutorial::Skipped() {
    return StoredFlag(SkippedKey, false);
}

void Tutorial::Skip() {
    Prefs().SetInt(SkippedKey, 1);
}

void Tutorial::Install() {
    // A tip shows once, and none after the tutorial was skipped.
    MatchGUIController::TutorialAgrees = [](std::string_view key) {
        if (Done(key)) return false;
        MarkDone(key);
        return true;
    };
    static Connection loaded;
    loaded = SceneManager::Get().SceneLoadedEvent.Subscribe([](int index) {
        if (index == MatchScene::Index && !Done(Swap)) ShowSwapHand(SceneManager::Get().Root());
    });
}

TutorialHand::TutorialHand(std::string s, Point t, std::function<bool()> f)
    : UiElement("TutorialHand", {0, 0, 540, 960}), step(std::move(s)), target(std::move(t)),
      finished(std::move(f)) {
    raycastTarget = false;
    hand = Icon(*this, {0, 0, 72, 72}, "art/ui/hand.svg");
    hand->SetActive(false);
    auto panel = Node::Create<Panel>(this, "Tip", Rect{20, 6, 500, 96}, Color{0.13f, 0.16f, 0.2f, 0.96f});
    panel->cornerRadius = 16;
    panel->borderWidth = 3;
    panel->borderColor = {0.95f, 0.78f, 0.3f, 1};
    panel->raycastTarget = false;
    tip = panel.get();
    tipLabel = Text(*tip, {138, 4, 352, 88}, Tr(step), 17, true);
    // At the top, over the map's header, the button on its left where only counters sit.
    auto* skip = MakeButton(*tip, {10, 22, 122, 52}, "SkipTutorial", Grey, 15);
    skip->SetText(Tr("tutorial_skip"));
    skip->ClickEvent.AddListener([this] {
        Tutorial::Skip();
        Destroy();
    });
    if (auto* l = Localization())
        languageChange = l->LanguageChangeEvent.Subscribe([this, skip] {
            tipLabel->text = Tr(step);
            skip->SetText(Tr("tutorial_skip"));
        });
}

void TutorialHand::onDestroy() {
    languageChange.Reset();
}

void TutorialHand::update() {
    if (finished && finished()) {
        Tutorial::MarkDone(step);
        // The whole canvas of the hand goes with it.
        if (auto* canvas = dynamic_cast<Canvas*>(Parent()); canvas && canvas->Name() == "TutorialCanvas")
            canvas->Destroy();
        else
            Destroy();
        return;
    }
    Vec2 at{}, to{-1, -1};
    const bool shown = target && target(at, to);
    hand->SetActive(shown);
    tip->SetActive(shown);
    if (!shown) return;
    time += Time::unscaledDeltaTime();
    Vec2 p = at;
    if (to.x >= 0) {
        // A drag from the piece to its neighbour, again and again.
        const float t = std::fmod(time, 1.4f) / 1.0f;
        const float k = std::min(1.0f, t);
        p = {at.x + (to.x - at.x) * k, at.y + (to.y - at.y) * k};
    } else {
        p.y += 8 * std::sin(time * 6);
    }
    // The fingertip sits at the top-left of the picture.
    hand->localPosition = {p.x - 12, p.y - 6, 0};
}
