/*
 * Checks how empty cells find their supply and how pieces travel to them. Prepare builds a board,
 * gives its columns spawners and computes the fill paths; cells then pull pieces in with FillGrab,
 * and the tween engine carries them frame by frame. PhysStep on a cell tells that a piece is still
 * on its way there, and a completion callback reports the landing. Time passes only when a test
 * advances the tweens, so durations are measured in game time, to the nearest frame or so.
 */
#include "BoardFixture.h"
#include "board/PathFinder.h"
#include "board/Spawner.h"
#include "board/objects/MatchObject.h"
#include "sequencing/SimpleTween.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {
// Seconds of game time (in 1/60 s frames) until done becomes true; -1 after 5 s.
float TimeUntil(const std::function<bool()>& done) {
    const float frame = 1.0f / 60;
    for (int i = 0; i < 300; ++i) {
        // The condition is asked before the frame passes, so one that already holds gives 0. Some
        // callers rely on this first call to start the move they time.
        if (done()) return static_cast<float>(i) * frame;
        SimpleTween::Pass(frame);
    }
    return -1;
}
} // namespace

class FillTest : public BoardTest {
  protected:
    void Prepare(std::string_view picture, SpawnerStyle style = SpawnerStyle::AllEnabled) {
        Build(picture);
        spawners = Node::Create<Node>(root.get(), "spawners");
        // Spawners have to exist before the paths are computed, because a path ends at a cell that
        // has one.
        grid->CreateSpawners(nullptr, style, {1, 1, 1}, spawners.get());
        grid->CreateFillPaths();
    }
    [[nodiscard]] std::vector<Pos> PathOf(int r, int c) const {
        const auto& path = At(r, c)->fillPath;
        // A missing path becomes {-1, -1} to keep it apart from an empty path, which a spawner
        // cell has.
        return path ? Positions(*path) : std::vector<Pos>{{-1, -1}};
    }
    // The board's fill state until nothing can move any more.
    void FillToTheEnd() {
        for (int frame = 0; frame < 2000; ++frame) {
            auto free = grid->GetFreeCells(true);
            // Both conditions are needed: with no free cell left a piece may still be moving, and
            // a landing can open the way for another move. The limit of 2000 frames, about 33 s of
            // game time, turns an endless fill into a failure.
            if (free.empty() && grid->NoPhys()) return;
            for (GridCell* c : free)
                c->FillGrab(nullptr);
            SimpleTween::Pass(1.0f / 60);
        }
        ADD_FAILURE() << "the fill did not settle";
    }

    std::shared_ptr<Node> spawners;
};

TEST_F(FillTest, PathsRunToTheNearestSpawnerCell) {
    struct Case {
        const char* name;
        const char* picture;
        Pos cell;
        std::vector<Pos> path; // {-1, -1}: no path
    };
    const Case cases[] = {
        {"open column", ".../.../...", {2, 1}, {{1, 1}, {0, 1}}},
        {"spawner cell", ".../.../...", {0, 2}, {}},
        {"around a blocker, leftmost of the shortest", ".../.#./...", {2, 1}, {{2, 0}, {1, 0}, {0, 0}}},
        {"around a disabled cell", "..../xx../....", {2, 0}, {{2, 1}, {2, 2}, {1, 2}, {0, 2}}},
        {"walled in", ".../###/...", {2, 1}, {{-1, -1}}},
        {"blocked cell", ".#.", {0, 1}, {{-1, -1}}},
        {"disabled cell", ".x.", {0, 1}, {{-1, -1}}},
    };
    for (const Case& k : cases) {
        Prepare(k.picture);
        // A path leaves out its own cell and ends at the spawner cell: (2, 1) in the open column
        // gives (1, 1), then (0, 1).
        EXPECT_EQ(PathOf(k.cell.first, k.cell.second), k.path) << k.name;
        // The grid and the spawners hang under root, so they are removed before the next case
        // builds its own.
        grid->Destroy();
        spawners->Destroy();
    }
}

