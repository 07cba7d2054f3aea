#include "MapFlowFixture.h"
#include "app/BoardBot.h"
#include "board/GridCell.h"
#include "board/MatchGrid.h"
#include "play/Booster.h"
#include "play/MatchBoard.h"
#include "ui/FooterBoosterHelper.h"
#include "ui/FooterGUIController.h"
#include "ui/KeyFocus.h"
#include "ui/MatchWindows.h"
#include "ui/map/Tutorial.h"

#include <algorithm>

// The first run's tutorial over a new profile: the first tip, the hand on the map, the hand on
// the first board; each step once, and Skip ends them all.
class TutorialFlow : public MapFlow {
  protected:
    void SetUp() override { Launch(RendererKind::None); }

    [[nodiscard]] static bool HandShown() {
        return MapLook::FindDeep(SceneManager::Get().Root(), "TutorialHand") != nullptr;
    }
    // Presses the OK of the tip window in front.
    void CloseTip() {
        driver->RunFrames(10); // its entrance
        for (const auto& weak : MatchGUIController::Instance()->PopupsList())
            if (auto tip = std::dynamic_pointer_cast<MessageWindow>(LockAlive(weak)); tip && tip->yesButton) {
                driver->Click(*tip->yesButton);
                driver->RunFrames(10);
                return;
            }
        FAIL() << "no tip open";
    }
    // The hand's tip on the board meets neither the header's targets and their counters nor any
    // piece, the two the hand drags included.
    static void ExpectTipLeavesTargetsAndPiecesInSight() {
        auto* hand =
            dynamic_cast<TutorialHand*>(MapLook::FindDeep(SceneManager::Get().Root(), "TutorialHand"));
        ASSERT_NE(hand, nullptr);
        ASSERT_TRUE(hand->tip->ActiveInHierarchy());
        const Rect tip = hand->tip->CanvasRect();
        const Node* header = MapLook::FindDeep(SceneManager::Get().Root(), "MatchHeader");
        ASSERT_NE(header, nullptr);
        int targets = 0;
        header->Visit([&](Node& n) {
            const auto* e = dynamic_cast<const UiElement*>(&n);
            if (!e || (n.Name() != "Target" && n.Name() != "Count" && n.Name() != "Share")) return;
            ++targets;
            EXPECT_TRUE(tip.Intersect(e->CanvasRect()).Empty()) << n.Name() << " is under the tip";
        });
        EXPECT_GT(targets, 0) << "the header shows the play's targets";
        const auto* board = MatchBoard::Instance();
        const auto& camera = Engine::Instance()->GetCamera();
        const float half = MatchScene::CellSize / 2 * board->localScale.x;
        for (const GridCell* cell : board->grid->Cells) {
            const Vec2 a = camera.WorldToCanvas(cell->GetPosition() - Vec3{half, -half, 0});
            const Vec2 b = camera.WorldToCanvas(cell->GetPosition() + Vec3{half, -half, 0});
            const Rect piece{a.x, a.y, b.x - a.x, b.y - a.y};
            ASSERT_FALSE(piece.Empty());
            EXPECT_TRUE(tip.Intersect(piece).Empty()) << "a piece is under the tip";
        }
    }
};

TEST_F(TutorialFlow, TheHandLeadsFromTheFirstContractToTheFirstSwapAndEachStepShowsOnce) {
    CloseTip();
    driver->RunFrames(2);
    ASSERT_TRUE(HandShown()) << "the hand points at the first location";
    Press("Location1");
    EXPECT_TRUE(HandShown()) << "then at the play button";
    Press("QuickPlayButton");
    if (Window("StorageFullWindow")) Press("Choice1Button");
    ASSERT_TRUE(driver->RunUntil([] { return MatchBoard::Instance() != nullptr; }, 60));
    EXPECT_TRUE(Tutorial::Done(Tutorial::Contract));
    // The briefing first, then the hand shows a swap until the player makes one.
    ASSERT_TRUE(driver->RunUntil(
        [] {
            for (const auto& w : MatchGUIController::Instance()->PopupsList())
                if (auto m = std::dynamic_pointer_cast<MissionWindow>(LockAlive(w)); m && m->IsVisible)
                    return true;
            return false;
        },
        120));
    Press("PlayButton");
    ASSERT_TRUE(
        driver->RunUntil([] { return MatchBoard::Instance()->MbState == MatchBoardState::Waiting; }, 300));
    driver->RunFrames(3);
    EXPECT_TRUE(HandShown());
    ExpectTipLeavesTargetsAndPiecesInSight();
    // A tap on the tip (beside its Skip) presses none of the boosters it hides, nor do the keys
    // reach them.
    auto* footer = FooterGUIController::Instance();
    ASSERT_FALSE(footer->BoostersParent->Children().empty());
    auto* booster = dynamic_cast<FooterBoosterHelper*>(footer->BoostersParent->Children().back().get());
    ASSERT_NE(booster, nullptr);
    const auto reachable = ReachableButtons(SceneManager::Get().Root());
    EXPECT_EQ(std::ranges::count(reachable, booster->boosterButton), 0);
    const int count = booster->booster->Count();
    driver->Click(*booster->boosterButton);
    driver->RunFrames(10);
    EXPECT_TRUE(MatchGUIController::Instance()->HasNoPopUp());
    EXPECT_EQ(Booster::ActiveBooster, nullptr) << "no booster armed";
    EXPECT_EQ(booster->booster->Count(), count) << "no booster spent";
    EXPECT_FALSE(Tutorial::Done(Tutorial::Swap));
    BoardBot bot(*driver);
    bot.PlayLevel(20); // its first move
    driver->RunFrames(5);
    EXPECT_TRUE(Tutorial::Done(Tutorial::Swap));
    EXPECT_FALSE(HandShown());

    // A restart shows neither the first tip nor the steps already done.
    Shutdown();
    Launch(RendererKind::None);
    EXPECT_TRUE(MatchGUIController::Instance()->HasNoPopUp());
    EXPECT_FALSE(HandShown()) << "nothing in the storage yet: its step waits";
}

TEST_F(TutorialFlow, SkipEndsTheTutorial) {
    CloseTip();
    driver->RunFrames(2);
    ASSERT_TRUE(HandShown());
    Press("SkipTutorialButton");
    EXPECT_FALSE(HandShown());
    EXPECT_TRUE(Tutorial::Skipped());
    TheStorage().AddGarbageItem(1000);
    driver->RunFrames(5);
    EXPECT_FALSE(HandShown()) << "no storage step after a skip";
}
