#include "MapFlowFixture.h"
#include "app/BoardBot.h"
#include "board/GridCell.h"
#include "board/KeyboardCursor.h"
#include "board/MatchGrid.h"
#include "platform/input/Input.h"
#include "play/Booster.h"
#include "play/BoostersHolder.h"
#include "play/MatchBoard.h"
#include "player/GameStatistic.h"
#include "ui/MatchWindows.h"
#include "ui/PopUpsController.h"
#include "ui/SceneKeys.h"
#include "ui/map/LocationView.h"

#include <string>

// The whole game played with the keyboard alone, from a new player's map.
class KeyboardGame : public MapFlow {
  protected:
    void Press(Key k) {
        engine->GetInput().InjectKey(k);
        driver->RunFrames(1);
    }
    // What has the keys' focus: the top window's focused button, else the scene's.
    [[nodiscard]] static Button* Focused() {
        if (auto* top = MatchGUIController::Instance()->TopPopUp()) return top->Focused();
        auto* keys = SceneKeys::Instance();
        return keys ? keys->Focused() : nullptr;
    }
    // Tabs until the control of that name has the focus.
    bool TabTo(const std::string& name, int most = 80) {
        for (int i = 0; i < most; ++i) {
            if (auto* f = Focused(); f && f->Name() == name) return true;
            Press(Key::Tab);
        }
        return false;
    }
    [[nodiscard]] static PopUpsController* TopWindow() {
        auto* top = MatchGUIController::Instance()->TopPopUp();
        return top && top->IsVisible ? top : nullptr;
    }
    // Moves the board's cursor onto the cell with the arrows.
    bool CursorTo(const GridCell& cell) {
        auto* cursor = KeyboardCursor::Instance();
        for (int i = 0; i < 40 && cursor->Cell() != &cell; ++i)
            Press(cursor->row < cell.Row         ? Key::Down
                  : cursor->row > cell.Row       ? Key::Up
                  : cursor->column < cell.Column ? Key::Right
                                                 : Key::Left);
        return cursor->Cell() == &cell;
    }
    // One swap of the bot's choice, made with the cursor: onto the piece, Select, an arrow.
    bool KeyMove(const BoardBot& bot) {
        auto swap = bot.ChooseMove(*MatchBoard::Instance());
        if (!swap) return false;
        if (!CursorTo(*swap->from)) return false;
        Press(Key::Select);
        const GridCell& f = *swap->from;
        const GridCell& t = *swap->to;
        Press(t.Row < f.Row         ? Key::Up
              : t.Row > f.Row       ? Key::Down
              : t.Column < f.Column ? Key::Left
                                    : Key::Right);
        return true;
    }
};

TEST_F(KeyboardGame, ANewPlayerWinsTheFirstContractAndIsBackOnTheMapByKeysAlone) {
    // A true first start, with the tutorial and its tips.
    store.DeleteKey(Tutorial::SkippedKey);
    Shutdown();
    Launch(RendererKind::None);
    ASSERT_TRUE(driver->RunUntil([] { return TopWindow() != nullptr; }, 120)) << "the first tip";
    Press(Key::Select);
    ASSERT_TRUE(driver->RunUntil([] { return MatchGUIController::Instance()->HasNoPopUp(); }, 60));
    // The map: Tab to the first location, Enter opens its list.
    ASSERT_TRUE(TabTo("Location1"));
    Press(Key::Select);
    driver->RunFrames(20);
    ASSERT_NE(MapScene::Instance()->OpenLocation(), nullptr);
    // A line of the list opens the contract's description; Play on the bar plays it.
    ASSERT_TRUE(TabTo("ContractLine"));
    Press(Key::Select);
    driver->RunFrames(10);
    EXPECT_TRUE(MapScene::Instance()->OpenLocation()->description->ActiveSelf());
    ASSERT_TRUE(TabTo("QuickPlayButton"));
    Press(Key::Select);
    ASSERT_TRUE(driver->RunUntil([] { return TopWindow() && TopWindow()->Name() == "MissionWindow"; }, 200))
        << "the briefing";
    Press(Key::Select); // Play has the focus first
    ASSERT_TRUE(driver->RunUntil([] { return MatchGUIController::Instance()->HasNoPopUp(); }, 60));

    // The cursor starts on a cell that can be played.
    BoardBot bot(*driver, BotStrategy::Greedy);
    Press(Key::Down);
    auto* cursor = KeyboardCursor::Instance();
    ASSERT_TRUE(cursor->visible);
    ASSERT_FALSE(cursor->Cell()->IsDisabled);
    int moves = 0;
    for (int frames = 0; frames < 30 * 60 * 4 && !(TopWindow() && TopWindow()->Name() == "VictoryWindow");) {
        if (TopWindow()) {
            Press(Key::Select); // a tip of the tutorial: OK
            ++frames;
            continue;
        }
        if (BoardBot::WaitsForPlayer()) {
            ASSERT_TRUE(KeyMove(bot)) << "after " << moves << " moves";
            ++moves;
        }
        driver->RunFrames(1);
        ++frames;
    }
    ASSERT_NE(TopWindow(), nullptr) << "won after " << moves << " moves";
    ASSERT_EQ(TopWindow()->Name(), "VictoryWindow");
    // Continue, then whatever the way back shows (a level-up), each answered by Enter.
    for (int i = 0; i < 600 && !(LocationsMap::Instance() && MatchGUIController::Instance()->HasNoPopUp());
         ++i) {
        if (TopWindow()) Press(Key::Select);
        driver->RunFrames(1);
    }
    ASSERT_NE(LocationsMap::Instance(), nullptr) << "back on the map";
    driver->RunFrames(3); // the location settles the done contract
    EXPECT_EQ(GameStatistic::Instance()->GetCompleteContrCount(), 1) << "the contract was won and settled";
}