TEST_F(FillTest, SearchPrefersUpThenDownThenLeftThenRight) {
    Build("..../..../....");
    Map map(*grid);
    PathFinder finder;
    finder.CreatePath(&map, At(2, 0)->pfCell, At(0, 3)->pfCell);
    ASSERT_NE(finder.FullPath(), nullptr);
    // Several routes have the same length, 2 rows + 3 columns = 5 steps without the start; going
    // up before going right shows the order of preference.
    EXPECT_EQ(Positions(finder.GCPath()), (std::vector<Pos>{{1, 0}, {0, 0}, {0, 1}, {0, 2}, {0, 3}}));
    EXPECT_EQ(finder.PathLenght(), 5);
    EXPECT_EQ(At(2, 0)->pfCell->GetDistanceTo(*At(0, 3)->pfCell), 5);
    // An unreachable target clears the earlier result: no path, an empty cell list and a length of
    // INT_MAX.
    At(0, 3)->pfCell->available = false;
    finder.CreatePath(&map, At(2, 0)->pfCell, At(0, 3)->pfCell);
    EXPECT_EQ(finder.FullPath(), nullptr);
    EXPECT_EQ(finder.PathLenght(), INT_MAX);
    EXPECT_TRUE(finder.GCPath().empty());
    finder.CreatePath(nullptr, At(2, 0)->pfCell, At(0, 0)->pfCell);
    EXPECT_EQ(finder.FullPath(), nullptr);
}

TEST_F(FillTest, SpawnerStylesChooseTheFedCellAndTheHeight) {
    struct Case {
        SpawnerStyle style;
        bool spawner;
        Pos fed;
        float y; // world height of the spawner
    };
    // Column 0 starts with a disabled cell; rows sit at y = 1, 0, -1.
    const Case cases[] = {
        {SpawnerStyle::AllEnabled, true, {1, 0}, 1 + 1.3f},
        {SpawnerStyle::AllEnabledAlign, true, {1, 0}, 0 + 1.3f},
        {SpawnerStyle::DisabledAligned, false, {}, 0},
        {static_cast<SpawnerStyle>(7), false, {}, 0},
    };
    for (const Case& k : cases) {
        Prepare("x./../..", k.style);
        auto sp = LockAlive(grid->GetColumn(0)->Spawn);
        ASSERT_EQ(sp != nullptr, k.spawner) << static_cast<int>(k.style);
        if (sp) {
            EXPECT_EQ(LockAlive(sp->gridCell).get(), At(k.fed.first, k.fed.second));
            EXPECT_EQ(LockAlive(At(k.fed.first, k.fed.second)->spawner), sp);
            // AllEnabled measures the 1.3 from the top row at y = 1, giving 2.3; AllEnabledAlign
            // measures it from the fed cell at y = 0, giving 1.3.
            EXPECT_NEAR(sp->GetPosition().y, k.y, 1e-5f);
            EXPECT_NEAR(sp->GetPosition().x, At(0, 0)->GetPosition().x, 1e-5f);
        }
        grid->Destroy();
        spawners->Destroy();
    }
}

TEST_F(FillTest, DisabledAlignedColumnWithoutSpawnerFillsSideways) {
    Prepare("x./../..", SpawnerStyle::DisabledAligned);
    // Column 0 has no spawner, so the path crosses to column 1. Going right first would be just as
    // short, but up is preferred.
    EXPECT_EQ(PathOf(2, 0), (std::vector<Pos>{{1, 0}, {1, 1}, {0, 1}}));
    EXPECT_EQ(PathOf(1, 0), (std::vector<Pos>{{1, 1}, {0, 1}}));
}

TEST_F(FillTest, PiecesFallStraightDownAndTheSupplyRunsOut) {
    Prepare("A/./.");
    MakeController({kind::B});
    FillToTheEnd();
    // Two pieces for three cells: A drops to the bottom, B lands on it and the top cell stays
    // empty.
    EXPECT_EQ(Picture(), "./B/A");
    EXPECT_TRUE(controller->IsEmpty());
    EXPECT_TRUE(grid->GetFreeCells(true).empty());
    // With false the empty top cell is counted; with true it is left out, as nothing can reach it
    // any more.
    EXPECT_EQ(grid->GetFreeCells(false).size(), 1u);
}

TEST_F(FillTest, PiecesFlowAroundABlocker) {
    Prepare("ABC/D#E/F.B");
    MakeController({kind::A});
    FillToTheEnd();
    // The gap at (2, 1) is fed along the left side: F moves right, D and A move down, and the new
    // A enters at (0, 0).
    EXPECT_EQ(Picture(), "ABC/A#E/DFB");
    for (GridCell* c : grid->Cells) {
        if (!c->Match()) continue;
        // A landed piece sits exactly on its cell with its scale restored, so no trace of the
        // moves or the squash may remain.
        EXPECT_FLOAT_EQ(c->Match()->localPosition.x, 0);
        EXPECT_FLOAT_EQ(c->Match()->localPosition.y, 0);
        EXPECT_FLOAT_EQ(c->Match()->localScale.y, 1);
    }
}

