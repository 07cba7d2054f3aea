/*
 * Takes plays to their end, by scripted swipes or by the bot, and checks the result, the window
 * that announces it, what is paid or saved and the scene that follows. Listeners are attached
 * before the action that fires them, and the driver then runs frames until the outcome shows. The
 * other tests cover what outcomes rest on: the level timer, which runs on game time and stops in a
 * pause, the upgrade timer, which follows the wall clock, the order in which chained bombs
 * complete, and the profile kept in the store.
 */
#include "BoardFlowFixture.h"
#include "app/BoardBot.h"
#include "board/objects/BombObject.h"
#include "economy/GlobalTimer.h"
#include "economy/SessionTimer.h"
#include "economy/UpdateTimer.h"
#include "ui/MatchWindows.h"

#include <chrono>

TEST_F(BoardFlow, AMissionWonWithMovesLeftFinishesByItselfThenWinsAndLeadsToTheMap) {
    // Eight moves and three pieces to collect: a single line meets the target with seven moves
    // left, which is what starts the automatic steps.
    MakeLevel(6, 6, 8, 3);
    showMission = true;
    Play();
    // The briefing holds the play back until its Play button is pressed.
    ASSERT_TRUE(driver->RunUntil([] { return OpenWindow<MissionWindow>() != nullptr; }, 60));
    EXPECT_EQ(Board()->MbState != MatchBoardState::Fill, true);
    driver->Click(*OpenWindow<MissionWindow>()->playButton);
    ASSERT_TRUE(driver->RunUntil([] { return MatchGUIController::Instance()->HasNoPopUp(); }, 60));
    ASSERT_TRUE(Settle());

    int autoWins = 0, wins = 0;
    // Counters, not flags, so that an event fired twice fails the test as well.
    auto a = Board()->WinContr->AutoWinEvent.Subscribe([&] { ++autoWins; });
    auto w = Board()->WinContr->LevelWinEvent.Subscribe([&] { ++wins; });
    std::vector<std::string> lines;
    Log::SetSink([&](bool, std::string_view l) { lines.emplace_back(l); });
    // The A at (2, 2) moves down into row 3 and completes columns 0 to 2.
    Paint({{3, 0, A}, {3, 1, A}, {2, 2, A}});
    ASSERT_TRUE(Settle());
    driver->Swipe(Cell(2, 2), Cell(3, 2));

    ASSERT_TRUE(driver->RunUntil([] { return OpenWindow<VictoryWindow>() != nullptr; }, 1500));
    EXPECT_EQ(autoWins, 1);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(Board()->WinContr->Result, GameResult::Win);
    // The swipe took one of the 8 moves, so the automatic steps had 7 to spend.
    EXPECT_EQ(Board()->WinContr->MovesRest, 0) << "the automatic steps spent the moves left";
    EXPECT_NE(std::find(lines.begin(), lines.end(), "contract target achieved - > win------------------"),
              lines.end());
    EXPECT_EQ(MatchPlayer::Instance()->TopPassedLevel(), 0) << "the level was passed";

    driver->Click(*OpenWindow<VictoryWindow>()->continueButton);
    ASSERT_TRUE(driver->RunUntil([] { return SceneManager::Get().ActiveScene() == 0; }, 60));
}

TEST_F(BoardFlow, ATimedLevelCountsDownOnGameTimeAndPauseStopsIt) {
    // The target of 500 is out of reach, so only the 6 seconds can end this play.
    MakeLevel(6, 6, 10, 500, 6);
    Play();
    auto& timer = *Board()->WinContr->Timer;
    const float start = timer.passedTime;
    driver->RunFrames(60);
    // 60 frames of 1/30 s make 2 s; the tolerance is one and a half frames.
    EXPECT_NEAR(timer.passedTime - start, 2.0f, 0.05f);

    Board()->Pause();
    EXPECT_EQ(Time::timeScale(), 0);
    const float paused = timer.passedTime;
    driver->RunFrames(90);
    EXPECT_FLOAT_EQ(timer.passedTime, paused);
    EXPECT_FALSE(TouchPad::Instance()->TouchActivity()) << "no swaps while paused";

    // Pause is a toggle: the same call that stopped the play resumes it.
    Board()->Pause();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(TouchPad::Instance()->TouchActivity());
    int losses = 0;
    auto l = Board()->WinContr->LevelLooseEvent.Subscribe([&] { ++losses; });
    // At most 4 of the 6 seconds are left, about 120 frames, so 200 is enough.
    ASSERT_TRUE(driver->RunUntil([&] { return losses > 0; }, 200));
    EXPECT_TRUE(timer.IsTimePassed());
    EXPECT_EQ(Board()->WinContr->TimeRest, 0);
    ASSERT_TRUE(driver->RunUntil([] { return OpenWindow<LooseWindow>() != nullptr; }, 30))
        << "a lost level says so";
    // A weak pointer, because a shared one would keep the old board alive and it could never
    // expire. Settled is asked only after the old board is gone, so it cannot answer for that one.
    const std::weak_ptr<Node> before = Board()->weak_from_this();
    driver->Click(*OpenWindow<LooseWindow>()->replayButton);
    ASSERT_TRUE(driver->RunUntil([&] { return before.expired() && Settled(); }, 300));
    EXPECT_EQ(OpenWindow<MissionWindow>(), nullptr) << "a replay starts at once, without the briefing";
}

