/*
 * Tests the search for groups on the board and what is then done with them. With a run length of 3
 * the helper finds finished lines, merges those that cross and has them collected through a
 * replaceable callback, raising shape and combo notifications. With a length of 2 and the flag set
 * it finds possible moves instead, which can be shown as hints or played. A search has to come
 * before collecting, hinting or swapping, since these work on the list of groups it leaves behind.
 */
#include "board/MatchGroupsHelper.h"

#include "BoardFixture.h"
#include "board/objects/MatchObject.h"
#include "sequencing/TweenSeq.h"

#include <optional>
#include <set>
#include <utility>

namespace {
// A set drops the order of the cells, so the cases compare only which cells belong to a group.
std::set<Pos> Members(const MatchGroup& g) {
    auto p = Positions(g.Cells);
    return {p.begin(), p.end()};
}

// Collects every group at once, notifying shapes; returns the notification names in order.
std::vector<std::string> CollectAll(MatchGroupsHelper& helper) {
    std::vector<std::string> raised;
    helper.HorizontalCollect4.AddListener([&](MatchGroup&) { raised.push_back("horizontal"); });
    helper.VerticalCollect4.AddListener([&](MatchGroup&) { raised.push_back("vertical"); });
    helper.CrossCollect4.AddListener([&](MatchGroup&) { raised.push_back("cross"); });
    helper.ComboCollect.AddListener([&](MatchGroupsHelper&) { raised.push_back("combo"); });
    // Reports each group as done at once, so all notifications have been raised by the time the
    // collect call returns.
    helper.Collect = [](MatchGroup&, Action done) { done(); };
    bool finished = false;
    helper.CollectMatchGroups([&] { finished = true; });
    EXPECT_TRUE(finished);
    return raised;
}
} // namespace

TEST_F(BoardTest, CollectionSearchFindsRunsAndMergesCrossingLines) {
    struct Case {
        const char* name;
        const char* picture;
        std::vector<std::set<Pos>> groups; // in list order
        std::vector<std::string> notices;
    };
    // A merged group comes after the untouched ones. In the last case the two rows of A and the
    // column crossing them become one group of seven, listed behind the row of B found lower down.
    // Plain runs of three raise nothing by themselves, and "combo" is raised when there is more
    // than one group.
    const Case cases[] = {
        {"three", "AAAB", {{{0, 0}, {0, 1}, {0, 2}}}, {}},
        {"four in a row", "AAAA", {{{0, 0}, {0, 1}, {0, 2}, {0, 3}}}, {"horizontal"}},
        {"four in a column", "A/A/A/A/B", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, {"vertical"}},
        {"L shape", "AAA/BCA/CBA", {{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}}, {"cross"}},
        {"blocking overlay in the middle", "AaA", {}, {}},
        {"empty cell in the middle", "A.AA", {}, {}},
        {"two separate lines",
         "AAAC/BDEC/EBBB",
         {{{0, 0}, {0, 1}, {0, 2}}, {{2, 1}, {2, 2}, {2, 3}}},
         {"combo"}},
        {"one column crossing two rows",
         "AAAB/CADC/AAAD/BBBC",
         {{{3, 0}, {3, 1}, {3, 2}}, {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {2, 0}, {2, 1}, {2, 2}}},
         {"cross", "combo"}},
    };
    for (const Case& k : cases) {
        Build(k.picture);
        MatchGroupsHelper helper(grid.get());
        helper.CreateGroups(3, false);
        // Stops the test on a wrong count, since the loop below indexes the list by the expected
        // number of groups.
        ASSERT_EQ(helper.Length(), static_cast<int>(k.groups.size())) << k.name;
        for (size_t i = 0; i < k.groups.size(); ++i)
            EXPECT_EQ(Members(*helper.mgList[i]), k.groups[i]) << k.name;
        EXPECT_EQ(CollectAll(helper), k.notices) << k.name;
        grid->Destroy();
    }
}

