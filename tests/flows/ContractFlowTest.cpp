/*
 * Plays contract matches through the real board and checks what one move does to the contract, the
 * stars, the tool and the windows. Each test builds a 6 by 6 level, fills in the fixture's play
 * and only then calls Play, because the board picks up its contract and tool there. Where a move
 * is needed, three A are painted so that one swipe from (2, 2) down to (3, 2) completes a line.
 * The contract and tool are shared pointers that the test keeps, so it reads the effects straight
 * from them.
 */
#include "BoardFlowFixture.h"
#include "app/BoardBot.h"
#include "platform/input/Input.h"
#include "play/StarsGuiController.h"
#include "services/AdsControl.h"
#include "services/VideoAdScreen.h"
#include "ui/MatchWindows.h"

namespace {
// Looks in the persistent root, not the scene's, and gives null while no video is up, so callers
// check it before use.
VideoAdScreen* Video() {
    return SceneManager::Get().Persistent().FindFirst<VideoAdScreen>();
}
} // namespace

TEST_F(BoardFlow, AContractPlayHasATargetForEveryTargetKindAndStarsFollowItsMoves) {
    MakeLevel(6, 6, 10, 0);
    auto contract = MakeContract();
    contract->completeMoves = 10; // a resumed contract at its budget: still 3 stars
    play.contract = contract;
    Play();
    const auto kinds = catalogue->TargetObjects();
    ASSERT_EQ(Board()->Targets.Count(), kinds.size()) << "kinds with nothing to collect get a target of 0";
    EXPECT_EQ(Board()->Targets.Find(1000)->NeedCount, 30);
    EXPECT_EQ(Board()->Targets.Find(1001)->NeedCount, 0);
    auto* player = MatchPlayer::Instance();
    EXPECT_EQ(player->StarCount(), 3);
    auto* stars = SceneManager::Get().Root().FindFirst<StarsGuiController>();
    ASSERT_NE(stars, nullptr);

    // Row 3 holds A in columns 0 and 1, and the third A sits one row above column 2; moving it
    // down makes the line. That is move 11 against a budget of 10, so the stars drop from 3 to 2.
    Paint({{3, 0, A}, {3, 1, A}, {2, 2, A}});
    ASSERT_TRUE(Settle());
    driver->Swipe(Cell(2, 2), Cell(3, 2));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(contract->completeMoves, 11);
    EXPECT_EQ(player->StarCount(), 2) << "past the budget";
    EXPECT_EQ(stars->shownStars, 2);
    EXPECT_NEAR(stars->movesFill, StarsGuiController::MovesFill(11, 10), 1e-4f);
}

TEST_F(BoardFlow, ALeftContractResumesWithItsBoardAndItsCollectedCounts) {
    MakeLevel(6, 6, 10, 0);
    auto contract = MakeContract();
    play.contract = contract;
    Play();
    Paint({{3, 0, A}, {3, 1, A}, {2, 2, A}});
    ASSERT_TRUE(Settle());
    driver->Swipe(Cell(2, 2), Cell(3, 2));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(contract->gridState.size(), 36u) << "saved at the settle after the move";
    // At least 3, not exactly 3: falling pieces may form further lines. The count is kept for
    // comparison after the return.
    const int collected = contract->collected.CountByID(A);
    EXPECT_GE(collected, 3);
    const auto saved = contract->gridState;

    // Leaving the scene drops the board, while play.contract still holds the same contract, so the
    // second Play has only the contract to restore from. The sink is set before that Play to catch
    // its log line, which must match whole, trailing space included.
    SceneManager::Get().LoadScene(0);
    driver->RunFrames(2);
    std::vector<std::string> lines;
    Log::SetSink([&](bool, std::string_view l) { lines.emplace_back(l); });
    Play();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Contract grid state restored "), lines.end());
    EXPECT_EQ(Board()->Targets.Find(A)->CurrCount, collected);
    EXPECT_EQ(Grid().GetState(), saved) << "the board the player left";
}