TEST_F(KeyboardGame, OnTheBoardTabReachesTheFooterAndBackAndNumberKeysPressTheBoosters) {
    ASSERT_TRUE(TabTo("QuickPlayButton"));
    Press(Key::Select);
    ASSERT_TRUE(driver->RunUntil([] { return TopWindow() && TopWindow()->Name() == "MissionWindow"; }, 200));
    Press(Key::Select);
    ASSERT_TRUE(driver->RunUntil(
        [] { return MatchGUIController::Instance()->HasNoPopUp() && BoardBot::WaitsForPlayer(); }, 300));
    auto& stock = *MatchPlayer::Instance()->BoostHolder();
    Booster& second = *stock.Boosters()[1];
    second.SetCount(2);
    Press(Key::Number2);
    EXPECT_TRUE(second.IsActive()) << "2 arms the second booster of the footer";
    Press(Key::Number2);
    EXPECT_FALSE(second.IsActive()) << "and 2 again disarms it";

    auto* keys = SceneKeys::Instance();
    EXPECT_FALSE(keys->HasFocus()) << "the keys start on the board";
    Press(Key::Tab);
    ASSERT_TRUE(keys->HasFocus());
    Button* first = keys->Focused();
    ASSERT_NE(first->FindChild("FocusFrame"), nullptr) << "the focus is framed";
    auto* cursor = KeyboardCursor::Instance();
    const auto at = std::pair(cursor->row, cursor->column);
    Press(Key::Right);
    EXPECT_NE(keys->Focused(), first) << "the arrows step through the header and footer";
    EXPECT_EQ(std::pair(cursor->row, cursor->column), at) << "and leave the cursor";
    int tabs = 0;
    while (keys->HasFocus() && tabs++ < 40)
        Press(Key::Tab);
    EXPECT_FALSE(keys->HasFocus()) << "past the last button the keys are the board's again";
    ASSERT_TRUE(TabTo("PauseButton"));
    EXPECT_TRUE(keys->FrameShown());
    Press(Key::Select);
    EXPECT_TRUE(driver->RunUntil([] { return TopWindow() && TopWindow()->Name() == "PauseWindow"; }, 60))
        << "Enter presses the focused button";
    EXPECT_FALSE(keys->FrameShown()) << "the window has the keys: no frame on the pause button under it";
    engine->GetInput().Inject(InputKind::Back); // Escape closes it
    ASSERT_TRUE(driver->RunUntil([] { return MatchGUIController::Instance()->HasNoPopUp(); }, 60));
    driver->RunFrames(1);
    EXPECT_TRUE(keys->FrameShown()) << "the frame is back where the focus stayed";
    EXPECT_EQ(keys->Focused()->Name(), "PauseButton");
}
