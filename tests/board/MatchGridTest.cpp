/*
 * Exercises the match grid and its cells on small boards written as text. The tests cover layout
 * and lookups, what each cell slot accepts or replaces, area and line queries, and the first fill
 * with its removal of ready-made lines. Most build a board, act on it and compare either the
 * resulting picture or the positions of the returned cells, in order. Tests that fill or replace
 * pieces also need a controller, made after the board, which supplies ids from a stack and a list
 * of kinds.
 */
#include "BoardFixture.h"
#include "board/CollectionExt.h"
#include "board/objects/BlockedObject.h"
#include "board/objects/DynamicClickBombObject.h"
#include "board/objects/DynamicMatchBombObject.h"
#include "board/objects/FallingObject.h"
#include "board/objects/MatchObject.h"
#include "board/objects/OverlayObject.h"
#include "board/objects/StaticMatchBombObject.h"
#include "board/objects/UnderlayObject.h"
#include "platform/Log.h"
#include "platform/Random.h"

#include <cmath>
#include <set>
#include <utility>

namespace {
// True when some row or column holds three equal pieces in a line.
bool HasLineOfThree(const MatchGrid& g) {
    // Lookups past the edge give null, so callers may ask for r + 2 or c + 2 without a bounds
    // check. Cells without a piece never count as equal, not even to each other.
    auto same = [&](int r0, int c0, int r1, int c1) {
        const GridCell* a = g(r0, c0);
        const GridCell* b = g(r1, c1);
        return a && b && a->Match() && b->Match() && a->Match()->GetID() == b->Match()->GetID();
    };
    // Looking only right and down is enough, since any run of three has a leftmost or topmost cell
    // from which it is found.
    for (int r = 0; r < g.vertSize; ++r)
        for (int c = 0; c < g.horSize; ++c)
            if ((same(r, c, r, c + 1) && same(r, c, r, c + 2)) ||
                (same(r, c, r + 1, c) && same(r, c, r + 2, c)))
                return true;
    return false;
}
} // namespace

TEST_F(BoardTest, CellsAreCentredRowByRowFromTheTop) {
    struct Case {
        int rows, cols;
        float distX, distY;
        int r, c;
        float x, y;
    };
    // Cells are 1 unit wide plus the gap, and the grid is centred on its container. For 2x4 with
    // gaps 0.5 and 0.25, cell (0, 0) has x = (0 - 1.5) * 1.5 = -2.25 and y = (0.5 - 0) * 1.25 =
    // 0.625. Y falls as the row number grows.
    const Case cases[] = {
        {3, 3, 0, 0, 0, 0, -1, 1},
        {3, 3, 0, 0, 2, 2, 1, -1},
        {3, 3, 0, 0, 1, 1, 0, 0},
        {3, 3, 0, 0, 0, 2, 1, 1},
        {2, 4, 0.5f, 0.25f, 0, 0, -2.25f, 0.625f},
        {2, 4, 0.5f, 0.25f, 1, 3, 2.25f, -0.625f},
    };
    for (const Case& k : cases) {
        LevelConstructSet layout;
        layout.vertSize = k.rows;
        layout.horSize = k.cols;
        layout.distX = k.distX;
        layout.distY = k.distY;
        auto g = MatchGrid::Create(layout, *set, root.get(), 0, GameMode::Play);
        const GridCell* cell = (*g)(k.r, k.c);
        ASSERT_NE(cell, nullptr);
        EXPECT_FLOAT_EQ(cell->localPosition.x, k.x)
            << k.rows << "x" << k.cols << " (" << k.r << "," << k.c << ")";
        EXPECT_FLOAT_EQ(cell->localPosition.y, k.y)
            << k.rows << "x" << k.cols << " (" << k.r << "," << k.c << ")";
        // The flat list runs row by row, so the index is row * columns + column.
        EXPECT_EQ(g->Cells[k.r * k.cols + k.c], cell);
        g->Destroy();
    }
}

