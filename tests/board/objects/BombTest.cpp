/*
 * Sets off bombs on small boards drawn as text and checks which cells go, in what order and when,
 * and that completion is reported exactly once. A test builds the board, puts bombs on it,
 * attaches listeners, starts the explosion and then moves the fixture's clock with Advance.
 * Results come from hits, filled by the pieces' own events, and from the fixture's list of
 * collected objects. Tests that loop over cases call TearDown and SetUp themselves, so each round
 * has a fresh board and a clock at zero.
 */
#include "board/objects/BombObject.h"
#include "board/objects/EffectAnim.h"
#include "board/objects/FallingObject.h"
#include "board/objects/MatchObject.h"
#include "board/objects/ObjectsFixture.h"
#include "board/objects/OverlayObject.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {
using Cells = std::vector<Pos>;

// Expects the vertical id that stands for the family; any other id is reported as click.
const char* FamilyName(int firstId) {
    if (firstId == kind::StaticV) return "static";
    if (firstId == kind::DynamicV) return "dynamic";
    return "click";
}
} // namespace

class BombTest : public ObjectsTest {
  protected:
    struct Hit {
        int row, column;
        float time;
    };
    // Records when each piece of the board is collected, by cell.
    void WatchPieces() {
        // Listeners go only on the pieces present now, so call this after the board and its bombs
        // are in place. Row and column are captured by value and so name the cell where the piece
        // stood at this moment.
        for (GridCell* c : grid->Cells)
            if (MatchObject* m = c->Match())
                m->TargetCollectEvent.AddListener([this, r = c->Row, col = c->Column](int) {
                    hits.push_back({r, col, now});
                });
    }
    std::vector<Hit> hits;
};

TEST_F(BombTest, EachDirectionReachesTheMovableObjectsOfItsLines) {
    // Bomb at (2, 2). Column 2 holds an empty cell on top and the falling item at (3, 2); row 2
    // holds a blocker and a disabled cell.
    const char* picture = "AB.CD/E#FAx/A#CDx/.BAF./DCBAE";
    // The top cell (0, 2) is empty and missing here, while the falling item's cell (3, 2) is
    // listed. Being in the area does not mean being collected: a later test shows the explosion
    // leaving a falling item.
    const Cells column = {{1, 2}, {2, 2}, {3, 2}, {4, 2}};
    const Cells row = {{2, 0}, {2, 2}, {2, 3}};
    // The comparison is ordered: the column comes first from top to bottom, then the row from left
    // to right without the bomb's cell (2, 2), which the column already holds.
    const Cells cross = {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {2, 0}, {2, 3}};
    for (int family : {kind::StaticV, kind::DynamicV, kind::ClickV}) {
        for (auto [dir, expected] :
             {std::pair{BombDir::Vertical, column}, std::pair{BombDir::Horizontal, row},
              std::pair{BombDir::Radial, cross}}) {
            SCOPED_TRACE(std::string(FamilyName(family)) + " " + std::to_string(static_cast<int>(dir)));
            BuildBoard(picture);
            At(3, 2)->SetObject(kind::Falling);
            PutBomb(2, 2, family, dir);
            BombObject* bomb = At(2, 2)->GetBomb();
            ASSERT_NE(bomb, nullptr);
            EXPECT_EQ(bomb->GetBombDir(), dir);
            EXPECT_EQ(Positions(bomb->GetExplodeArea(At(2, 2)).Cells), expected);
            // The framework runs these two only around the whole test, so the loop renews the
            // fixture itself. Ending on SetUp leaves a live fixture for the framework's final
            // TearDown.
            TearDown();
            SetUp();
        }
    }
}

