#include "BoardFlowFixture.h"
#include "ui/MatchWindows.h"

// The briefing before a play: the board waits behind it.
class BriefingFlow : public BoardFlow {};

// Shipped Training levels with overlay and underlay targets: their first fill leaves holes where
// the supply holds those kinds, and nothing may be refilled, collected or counted until the
// player presses Play.
TEST_F(BriefingFlow, ALevelWithOverlayTargetsWaitsBehindTheBriefingUntilPlayIsPressed) {
    struct Case {
        int file; // level_NN.json
        unsigned seed;
        const char* why;
        bool contract = false; // played for a contract whose pieces hold those kinds
    } const cases[] = {
        {14, 1, "mud over toxic underlays"},
        {18, 3, "a timed level"},
        {14, 3, "a contract on mud", true},
    };
    for (const auto& [file, seed, why, contract] : cases) {
        SCOPED_TRACE(std::string(why) + ", seed " + std::to_string(seed));
        Random::Seed(seed);
        level = content->levelSets.at(static_cast<size_t>(file - 1));
        showMission = true;
        play = {};
        if (contract) {
            auto c = std::make_shared<MemoryContract>();
            for (int id : {1000, 1001, 1002, 1003})
                c->elements.AddById(id, 40);
            c->elements.AddById(100002, 12); // mud
            c->toCollect.AddById(1002, 30);
            play.contract = c;
        }
        Load();
        ASSERT_TRUE(driver->RunUntil([&] { return Board()->CanPlay(); }, 10));
        const int moves = Board()->WinContr->MovesRest;
        const int time = Board()->WinContr->TimeRest;
        driver->RunFrames(100);
        auto* mission = OpenWindow<MissionWindow>();
        ASSERT_NE(mission, nullptr) << "Play was never pressed";
        EXPECT_NE(Board()->MbState, MatchBoardState::Fill);
        EXPECT_NE(Board()->MbState, MatchBoardState::Collect);
        EXPECT_EQ(Board()->WinContr->Result, GameResult::None);
        EXPECT_EQ(Board()->WinContr->MovesRest, moves);
        EXPECT_EQ(Board()->WinContr->TimeRest, time) << "the clock has not started";
        for (const auto& t : Board()->Targets)
            EXPECT_EQ(t->CurrCount, 0) << "target " << t->ID << " was collected behind the window";
        driver->Click(*mission->playButton);
        EXPECT_TRUE(Settle()) << "the play begins with Play";
        EXPECT_TRUE(Grid().GetFreeCells(true).empty()) << "and refills the holes";
    }
}
