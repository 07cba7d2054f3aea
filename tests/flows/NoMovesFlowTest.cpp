/*
 * Plays boards that have no swap left, or no moves left, and checks what the player is offered:
 * boosters in stock or affordable, a video, giving up, or a loss when nothing can help. Stock and
 * diamonds are written to the store first, then the level is made, painted and settled, and a
 * stuck board is sent to its estimate. The tests then poll for the window and press its buttons
 * through the driver. One test on the plain fixture checks how the victory window lights its
 * stars.
 */
#include "BoardFlowFixture.h"
#include "platform/ui/Button.h"
#include "play/Booster.h"
#include "play/BoostersHolder.h"
#include "services/AdsControl.h"
#include "services/VideoAdScreen.h"
#include "ui/MatchWindows.h"

// The painted pattern (kinds alternating along rows, all four down a column) leaves no swap
// that makes a line.
class NoMovesFlow : public BoardFlow {
  protected:
    // The state is set by hand because painting is no move: the estimate has to look at the
    // painted cells, after they came to rest. An ASSERT in a helper leaves only the helper, so
    // after a failed settle the test itself still runs on.
    void PlayStuck() {
        MakeLevel(6, 6, 10, 30);
        Play();
        Paint();
        ASSERT_TRUE(Settle());
        Board()->MbState = MatchBoardState::ShowEstimate;
    }
    [[nodiscard]] static Booster& Shuffle() {
        return *MatchPlayer::Instance()->BoostHolder()->GetBoosterById(300007);
    }
    // Returns what the last poll found: null when no popup is on top or the top one is of another
    // type. The pointer is looked up again on each poll because the top popup can change between
    // frames.
    NoMovesWindow* WaitWindow() {
        NoMovesWindow* w = nullptr;
        driver->RunUntil(
            [&] {
                w = dynamic_cast<NoMovesWindow*>(MatchGUIController::Instance()->TopPopUp());
                return w && w->IsVisible;
            },
            90);
        return w;
    }
    void SetUp() override {
        BoardFlow::SetUp();
        // With no diamonds the window can offer only what is in stock; a test that wants something
        // bought writes its own amount before the play starts.
        store.SetInt("tvmatch_diamonds", 0);
    }
};

TEST_F(NoMovesFlow, AStuckBoardOffersTheShuffleInStockAndUsingItSpendsIt) {
    store.SetInt("tvmatch_booster300007", 1);
    PlayStuck();
    auto* w = WaitWindow();
    ASSERT_NE(w, nullptr) << "the player is told";
    ASSERT_EQ(w->boosterButtons.size(), 1u) << "only what is owned or affordable";
    EXPECT_EQ(w->boosterButtons[0]->image, Shuffle().GetGUIImage());
    driver->Click(*w->boosterButtons[0]);
    EXPECT_EQ(Shuffle().Count(), 0);
    ASSERT_TRUE(
        driver->RunUntil([] { return !MatchGUIController::Instance()->IsOpen("NoMovesWindow"); }, 60));
    EXPECT_EQ(Board()->WinContr->MovesRest, 10) << "a booster is no move";
}

TEST_F(NoMovesFlow, ABoosterThePlayerCanAffordIsBoughtAndUsed) {
    store.SetInt("tvmatch_diamonds", 1); // the shuffle's price, and the hammer's
    PlayStuck();
    auto* w = WaitWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->boosterButtons.size(), 2u) << "nothing dearer than one diamond";
    // The order of the buttons is not relied on: the shuffle is found by its image.
    const auto shuffle = std::find_if(w->boosterButtons.begin(), w->boosterButtons.end(),
                                      [](Button* b) { return b->image == Shuffle().GetGUIImage(); });
    ASSERT_NE(shuffle, w->boosterButtons.end());
    driver->Click(**shuffle);
    EXPECT_EQ(MatchPlayer::Instance()->Diamonds(), 0);
    EXPECT_EQ(Shuffle().Count(), 2) << "three bought, one used";
}

TEST_F(NoMovesFlow, WithNothingToHelpThePlayIsLostAtOnce) {
    PlayStuck();
    ASSERT_TRUE(driver->RunUntil([] { return MatchGUIController::Instance()->IsOpen("LooseWindow"); }, 90))
        << "no booster, no diamonds: lost";
    EXPECT_FALSE(MatchGUIController::Instance()->IsOpen("NoMovesWindow"));
}

TEST_F(NoMovesFlow, GivingUpEndsThePlayAsLost) {
    // A hammer in stock makes the window open; with neither stock nor diamonds the play would be
    // lost without any Give up button to press.
    store.SetInt("tvmatch_booster300003", 1);
    PlayStuck();
    auto* w = WaitWindow();
    ASSERT_NE(w, nullptr);
    driver->Click(*w->giveUpButton);
    EXPECT_TRUE(driver->RunUntil([] { return MatchGUIController::Instance()->IsOpen("LooseWindow"); }, 90));
}