TEST_F(BoardTest, GridScalesItsContainerAndCellsAlternateTemplates) {
    level = std::make_unique<LevelConstructSet>();
    level->vertSize = 2;
    level->horSize = 2;
    level->scale = 1.4f;
    grid = MatchGrid::Create(*level, *set, root.get(), 0, GameMode::Play);
    EXPECT_FLOAT_EQ(root->localScale.x, 1.4f);
    // The template follows the parity of row + column, which gives a chessboard pattern.
    EXPECT_EQ(At(0, 0)->image, "even");
    EXPECT_EQ(At(0, 1)->image, "odd");
    EXPECT_EQ(At(1, 0)->image, "odd");
    EXPECT_EQ(At(1, 1)->image, "even");
    EXPECT_EQ(MatchGrid::Instance(), grid.get());
    // One horizontal pitch in world units.
    EXPECT_NEAR(MatchGrid::MaxDragDistance, 1.4f, 1e-5f);
    // The centre of cell (0, 0) is (-0.5, 0.5) in the container, or (-0.7, 0.7) after scaling by
    // 1.4. The second point is the centre of its right neighbour.
    EXPECT_TRUE(At(0, 0)->HitTest({-0.7f, 0.7f}));
    EXPECT_FALSE(At(0, 0)->HitTest({0.7f, 0.7f}));
}

TEST_F(BoardTest, LookupsOutsideTheGridYieldNone) {
    Build("AB/CD");
    EXPECT_EQ(At(-1, 0), nullptr);
    EXPECT_EQ(At(0, 2), nullptr);
    EXPECT_EQ(At(2, 0), nullptr);
    EXPECT_EQ(grid->GetRow(2), nullptr);
    EXPECT_EQ(grid->GetColumn(-1), nullptr);
    // A row or column can itself be indexed out of range and then yields null. A column is indexed
    // by row, so entry 1 of column 1 is cell (1, 1).
    EXPECT_EQ((*grid->GetRow(1))[5], nullptr);
    EXPECT_EQ((*grid->GetColumn(1))[1], At(1, 1));
}

TEST_F(BoardTest, NeighboursComeTopBottomLeftRight) {
    Build("ABC/DEF/ABC");
    // Neighbours off the board are left out rather than stored as null, so a corner cell lists
    // two. A position in the list therefore does not tell the direction.
    EXPECT_EQ(Positions(At(1, 1)->Neighbors.Cells), (std::vector<Pos>{{0, 1}, {2, 1}, {1, 0}, {1, 2}}));
    EXPECT_EQ(Positions(At(0, 0)->Neighbors.Cells), (std::vector<Pos>{{1, 0}, {0, 1}}));
    NeighBors diag(At(1, 1), true);
    // With diagonals the order changes: it starts at the top and goes anticlockwise through
    // top-left, left and so on to top-right.
    EXPECT_EQ(Positions(diag.Cells),
              (std::vector<Pos>{{0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}}));
    NeighBors corner(At(2, 2), true);
    EXPECT_EQ(Positions(corner.Cells), (std::vector<Pos>{{1, 2}, {1, 1}, {2, 1}}));
    EXPECT_EQ(Positions(At(1, 1)->Neighbors.GetMatchIdCells(kind::B, true)),
              (std::vector<Pos>{{0, 1}, {2, 1}}));
    EXPECT_TRUE(At(1, 1)->Neighbors.GetMatchIdCells(kind::B, false).empty());
}

TEST_F(BoardTest, LayoutEntriesOutsideTheGridAreIgnored) {
    LevelConstructSet layout;
    layout.vertSize = 2;
    layout.horSize = 2;
    // Only the A entry lies inside the 2x2 grid. The others cover an index past the end and a
    // negative one.
    layout.featuredCells = {CellData(kind::A, 0, 0), CellData(kind::B, 2, 0), CellData(kind::B, 0, -1)};
    layout.blockedCells = {CellData(kind::Blocker, 5, 5)};
    grid = MatchGrid::Create(layout, *set, root.get(), 0, GameMode::Play);
    EXPECT_EQ(Picture(), "A./..");
}