TEST_F(BoardTest, ShapeNotificationsFollowTheOrderGroupsFinish) {
    Build("AAAA/BCDE/CCCC");
    MatchGroupsHelper helper(grid.get());
    helper.CreateGroups(3, false);
    ASSERT_EQ(helper.Length(), 2);
    std::vector<Action> pending;
    // Keeps the completion callbacks instead of calling them, so the test itself decides in which
    // order the groups finish.
    helper.Collect = [&](MatchGroup&, Action done) { pending.push_back(std::move(done)); };
    std::vector<int> kinds;
    helper.HorizontalCollect4.AddListener([&](MatchGroup& m) { kinds.push_back(m.lastMatchedID); });
    int combos = 0;
    helper.ComboCollect.AddListener([&](MatchGroupsHelper&) { ++combos; });
    bool finished = false;
    helper.CollectMatchGroups([&] { finished = true; });
    ASSERT_EQ(pending.size(), 2u); // both groups are collected at the same time
    // Finishing the row of C first makes its notification come first, although it is second in the
    // list. The final continuation waits until the last group is done.
    pending[1]();
    EXPECT_FALSE(finished);
    pending[0]();
    EXPECT_TRUE(finished);
    EXPECT_EQ(kinds, (std::vector<int>{kind::C, kind::A}));
    EXPECT_EQ(combos, 1);
}

TEST_F(BoardTest, CollectingNothingContinuesAtOnce) {
    Build("ABC");
    MatchGroupsHelper helper(grid.get());
    helper.CreateGroups(3, false);
    bool finished = false;
    // No collect callback has been set. With no groups there is nothing to hand to it, and the
    // continuation still has to run or the caller would wait for ever.
    helper.CollectMatchGroups([&] { finished = true; });
    EXPECT_TRUE(finished);
}

TEST_F(BoardTest, BombGoesToTheLastSwappedPieceOrElseTheFirstCell) {
    Build("AAAC/BDEA/CDEA/BCDA");
    MatchGroupsHelper helper(grid.get());
    helper.CreateGroups(3, false);
    ASSERT_EQ(helper.Length(), 2);
    EXPECT_EQ(helper.mgList[0]->lastMatchedCell, At(0, 0));
    EXPECT_EQ(helper.mgList[1]->lastMatchedCell, At(1, 3)); // topmost of the column run
    // The larger swap time is the more recent one, so (0, 1) with 3 wins over (0, 2) with 2 and
    // over the default choice of the first cell.
    At(0, 1)->Match()->SwapTime = 3;
    At(0, 2)->Match()->SwapTime = 2;
    // The bomb sits on a piece of the second group, so only that group's bomb count rises.
    At(1, 3)->SetObject(kind::StaticH);
    helper.CreateGroups(3, false);
    EXPECT_EQ(helper.mgList[0]->lastMatchedCell, At(0, 1));
    EXPECT_EQ(helper.mgList[0]->lastMatchedID, kind::A);
    EXPECT_EQ(helper.mgList[0]->BombsCount(), 0);
    EXPECT_EQ(helper.mgList[1]->BombsCount(), 1);
}

TEST_F(BoardTest, MergedGroupPutsItsBombOnTheFirstCellOfTheFirstMergedGroup) {
    // The bottom row and the right column share cell (2, 2) and become one group. The row is the
    // first of the two merged, so its first cell, (2, 0), is chosen.
    Build("BCA/BCA/AAA");
    MatchGroupsHelper helper(grid.get());
    helper.CreateGroups(3, false);
    ASSERT_EQ(helper.Length(), 1);
    EXPECT_EQ(helper.mgList[0]->lastMatchedCell, At(2, 0));
    EXPECT_FALSE(helper.mgList[0]->IsHorizonal());
    EXPECT_FALSE(helper.mgList[0]->IsVertical());
}

TEST_F(BoardTest, GroupExtremesAndShapes) {
    Build("ABC/DEF/ABC");
    MatchGroup g;
    // Cell (1, 1) is added twice. The second time is ignored: the length stays 4 and the last
    // added cell is still (0, 0).
    for (auto [r, c] : std::vector<Pos>{{1, 1}, {0, 2}, {2, 0}, {0, 0}, {1, 1}})
        g.Add(At(r, c));
    EXPECT_EQ(g.Length(), 4);
    EXPECT_EQ(g.GetLowermostX(), At(2, 0)); // smallest column, first such member
    EXPECT_EQ(g.GetTopmostX(), At(0, 2));
    EXPECT_EQ(g.GetLowermostY(), At(2, 0)); // largest row
    // The smallest row, with (0, 2) and (0, 0) level in row 0. The one added first wins.
    EXPECT_EQ(g.GetTopmostY(), At(0, 2));
    EXPECT_EQ(g.lastAddedCell, At(0, 0));
    MatchGroup other;
    other.Add(At(0, 0));
    EXPECT_TRUE(g.IsIntersectWithGroup(&other));
    EXPECT_FALSE(g.IsIntersectWithGroup(nullptr));
    EXPECT_FALSE(g.IsEqual(other));
    g.Remove(At(1, 1));
    g.Remove(std::vector<GridCell*>{At(0, 2), At(2, 0)});
    EXPECT_TRUE(g.IsEqual(other));
    MatchGroup row;
    // The two cells do not touch. Sharing a row is what makes a group horizontal, not being next
    // to each other.
    row.AddRange({At(1, 0), At(1, 2)});
    EXPECT_TRUE(row.IsHorizonal());
    EXPECT_FALSE(row.IsVertical());
    EXPECT_FALSE(other.IsHorizonal()); // one member is no line
    EXPECT_EQ(MatchGroup().GetTopmostY(), nullptr);
}

