/*
 * Drives WinController through missions, contract plays and a timed level, and checks the results
 * it stores and the events it raises. Make fills in the mission, builds the controller on the
 * fixture's board and counts its events; the test then makes moves, asks for a result or advances
 * the timer. The controller works on the same board object as the test, so a contract or setting
 * changed there takes effect in a running play. FakeContract and FakeTool let a test set
 * completion and wear directly and read back what was booked on them.
 */
#include "play/WinController.h"

#include "board/GridCellState.h"
#include "board/MissionConstruct.h"
#include "board/ObjectSetCollection.h"
#include "economy/SessionTimer.h"
#include "platform/Log.h"
#include "play/MatchBoard.h"
#include "play/PlayContext.h"

#include <gtest/gtest.h>

namespace {
// A contract whose completion is decided by the test.
class FakeContract : public PlayContract {
  public:
    int Id() const override { return 7; }
    unsigned Percentage() const override { return 0; }
    const ObjectSetCollection& Elements() const override { return elements; }
    const ObjectSetCollection& ToCollect() const override { return elements; }
    const ObjectSetCollection& Collected() const override { return elements; }
    const std::vector<GridCellState>* GridState() const override { return nullptr; }
    // Counts the calls and stores nothing, so a test can tell that no save was attempted.
    void SaveGridState(const std::vector<GridCellState>&) override { ++saves; }
    bool IsGarbageCollected(const TargetTable&, const std::vector<GridCellState>*) override {
        return collectedAll;
    }
    void AddCompleteMoves(int count) override { completeMoves += count; }
    int CompleteMoves() const override { return completeMoves; }
    int Moves() const override { return 10; }
    // Up to 10 moves give three stars, up to 15 give two, and more give one.
    int GetStars() const override { return completeMoves <= 10 ? 3 : completeMoves <= 15 ? 2 : 1; }
    float Price() const override { return 100; }
    int FeatureReward() const override { return 0; }
    int ElementsCount() const override { return 50; }
    void CompleteContract(int) override {}
    Event<int>& ChangeCompleteMovesEvent() override { return changeMoves; }

    ObjectSetCollection elements;
    Event<int> changeMoves;
    bool collectedAll = false;
    int completeMoves = 0;
    int saves = 0;
};

class FakeTool : public PlayTool {
  public:
    int Force() const override { return force; }
    int MaxForce() const override { return 10; }
    // Wear arrives as a negative count, and the clamp stops it at 0.
    void AddForce(int count) override { force = std::clamp(force + count, 0, 10); }
    int force = 2;
};

struct Counts {
    int win = 0, autoWin = 0, preLoose = 0, loose = 0, moves5 = 0, changeMoves = 0;
};

class WinControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        board = Node::Create<MatchBoard>(nullptr);
        Log::SetQuiet(true);
    }
    void TearDown() override {
        board->Destroy();
        // A sink can capture a test's locals by reference, so it must not stay installed for later
        // tests.
        Log::SetSink(nullptr);
    }
    // A time above 0 makes the level a timed one. The callbacks capture the fixture, and their
    // connections are stored in it so that they last beyond this call. The controller belongs to
    // the test body and is destroyed before them, so a Connection must be able to outlive its
    // event.
    std::unique_ptr<WinController> Make(int moves, int time = 0, int score = 0) {
        mission.movesConstrain = moves;
        mission.timeConstrain = time;
        mission.scoreTarget = score;
        auto w = std::make_unique<WinController>(mission, *board);
        keep.push_back(w->LevelWinEvent.Subscribe([this] { ++counts.win; }));
        keep.push_back(w->AutoWinEvent.Subscribe([this] { ++counts.autoWin; }));
        keep.push_back(w->LevelPreLooseEvent.Subscribe([this] { ++counts.preLoose; }));
        keep.push_back(w->LevelLooseEvent.Subscribe([this] { ++counts.loose; }));
        keep.push_back(w->MovesLeft5Event.Subscribe([this] { ++counts.moves5; }));
        keep.push_back(w->ChangeMovesEvent.Subscribe([this](int) { ++counts.changeMoves; }));
        return w;
    }

    std::shared_ptr<MatchBoard> board;
    MissionConstruct mission;
    Counts counts;
    std::vector<Connection> keep;
};
} // namespace

TEST_F(WinControllerTest, MissionWithMovesLeftAutoWinsThenWinsWhenTheMovesAreSpent) {
    // The target is met from the start with 3 moves still to go, which is why the first check
    // gives WinAuto and not Win.
    board->Targets.Add(1000, 2).SetCurrCount(2);
    auto w = Make(3);
    std::vector<std::string> lines;
    Log::SetSink([&](bool, std::string_view l) { lines.emplace_back(l); });
    w->CheckResult();
    w->CheckResult();
    EXPECT_EQ(w->Result, GameResult::WinAuto);
    EXPECT_EQ(counts.autoWin, 1) << "raised once, not at every check";
    w->MakeMove();
    w->MakeMove();
    w->CheckResult();
    EXPECT_EQ(w->Result, GameResult::WinAuto);
    // This third move uses up the last one, and the next check turns WinAuto into Win.
    w->MakeMove();
    w->CheckResult();
    EXPECT_EQ(w->Result, GameResult::Win);
    EXPECT_EQ(counts.win, 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "contract target achieved - > win------------------"),
              lines.end());
    w->CheckResult();
    EXPECT_EQ(counts.win, 1) << "Win is final";
}

