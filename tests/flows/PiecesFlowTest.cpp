/*
 * Checks what happens to the pieces themselves: the parts they earn, a falling item at the bottom,
 * a shuffle and the sound of a refill. Each test paints a known board, lets it settle and triggers
 * one action. Results are read at a chosen moment, often inside a callback, because the board goes
 * on collecting and filling by itself.
 */
#include "BoardFlowFixture.h"
#include "board/objects/FallingObject.h"

#include <algorithm>
#include <map>

TEST_F(BoardFlow, AMatchOfFourPartsPiecesGivesEightParts) {
    MakeLevel(6, 6, 10, 30);
    Play();
    constexpr int P = BoardObjectsSet::FirstMatchID;
    // Row 3 lacks only column 2; the P dropped in from (2, 2) joins both sides into a line of
    // four.
    Paint({{3, 0, P}, {3, 1, P}, {3, 3, P}, {2, 2, P}});
    ASSERT_TRUE(Settle());
    auto* player = MatchPlayer::Instance();
    int gained = 0;
    // The event carries the new total, so the lambda keeps the previous one and adds up the
    // differences.
    auto c = player->ChangePartsEvent.Subscribe([&, last = player->Parts()](int now) mutable {
        gained += now - last;
        last = now;
    });
    driver->Swipe(Cell(2, 2), Cell(3, 2));
    // The bomb appears when the bonus is paid; later cascades may add more.
    ASSERT_TRUE(driver->RunUntil([&] { return Cell(3, 2).StaticMatchBomb() != nullptr; }, 300));
    EXPECT_EQ(gained, 8) << "1 for each of the 4 pieces and 4 from the combo bonus";
}

TEST_F(BoardFlow, AFallingItemThatReachesTheBottomIsCollectedForTenParts) {
    MakeLevel(6, 6, 10, 30);
    Play();
    // The line is made in columns 0 to 2, so the move does not touch the item's column.
    Paint({{5, 4, BoardObjectsSet::FallingID}, {3, 0, A}, {3, 1, A}, {2, 2, A}});
    ASSERT_TRUE(Settle());
    ASSERT_NE(Cell(5, 4).Falling(), nullptr);
    auto* player = MatchPlayer::Instance();
    const int parts = player->Parts();
    // Any move lets the board collect again; the item sits in its column's bottom cell.
    driver->Swipe(Cell(2, 2), Cell(3, 2));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Cell(5, 4).Falling(), nullptr);
    // Exactly 10: the line of three A adds no parts of its own.
    EXPECT_EQ(player->Parts() - parts, 10);
    EXPECT_NE(Kind(5, 4), 0) << "the emptied cell was refilled";
}

TEST_F(BoardFlow, AShuffleKeepsThePiecesAndGoesBackToFilling) {
    MakeLevel(6, 6, 10, 30);
    Play();
    Paint();
    ASSERT_TRUE(Settle());
    // Counts the pieces of each kind and ignores where they are, so a pure rearrangement leaves it
    // equal.
    auto census = [this] {
        std::map<int, int> n;
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c)
                ++n[Kind(r, c)];
        return n;
    };
    const auto before = census();
    bool done = false;
    MatchBoardState state{};
    std::map<int, int> after;
    bool allLanded = true;
    // Seen at the completion: right after, the board may already collect lines the shuffle made.
    Board()->MixGrid([&] {
        done = true;
        state = Board()->MbState;
        after = census();
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c) {
                const Vec3 off = Cell(r, c).Match()->GetPosition() - Cell(r, c).GetPosition();
                allLanded = allLanded && off.Magnitude() < 1e-3f;
            }
    });
    ASSERT_TRUE(driver->RunUntil([&] { return done; }, 300));
    EXPECT_EQ(state, MatchBoardState::Fill);
    EXPECT_EQ(after, before) << "the same pieces, only moved";
    EXPECT_TRUE(allLanded) << "every piece landed on its cell";
}

TEST_F(BoardFlow, EveryCellOfARefillPlaysTheFillSoundOrNoneDoes) {
    struct Case {
        int cells;
        int sounds;
    } const cases[] = {{2, 2}, {3, 0}, {4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cells);
        MakeLevel(6, 6, 10, 30);
        Play();
        int sounds = 0;
        // Set after Play, since the hook belongs to the board that Play has just made.
        Board()->SoundPlayFill = [&] { ++sounds; };
        std::vector<GridCell*> refill;
        for (int column = 0; column < c.cells; ++column)
            refill.push_back(&Cell(0, column));
        Board()->FillGridByStep(refill);
        driver->RunFrames(15); // past the sound's 0.2 s delay
        EXPECT_EQ(sounds, c.sounds);
        // The fixture is rebuilt by hand for the next case. Ending with SetUp leaves a live
        // fixture for the TearDown that the test framework calls after the last case.
        TearDown();
        SetUp();
    }
}