TEST_F(NoMovesFlow, AWatchedVideoGivesAShuffleThatIsUsedAtOnce) {
    store.SetInt("tvmatch_booster300003", 1); // something in stock, so the window opens
    std::string error;
    ASSERT_TRUE(MatchScene::EnsureServices(error)) << error;
    PlayStuck();
    auto* ads = AdsControl::Instance();
    ASSERT_NE(ads, nullptr);
    auto placement = *std::find_if(ads->placements.begin(), ads->placements.end(),
                                   [](auto& p) { return p->tag == "booster_ad"; });
    // The ad is asked first: WaitWindow runs the driver itself, so it is called only once the ad
    // is loaded.
    ASSERT_TRUE(driver->RunUntil(
        [&] { return Eventually([&] { return placement->rewardedAd->IsLoaded() && WaitWindow(); }); }, 600));
    driver->Click(*WaitWindow()->videoButton);
    auto video = [] { return SceneManager::Get().Persistent().FindFirst<VideoAdScreen>(); };
    ASSERT_NE(video(), nullptr);
    ASSERT_TRUE(driver->RunUntil([&] { return video()->Completed(); }, 400));
    driver->Click(*video()->closeButton);
    ASSERT_TRUE(driver->RunUntil(
        [&] { return Eventually([] { return !MatchGUIController::Instance()->IsOpen("NoMovesWindow"); }); },
        600))
        << "the shuffle was given and used";
    // No shuffle was put in stock, so zero means that the one given was spent: 0 + 1 - 1.
    EXPECT_EQ(Shuffle().Count(), 0);
    EXPECT_EQ(MatchPlayer::Instance()->BoostHolder()->GetBoosterById(300003)->Count(), 1)
        << "the hammer is kept";
}

TEST_F(NoMovesFlow, OutOfMovesFiveMoreAreOfferedAndThePlayGoesOn) {
    store.SetInt("tvmatch_booster300006", 1);
    MakeLevel(6, 6, 1, 30);
    Play();
    // Moving the A at (1, 2) up completes columns 0 to 2 of row 0. That spends the only move and
    // leaves the target of 30 unmet.
    Paint({{0, 0, A}, {0, 1, A}, {1, 2, A}});
    ASSERT_TRUE(Settle());
    driver->Swipe(Cell(1, 2), Cell(0, 2));
    NoMovesWindow* w = nullptr;
    ASSERT_TRUE(driver->RunUntil(
        [&] {
            w = dynamic_cast<NoMovesWindow*>(MatchGUIController::Instance()->TopPopUp());
            return w && w->IsVisible;
        },
        300))
        << "the offer comes before the failed level";
    // Both offers are of the same class, so the cast above cannot tell them apart; the name does.
    EXPECT_EQ(w->Name(), "OutOfMovesWindow");
    ASSERT_EQ(w->boosterButtons.size(), 1u);
    driver->Click(*w->boosterButtons[0]);
    // One move minus the swipe leaves 0, and the booster adds 5.
    EXPECT_EQ(Board()->WinContr->MovesRest, 5);
    ASSERT_TRUE(driver->RunUntil([] { return MatchGUIController::Instance()->HasNoPopUp(); }, 60));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(MatchGUIController::Instance()->IsOpen("LooseWindow"));
}

TEST_F(BoardFlow, TheVictoryWindowLightsItsStarsOneAfterAnother) {
    MakeLevel(6, 6, 10, 30);
    Play();
    MatchPlayer::Instance()->SetStarsCount(2);
    MatchGUIController::Instance()->ShowWin(nullptr);
    VictoryWindow* w = nullptr;
    ASSERT_TRUE(driver->RunUntil(
        [&] {
            w = dynamic_cast<VictoryWindow*>(MatchGUIController::Instance()->TopPopUp());
            return w && w->IsVisible;
        },
        60));
    EXPECT_EQ(w->shownStars, 0);
    // At 1/30 s a frame the first star is lit by 0.4 s, and the second between 0.4 s and 1.4 s.
    driver->RunFrames(12);
    EXPECT_EQ(w->shownStars, 1);
    driver->RunFrames(30);
    EXPECT_EQ(w->shownStars, 2) << "as many as were won";
}

// A booster from the window that leaves the board stuck (a hammer that only cracks a chain)
// brings the offer back, with Give up, instead of leaving the player with nothing to do.
TEST_F(NoMovesFlow, ABoardStillStuckAfterTheOfferedBoosterIsOfferedAgain) {
    // One hammer is spent and one stays, so the second offer has something to show. With a single
    // hammer the stock would be empty and the play lost instead.
    store.SetInt("tvmatch_booster300003", 2);
    MakeLevel(6, 6, 10, 30);
    Play();
    Paint({{3, 3, 100000}}); // a chain: its piece cannot be collected by the hammer
    // The pattern's own kind goes under the chain, so the cell opens no new swap: row + 2 * column
    // is 9, and 9 % 4 picks Pattern[1].
    Cell(3, 3).SetObject(Pattern[(3 + 2 * 3) % 4]);
    ASSERT_TRUE(Settle());
    Board()->MbState = MatchBoardState::ShowEstimate;
    auto* w = WaitWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->boosterButtons.size(), 1u);
    driver->Click(*w->boosterButtons[0]);
    ASSERT_TRUE(
        driver->RunUntil([] { return !MatchGUIController::Instance()->IsOpen("NoMovesWindow"); }, 60));
    auto& hammer = *MatchPlayer::Instance()->BoostHolder()->GetBoosterById(300003);
    ASSERT_TRUE(hammer.IsActive()) << "the window armed the hammer";
    // Unlike the shuffle, the hammer is only armed by the window and is spent when a cell is
    // tapped.
    driver->Tap(Cell(3, 3));
    ASSERT_TRUE(driver->RunUntil([] { return Booster::ActiveBooster == nullptr; }, 300));
    EXPECT_EQ(hammer.Count(), 1);
    // The test does not set the state this time: the board has to find by itself that it is still
    // stuck.
    w = WaitWindow();
    ASSERT_NE(w, nullptr) << "still stuck: offered again";
    driver->Click(*w->giveUpButton);
    EXPECT_TRUE(driver->RunUntil([] { return MatchGUIController::Instance()->IsOpen("LooseWindow"); }, 90));
}
