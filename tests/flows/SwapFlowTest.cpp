/*
 * Drives the board with single drags and checks what comes of them: lines collected, refilled and
 * charged as one move, fruitless swaps undone, short drags ignored, and bombs left by longer
 * lines. Each test makes a level, starts it, paints the pieces it needs and settles the board
 * before dragging, so that earlier motion cannot disturb the counts. Painted cells are given as
 * row, column and kind, with row numbers growing downwards.
 */
#include "BoardFlowFixture.h"
#include "board/MatchGroupsHelper.h"
#include "board/objects/StaticMatchBombObject.h"

TEST_F(BoardFlow, ASwapThatFormsALineCollectsItRefillsTheColumnAndCountsOneMove) {
    MakeLevel(6, 6, 10, 30);
    Play();
    // Row 3: A A x, with an A above the x: dragging that A down completes A A A.
    Paint({{3, 0, A}, {3, 1, A}, {2, 2, A}});
    ASSERT_TRUE(Settle());
    auto* target = Board()->Targets.Find(A);
    ASSERT_NE(target, nullptr);
    const int before = target->CurrCount;

    driver->Swipe(Cell(2, 2), Cell(3, 2));
    ASSERT_TRUE(Settle());

    EXPECT_EQ(Board()->WinContr->MovesRest, 9) << "one move, however long the cascade";
    // At least three, not exactly three: pieces that fall in may form further lines of the same
    // kind.
    EXPECT_GE(target->CurrCount, before + 3);
    EXPECT_TRUE(Grid().GetFreeCells(false).empty()) << "every emptied cell was refilled";
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_NE(Kind(r, c), 0) << r << "," << c;
}

TEST_F(BoardFlow, ASwapThatFormsNothingIsUndoneWithoutAMove) {
    MakeLevel(6, 6, 10, 30);
    Play();
    Paint();
    ASSERT_TRUE(Settle());
    const int left = Kind(0, 0), right = Kind(0, 1);
    // Were the two pieces alike, the checks below could not tell an undone swap from one that
    // stayed.
    ASSERT_NE(left, right);

    driver->Swipe(Cell(0, 0), Cell(0, 1));
    ASSERT_TRUE(Settle());

    EXPECT_EQ(Kind(0, 0), left);
    EXPECT_EQ(Kind(0, 1), right);
    EXPECT_EQ(Board()->WinContr->MovesRest, 10);
    EXPECT_GT(Cell(0, 0).Match()->SwapTime, 0) << "both pieces keep the swap time they were stamped with";
    EXPECT_GT(Cell(0, 1).Match()->SwapTime, 0);
}

TEST_F(BoardFlow, ADragShorterThanFifteenPercentOfAPitchDoesNothing) {
    MakeLevel(6, 6, 10, 30);
    Play();
    Paint({{3, 0, A}, {3, 1, A}, {2, 2, A}});
    ASSERT_TRUE(Settle());
    const float pitch = MatchGrid::MaxDragDistance;
    // A tenth of the pitch is under the 15 percent limit, a fifth is over it. Both drags go down,
    // where the A would complete row 3, so the unchanged move count shows that the first was
    // ignored.
    driver->DragBy(Cell(2, 2), {0, -0.1f * pitch});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Board()->WinContr->MovesRest, 10);
    EXPECT_EQ(Kind(2, 2), A) << "the piece went back";
    driver->DragBy(Cell(2, 2), {0, -0.2f * pitch});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Board()->WinContr->MovesRest, 9);
}

TEST_F(BoardFlow, LongMatchesLeaveTheirBombOnTheSwappedCellWithTheComboBonus) {
    struct Case {
        const char* name;
        std::vector<std::array<int, 3>> cells;
        int fromRow, fromCol, toRow, toCol;
        int bombId;
        int bonus;
    };
    // In each case the dragged A fills the one gap in the shape: for the column, the piece at 2,2
    // moves left to 2,1, between rows 1 and 3.
    const std::vector<Case> cases = {
        {"row of 4 -> vertical bomb", {{3, 0, A}, {3, 1, A}, {3, 3, A}, {2, 2, A}}, 2, 2, 3, 2, 400000, 4},
        {"row of 5 -> vertical bomb",
         {{3, 0, A}, {3, 1, A}, {3, 3, A}, {3, 4, A}, {2, 2, A}},
         2,
         2,
         3,
         2,
         400000,
         10},
        {"column of 4 -> horizontal bomb",
         {{0, 1, A}, {1, 1, A}, {3, 1, A}, {2, 2, A}},
         2,
         2,
         2,
         1,
         400001,
         4},
        {"L shape -> radial bomb",
         {{3, 0, A}, {3, 1, A}, {4, 2, A}, {5, 2, A}, {2, 2, A}},
         2,
         2,
         3,
         2,
         400002,
         10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeLevel(6, 6, 10, 100);
        Play();
        Paint(c.cells);
        ASSERT_TRUE(Settle());
        auto* target = Board()->Targets.Find(A);
        const int before = target->CurrCount;
        GridCell& bombCell = Cell(c.toRow, c.toCol);
        int seenBomb = 0;
        int countAtBomb = 0;
        // Seen right after the board's own handler: the fresh piece may fall on at the next refill.
        int pieceWithBomb = 0;
        std::vector<Connection> after;
        for (auto* e : {&Board()->CollectGroups->HorizontalCollect4,
                        &Board()->CollectGroups->VerticalCollect4, &Board()->CollectGroups->CrossCollect4})
            after.push_back(e->Subscribe([&](MatchGroup&) { pieceWithBomb = Kind(c.toRow, c.toCol); }));
        driver->Swipe(Cell(c.fromRow, c.fromCol), bombCell);
        // Bomb and count are read in the same step, before later cascades can add to the count. If
        // no bomb appears within 300 frames, seenBomb stays 0 and the check below fails.
        driver->RunUntil(
            [&] {
                if (auto* b = bombCell.StaticMatchBomb()) {
                    seenBomb = b->GetID();
                    countAtBomb = target->CurrCount;
                    return true;
                }
                return false;
            },
            300);
        EXPECT_EQ(seenBomb, c.bombId);
        const int length = static_cast<int>(c.cells.size());
        // Every painted cell belongs to the match, so their number is L: four pieces add 4 + 4 =
        // 8, five add 5 + 10 = 15.
        EXPECT_EQ(countAtBomb - before, length + c.bonus) << "the pieces and the bonus L × (L − 3)";
        EXPECT_EQ(pieceWithBomb, A) << "a static bomb comes with a fresh piece of the kind";
        ASSERT_TRUE(Settle());
    }
}