TEST_F(FillTest, WithoutAControllerSpawnersMakeAnyPieceKind) {
    Prepare("../..");
    FillToTheEnd();
    for (GridCell* c : grid->Cells)
        ASSERT_NE(c->Match(), nullptr);
}

TEST_F(FillTest, CellsThatCanReceiveNothingAreNotFree) {
    Prepare("./.");
    MakeController({});
    (void)controller->GetID();              // finds the stack empty
    EXPECT_FALSE(At(0, 0)->HaveFillPath()); // a spawner cell of an exhausted supply
    EXPECT_FALSE(At(1, 0)->HaveFillPath()); // its first step holds nothing
    EXPECT_TRUE(grid->GetFreeCells(true).empty());
    EXPECT_EQ(grid->GetFreeCells(false).size(), 2u);
    // A piece in the cell above is enough to make (1, 0) fillable, even though the supply is still
    // empty.
    At(0, 0)->SetObject(kind::A);
    EXPECT_TRUE(At(1, 0)->HaveFillPath());
}

TEST_F(FillTest, ACellWaitsWhileItsSourceIsStillReceiving) {
    Prepare("A/./.");
    MakeController({kind::B});
    int done = 0;
    At(1, 0)->FillGrab([&] { ++done; }); // A moves down into (1, 0)
    EXPECT_TRUE(At(1, 0)->PhysStep);
    At(2, 0)->FillGrab([&] { ++done; }); // A has not landed: nothing happens
    SimpleTween::Pass(1.0f / 60);
    At(2, 0)->FillGrab([&] { ++done; });
    EXPECT_EQ(At(1, 0)->Match()->GetID(), kind::A);
    EXPECT_EQ(done, 0);
    Run(1);
    // Only the move into (1, 0) is counted. The two early requests for (2, 0) were dropped
    // together with their callbacks, not queued, so a caller has to ask again.
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(At(1, 0)->PhysStep);
    At(2, 0)->FillGrab([&] { ++done; });
    Run(1);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(Picture(), "././A");
}

TEST_F(FillTest, AMoveTakenOverOrFollowedCompletesEachMoveOnce) {
    // Taken over: the next cell grabs the piece on its way; the first move never completes.
    Prepare("A/./.");
    GridCell* middle = At(1, 0);
    GridCell* bottom = At(2, 0);
    int firstEnds = 0, secondEnds = 0;
    middle->FillGrab([&] { ++firstEnds; });
    SimpleTween::Pass(1.0f / 60);
    ASSERT_TRUE(middle->PhysStep);
    GridObject* piece = middle->Match();
    ASSERT_NE(piece, nullptr);
    bottom->GrabDynamicObject(piece, false, [&] { ++secondEnds; });
    EXPECT_FALSE(middle->PhysStep) << "the move into the middle ended with its object";
    // TimeUntil gives -1 when time runs out, so a result of 0 or more means that the move ended.
    EXPECT_GE(TimeUntil([&] { return !bottom->PhysStep; }), 0);
    EXPECT_EQ(firstEnds, 0);
    EXPECT_EQ(secondEnds, 1);
    EXPECT_EQ(bottom->Match(), piece);
    EXPECT_EQ(piece->localPosition, Vec3{});

    // Followed: a completion that starts the next move into the same cell; that one completes too.
    int nextEnds = 0;
    // The second move starts inside the callback of the first, so the end of the first must not
    // clear the state of the second.
    bottom->MoveTween(piece, [&] { bottom->MoveTween(piece, [&] { ++nextEnds; }); });
    EXPECT_GE(TimeUntil([&] { return nextEnds > 0 && !bottom->PhysStep; }), 0);
    // One more frame would reveal a completion that is reported twice.
    SimpleTween::Pass(1.0f / 60);
    EXPECT_EQ(nextEnds, 1);
}