TEST_F(BoardFlow, AToolWornOutByAMoveOpensTheRepairWindowWhenTheBoardSettlesAndAVideoRepairsIt) {
    MakeLevel(6, 6, 10, 0);
    auto contract = MakeContract();
    auto tool = std::make_shared<CountingTool>();
    play.contract = contract;
    play.tool = tool;
    Play();
    // Without this, a window already open would satisfy the wait below before the tool wore out.
    ASSERT_TRUE(MatchGUIController::Instance()->HasNoPopUp());
    Paint({{3, 0, A}, {3, 1, A}, {2, 2, A}});
    ASSERT_TRUE(Settle());
    driver->Swipe(Cell(2, 2), Cell(3, 2));
    ASSERT_TRUE(driver->RunUntil([] { return !MatchGUIController::Instance()->HasNoPopUp(); }, 300));
    EXPECT_EQ(tool->force, 0);
    const auto& open = MatchGUIController::Instance()->PopupsList();
    ASSERT_FALSE(open.empty());
    EXPECT_EQ(LockAlive(open.front())->Name(), "ToolRepairWindow");

    auto* ads = AdsControl::Instance();
    ASSERT_NE(ads, nullptr);
    auto repairPlacement = *std::find_if(ads->placements.begin(), ads->placements.end(),
                                         [](auto& p) { return p->tag == "tool_repair"; });
    // The button is pressed only once the ad is loaded and the repair window is open.
    ASSERT_TRUE(driver->RunUntil(
        [&] {
            return Eventually(
                [&] { return repairPlacement->rewardedAd->IsLoaded() && OpenWindow<ToolRepairWindow>(); });
        },
        600));

    driver->Click(*OpenWindow<ToolRepairWindow>()->videoButton);
    ASSERT_NE(Video(), nullptr) << "the video covers the board";
    ASSERT_TRUE(driver->RunUntil([] { return Video()->Completed(); }, 400)) << "its countdown runs out";
    EXPECT_EQ(tool->force, 0) << "the reward comes from the network's thread, not from the screen";
    driver->Click(*Video()->closeButton);
    ASSERT_TRUE(driver->RunUntil([&] { return Eventually([&] { return tool->force > 0; }); }, 600));
    EXPECT_EQ(tool->force, 5);
    ASSERT_TRUE(driver->RunUntil([] { return MatchGUIController::Instance()->HasNoPopUp(); }, 60));
    EXPECT_EQ(SceneManager::Get().ActiveScene(), MatchScene::Index) << "the play goes on";
    EXPECT_FALSE(TouchManager::ToolWornOut());
}

TEST_F(BoardFlow, ASwapPressedAsTheHintStartsIsSettledAndTheWornToolAsksForARepair) {
    // The press comes in the frame the idle board looks for a line to show, and the hint then plays
    // while the pieces are dragged and swapped: quick and slow drags.
    std::vector<decltype(level)> played; // each play's board reads its level until the next loads
    for (int dragSteps : {2, 8, 12, 20}) {
        SCOPED_TRACE(dragSteps);
        // Stored before MakeLevel sets up the next level, since the previous round's board stands
        // until Play loads a new one.
        played.push_back(level);
        MakeLevel(6, 6, 10, 0);
        auto tool = std::make_shared<CountingTool>();
        play.contract = MakeContract();
        play.tool = tool;
        Play();
        Paint({{3, 0, A}, {3, 1, A}, {2, 2, A}});
        // Set by hand, with no Settle after Paint, so that the swipe begins in this very state;
        // settling first would run frames past it.
        Board()->MbState = MatchBoardState::ShowEstimate;
        driver->Swipe(Cell(2, 2), Cell(3, 2), dragSteps);
        ASSERT_TRUE(driver->RunUntil([] { return !MatchGUIController::Instance()->HasNoPopUp(); }, 300))
            << "the move's line is collected and the board settles";
        EXPECT_EQ(LockAlive(MatchGUIController::Instance()->PopupsList().front())->Name(),
                  "ToolRepairWindow");
        EXPECT_EQ(tool->force, 0);
    }
}