TEST_F(BoardTest, PossibleMovesComeInScanOrder) {
    struct Move {
        std::set<Pos> members;
        // The first is the slot to be filled and the second the cell whose piece moves into it.
        // The members are the pair and the giver; the slot is not one of them.
        Pos est1, est2;
    };
    struct Case {
        const char* name;
        const char* picture;
        std::vector<Move> moves;
    };
    // Row pairs are scanned before column pairs. In "BACDE/CDAAE/EADCB" the pair (1, 2), (1, 3)
    // needs an A at (1, 1); both (0, 1) and (2, 1) could give it, and the upper one is taken. The
    // same slot then completes the column pair (0, 1), (2, 1) with the piece from (1, 2).
    const Case cases[] = {
        {"gap filled from above", ".A./ABA", {{{{1, 0}, {1, 2}, {0, 1}}, {1, 1}, {0, 1}}}},
        {"gap under an overlay is no move", ".A./AbA", {}},
        {"above the slot comes first",
         "BACDE/CDAAE/EADCB",
         {{{{1, 2}, {1, 3}, {0, 1}}, {1, 1}, {0, 1}}, {{{0, 1}, {2, 1}, {1, 2}}, {1, 1}, {1, 2}}}},
        {"below the slot when nothing above", "BCBE/CDAA/EADC", {{{{1, 2}, {1, 3}, {2, 1}}, {1, 1}, {2, 1}}}},
        {"two cells beyond the slot", "ABAA", {{{{0, 2}, {0, 3}, {0, 0}}, {0, 1}, {0, 0}}}},
        {"right of the pair", "AACA/BDBD", {{{{0, 0}, {0, 1}, {0, 3}}, {0, 2}, {0, 3}}}},
        {"column pair, slot below", "A./A./BA", {{{{0, 0}, {1, 0}, {2, 1}}, {2, 0}, {2, 1}}}},
        {"column pair, slot above", "BA/A./A.", {{{{1, 0}, {2, 0}, {0, 1}}, {0, 0}, {0, 1}}}},
        {"nothing to play", "ABC/BCA/CAB", {}},
    };
    for (const Case& k : cases) {
        Build(k.picture);
        MatchGroupsHelper helper(grid.get());
        helper.CreateGroups(2, true);
        ASSERT_EQ(helper.Length(), static_cast<int>(k.moves.size())) << k.name << ": " << helper.ToString();
        for (size_t i = 0; i < k.moves.size(); ++i) {
            const MatchGroup& g = *helper.mgList[i];
            EXPECT_EQ(Members(g), k.moves[i].members) << k.name << " move " << i;
            EXPECT_EQ(g.est1, At(k.moves[i].est1.first, k.moves[i].est1.second)) << k.name << " move " << i;
            EXPECT_EQ(g.est2, At(k.moves[i].est2.first, k.moves[i].est2.second)) << k.name << " move " << i;
        }
        grid->Destroy();
    }
}

