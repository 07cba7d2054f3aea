/*
 * Plays a level by injected input alone, from the briefing through a swap to the victory window
 * and the map, and then checks how Escape, focus loss and the player's own pause act on the time
 * scale. Keys sends key presses one frame at a time, while WaitOpen runs frames until a window is
 * ready for them. The board is painted by hand so that a single known swap wins.
 */
#include "BoardFlowFixture.h"
#include "board/KeyboardCursor.h"
#include "platform/input/Input.h"
#include "ui/MatchWindows.h"

#include <initializer_list>

// A level played with the keyboard alone: the briefing, the cursor, a swap, the victory window.
class KeyboardFlow : public BoardFlow {
  protected:
    // Each key gets a frame of its own, so its effect is in place before the next key arrives.
    // Sequences such as Select then Up depend on that order.
    void Keys(std::initializer_list<Key> keys) {
        for (Key k : keys) {
            engine->GetInput().InjectKey(k);
            driver->RunFrames(1);
        }
    }
    [[nodiscard]] bool Open(std::string_view name) const {
        return MatchGUIController::Instance()->IsOpen(name);
    }
    // Being open is not enough here: the window must be on top and visible, so that the keys sent
    // next go to it. Returns false if that doesn't happen within the limit of 120.
    bool WaitOpen(std::string_view name) {
        auto* gui = MatchGUIController::Instance();
        return driver->RunUntil(
            [&] {
                auto* top = gui->TopPopUp();
                return top && top->Name() == name && top->IsVisible;
            },
            120);
    }
};

TEST_F(KeyboardFlow, ALevelIsPlayedAndWonWithTheKeyboardOnly) {
    // One move and three pieces of A to collect: the single swap below has to win the level.
    MakeLevel(6, 6, 1, 3);
    showMission = true;
    Play();
    ASSERT_TRUE(WaitOpen("MissionWindow"));
    Paint({{0, 0, A}, {0, 1, A}, {1, 2, A}});
    Keys({Key::Tab});
    auto* mission = dynamic_cast<MissionWindow*>(MatchGUIController::Instance()->TopPopUp());
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->Focused(), mission->playButton) << "Tab lands on the first button";
    // Tab and BackTab cancel out, so Select presses the play button again and closes the briefing.
    Keys({Key::Tab, Key::BackTab, Key::Select});
    ASSERT_TRUE(driver->RunUntil([&] { return MatchGUIController::Instance()->HasNoPopUp(); }, 60));
    ASSERT_TRUE(Settle());

    auto* cursor = KeyboardCursor::Instance();
    ASSERT_NE(cursor, nullptr);
    Keys({Key::Down});
    EXPECT_TRUE(cursor->visible) << "the first key shows the cursor";
    EXPECT_EQ(cursor->row, 0) << "and only shows it";
    // From row 0, column 0: Down gives row 1, three Rights give column 3, and Left goes back to
    // column 2.
    Keys({Key::Down, Key::Right, Key::Right, Key::Right, Key::Left});
    EXPECT_EQ(cursor->Cell(), &Cell(1, 2));
    Keys({Key::Select});
    EXPECT_TRUE(cursor->picked);
    Keys({Key::Select});
    EXPECT_FALSE(cursor->picked) << "Select again puts the piece down";
    // Picking a piece up and putting it down costs no move.
    EXPECT_EQ(Board()->WinContr->MovesRest, 1);
    // Select picks up the A at row 1, column 2, and Up swaps it into row 0, beside the two painted
    // at columns 0 and 1.
    Keys({Key::Select, Key::Up});
    EXPECT_EQ(cursor->Cell(), &Cell(0, 2)) << "the cursor follows the piece";

    ASSERT_TRUE(WaitOpen("VictoryWindow")) << "the swap lined up the three pieces of A";
    EXPECT_EQ(Board()->WinContr->MovesRest, 0);
    Keys({Key::Select});
    ASSERT_TRUE(driver->RunUntil([] { return SceneManager::Get().ActiveScene() == 0; }, 120))
        << "Continue, pressed by key, goes back to the map";
    EXPECT_GE(MatchPlayer::Instance()->TopPassedLevel(), 0);
}

TEST_F(KeyboardFlow, EscapeOpensThePauseWindowAndClosesItAgainAndFocusLossPausesThePlay) {
    MakeLevel(6, 6, 10, 30);
    Play();
    engine->GetInput().Inject(InputKind::Back);
    ASSERT_TRUE(WaitOpen("PauseWindow"));
    EXPECT_EQ(Time::timeScale(), 0);
    engine->GetInput().Inject(InputKind::Back);
    ASSERT_TRUE(driver->RunUntil([&] { return MatchGUIController::Instance()->HasNoPopUp(); }, 60));
    EXPECT_EQ(Time::timeScale(), 1) << "Escape on the pause window resumes";

    engine->GetInput().Inject(InputKind::FocusLost);
    driver->RunFrames(1);
    EXPECT_EQ(Time::timeScale(), 0) << "out of focus the play stands still";
    EXPECT_TRUE(engine->Paused());
    engine->GetInput().Inject(InputKind::FocusGained);
    driver->RunFrames(1);
    EXPECT_EQ(Time::timeScale(), 1) << "and goes on when the window is back";

    // A play the player paused stays paused across a trip to the background.
    Board()->Pause();
    // Going to the background sends both a pause and a focus loss, and coming back sends both
    // opposites. Neither of the two may lift the pause that the player set.
    engine->GetInput().Inject(InputKind::Pause);
    engine->GetInput().Inject(InputKind::FocusLost);
    driver->RunFrames(1);
    engine->GetInput().Inject(InputKind::Resume);
    engine->GetInput().Inject(InputKind::FocusGained);
    driver->RunFrames(1);
    EXPECT_EQ(Time::timeScale(), 0);
    // Pause toggles, so this call ends the player's pause before the test finishes.
    Board()->Pause();
}
