/*
 * Checks what the footer, and in one test the header, displays while a board is in play. A test
 * builds a level, starts it, changes the state behind the display (contract, tool, profile,
 * targets or the board's lock) and then reads texts, colours and button flags. Tests with a
 * contract go through PlayContract, which fills in the contract and the tool before the level
 * starts. Later changes to the collected pieces or to the tool get a frame to reach the footer
 * before the test looks.
 */
#include "BoardFlowFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "play/Booster.h"
#include "play/BoostersHolder.h"
#include "ui/FooterGUIController.h"
#include "ui/MatchHeader.h"

#include <algorithm>

namespace {
class VolumeContract : public MemoryContract {
  public:
    unsigned Percentage() const override { return 40; }
};

// Both numbers are public, so a test can set pairs directly, such as 0 of 10 or 0 of 0.
class FooterTool : public PlayTool {
  public:
    int Force() const override { return force; }
    int MaxForce() const override { return maxForce; }
    // A negative count spends force. The result stays within 0 and maxForce: 4 of 10 plus 8 gives
    // 10, and minus 8 gives 0.
    void AddForce(int count) override { force = std::clamp(force + count, 0, maxForce); }
    int force = 10;
    int maxForce = 10;
};
} // namespace

// The footer only shows what the contract, the tool and the profile hold.
class FooterFlow : public BoardFlow {
  protected:
    // Starts a 6 by 6 level with 10 moves under a contract of type C. The amounts to collect are
    // 30 of A and 10 of Pattern[0], which makes the 40 seen in texts like "12/40". The returned
    // pointer shares the contract with the running play, so a test can add collected pieces while
    // the level runs.
    template <typename C> std::shared_ptr<C> PlayContract() {
        auto c = std::make_shared<C>();
        for (int id : Pattern)
            c->elements.AddById(id, 30);
        c->elements.AddById(A, 30);
        c->toCollect.AddById(A, 30);
        c->toCollect.AddById(Pattern[0], 10);
        // The contract and the tool must be in place before Play, since tests read the footer
        // right after this helper returns, without running another frame.
        play.contract = c;
        play.tool = tool;
        MakeLevel(6, 6, 10, 0);
        Play();
        return c;
    }
    [[nodiscard]] static FooterGUIController& Footer() { return *FooterGUIController::Instance(); }
    // GoogleTest builds a new fixture for each test, so a force changed in one test doesn't carry
    // over to the next.
    std::shared_ptr<FooterTool> tool = std::make_shared<FooterTool>();
};

TEST_F(FooterFlow, AVolumeContractShowsItsShareCappedAtTheRequiredOne) {
    auto c = PlayContract<VolumeContract>();
    EXPECT_TRUE(Footer().isPercentage);
    EXPECT_TRUE(Footer().CompletePercentage->ActiveSelf());
    EXPECT_FALSE(Footer().MatchedText->ActiveSelf());
    // The contract is 160 pieces: 20 collected are 12 %.
    c->collected.AddById(A, 20);
    driver->RunFrames(1);
    EXPECT_EQ(Footer().CompletePercentage->text, "12/40%");
    // 120 of 160 pieces are 75 %, well past the 40 required, so the cap decides the text.
    c->collected.AddById(A, 100);
    driver->RunFrames(1);
    EXPECT_EQ(Footer().CompletePercentage->text, "40/40%") << "never past the required share";
}

TEST_F(FooterFlow, AContractWithTargetsShowsItsCollectedAmountAndItsMoves) {
    auto c = PlayContract<MemoryContract>();
    EXPECT_FALSE(Footer().isPercentage);
    c->collected.AddById(A, 12);
    c->collected.AddById(Pattern[1], 25);
    c->collected.AddById(Pattern[2], 9);
    driver->RunFrames(1);
    EXPECT_EQ(Footer().MatchedText->text, "12/40") << "kinds that are no target do not count";
    // The cap applies to the sum, not to each kind: 12 of A and 50 of Pattern[0] make 62, shown as
    // 40. Capping Pattern[0] at its own 10 would give 22.
    c->collected.AddById(Pattern[0], 50);
    driver->RunFrames(1);
    EXPECT_EQ(Footer().MatchedText->text, "40/40") << "more than asked shows the amount to collect twice";
    c->AddCompleteMoves(3);
    EXPECT_NE(Footer().CompleteMoves->text.find('3'), std::string::npos) << Footer().CompleteMoves->text;
}