TEST_F(BoardFlow, TheFirstBombsCompletionComesAfterTheWholeAreaOfTheBombItSetOff) {
    MakeLevel(6, 6, 10, 100);
    Play();
    Paint();
    ASSERT_TRUE(Settle());
    // The horizontal bomb clears row 2 and so reaches the vertical one at (2, 4), which in turn
    // clears column 4.
    Cell(2, 0).SetStaticMatchBomb(catalogue->GetStaticMatchBombObject(BombDir::Horizontal));
    Cell(2, 4).SetStaticMatchBomb(catalogue->GetStaticMatchBombObject(BombDir::Vertical));
    // Starts at -1 so that a completion that never ran cannot pass for an empty column.
    int piecesLeftInColumn = -1;
    bool secondGone = false;
    bool done = false;
    Cell(2, 0).ExplodeBomb(0, false, false, true, false, true, false, [&] {
        // Counted inside the completion, because a refill could put new pieces into the column
        // afterwards.
        piecesLeftInColumn = 0;
        for (int r = 0; r < 6; ++r)
            piecesLeftInColumn += Cell(r, 4).Match() ? 1 : 0;
        secondGone = Cell(2, 4).StaticMatchBomb() == nullptr;
        done = true;
    });
    ASSERT_TRUE(driver->RunUntil([&] { return done; }, 300));
    EXPECT_TRUE(secondGone);
    EXPECT_EQ(piecesLeftInColumn, 0) << "the column of the second bomb exploded before the first completed";
}

TEST_F(BoardFlow, TheBotWinsAContractThroughThePointerAndTheVictoryWindowPaysIt) {
    MakeLevel(7, 7, 30, 0);
    auto contract = std::make_shared<MemoryContract>();
    // The contract brings its own pieces, 40 of each of four kinds, and its own target of five A;
    // the level's target is 0.
    for (int id : {A, 1001, 1002, 1003})
        contract->elements.AddById(id, 40);
    contract->toCollect.AddById(A, 5);
    play.contract = contract;
    Play();
    auto* player = MatchPlayer::Instance();
    const float coins = player->Coins();
    BoardBot bot(*driver);
    // 30 frames a second for four minutes: 7200 frames at most.
    const auto result = bot.PlayLevel(30 * 60 * 4);
    EXPECT_TRUE(result.won) << "frames " << result.frames << ", moves " << result.moves;
    EXPECT_FALSE(result.lost);
    EXPECT_EQ(contract->completeMoves, result.moves) << "every swap of the bot matched";
    EXPECT_EQ(contract->doneWithStars, contract->GetStars());
    EXPECT_FLOAT_EQ(player->Coins(), coins + contract->Price());
    EXPECT_FALSE(contract->gridState.empty()) << "the board was saved into the contract at every check";
    // The test presses nothing after PlayLevel, so the bot itself has closed the victory window.
    EXPECT_EQ(SceneManager::Get().ActiveScene(), 0) << "Continue on the victory window leads to the map";
}

TEST_F(BoardFlow, TheBotPlaysTheFirstLevelToItsEnd) {
    auto loaded = ContentLoader::Load(AssetRoot());
    ASSERT_TRUE(loaded);
    level = loaded.content->levelSets.front();
    showMission = true;
    Play();
    // The first level is made to be won by this bot in nearly every play.
    BoardBot bot(*driver, BotStrategy::Greedy);
    const auto result = bot.PlayLevel(30 * 60 * 4);
    EXPECT_TRUE(result.won) << "frames " << result.frames << ", moves " << result.moves;
    EXPECT_FALSE(result.lost);
    EXPECT_GT(result.moves, 0);
    EXPECT_LE(result.moves, level->levelMission->MovesConstrain());
    EXPECT_EQ(SceneManager::Get().ActiveScene(), 0) << "Continue on the victory window leads to the map";
}