TEST_F(BoardTest, SetObjectPlacesEachKindInItsSlot) {
    struct Case {
        const char* picture;
        int id;
        const char* expected; // picture after placing at (0, 0)
        GridSlot slot;        // the slot that now holds the id (None: nothing holds it)
    };
    // In the pictures '*' marks a click bomb or a falling item. Placing either on "B." gives "*.",
    // so it takes the place of the piece, while match bombs and covers are added and leave the
    // letter as it was.
    const Case cases[] = {
        {"..", kind::A, "A.", GridSlot::Match}, // 999 lies in the blocker range but is a piece
        {"..", kind::Blocker, "#.", GridSlot::Blocked},
        {"..", BoardObjectsSet::DisabledID, "x.", GridSlot::None},
        {"..", kind::Booster, "..", GridSlot::None},
        {"..", 123456, "..", GridSlot::None},
        {"B.", kind::Overlay, "B.", GridSlot::Overlay},
        {"B.", kind::Underlay, "B.", GridSlot::Underlay},
        {"B.", kind::StaticH, "B.", GridSlot::StaticMatchBomb},
        {"B.", kind::DynamicR, "B.", GridSlot::DynamicMatchBomb},
        {"..", kind::DynamicR, "..", GridSlot::None}, // needs a piece to ride on
        {"B.", kind::ClickV, "*.", GridSlot::DynamicClickBomb},
        {"B.", kind::Falling, "*.", GridSlot::Falling},
        {"#.", kind::A, "#.", GridSlot::None}, // nothing goes on a blocker
        {"#.", kind::Overlay, "#.", GridSlot::None},
        {"x.", kind::A, "A.", GridSlot::Match}, // placing by id re-enables the cell
        {"x.", kind::Blocker, "#.", GridSlot::Blocked},
    };
    for (const Case& k : cases) {
        Build(k.picture);
        GridCell* cell = At(0, 0);
        cell->SetObject(k.id);
        EXPECT_EQ(Picture(), k.expected) << k.picture << " + " << k.id;
        const GridObject* holder = nullptr;
        switch (k.slot) {
        case GridSlot::Match:
            holder = cell->Match();
            break;
        case GridSlot::Blocked:
            holder = cell->Blocked();
            break;
        case GridSlot::Overlay:
            holder = cell->Overlay();
            break;
        case GridSlot::Underlay:
            holder = cell->Underlay();
            break;
        case GridSlot::StaticMatchBomb:
            holder = cell->StaticMatchBomb();
            break;
        case GridSlot::DynamicMatchBomb:
            holder = cell->DynamicMatchBomb();
            break;
        case GridSlot::DynamicClickBomb:
            holder = cell->DynamicClickBomb();
            break;
        case GridSlot::Falling:
            holder = cell->Falling();
            break;
        default:
            break;
        }
        if (k.slot != GridSlot::None) {
            ASSERT_NE(holder, nullptr) << k.picture << " + " << k.id;
            EXPECT_EQ(holder->GetID(), k.id);
        } else {
            // Covers ids that were refused and also the disabled id, which changes the state of
            // the cell without leaving an object that carries it.
            EXPECT_FALSE(cell->HaveObjectWithID(k.id)) << k.picture << " + " << k.id;
        }
        grid->Destroy();
    }
}

TEST_F(BoardTest, ADisabledCellIsHiddenAndUntouchableUntilReEnabled) {
    Build("A.");
    GridCell* cell = At(0, 0);
    cell->SetObject(BoardObjectsSet::DisabledID);
    EXPECT_TRUE(cell->IsDisabled);
    EXPECT_FALSE(cell->visible);
    // The point tested is the cell's own centre, so a miss can only come from the cell being
    // disabled.
    EXPECT_FALSE(cell->HitTest(cell->GetPosition().XY()));
    cell->SetObject(kind::B);
    EXPECT_FALSE(cell->IsDisabled);
    EXPECT_TRUE(cell->visible);
    EXPECT_EQ(cell->image, "even");
    EXPECT_TRUE(cell->HitTest(cell->GetPosition().XY()));

    level = std::make_unique<LevelConstructSet>();
    level->vertSize = 1;
    level->horSize = 1;
    level->disabledCells = {CellData(BoardObjectsSet::DisabledID, 0, 0)};
    auto edit = MatchGrid::Create(*level, *set, root.get(), 0, GameMode::Edit);
    EXPECT_TRUE((*edit)(0, 0)->visible); // authors see the marker
    EXPECT_EQ((*edit)(0, 0)->image, "disabled");
}

TEST_F(BoardTest, MovableSlotPrefersPieceThenClickBombThenFalling) {
    Build("B.");
    GridCell* cell = At(0, 0);
    // Objects attached by other means than the setters still count through the cell's children.
    FallingObject::Create(cell, &set->FallingObject(), false, false, nullptr);
    DynamicClickBombObject::Create(cell, set->GetDynamicClickBombObject(kind::ClickH), nullptr);
    // All three movable objects are attached at once here. Destroying the one in front uncovers
    // the next, which shows the order of preference.
    EXPECT_EQ(cell->DynamicObject(), cell->Match());
    cell->Match()->Destroy();
    EXPECT_EQ(cell->DynamicObject(), cell->DynamicClickBomb());
    cell->DynamicClickBomb()->Destroy();
    EXPECT_EQ(cell->DynamicObject(), cell->Falling());
}