TEST_F(BombTest, ASequencedRowExplodesCellByCellAndCompletesAfterTheLast) {
    BuildBoard("ABCDEFAB");
    PutBomb(0, 0, kind::StaticV, BombDir::Horizontal);
    WatchPieces();
    CallCounter done;
    // After the delay come the switches for animation, whirlwind and sequence. With only the
    // sequence on, the timing below is purely that of the cells.
    At(0, 0)->ExplodeBomb(0, false, false, true, false, false, false, done.Make(now));
    Advance(1);
    ASSERT_EQ(hits.size(), 8u);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(hits[k].column, k);
        // Even the first cell waits one step: cell 0 goes at 0.05 s and cell 7 at 0.4 s, the
        // moment completion is expected.
        EXPECT_NEAR(hits[k].time, 0.05f * (k + 1), Slack) << "cell " << k;
    }
    EXPECT_EQ(done.calls, 1);
    EXPECT_NEAR(done.lastTime, 0.4f, Slack);
    for (int c = 0; c < 8; ++c)
        EXPECT_TRUE(At(0, c)->IsDynamicFree());
}

TEST_F(BombTest, ARadialBombTakesItsColumnThenTheRestOfItsRow) {
    BuildBoard("ABCDEFAB/BCDEFABC/CDEFABCD/DEFABCDE/EFABCDEF/FABCDEFA/ABCDEFAB/BCDEFABC");
    PutBomb(3, 4, kind::StaticV, BombDir::Radial);
    WatchPieces();
    At(3, 4)->ExplodeBomb(0, false, false, true, false, false, false, nullptr);
    Advance(1.5f);
    ASSERT_EQ(hits.size(), 15u);
    for (int k = 0; k < 15; ++k) {
        // The first eight hits run down column 4. Hits 8 to 11 are columns 0 to 3 of row 3, and
        // from 12 on one more is added to skip the bomb's column: 12 - 7 = 5. That gives 8 + 7 =
        // 15 hits.
        const auto expected = k < 8 ? std::pair{k, 4} : std::pair{3, k - 8 < 4 ? k - 8 : k - 7};
        EXPECT_EQ(std::pair(hits[k].row, hits[k].column), expected) << "cell " << k;
        EXPECT_NEAR(hits[k].time, 0.05f * (k + 1), Slack) << "cell " << k;
    }
}

TEST_F(BombTest, ABombInTheAreaGoesOffAndTheFirstCompletesAfterItsWholeArea) {
    BuildBoard("AABCD/BBCDA/ABCDA/CDABC/DABCD");
    PutBomb(2, 0, kind::StaticV, BombDir::Horizontal);
    PutBomb(2, 3, kind::DynamicV, BombDir::Vertical);
    int winds = 0;
    // The first bomb is started with its whirlwind off, so the single call expected here belongs
    // to the second one, whose line is column 3 starting at its top cell.
    grid->CreateWhirlwind = [&](const CellArray<GridCell>& line, bool vertical) {
        ++winds;
        EXPECT_TRUE(vertical);
        EXPECT_EQ(line[0], At(0, 3));
    };
    WatchPieces();
    CallCounter done;
    At(2, 0)->ExplodeBomb(0, false, false, true, false, false, false, done.Make(now));
    Advance(2);

    EXPECT_EQ(winds, 1) << "a bomb set off by a blast brings its whirlwind";
    EXPECT_EQ(CountOf(kind::DynamicV), 1);
    float lastColumnHit = 0;
    int columnHits = 0;
    for (const auto& h : hits) {
        if (h.column == 3) {
            ++columnHits;
            lastColumnHit = std::max(lastColumnHit, h.time);
        }
    }
    EXPECT_EQ(columnHits, 5) << "the second bomb's piece goes with its own column";
    // Row 2 and column 3 have five cells each and share (2, 3), so 5 + 5 - 1 = 9: no piece is
    // collected twice.
    EXPECT_EQ(hits.size(), 9u);
    // Its animation waits 0.4 s, then its column goes cell by cell, each piece jolted for 0.25 s.
    EXPECT_NEAR(lastColumnHit, 0.4f + 0.25f + 0.25f, 2 * Slack);
    EXPECT_EQ(done.calls, 1);
    // The first bomb's own row is short, so this bound shows that its completion also waits for
    // the bomb it set off.
    EXPECT_GE(done.lastTime, lastColumnHit);
    for (GridCell* c : grid->Cells)
        if (c->Row == 2 || c->Column == 3) {
            EXPECT_TRUE(c->IsDynamicFree()) << c->ToString();
        }
}