TEST_F(BoardFlow, ProfileValuesPersistAcrossARestartFromTheSameStoreAndClampAtZero) {
    auto first = Node::Create<MatchPlayer>(&SceneManager::Get().Persistent());
    driver->RunFrames(1);
    first->SetCoinsCount(-10);
    first->AddParts(7);
    first->AddDiamonds(-50);
    EXPECT_EQ(first->Coins(), 0);
    EXPECT_EQ(first->Diamonds(), 0);
    first->Destroy();
    driver->RunFrames(1);

    // The first player is destroyed, so this one can know the 7 parts only from the store.
    auto second = Node::Create<MatchPlayer>(&SceneManager::Get().Persistent());
    driver->RunFrames(1);
    EXPECT_EQ(second->Coins(), 0);
    EXPECT_EQ(second->Parts(), 7);
    EXPECT_EQ(second->Diamonds(), 0);
}

TEST_F(BoardFlow, AnUpgradeTimerCompletesOnTheFirstFrameAfterTheClockMovedThreeHours) {
    { GlobalTimer started("storage_", 0, 2, 0, 0); }
    // The timer object is already out of scope: what is found here is its stored record.
    ASSERT_TRUE(GlobalTimer::Exist("storage_"));
    // The clock moves before the owner exists, as if the game had been closed while the time ran
    // out.
    clock.Advance(std::chrono::hours(3));

    auto owner = Node::Create<UpdateTimer>(&SceneManager::Get().Root());
    owner->Init("storage_");
    std::vector<std::pair<int, int>> completions;
    auto c =
        owner->TimePassedEvent.Subscribe([&](int init, int real) { completions.emplace_back(init, real); });
    driver->RunFrames(1);
    ASSERT_EQ(completions.size(), 1u);
    // The event gives the length that was set, 2 * 3600 s, and then the time that really passed, 3
    // * 3600 s.
    EXPECT_EQ(completions[0].first, 7200);
    EXPECT_EQ(completions[0].second, 10800);
    EXPECT_FALSE(GlobalTimer::Exist("storage_")) << "both keys are gone";
}

// The timer can run out while a move that met the targets still settles: the play is won then, and
// the move and the pass of the level are saved all the same.
TEST_F(BoardFlow, ATimedLevelWonWhileItsLastMoveSettlesSavesThePass) {
    MakeLevel(6, 6, 10, 3, 3);
    Play();
    Paint({{3, 0, A}, {3, 1, A}, {2, 2, A}});
    ASSERT_TRUE(Settle());
    auto& timer = *Board()->WinContr->Timer;
    // The line is collected about 1.2 s after the swipe, the board at rest about 0.5 s later.
    ASSERT_TRUE(driver->RunUntil([&] { return timer.passedTime >= 1.55f; }, 120));
    // Swiped at 1.55 s, the line is collected at about 2.75 s and the board rests at about 3.25 s,
    // so the 3 s limit falls between the two. A change to the swap, collect or fall times can move
    // it out of that gap.
    driver->Swipe(Cell(2, 2), Cell(3, 2));
    ASSERT_TRUE(driver->RunUntil([&] { return Board()->WinContr->Result == GameResult::Win; }, 300));
    // At rest means that nothing moves and no cell is free. If this fails, the win came too late
    // to test the case, and the swipe time needs adjusting.
    EXPECT_FALSE(Board()->grid->NoPhys() && Board()->grid->GetFreeCells(true).empty())
        << "won before the board came to rest";
    ASSERT_TRUE(driver->RunUntil([] { return OpenWindow<VictoryWindow>() != nullptr; }, 300));
    driver->Click(*OpenWindow<VictoryWindow>()->continueButton);
    ASSERT_TRUE(driver->RunUntil([] { return SceneManager::Get().ActiveScene() == 0; }, 60));
    // Read from the store and not from the player, with -1 as the default, so that a missing key
    // cannot pass for level 0.
    EXPECT_EQ(store.GetInt("tvmatch_toppassedlevel", -1), 0);
}