TEST_F(FillTest, StepMovesSquashOnLandingFastMovesDoNot) {
    for (FillType type : {FillType::Step, FillType::Fast}) {
        Prepare("A/.");
        grid->fillType = type;
        grid->arcCurve = [](float t) { return std::sin(std::numbers::pi_v<float> * t); };
        GridCell* target = At(1, 0);
        // One pitch is expected to take 0.07 of _animationTime; a Step move adds about 0.1 s for
        // the squash. The tolerance of 0.05 s is three frames.
        const float oneCell = target->_animationTime * 0.07f;
        bool landed = false;
        float squash = 1;
        target->FillGrab([&] { landed = true; });
        const float until = TimeUntil([&] {
            if (!target->PhysStep) return true;
            // The squash is gone again at the end, so the widest scale is collected while the move
            // runs.
            squash = std::max(squash, target->Match()->localScale.x);
            return false;
        });
        EXPECT_TRUE(landed);
        if (type == FillType::Step) {
            EXPECT_NEAR(until, oneCell + 0.1f, 0.05f);
            EXPECT_GT(squash, 1.05f); // wider after a vertical move
        } else {
            EXPECT_NEAR(until, oneCell, 0.05f);
            EXPECT_FLOAT_EQ(squash, 1);
        }
        EXPECT_FLOAT_EQ(target->Match()->localScale.x, 1);
        grid->Destroy();
        spawners->Destroy();
    }
}

TEST_F(FillTest, ANewPieceTravels1Point3PitchesFromItsSpawner) {
    Prepare("./.");
    grid->fillType = FillType::Fast;
    MakeController({kind::A, kind::B});
    // The flag lives in the lambda, so the first call starts the move before any frame has passed
    // and later calls only watch it.
    const float fromSpawner = TimeUntil([&, started = false]() mutable {
        if (!started) {
            At(0, 0)->FillGrab(nullptr);
            started = true;
        }
        return !At(0, 0)->PhysStep;
    });
    const float oneCell = TimeUntil([&, started = false]() mutable {
        if (!started) {
            At(1, 0)->FillGrab(nullptr);
            started = true;
        }
        return !At(1, 0)->PhysStep;
    });
    // The spawner stands 1.3 pitches above its cell, and a piece moves at the same speed from
    // there as between cells. B comes first because the supply is taken from the end.
    EXPECT_NEAR(fromSpawner / oneCell, 1.3f, 0.1f);
    EXPECT_EQ(Picture(), "./B");
}

TEST_F(FillTest, SpawnedPieceTakesTheSpawnersScaleAndLandsOnTheCell) {
    Build("./.");
    grid->parent->localScale = {2, 2, 2};
    spawners = Node::Create<Node>(nullptr, "spawners"); // beside the scaled board, as on the scene
    // These spawners are not under the scaled board, so its scale has to be handed to them;
    // otherwise new pieces would start at half the size.
    grid->CreateSpawners(nullptr, SpawnerStyle::AllEnabled, grid->parent->LossyScale(), spawners.get());
    auto sp = LockAlive(grid->GetColumn(0)->Spawn);
    ASSERT_NE(sp, nullptr);
    auto piece = sp->Get();
    ASSERT_NE(piece, nullptr);
    EXPECT_FLOAT_EQ(piece->LossyScale().x, 2); // as large as the pieces on the scaled board
    EXPECT_EQ(LockAlive(sp->lastSpawned), piece);
    At(0, 0)->GrabDynamicObject(piece.get(), true, nullptr);
    Run(1);
    EXPECT_EQ(At(0, 0)->Match(), piece.get());
    // Under the board the parent supplies the factor of 2, so the piece's own scale returns to 1.
    EXPECT_FLOAT_EQ(piece->localScale.x, 1);
    EXPECT_NEAR((piece->GetPosition() - At(0, 0)->GetPosition()).Magnitude(), 0, 1e-5f);
}

TEST_F(FillTest, MixJumpCarriesThePieceAwayInHalfASecond) {
    Prepare("A.");
    bool done = false;
    const Vec3 target = At(0, 1)->GetPosition();
    At(0, 0)->MixJump(target, [&] { done = true; });
    EXPECT_TRUE(At(0, 0)->PhysStep);
    const float took = TimeUntil([&] { return done; });
    EXPECT_NEAR(took, 0.5f, 0.04f);
    EXPECT_FALSE(At(0, 0)->PhysStep);
    // The piece is still the one held by (0, 0); only its position has gone to the target.
    EXPECT_NEAR((At(0, 0)->Match()->GetPosition() - target).Magnitude(), 0, 1e-4f);
}

TEST_F(FillTest, RemovingAnArrivingObjectEndsTheMove) {
    Prepare("A/.");
    At(1, 0)->FillGrab(nullptr);
    ASSERT_TRUE(At(1, 0)->PhysStep);
    At(1, 0)->DestroyGridObjects();
    // If PhysStep stayed set after its piece was gone, NoPhys would not become true and a loop
    // such as FillToTheEnd could not finish.
    EXPECT_FALSE(At(1, 0)->PhysStep);
    EXPECT_TRUE(grid->NoPhys());
}