TEST_F(BoardTest, SettingAMovableObjectReplacesTheOldOne) {
    Build("B.");
    GridCell* cell = At(0, 0);
    cell->SetObject(kind::DynamicV);
    // A weak pointer watches the bomb without keeping it alive, so its end can be seen after the
    // piece is replaced.
    std::weak_ptr<Node> bomb = cell->DynamicMatchBomb()->weak_from_this();
    cell->SetObject(kind::C);
    EXPECT_EQ(cell->Match()->GetID(), kind::C);
    EXPECT_FALSE(Alive(bomb)); // it left with its piece
    cell->SetObject(kind::StaticV);
    cell->SetObject(kind::StaticR);
    EXPECT_EQ(cell->StaticMatchBomb()->GetID(), kind::StaticR);
    // Counting the objects attached to the cell shows that the old bomb was really removed and not
    // merely hidden behind the new one in the lookup.
    EXPECT_EQ(cell->FindAll<StaticMatchBombObject>().size(), 1u);
    cell->SetObject(kind::Blocker);
    EXPECT_EQ(Picture(), "#.");
    // A blocker clears the cell first: the piece C and its static bomb are gone, and the blocker
    // is the only object left.
    EXPECT_EQ(cell->FindAll<GridObject>().size(), 1u);
}

TEST_F(BoardTest, CellQueries) {
    // A lower-case letter is a piece under a blocking overlay, so cells (0, 0) and (0, 1) hold the
    // same kind, one free and one covered.
    Build("AaB");
    At(0, 2)->SetObject(kind::Overlay);
    const GridCell* plain = At(0, 0);
    const GridCell* caged = At(0, 1);
    const GridCell* filmed = At(0, 2);
    EXPECT_TRUE(plain->IsMatchable());
    EXPECT_TRUE(plain->IsDraggable());
    EXPECT_FALSE(caged->IsMatchable());
    EXPECT_FALSE(caged->IsDraggable());
    EXPECT_TRUE(filmed->IsMatchable()); // this overlay lets the piece match
    EXPECT_FALSE(filmed->IsDraggable());
    // Only the kinds of the pieces are compared. The overlay that stops the second cell from
    // matching plays no part, nor does it hide the piece from the search by id below.
    EXPECT_TRUE(plain->IsMatchObjectEquals(caged));
    EXPECT_FALSE(plain->IsMatchObjectEquals(filmed));
    EXPECT_FALSE(plain->IsMatchObjectEquals(nullptr));
    EXPECT_TRUE(caged->HaveObjectWithID(kind::BlockingOverlay));
    EXPECT_EQ(Positions(grid->GetAllByID(kind::A)), (std::vector<Pos>{{0, 0}, {0, 1}}));
}

TEST_F(BoardTest, GetBombSkipsBombsUnderMatchBlockingOverlays) {
    Build("a.B");
    At(0, 0)->SetObject(kind::StaticV);
    At(0, 2)->SetObject(kind::DynamicH);
    // Cell (0, 0) also holds a bomb, but its overlay blocks matching, so the search passes over
    // it.
    EXPECT_EQ(grid->GetBomb(), At(0, 2));
    At(0, 1)->SetObject(kind::StaticR); // a bomb in an empty cell counts
    EXPECT_EQ(grid->GetBomb(), At(0, 1));
    EXPECT_EQ(At(0, 2)->GetBomb()->GetID(), kind::DynamicH);
    // The cell now carries both a static and a dynamic bomb, as the two have separate slots.
    At(0, 2)->SetObject(kind::StaticV);
    EXPECT_EQ(At(0, 2)->GetBomb()->GetID(), kind::StaticV); // the static bomb comes first
}

TEST_F(BoardTest, GetRandomMatchTakesOnlyUncoveredPieces) {
    Build("AaB/C.D");
    // An underlay rules a piece out just as an overlay does. That leaves three candidates: (0, 0),
    // (0, 2) and (1, 2).
    At(1, 0)->SetObject(kind::Underlay);
    std::set<Pos> seen;
    // With two of three candidates drawn each time, fifty rounds make it practically certain that
    // each one turns up, while a covered cell must not appear even once.
    for (int i = 0; i < 50; ++i) {
        auto cells = grid->GetRandomMatch(2);
        ASSERT_EQ(cells.size(), 2u);
        EXPECT_NE(cells[0], cells[1]);
        for (auto p : Positions(cells))
            seen.insert(p);
    }
    EXPECT_EQ(seen, (std::set<Pos>{{0, 0}, {0, 2}, {1, 2}}));
    // Asking for more than there are returns all candidates, and a negative count returns none.
    EXPECT_EQ(grid->GetRandomMatch(10).size(), 3u);
    EXPECT_TRUE(grid->GetRandomMatch(-1).empty());
}

