/*
 * Checks the snapshot record of a grid cell in both directions: reading a live cell into plain ids
 * and numbers, and writing them back. Restoring comes in two forms: given a cell, it fills that
 * cell (undo); given the grid, the record's own row and col choose the target. The restore tests
 * read the cell again after writing, so one expected record judges both directions. Further tests
 * cover whole-grid state lists, the cell's undo history and the JSON form.
 */
#include "board/GridCellState.h"

#include "BoardFixture.h"
#include "board/objects/DynamicMatchBombObject.h"
#include "board/objects/MatchObject.h"
#include "board/objects/OverlayObject.h"
#include "board/objects/UnderlayObject.h"

#include <functional>

namespace {
// The callback runs on a default-built state after row and col are filled in. Fields a case leaves
// alone keep their defaults, so comparing whole records also proves that the other slots were read
// as empty.
GridCellState Snapshot(int row, int col, std::function<void(GridCellState&)> set) {
    GridCellState s;
    s.row = row;
    s.col = col;
    set(s);
    return s;
}
} // namespace

TEST_F(BoardTest, SnapshotsRecordEverySlotAndBothRestoresBringItBack) {
    struct Case {
        const char* name;
        // One character per cell, with '/' between rows: '.' is an open empty cell, '#' a blocker,
        // 'x' a disabled cell and a capital letter a piece.
        const char* picture;
        std::function<void(GridCell&)> prepare;
        GridCellState expected;
    };
    const Case cases[] = {
        {"piece with a static bomb", "D.", [](GridCell& c) { c.SetObject(kind::StaticH); },
         Snapshot(0, 0,
                  [](auto& s) {
                      s.mainID = kind::D;
                      s.staticMatchBombID = kind::StaticH;
                  })},
        {"piece carrying a dynamic bomb", "E.", [](GridCell& c) { c.SetObject(kind::DynamicR); },
         Snapshot(0, 0,
                  [](auto& s) {
                      s.mainID = kind::E;
                      s.dynamicMatchBombID = kind::DynamicR;
                  })},
        {"click bomb", "..", [](GridCell& c) { c.SetObject(kind::ClickV); },
         Snapshot(0, 0, [](auto& s) { s.dynamicClickBombID = kind::ClickV; })},
        {"falling item", "..", [](GridCell& c) { c.SetObject(kind::Falling); },
         Snapshot(0, 0, [](auto& s) { s.fallingID = kind::Falling; })},
        {"disabled", "x.", [](GridCell&) {}, Snapshot(0, 0, [](auto& s) { s.isDisabled = 1; })},
        {"blocker", "#.", [](GridCell&) {}, Snapshot(0, 0, [](auto& s) { s.blockedID = kind::Blocker; })},
        {"worn overlay and underlay", "A.",
         [](GridCell& c) {
             c.SetObject(kind::BlockingOverlay);
             c.SetObject(kind::Underlay);
             // The snapshot stores the protection left, not the hits taken. This overlay has 3
             // when new, so one hit leaves 2, while the underlay has taken no hit and reports its
             // full 2.
             c.Overlay()->hits = 1;
         },
         Snapshot(0, 0,
                  [](auto& s) {
                      s.mainID = kind::A;
                      s.overlayID = kind::BlockingOverlay;
                      s.overlayProtection = 2;
                      s.underlayID = kind::Underlay;
                      s.underlayProtection = 2;
                  })},
    };
    for (const Case& k : cases) {
        Build(k.picture);
        k.prepare(*At(0, 0));
        const GridCellState taken(*At(0, 0));
        EXPECT_EQ(taken, k.expected) << k.name << ": " << DumpJson(taken.ToJson());
        // Undo restore onto an emptied cell.
        At(0, 0)->DestroyGridObjects();
        taken.RestoreState(*At(0, 0), *set);
        EXPECT_EQ(GridCellState(*At(0, 0)), k.expected) << k.name << " (undo)";
        // Contract restore onto a cell holding something else.
        At(0, 0)->SetObject(kind::F);
        taken.RestoreState(*grid, *set);
        EXPECT_EQ(GridCellState(*At(0, 0)), k.expected) << k.name << " (contract)";
        grid->Destroy();
    }
}

TEST_F(BoardTest, ContractRestorePlacesOnlyTheFirstBombUndoRestoreAll) {
    Build("..");
    const GridCellState both = Snapshot(0, 0, [](auto& s) {
        s.mainID = kind::C;
        s.staticMatchBombID = kind::StaticV;
        s.dynamicMatchBombID = kind::DynamicH;
    });
    // Given the grid, restoring stops after one bomb: the static one is placed and the dynamic one
    // in the same record is passed over.
    both.RestoreState(*grid, *set);
    EXPECT_NE(At(0, 0)->StaticMatchBomb(), nullptr);
    EXPECT_EQ(At(0, 0)->DynamicMatchBomb(), nullptr);
    both.RestoreState(*At(0, 0), *set);
    EXPECT_NE(At(0, 0)->StaticMatchBomb(), nullptr);
    // An assertion that stops the test, because the next line dereferences the bomb.
    ASSERT_NE(At(0, 0)->DynamicMatchBomb(), nullptr);
    EXPECT_EQ(At(0, 0)->DynamicMatchBomb()->image, "giftH");
}