TEST_F(FooterFlow, TheToolsForceTurnsRedAtZeroAndAnEmptyMaximumLeavesTheBarEmpty) {
    // Set before the level starts, so the first look needs no extra frame: 4 of 10 fills 0.4 of
    // the bar.
    tool->force = 4;
    PlayContract<MemoryContract>();
    EXPECT_EQ(Footer().ToolForceText->text, "4/10");
    EXPECT_FLOAT_EQ(Footer().ToolForceImage->fillAmount, 0.4f);
    EXPECT_EQ(Footer().ToolForceText->color, Footer().toolRegularColor);
    tool->force = 0;
    driver->RunFrames(1);
    EXPECT_EQ(Footer().ToolForceText->text, "0/10");
    EXPECT_EQ(Footer().ToolForceText->color, Footer().toolHighlightColor);
    // With a maximum of 0 the share would be 0 divided by 0, so the bar has to come out as a plain
    // 0.
    tool->maxForce = 0;
    driver->RunFrames(1);
    EXPECT_EQ(Footer().ToolForceText->text, "0/0");
    EXPECT_FLOAT_EQ(Footer().ToolForceImage->fillAmount, 0);
}

TEST_F(FooterFlow, ATimedLevelHasNoPauseButtonAndTheMapButtonWaitsWhilePaused) {
    // The fifth argument sets this level apart from the untimed ones in the other tests.
    MakeLevel(6, 6, 10, 30, 60);
    Play();
    EXPECT_FALSE(Footer().PauseButton->ActiveSelf());
    EXPECT_TRUE(Footer().MapButton->ActiveSelf());
    EXPECT_FALSE(Footer().ToolBlock->ActiveSelf()) << "a mission level has no tool to show";
    auto* gui = MatchGUIController::Instance();
    Board()->Pause();
    FooterGUIController::Map_Click();
    // Ten frames give a window time to open, so finding none means that the click was ignored.
    driver->RunFrames(10);
    EXPECT_TRUE(gui->HasNoPopUp()) << "nothing while the game is paused";
    // Pause is a toggle: this second call resumes the play, and the same click now opens the
    // window.
    Board()->Pause();
    FooterGUIController::Map_Click();
    EXPECT_TRUE(driver->RunUntil([&] { return gui->IsOpen("QuitWindow"); }, 30)) << "asks before leaving";
}

TEST_F(FooterFlow, TheFooterShowsThePartsAndOneButtonPerBoosterOfTheStock) {
    MakeLevel(6, 6, 10, 30);
    Play();
    MatchPlayer::Instance()->SetPartsCount(17);
    EXPECT_EQ(Footer().partsText->text, "17");
    EXPECT_EQ(Footer().BoostersParent->Children().size(), catalogue->BoosterObjects().size());
}

TEST_F(FooterFlow, TheBoardsLockReachesEveryButtonEvenOneMadeWhileLocked) {
    MakeLevel(6, 6, 10, 30);
    Play();
    // Walks the footer's tree anew on each call, because handling a change of Use can replace
    // buttons and pointers kept from before would miss the new ones.
    const auto buttons = [] {
        std::vector<bool> states;
        Footer().Visit([&](Node& n) {
            if (auto* b = dynamic_cast<Button*>(&n)) states.push_back(b->interactable);
        });
        return states;
    };
    auto& stock = MatchPlayer::Instance()->BoostHolder()->Boosters();
    ASSERT_FALSE(stock.empty());
    Booster& booster = *stock.front();
    // The lock comes before the booster's button is remade, so the new button appears while the
    // board is already locked.
    Board()->SetControlActivity(false, false);
    booster.Use = false;
    Footer().ChangeBoosterUseEventHandler(&booster);
    booster.Use = true;
    Footer().ChangeBoosterUseEventHandler(&booster); // a new button
    Board()->SetControlActivity(false, false);       // asked again, as each step of a refill does
    const auto locked = buttons();
    EXPECT_EQ(std::count(locked.begin(), locked.end(), true), 0) << "the new button is locked too";
    Board()->SetControlActivity(true, true);
    const auto open = buttons();
    EXPECT_EQ(std::count(open.begin(), open.end(), false), 0);
    // Equal sizes show that both walks saw the same number of buttons, so none dropped out between
    // the lock and the unlock.
    EXPECT_EQ(open.size(), locked.size());
}