TEST_F(BoardTest, ASwapCompletesAPairOnlyWhenTheSlotsPieceCanMove) {
    struct Case {
        const char* name;
        const char* picture;
        // When true, the line is a row and first and last are columns; when false, the line is a
        // column and they are rows.
        bool across;
        int line, first, last;
        std::optional<std::pair<Pos, Pos>> swap; // slot, giver
    };
    // The two cells must be next to each other or have one cell between them. In the last case the
    // slot above, (0, 0), could be filled from (0, 1) as well, but the slot below the pair is
    // tried first.
    const Case cases[] = {
        {"the slot holds no piece", "AA.A", true, 0, 0, 1, std::nullopt},
        {"beyond the slot", "AABA", true, 0, 0, 1, {{{0, 2}, {0, 3}}}},
        {"the slot under an overlay", "AAbA", true, 0, 0, 1, std::nullopt},
        {"the giver under an overlay", "AABa", true, 0, 0, 1, std::nullopt},
        {"no pair: three apart", "ABBA", true, 0, 0, 3, std::nullopt},
        {"between the two, from below", "ABA/.A.", true, 0, 0, 2, {{{0, 1}, {1, 1}}}},
        {"down a column the slot below comes first", "BA/A./A./B./A.", false, 0, 1, 2, {{{3, 0}, {4, 0}}}},
    };
    for (const Case& k : cases) {
        Build(k.picture);
        PieceKinds kinds;
        kinds.Fill(*grid);
        const auto swap = kinds.SwapCompleting(k.across, k.line, k.first, k.last);
        // Checking presence first means that when a swap was found, the expected one can be
        // dereferenced too.
        ASSERT_EQ(swap.has_value(), k.swap.has_value()) << k.name;
        if (swap) {
            EXPECT_EQ(swap->slot, At(k.swap->first.first, k.swap->first.second)) << k.name;
            EXPECT_EQ(swap->giver, At(k.swap->second.first, k.swap->second.second)) << k.name;
        }
        grid->Destroy();
    }
}

TEST_F(BoardTest, HintsCycleThroughTheMovesSharingTheirPosition) {
    Build("BACDE/CDAAE/EADCB");
    MatchGroupsHelper first(grid.get());
    MatchGroupsHelper second(grid.get());
    first.CreateGroups(2, true);
    second.CreateGroups(2, true);
    ASSERT_EQ(first.Length(), 2);
    // The position is static and shared by all helpers, so it is reset in case earlier tests have
    // moved it.
    MatchGroupsHelper::next = 0;
    // A group counts as pulsing only if the zoom of each of its pieces has started and is not yet
    // complete.
    auto pulsing = [&](const MatchGroup& g) {
        for (GridCell* c : g.Cells) {
            const auto& zoom = c->Match()->zoomSequence;
            if (!zoom || zoom->IsComplete()) return false;
        }
        return true;
    };
    std::vector<int> shown;
    int continued = 0;
    for (MatchGroupsHelper* helper : {&first, &second, &first}) {
        helper->CancelTweens();
        helper->ShowNextEstimateMatchGroups([&] { ++continued; });
        // The two moves share the pieces at (0, 1) and (1, 2), so some pieces of the other move
        // pulse too. Requiring that the other move is not wholly pulsing tells them apart.
        for (int i = 0; i < 2; ++i)
            if (pulsing(*helper->mgList[i]) && !pulsing(*helper->mgList[1 - i])) shown.push_back(i);
        // Lets the hint run to its end, so that its continuation is counted and no zoom is left
        // over for the next round.
        Run(0.5f);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(continued, 3);
    EXPECT_FLOAT_EQ(At(1, 1)->Match()->localScale.x, 1);
}

TEST_F(BoardTest, CancellingAHintStopsThePulseAndResetsThePieces) {
    Build(".A./ABA");
    MatchGroupsHelper helper(grid.get());
    helper.CreateGroups(2, true);
    MatchGroupsHelper::next = 0;
    bool continued = false;
    helper.ShowNextEstimateMatchGroups([&] { continued = true; });
    // Stops partway through the pulse, while the pieces are still enlarged.
    Run(0.05f);
    EXPECT_GT(At(1, 0)->Match()->localScale.x, 1.0f);
    helper.CancelTweens();
    EXPECT_FLOAT_EQ(At(1, 0)->Match()->localScale.x, 1.0f);
    // Running on shows that cancelling drops the continuation altogether and does not just delay
    // it.
    Run(1);
    EXPECT_FALSE(continued);
    EXPECT_FLOAT_EQ(At(1, 0)->Match()->localScale.x, 1.0f);
}

TEST_F(BoardTest, PlayingThePossibleMoveMakesALine) {
    Build("BACDE/CDAAE/EADCB");
    MatchGroupsHelper helper(grid.get());
    helper.CreateGroups(2, true);
    // Plays the first move in the list: the A at (0, 1) trades places with the D at (1, 1), which
    // turns the middle row into "CAAAE".
    helper.SwapEstimate();
    Run(1);
    EXPECT_EQ(Picture(), "BDCDE/CAAAE/EADCB");
    helper.CreateGroups(3, false);
    EXPECT_EQ(helper.Length(), 1);
}