TEST_F(WinControllerTest, OutOfMovesIsALossOrALastChanceAndFallsBackToNone) {
    board->Targets.Add(1000, 5);
    auto w = Make(1);
    // With the message switched off, running out of moves leads straight to the loss and
    // LevelPreLooseEvent stays silent. The setting is changed after the controller was built, so
    // the controller must read it from the board later on.
    board->settings.showAlmostMessage = false;
    w->MakeMove();
    w->CheckResult();
    EXPECT_EQ(counts.loose, 1);
    // The loss is announced by the event only. As the result returns to None, the next check
    // evaluates the play afresh and raises the event again.
    EXPECT_EQ(w->Result, GameResult::None);
    w->CheckResult();
    EXPECT_EQ(counts.loose, 2) << "raised again at every later check";
    EXPECT_EQ(counts.preLoose, 0);
}

TEST_F(WinControllerTest, AMissionOutOfPiecesIsLostButAContractKeepsItsBoard) {
    board->Targets.Add(1000, 5);
    auto w = Make(10);
    // Ten moves are left, so the loss comes from the missing pieces alone.
    w->SupplyExhausted();
    EXPECT_EQ(counts.loose, 1);
    EXPECT_EQ(w->Result, GameResult::None);

    // The contract is put in place after the controller was built, so it has to be looked up in
    // the board's Context at the time of the call.
    board->Context.contract = std::make_shared<FakeContract>();
    w->SupplyExhausted();
    EXPECT_EQ(counts.loose, 1) << "a contract play is only ever left, never lost";
}

TEST_F(WinControllerTest, MovesClampAtZeroAndFiveLeftIsAnnouncedEveryTime) {
    auto w = Make(6);
    w->MakeMove();
    EXPECT_EQ(w->MovesRest, 5);
    EXPECT_EQ(counts.moves5, 1);
    // The count is 5 already. The five-left event is raised again all the same, while the change
    // event stays at the one raised by MakeMove.
    w->SetMoves(5);
    EXPECT_EQ(counts.moves5, 2);
    EXPECT_EQ(counts.changeMoves, 1) << "no change notification for the same value";
    w->SetMoves(-4);
    EXPECT_EQ(w->MovesRest, 0);
    // Adding starts from the clamped 0, not from -4, so the result is 5 and not 1.
    w->AddMoves(5);
    EXPECT_EQ(w->MovesRest, 5);
}

TEST_F(WinControllerTest, AMoveCountsOnTheContractAndWearsTheToolEvenWithNoMovesLeft) {
    auto contract = std::make_shared<FakeContract>();
    auto tool = std::make_shared<FakeTool>();
    board->Context.contract = contract;
    board->Context.tool = tool;
    // With no moves to spend, MovesRest stays at 0, yet both moves are booked on the contract and
    // the tool wears down from 2 to 0.
    auto w = Make(0);
    w->MakeMove();
    w->MakeMove();
    EXPECT_EQ(w->MovesRest, 0);
    EXPECT_EQ(contract->completeMoves, 2);
    EXPECT_EQ(tool->force, 0);
}

TEST_F(WinControllerTest, AContractIsWonOnlyWhenItsGarbageIsCollectedWhateverTheMoves) {
    auto contract = std::make_shared<FakeContract>();
    board->Context.contract = contract;
    auto w = Make(0);
    // Forty moves made and none left decide nothing by themselves; they only bring the rating down
    // to one star.
    contract->completeMoves = 40;
    w->CheckResult();
    EXPECT_EQ(w->Result, GameResult::None);
    EXPECT_EQ(counts.loose, 0) << "a contract play cannot be lost";
    EXPECT_EQ(contract->saves, 0) << "no grid, nothing to save";
    contract->collectedAll = true;
    w->CheckResult();
    EXPECT_EQ(w->Result, GameResult::Win);
    EXPECT_EQ(counts.win, 1);
    EXPECT_EQ(contract->GetStars(), 1);
}

TEST_F(WinControllerTest, ATimedLevelIsLostWhenItsTimeRunsOutOnGameTime) {
    board->Targets.Add(1000, 5);
    // The time limit takes the place of the move limit: MovesRest is 0 despite the 10 passed in,
    // and HasMoves is still true.
    auto w = Make(10, 3);
    EXPECT_TRUE(w->IsTimeLevel);
    EXPECT_EQ(w->MovesRest, 0);
    EXPECT_TRUE(w->HasMoves());
    std::vector<float> ticks;
    keep.push_back(w->TimerTickEvent.Subscribe([&](float s) { ticks.push_back(s); }));
    w->StartTimer();
    // Update is passed the running time, not the step. Steps of 0.25 are exact in binary, so t
    // reaches 3.5 without rounding, past the limit of 3, and the loss must still be raised just
    // once.
    for (float t = 0; t <= 3.51f; t += 0.25f)
        w->Update(t);
    EXPECT_EQ(counts.loose, 1);
    EXPECT_EQ(w->TimeRest, 0);
    EXPECT_FALSE(w->HasTimeToMove());
    ASSERT_FALSE(ticks.empty());
    // The first tick reports the full time, before any of it has passed.
    EXPECT_FLOAT_EQ(ticks.front(), 3);
}