// Through a move and its refill the board asks for its lock at every step; the footer hears of
// each change once.
TEST_F(FooterFlow, AMoveLocksAndUnlocksTheMenuOnlyOnAChange) {
    MakeLevel(6, 6, 10, 30);
    Play();
    // Two pieces lie in row 3 and the third one row above, at column 2. Swiping that one down
    // completes columns 0 to 2 of row 3.
    Paint({{3, 0, A}, {3, 1, A}, {2, 2, A}});
    ASSERT_TRUE(Settle());
    // Declared before the subscription that writes to it, so it is destroyed after it. Subscribing
    // only once the board has settled keeps the painting out of the record.
    std::vector<bool> raised;
    auto heard = Board()->MenuActivityEvent.Subscribe([&](bool on) { raised.push_back(on); });
    driver->Swipe(Cell(2, 2), Cell(3, 2));
    ASSERT_TRUE(Settle());
    // One lock and one unlock are the least a move can raise. Stopping here also keeps front and
    // back from being called on an empty vector.
    ASSERT_GE(raised.size(), 2u);
    EXPECT_FALSE(raised.front());
    // adjacent_find looks for equal neighbours: false, true, false, true passes, while false,
    // false, true fails.
    EXPECT_TRUE(std::adjacent_find(raised.begin(), raised.end()) == raised.end())
        << "a lock raised twice: " << ::testing::PrintToString(raised);
    EXPECT_TRUE(raised.back());
    EXPECT_TRUE(Footer().MapButton->interactable);
}

TEST_F(FooterFlow, ATargetCounterPastItsNeedShowsNoneLeftAndItsTick) {
    MakeLevel(6, 6, 10, 3);
    Play();
    MatchHeader* header = nullptr;
    SceneManager::Get().Root().Visit([&](Node& n) {
        if (!header) header = dynamic_cast<MatchHeader*>(&n);
    });
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->CounterShown(A), (std::pair<std::string, bool>{"x3", false}));
    // 5 collected of 3 needed would leave -2. The counter has to stop at x0 and show its tick.
    for (const auto& t : Board()->Targets)
        if (t->ID == A) t->SetCurrCount(5);
    EXPECT_EQ(header->CounterShown(A), (std::pair<std::string, bool>{"x0", true}));
}

// Through the board: a line of a kind that is not to be collected leaves the footer's amount,
// a line of the kind to collect adds its three pieces.
TEST_F(FooterFlow, ASwappedLineCountsInTheFooterOnlyWhenItsKindIsToCollect) {
    PlayContract<MemoryContract>();
    const int other = Pattern[1];
    Paint({{0, 0, other}, {0, 1, other}, {1, 2, other}});
    ASSERT_TRUE(Settle());
    driver->Swipe(Cell(1, 2), Cell(0, 2));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Board()->WinContr->MovesRest, 9) << "the swap was a move";
    // A kind without a target gives 0, so the check for at least 3 fails if the board doesn't
    // track that kind.
    auto count = [&](int id) {
        for (const auto& t : Board()->Targets)
            if (t->ID == id) return t->CurrCount;
        return 0;
    };
    ASSERT_GE(count(other), 3) << "the board counted the line";
    // The expected text comes from the board's own counts, because pieces falling in after the
    // line may match too and add to A or Pattern[0].
    EXPECT_EQ(Footer().MatchedText->text, std::to_string(count(A) + count(Pattern[0])) + "/40");
    Paint({{0, 0, A}, {0, 1, A}, {1, 2, A}});
    ASSERT_TRUE(Settle());
    driver->Swipe(Cell(1, 2), Cell(0, 2));
    ASSERT_TRUE(Settle());
    ASSERT_GE(count(A), 3);
    EXPECT_EQ(Footer().MatchedText->text, std::to_string(count(A) + count(Pattern[0])) + "/40");
}