TEST_F(BombTest, CompletionComesExactlyOnceEvenWithNothingToExplode) {
    struct Case {
        const char* name;
        bool animation;
        bool whirlwind;
    } const cases[] = {{"plain", false, false}, {"animation", true, false}, {"whirlwind", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuildBoard("...");
        At(0, 1)->SetObject(kind::ClickH);
        ASSERT_TRUE(At(0, 1)->HasBomb());
        CallCounter done;
        At(0, 1)->ExplodeBomb(0, c.animation, c.whirlwind, true, false, true, false, done.Make(now));
        // The bomb leaves its cell during the call, even where an animation has still to play.
        EXPECT_FALSE(At(0, 1)->HasBomb());
        if (!c.animation) {
            EXPECT_EQ(done.calls, 1) << "the click bomb's own cell is empty once it is off";
        }
        Advance(1);
        // The call count is checked again after a second, so a late second completion would show.
        EXPECT_EQ(done.calls, 1);
        TearDown();
        SetUp();
    }
    BuildBoard("A");
    CallCounter none;
    // With no bomb in the cell, neither the 0.3 s delay nor any switch holds the completion back.
    At(0, 0)->ExplodeBomb(0.3f, true, true, true, true, true, true, none.Make(now));
    EXPECT_EQ(none.calls, 1) << "no bomb: at once";
}

TEST_F(BombTest, WithoutAnimationTheAreaGoesInTheSameFrameUnlessSequenced) {
    for (bool sequenced : {false, true}) {
        SCOPED_TRACE(sequenced);
        BuildBoard("ABC");
        PutBomb(0, 1, kind::StaticV, BombDir::Horizontal);
        CallCounter done;
        At(0, 1)->ExplodeBomb(0, false, false, sequenced, false, false, false, done.Make(now));
        // Without the sequence, all three pieces are collected and completion is reported before
        // ExplodeBomb returns. With it, nothing has happened yet and the first piece goes at 0.05
        // s.
        EXPECT_EQ(collected.size(), sequenced ? 0u : 3u);
        EXPECT_EQ(done.calls, sequenced ? 0 : 1);
        Advance(0.05f + Slack);
        EXPECT_EQ(collected.size(), sequenced ? 1u : 3u);
        Advance(0.5f);
        EXPECT_EQ(done.calls, 1);
        TearDown();
        SetUp();
    }
}

TEST_F(BombTest, APieceUnderABlockingOverlayStaysAndItsOverlayTakesSideHitsFromItsNeighbours) {
    // The lower-case b is a piece under a blocking overlay. The row explodes at columns 0 and 2,
    // on either side of it.
    BuildBoard("AbAB/CDEF");
    At(0, 3)->SetObject(kind::Falling);
    PutBomb(0, 0, kind::StaticV, BombDir::Horizontal);
    CallCounter done;
    At(0, 0)->ExplodeBomb(0, false, false, true, false, true, false, done.Make(now));
    Advance(1);
    EXPECT_EQ(done.calls, 1);
    ASSERT_NE(At(0, 1)->Match(), nullptr) << "the locked piece stays";
    ASSERT_NE(At(0, 1)->Overlay(), nullptr);
    EXPECT_EQ(At(0, 1)->Overlay()->hits, 2) << "one side hit from each exploded neighbour";
    EXPECT_NE(At(0, 3)->Falling(), nullptr) << "an explosion leaves the falling item";
    // Only the two A pieces are collected; the locked piece and the falling item add nothing.
    EXPECT_EQ(CollectedIds(), (std::vector<int>{kind::A, kind::A}));
}

TEST_F(BombTest, TheExplodeAnimationPlaysBeforeTheAreaWithTheKindsSound) {
    struct Case {
        int family;
        BombDir dir;
        float delay;
        bool whirlwind;
        // When the animation should begin, in seconds after the call. It equals the delay except
        // with a whirlwind, where 0.4 s applies in place of the 1.0 s given.
        float animationStart;
        int sounds;
    } const cases[] = {
        {kind::StaticV, BombDir::Horizontal, 0.2f, false, 0.2f, 0},
        {kind::DynamicV, BombDir::Vertical, 0, false, 0, 1},
        {kind::ClickV, BombDir::Radial, 1.0f, true, 0.4f, 2}, // the whirlwind replaces the delay
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FamilyName(c.family));
        // Every bomb has the clip; the kind decides how often it sounds.
        for (BombObjectData* record : std::initializer_list<BombObjectData*>{
                 &set->staticMatchBombObjectVertical, &set->staticMatchBombObjectHorizontal,
                 &set->staticMatchBombObjectRadial, &set->dynamicMatchBombObjectVertical,
                 &set->dynamicMatchBombObjectHorizontal, &set->dynamicMatchBombObjectRadial,
                 &set->dynamicClickBombObjectVertical, &set->dynamicClickBombObjectHorizontal,
                 &set->dynamicClickBombObjectRadial}) {
            // All nine records get the same effect and clip, so differences in the number of
            // sounds can come only from the bomb's kind.
            record->explodeAnimTemplate = "test_explode";
            record->privateClip = "boom";
        }
        RegisterEffect("test_explode", 0.3f);
        BuildBoard("ABCDE/BCDEA/CDEAB");
        PutBomb(1, 2, c.family, c.dir);
        // Read before the explosion, because the bomb is gone from the cell afterwards.
        const int bombId = At(1, 2)->GetBomb()->GetID();
        CallCounter done;
        At(1, 2)->ExplodeBomb(c.delay, true, c.whirlwind, false, false, false, false, done.Make(now));

        Advance(c.animationStart + Slack);
        auto anims = At(1, 2)->FindAll<EffectAnim>();
        // A radial bomb plays one animation along its row and another along its column; the others
        // play one.
        ASSERT_EQ(anims.size(), c.dir == BombDir::Radial ? 2u : 1u);
        EXPECT_EQ(sounds.size(), static_cast<size_t>(c.sounds));
        for (EffectAnim* a : anims) {
            // Rotation 90 marks the animation along the column. The scale is the distance between
            // the first and last cell centres divided by 6: three rows span 2 units, five columns
            // span 4.
            if (a->localRotation == 90)
                EXPECT_FLOAT_EQ(a->localScale.x, 2.0f / 6) << "rows 0 … 2";
            else
                EXPECT_FLOAT_EQ(a->localScale.x, 4.0f / 6) << "columns 0 … 4";
        }
        EXPECT_TRUE(collected.empty()) << "the area waits for the animation";

        Advance(0.3f + Slack);
        EXPECT_TRUE(At(1, 2)->FindAll<EffectAnim>().empty()) << "the animation is removed at its end";
        ASSERT_FALSE(collected.empty());
        // The bomb itself is the first object collected, at the end of its animation, and it
        // counts once.
        EXPECT_EQ(collected[0].id, bombId);
        EXPECT_NEAR(collected[0].time, c.animationStart + 0.3f, Slack);
        EXPECT_EQ(CountOf(bombId), 1);
        Advance(0.5f);
        EXPECT_EQ(done.calls, 1);
        TearDown();
        SetUp();
    }
}

TEST_F(BombTest, AGivenListOfCellsExplodesAfterItsDelay) {
    BuildBoard("ABC/DEF");
    WatchPieces();
    CallCounter done;
    // Called without any bomb on the board. The cells go in the order of the list, not by
    // position, at 0.2, 0.25 and 0.3 s: the delay plus one step per cell.
    BombObject::ExplodeArea({At(1, 0), At(0, 1), At(1, 2)}, 0.15f, true, false, false, false, true,
                            done.Make(now));
    Advance(1);
    ASSERT_EQ(hits.size(), 3u);
    const Cells order = {{1, 0}, {0, 1}, {1, 2}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(std::pair(hits[k].row, hits[k].column), order[k]);
        EXPECT_NEAR(hits[k].time, 0.15f + 0.05f * (k + 1), Slack);
    }
    EXPECT_EQ(done.calls, 1);
}