TEST_F(BoardTest, WavesWalkTopRowRightColumnBottomRowLeftColumn) {
    Build("...../...../...../...../.....");
    struct Case {
        Pos centre;
        int radius;
        std::vector<Pos> cells;
    };
    // A wave is the outline of a square around the centre, walked clockwise from its top-left
    // corner, and cells off the board are skipped. For (0, 4) with radius 2 only the bottom row,
    // right to left, and the left column, upwards, remain. A radius of zero or less gives the
    // centre alone.
    const Case cases[] = {
        {{2, 2}, 0, {{2, 2}}},
        {{2, 2}, -3, {{2, 2}}},
        {{2, 2}, 1, {{1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {2, 1}}},
        {{0, 0}, 1, {{0, 1}, {1, 1}, {1, 0}}},
        {{0, 4}, 2, {{2, 4}, {2, 3}, {2, 2}, {1, 2}, {0, 2}}},
    };
    for (const Case& k : cases) {
        auto wave = grid->GetWave(At(k.centre.first, k.centre.second), k.radius);
        EXPECT_EQ(Positions(wave.Cells), k.cells)
            << k.centre.first << "," << k.centre.second << " r" << k.radius;
    }
    auto around = grid->GetAroundArea(At(2, 2), 2);
    // Radius 2 covers 5 x 5 cells less the centre: a ring of 8 followed by a ring of 16. Rings are
    // added from the inside out, so the first 8 entries equal the wave of radius 1.
    EXPECT_EQ(around.Length(), 24);
    EXPECT_FALSE(around.Contain(At(2, 2)));
    EXPECT_EQ(Positions({around.Cells.begin(), around.Cells.begin() + 8}),
              Positions(grid->GetWave(At(2, 2), 1).Cells));
    // Differs from the wave of radius 0, which returns the centre.
    EXPECT_EQ(grid->GetAroundArea(At(2, 2), 0).Length(), 0);
}

TEST_F(BoardTest, LineEndsSkipBlockedAndDisabledCells) {
    Build("x/A/./#");
    auto* column = grid->GetColumn(0);
    EXPECT_EQ(column->GetTopDynamic(), At(1, 0));
    EXPECT_EQ(column->GetBottomDynamic(), At(2, 0)); // open and empty still counts
    // The area lists only cells that hold something movable, so the empty cell (2, 0) is absent
    // although it counts as the bottom end.
    EXPECT_EQ(Positions(column->GetDynamicArea()), (std::vector<Pos>{{1, 0}}));
    const Vec3 centre = column->GetDynamicCenter();
    EXPECT_FLOAT_EQ(centre.y, (At(1, 0)->GetPosition().y + At(2, 0)->GetPosition().y) / 2);
    Build("x#");
    EXPECT_EQ(grid->GetRow(0)->GetLeftDynamic(), nullptr);
    // With no open cell there are no ends to average, and the centre falls back to the zero
    // vector.
    EXPECT_EQ(grid->GetRow(0)->GetDynamicCenter(), Vec3{});
}

TEST_F(BoardTest, RemoveMatchesBreaksLinesWithAKindUnlikeTheUpperAndLeftNeighbours) {
    struct Case {
        const char* picture;
        std::vector<int> kinds;
        const char* expected;
    };
    // Cells are visited in reading order, and a replacement is seen by the cells after it. In
    // "AB/AB/AB", (2, 0) completes a column of A and becomes B. Then (2, 1) completes a column of
    // B, with B above and the new B on its left, so it becomes A.
    const Case cases[] = {
        {"BCB/AAA", {kind::A, kind::B, kind::C}, "BCB/AAC"}, // the right one, not A (left) nor B (above)
        {"A/A/A", {kind::A, kind::B}, "A/A/B"},              // the bottom one
        {"AAAA", {kind::A, kind::B}, "AABA"},                // one pass leaves no line
        {"AA#A", {kind::A, kind::B}, "AA#A"},
        {"AAA", {kind::A}, "AAA"},                    // nothing else to place: the line stays
        {"AB/AB/AB", {kind::A, kind::B}, "AB/AB/BA"}, // the left neighbour's new kind counts
    };
    for (const Case& k : cases) {
        Build(k.picture);
        MakeController({}, k.kinds);
        grid->RemoveMatches();
        EXPECT_EQ(Picture(), k.expected) << k.picture;
        controller->Destroy();
        controller.reset();
        grid->Destroy();
    }
}

TEST_F(BoardTest, RemoveMatchesHandsTheReplacedPieceBackToTheStack) {
    Build("BCB/AAA");
    auto& spawn = MakeController({kind::D}, {kind::A, kind::B, kind::C});
    grid->RemoveMatches();
    // The C placed at (1, 2) comes from the list of kinds, not from the stack, so D is still
    // there. The replaced A is appended at the end, which makes it the next id to be handed out.
    EXPECT_EQ(*spawn.mStack, (std::vector<int>{kind::D, kind::A}));
}

TEST_F(BoardTest, FirstFillTakesIdsInCellOrderAndLeavesCellsEmptyWhenTheStackRunsOut) {
    // Four cells are open but the stack holds three ids, so the last open cell, (1, 2), stays
    // empty.
    Build(".#./x..");
    // The last id is handed out first.
    MakeController({kind::C, kind::B, kind::A});
    grid->FillGrid(false);
    EXPECT_EQ(Picture(), "A#B/xC.");
    EXPECT_TRUE(controller->empty);
}

TEST_F(BoardTest, FirstFillWithoutMatchesLeavesNoLine) {
    // A fixed seed makes the twenty shuffles the same on each run, so a failing board can be
    // reproduced.
    Random::Seed(7);
    for (int round = 0; round < 20; ++round) {
        Build("......./......./......./......./......./......./.......");
        std::vector<int> stack;
        // One id for each of the 7 x 7 cells: 17 of A and 16 each of B and C. The sum relies on
        // the three kinds having consecutive ids.
        for (int i = 0; i < 49; ++i)
            stack.push_back(kind::A + i % 3);
        CollectionExt::Shuffle(stack);
        MakeController(stack, {kind::A, kind::B, kind::C});
        grid->FillGrid(true);
        EXPECT_FALSE(HasLineOfThree(*grid)) << Picture();
        // Breaking up lines must swap pieces and not just remove them, so no cell may be left
        // open.
        EXPECT_EQ(grid->GetFreeCells(false).size(), 0u);
        controller->Destroy();
        controller.reset();
        grid->Destroy();
    }
}

TEST_F(BoardTest, ObjectsCountIsLoggedFromTheContainer) {
    Build("Ab#/x..");
    At(0, 0)->SetObject(kind::StaticH);
    std::vector<std::string> lines;
    auto old = Log::SetSink([&](bool, std::string_view line) { lines.emplace_back(line); });
    grid->CalcObjects();
    // The previous sink is put back before the check, because the temporary one refers to a local
    // vector that is gone when the test ends.
    Log::SetSink(old);
    // A, b and its overlay, the blocker, the bomb.
    EXPECT_EQ(lines, (std::vector<std::string>{"Objects count: 5"}));
}

TEST_F(BoardTest, BorderSpritesGoWhereTheNeighbourIsMissingOrDisabled) {
    Build("..x/...");
    grid->CreateBorders();
    auto names = [](const GridCell* c) {
        // Sprite names start with the side, followed by a colon and the cell, so the text before
        // the first colon is the side. The board has no pieces, so the children are border sprites
        // only.
        std::set<std::string> out;
        for (const auto& child : c->Children())
            out.insert(child->Name().substr(0, child->Name().find(':')));
        return out;
    };
    // A side gets a sprite where there is no enabled neighbour, and a corner is added where two
    // adjoining sides both have one. Cell (1, 2) gets "top" because the cell above it is disabled,
    // and with "right" that also gives "topright".
    EXPECT_EQ(names(At(0, 0)), (std::set<std::string>{"top", "left", "topleft"}));
    EXPECT_EQ(names(At(0, 1)), (std::set<std::string>{"top", "right", "topright"}));
    EXPECT_EQ(names(At(1, 2)), (std::set<std::string>{"top", "bottom", "right", "topright", "bottomright"}));
    EXPECT_TRUE(names(At(0, 2)).empty());
    EXPECT_EQ(At(0, 0)->Children().front()->Name(), "top: cell : [ row: 0 , col: 0]");
}