TEST_F(BoardFlow, AContractPlaySentToTheBackgroundStoresItsSpawnStack) {
    MakeLevel(6, 6, 10, 0);
    play.contract = MakeContract();
    Play();
    // The key is removed before each event, so finding it afterwards proves that this event wrote
    // it. Resume must leave it absent, which makes the last check count for Shutdown alone.
    Prefs().DeleteKey("last_stack");
    engine->GetInput().Inject(InputKind::Pause);
    driver->RunFrames(1);
    EXPECT_TRUE(Prefs().HasKey("last_stack")) << "minimising the window keeps the supply of pieces";
    Prefs().DeleteKey("last_stack");
    engine->GetInput().Inject(InputKind::Resume);
    driver->RunFrames(1);
    EXPECT_FALSE(Prefs().HasKey("last_stack"));
    engine->Shutdown();
    EXPECT_TRUE(Prefs().HasKey("last_stack")) << "closing the window keeps it too";
}

// The lost star's swell outlives nothing: the scene may go while it runs.
TEST_F(BoardFlow, LeavingWhileALostStarStillSwellsTouchesNothingOfTheHeader) {
    MakeLevel(6, 6, 10, 0);
    auto contract = MakeContract();
    contract->completeMoves = 10;
    play.contract = contract;
    Play();
    Paint({{3, 0, A}, {3, 1, A}, {2, 2, A}});
    ASSERT_TRUE(Settle());
    driver->Swipe(Cell(2, 2), Cell(3, 2));
    // Waits for the move to be counted, not for the board to settle, so that the scene is left
    // soon after the star is lost.
    ASSERT_TRUE(driver->RunUntil([&] { return contract->completeMoves == 11; }, 120));
    EXPECT_EQ(MatchPlayer::Instance()->StarCount(), 2);
    SceneManager::Get().LoadScene(0);
    driver->RunFrames(30);
    EXPECT_EQ(MatchBoard::Instance(), nullptr);
}

TEST_F(BoardFlow, ASwipeBetweenTheWinAndTheVictoryWindowIsNoMoveAndHoldsNothingBack) {
    MakeLevel(6, 6, 10, 0);
    // A contract small enough for one line of three to win it. The tool starts at 8 so that the
    // winning move leaves 7 and no repair window comes up.
    auto contract = MakeContract(3);
    play.contract = contract;
    auto tool = std::make_shared<CountingTool>();
    tool->force = 8;
    play.tool = tool;
    Play();
    Paint({{3, 0, A}, {3, 1, A}, {2, 2, A}});
    ASSERT_TRUE(Settle());
    driver->Swipe(Cell(2, 2), Cell(3, 2));
    // Stops as soon as the result is set; Settle could run on past the gap before the victory
    // window.
    ASSERT_TRUE(driver->RunUntil([&] { return Board()->WinContr->Result == GameResult::Win; }, 600));
    ASSERT_EQ(OpenWindow<VictoryWindow>(), nullptr) << "the window comes a moment later";
    const auto board = Grid().GetState();

    BoardBot bot(*driver);
    // The bot supplies a swap that would make a line, so an unchanged board shows that the win
    // blocked it, not that the swap was useless. Had it counted, the tool would be at 6 and the
    // moves at 2.
    const auto move = bot.ChooseMove(*Board());
    ASSERT_TRUE(move);
    driver->Swipe(*move->from, *move->to);
    ASSERT_TRUE(driver->RunUntil([] { return OpenWindow<VictoryWindow>() != nullptr; }, 300));
    EXPECT_EQ(tool->force, 7) << "only the winning move wore the tool";
    EXPECT_EQ(contract->completeMoves, 1);
    EXPECT_TRUE(Grid().GetState() == board) << "the pieces stayed where the win left them";
    // What the victory flow pays (a level-up's reward) reaches the store.
    MatchPlayer::Instance()->AddCoins(10);
    // Compared with the player's current total, not with 10, since the victory may have paid coins
    // as well.
    EXPECT_FLOAT_EQ(store.GetFloat("tvmatch_coins"), MatchPlayer::Instance()->Coins());
}
