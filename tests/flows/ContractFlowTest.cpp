#include "BoardFlowFixture.h"
#include "platform/input/Input.h"
#include "play/StarsGuiController.h"
#include "ui/MatchWindows.h"

namespace {
class CountingTool : public PlayTool {
  public:
    int Force() const override { return force; }
    int MaxForce() const override { return 10; }
    void AddForce(int count) override { force = std::clamp(force + count, 0, 10); }
    int force = 1;
};

std::shared_ptr<MemoryContract> MakeContract() {
    auto c = std::make_shared<MemoryContract>();
    for (int id : {1000, 1001, 1002, 1003})
        c->elements.AddById(id, 40);
    c->toCollect.AddById(1000, 30);
    return c;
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
    const int collected = contract->collected.CountByID(A);
    EXPECT_GE(collected, 3);
    const auto saved = contract->gridState;

    SceneManager::Get().LoadScene(0);
    driver->RunFrames(2);
    std::vector<std::string> lines;
    Log::SetSink([&](bool, std::string_view l) { lines.emplace_back(l); });
    Play();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Contract grid state restored "), lines.end());
    EXPECT_EQ(Board()->Targets.Find(A)->CurrCount, collected);
    EXPECT_EQ(Grid().GetState(), saved) << "the board the player left";
}

TEST_F(BoardFlow, AToolWornOutByAMoveOpensTheRepairWindowWhenTheBoardSettles) {
    MakeLevel(6, 6, 10, 0);
    auto contract = MakeContract();
    auto tool = std::make_shared<CountingTool>();
    play.contract = contract;
    play.tool = tool;
    Play();
    ASSERT_TRUE(MatchGUIController::Instance()->HasNoPopUp());
    Paint({{3, 0, A}, {3, 1, A}, {2, 2, A}});
    ASSERT_TRUE(Settle());
    driver->Swipe(Cell(2, 2), Cell(3, 2));
    ASSERT_TRUE(driver->RunUntil([] { return !MatchGUIController::Instance()->HasNoPopUp(); }, 300));
    EXPECT_EQ(tool->force, 0);
    const auto& open = MatchGUIController::Instance()->PopupsList();
    ASSERT_FALSE(open.empty());
    EXPECT_EQ(LockAlive(open.front())->Name(), "ToolRepairWindow");
}

TEST_F(BoardFlow, AContractPlaySentToTheBackgroundStoresItsSpawnStack) {
    MakeLevel(6, 6, 10, 0);
    play.contract = MakeContract();
    Play();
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