TEST_F(BoardTest, RestoredProtectionShowsItsPicture) {
    Build("A.");
    struct Case {
        int protection;
        int hits;
        const char* picture;
    };
    // Hits are the full protection of 3 minus the stored value, held at zero: 1 left gives 2 hits
    // and "net2", while 5 gives 0 hits rather than -2.
    const Case cases[] = {{3, 0, "net"}, {2, 1, "net1"}, {1, 2, "net2"}, {5, 0, "net"}};
    for (const Case& k : cases) {
        const GridCellState s = Snapshot(0, 0, [&](auto& st) {
            st.mainID = kind::A;
            st.overlayID = kind::BlockingOverlay;
            st.overlayProtection = k.protection;
        });
        // The cell is not cleared between cases, so each restore must replace the previous
        // overlay. The last case has to go from "net2" back to "net".
        s.RestoreState(*grid, *set);
        const OverlayObject* o = At(0, 0)->Overlay();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->hits, k.hits) << k.protection;
        EXPECT_EQ(o->image, k.picture) << k.protection;
    }
}

TEST_F(BoardTest, GridSnapshotListsCellsInOrderAndRefusesAWrongLength) {
    Build("A#/xB/C.");
    const auto state = grid->GetState();
    // Three rows of two cells, listed row by row, so the index is row * 2 + col: index 2 is (1,
    // 0), the disabled cell, and index 3 is (1, 1).
    ASSERT_EQ(state.size(), 6u);
    EXPECT_EQ(state[1].blockedID, kind::Blocker);
    EXPECT_EQ(state[2].isDisabled, 1);
    EXPECT_EQ(state[3].row, 1);
    EXPECT_EQ(state[3].col, 1);
    EXPECT_EQ(state[3].mainID, kind::B);

    Build("../../..");
    auto shorter = state;
    // Five entries for six cells. The refusal must come before any cell is written, which the
    // unchanged picture below confirms.
    shorter.pop_back();
    EXPECT_FALSE(grid->LoadState(&shorter));
    EXPECT_FALSE(grid->LoadState(nullptr));
    EXPECT_EQ(Picture(), "../../..");
    EXPECT_TRUE(grid->LoadState(&state));
    EXPECT_EQ(Picture(), "A#/xB/C.");
}

TEST_F(BoardTest, UndoHistoryKeepsTheLastFiveSteps) {
    Build("A.");
    GridCell* cell = At(0, 0);
    const int kinds[] = {kind::A, kind::B, kind::C, kind::D, kind::E, kind::F};
    for (int id : kinds) {
        // Saving follows placing, so an entry holds the piece just set. The first undo therefore
        // brings back F itself, not E.
        cell->SetObject(id);
        cell->SaveUndoState();
    }
    EXPECT_EQ(cell->undoStates.size(), 5u);
    std::string restored;
    for (int i = 0; i < 6; ++i) {
        cell->PreviousUndoState();
        restored += KindChar(cell->Match()->GetID());
    }
    // The oldest step (A) was dropped; the sixth undo finds nothing and leaves the cell as it is.
    EXPECT_EQ(restored, "FEDCBB");
    EXPECT_TRUE(cell->undoStates.empty());
}

TEST_F(BoardTest, SnapshotJsonKeepsMemberOrderAndRejectsBadValues) {
    const GridCellState s = Snapshot(3, 4, [](auto& st) {
        st.mainID = kind::B;
        st.overlayProtection = 2;
        st.fallingID = kind::Falling;
    });
    const Json j = s.ToJson();
    // Iteration has to follow insertion order for this check. An object sorted by key would start
    // with "blockedID".
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"row", "col", "mainID", "overlayID", "overlayProtection",
                                              "underlayID", "underlayProtection", "staticMatchBombID",
                                              "dynamicMatchBombID", "dynamicClickBombID", "blockedID",
                                              "isDisabled", "fallingID"}));
    EXPECT_EQ(GridCellState::FromJson(j), s);
    const auto list = GridCellState::ListFromJson(GridCellState::ListToJson({s, GridCellState{}}));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0], s);

    // Each input breaks one rule: a number given as text, a fraction, a whole number beyond the
    // 32-bit int range, and a top level that is not an object. In the list, one bad element
    // rejects the whole list.
    EXPECT_FALSE(GridCellState::FromJson(*ParseJson(R"({"row":"1"})")));
    EXPECT_FALSE(GridCellState::FromJson(*ParseJson(R"({"row":1.5})")));
    EXPECT_FALSE(GridCellState::FromJson(*ParseJson(R"({"row":1e12})")));
    EXPECT_FALSE(GridCellState::FromJson(*ParseJson("[1]")));
    EXPECT_FALSE(GridCellState::ListFromJson(*ParseJson(R"([{"row":1},{"col":null}])")));
    // Members that are absent keep their defaults, so a partial object is accepted and col stays
    // 0.
    const auto partial = GridCellState::FromJson(*ParseJson(R"({"row":2,"mainID":1000})"));
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->row, 2);
    EXPECT_EQ(partial->col, 0);
    EXPECT_EQ(partial->mainID, kind::B);
}

TEST_F(BoardTest, UnknownIdsInASnapshotPlaceNothing) {
    Build("..");
    const GridCellState s = Snapshot(0, 0, [](auto& st) {
        st.mainID = 4242;
        st.overlayID = 4243;
        st.staticMatchBombID = 4244;
    });
    s.RestoreState(*grid, *set);
    s.RestoreState(*At(0, 0), *set);
    // Comparing with a default state works because the default row and col are 0, the position of
    // this cell.
    EXPECT_EQ(GridCellState(*At(0, 0)), GridCellState{});
    Snapshot(9, 9, [](auto& st) { st.mainID = kind::A; }).RestoreState(*grid, *set); // no such cell
    EXPECT_EQ(Picture(), "..");
}
