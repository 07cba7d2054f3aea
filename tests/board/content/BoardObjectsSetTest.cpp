/*
 * Checks how catalogue records get their ids and names, and how an id is turned back into its
 * record. An id is the base number of a family plus the record's position in it, so the lookups
 * depend on the order of the lists. The tests work on a small catalogue built by hand, and compare
 * addresses inside their own copy, so a lookup must return the stored record itself. The rest
 * covers the list of possible targets, the wrapping of background indices and the spread of random
 * pieces.
 */
#include "board/BoardObjectsSet.h"

#include "platform/Random.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

// Two blockers, five pieces, two overlays, one underlay, two boosters; ids assigned.
BoardObjectsSet SmallCatalogue() {
    BoardObjectsSet set;
    set.gridCellDisabledSprite = "art/board/cells/cell_disabled.svg";
    set.backGrounds = {"bg0", "bg1", "bg2"};
    set.blockedObjects.resize(2);
    // The second blocker is left without a picture on purpose, for the name that has to do without
    // one.
    set.blockedObjects[0].ObjectImage = "art/board/blockers/concrete.svg";
    set.matchObjects.resize(5);
    for (auto& m : set.matchObjects)
        m.canUseAsTarget = true;
    set.matchObjects[0].ObjectImage = "art/board/pieces/parts.svg";
    // One piece, one overlay and no booster are left unflagged, so the target list has gaps to
    // show: 1000 and 100000 are not targets.
    set.matchObjects[1].canUseAsTarget = false;
    set.overlayObjects.resize(2);
    set.overlayObjects[1].canUseAsTarget = true;
    set.underlayObjects.resize(1);
    set.underlayObjects[0].canUseAsTarget = true;
    set.boosterObjects.resize(2);
    set.fallingObject.canUseAsTarget = true;
    // Comes last, because ids follow from list positions and names from pictures and ids.
    set.AssignIds();
    return set;
}

// The fifth piece gets 999 + 4 = 1003. The three bomb families start at 400000, 400010 and 400020,
// and add 0 for vertical, 1 for horizontal and 2 for radial, so the radial click bomb is 400022.
TEST(BoardObjectsSet, IdsFollowListPositions) {
    const auto set = SmallCatalogue();
    struct Case {
        const BaseObjectData* record;
        int id;
    } cases[] = {
        {&set.Disabled(), 1},
        {&set.blockedObjects[0], 100},
        {&set.blockedObjects[1], 101},
        {&set.matchObjects[0], 999},
        {&set.matchObjects[4], 1003},
        {&set.overlayObjects[0], 100000},
        {&set.overlayObjects[1], 100001},
        {&set.underlayObjects[0], 200000},
        {&set.boosterObjects[1], 300001},
        {&set.staticMatchBombObjectVertical, 400000},
        {&set.staticMatchBombObjectRadial, 400002},
        {&set.dynamicMatchBombObjectHorizontal, 400011},
        {&set.dynamicClickBombObjectVertical, 400020},
        {&set.dynamicClickBombObjectRadial, 400022},
        {&set.FallingObject(), 500000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.record->ID(), c.id);
    EXPECT_EQ(set.dynamicClickBombObjectHorizontal.bombType, BombDir::Horizontal);
    EXPECT_EQ(set.staticMatchBombObjectRadial.bombType, BombDir::Radial);
    EXPECT_EQ(set.Disabled().ObjectImage, set.gridCellDisabledSprite);
    EXPECT_EQ(set.DisabledCellSprite(), "art/board/cells/cell_disabled.svg");
}

TEST(BoardObjectsSet, NamesComeFromPictures) {
    const auto set = SmallCatalogue();
    // The name is the file name without folder and extension, followed by the id; a record without
    // a picture gets "null-" and its id instead.
    EXPECT_EQ(set.matchObjects[0].name, "parts; ID : 999");
    EXPECT_EQ(set.blockedObjects[0].name, "concrete; ID : 100");
    EXPECT_EQ(set.blockedObjects[1].name, "null-101");
    EXPECT_EQ(set.Disabled().name, "cell_disabled; ID : 1");
}

TEST(BoardObjectsSet, PartsPieceIsAPieceDespiteTheBlockerRange) {
    const auto set = SmallCatalogue();
    // IsBlockedObject tests a bare number range from 100 to 999, which takes in the first piece.
    // ContainBlockedID looks for a blocker record with that id, so it is the one that tells 999
    // apart from a blocker.
    EXPECT_TRUE(BoardObjectsSet::IsBlockedObject(999));
    EXPECT_TRUE(BoardObjectsSet::IsBlockedObject(100));
    EXPECT_FALSE(BoardObjectsSet::IsBlockedObject(99));
    EXPECT_FALSE(BoardObjectsSet::IsBlockedObject(1000));
    EXPECT_EQ(set.GetObject(999), &set.matchObjects[0]);
    EXPECT_TRUE(set.ContainMatchID(999));
    EXPECT_FALSE(set.ContainBlockedID(999));
}

TEST(BoardObjectsSet, GetObjectSearchesInFixedOrder) {
    auto set = SmallCatalogue();
    // Hand-made clashes: the same id in several families resolves to the earlier family.
    set.overlayObjects[0].id = 1000;
    // Each overwritten id now belongs to two records, and the expected winners give the order: an
    // underlay comes before a blocker, a static bomb before a booster, the disabled cell before a
    // piece and a piece before an overlay.
    set.blockedObjects[1].id = 200000;
    set.boosterObjects[0].id = 400001;
    set.matchObjects[3].id = 1;
    EXPECT_EQ(set.GetObject(1000), &set.matchObjects[1]);
    EXPECT_EQ(set.GetObject(200000), &set.underlayObjects[0]);
    EXPECT_EQ(set.GetObject(400001), &set.staticMatchBombObjectHorizontal);
    EXPECT_EQ(set.GetObject(1), &set.Disabled());
    // The blocker that had 101 was renumbered above, so no record answers to it any more.
    EXPECT_EQ(set.GetObject(101), nullptr);
    EXPECT_EQ(set.GetObject(500000), &set.FallingObject());
    EXPECT_EQ(set.GetObject(300001), &set.boosterObjects[1]);
    EXPECT_EQ(set.GetObject(7), nullptr);
}

TEST(BoardObjectsSet, FamilyLookups) {
    const auto set = SmallCatalogue();
    EXPECT_EQ(set.GetMainObject(1001), &set.matchObjects[2]);
    EXPECT_EQ(set.GetMainObject(100), nullptr);
    // 400010 is a valid bomb id, but of the next family; a family lookup does not reach into its
    // neighbours.
    EXPECT_EQ(set.GetStaticMatchBombObject(400010), nullptr);
    EXPECT_EQ(set.GetDynamicMatchBombObject(400010), &set.dynamicMatchBombObjectVertical);
    EXPECT_EQ(set.GetDynamicClickBombObject(BombDir::Radial), &set.dynamicClickBombObjectRadial);
    // A direction outside the three known ones gives null rather than some bomb.
    EXPECT_EQ(set.GetStaticMatchBombObject(static_cast<BombDir>(7)), nullptr);

    const auto family = set.DynamicMatchBombObjects();
    ASSERT_EQ(family.size(), 3u);
    EXPECT_EQ(family[0]->ID(), 400010);
    EXPECT_EQ(family[2]->ID(), 400012);

    // The pairs sit at the ends of the ranges: with five pieces 1003 would be the last, so 1004 is
    // not contained, and two overlays end at 100001.
    struct Case {
        int id;
        bool contained;
    } cases[] = {{1, true},      {100, true},     {102, false},    {999, true},
                 {1004, false},  {100001, true},  {100002, false}, {200000, true},
                 {300001, true}, {300002, false}, {400002, true},  {400012, true},
                 {400022, true}, {400023, false}, {500000, true},  {0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(set.ContainID(c.id), c.contained) << c.id;

    BoardObjectsSet empty;
    EXPECT_FALSE(empty.ContainOverlayID(0));
    EXPECT_FALSE(empty.ContainMatchID(999));
}

TEST(BoardObjectsSet, TargetObjectsAreOverlaysUnderlaysPiecesThenFalling) {
    auto set = SmallCatalogue();
    std::vector<int> ids;
    for (const auto* r : set.TargetObjects())
        ids.push_back(r->ID());
    EXPECT_EQ(ids, (std::vector<int>{100001, 200000, 999, 1001, 1002, 1003, 500000}));
    EXPECT_TRUE(set.ContainTargetID(1003));
    EXPECT_FALSE(set.ContainTargetID(1000));
    EXPECT_FALSE(set.ContainTargetID(100000));

    // Rebuilt on each read.
    set.fallingObject.canUseAsTarget = false;
    // Seven targets less the falling item.
    EXPECT_EQ(set.TargetObjects().size(), 6u);
    EXPECT_FALSE(set.ContainTargetID(500000));
}

TEST(BoardObjectsSet, BackGroundWrapsBothWays) {
    const auto set = SmallCatalogue();
    // With three backgrounds, 7 leaves 1. In C++ -4 % 3 is -1, so a negative remainder needs 3
    // added to reach index 2.
    struct Case {
        int index;
        const char* expected;
    } cases[] = {{0, "bg0"}, {2, "bg2"}, {3, "bg0"}, {7, "bg1"}, {-1, "bg2"}, {-3, "bg0"}, {-4, "bg2"}};
    for (const auto& c : cases)
        EXPECT_EQ(set.BackGround(c.index), c.expected) << c.index;
    EXPECT_EQ(set.BackGroundsCount(), 3);
    // Without backgrounds there is no count to wrap by, and the result is empty text.
    EXPECT_EQ(BoardObjectsSet{}.BackGround(-1), "");
}

TEST(BoardObjectsSet, RandomPiecesAreUniformWithRepeats) {
    const auto set = SmallCatalogue();
    EXPECT_TRUE(set.GetMainRandomObjects(0).empty());
    EXPECT_TRUE(set.GetMainRandomObjects(-2).empty());

    // A fixed seed makes the draws, and so the outcome, the same on each run.
    Random::Seed(12345);
    constexpr int draws = 10000;
    const auto picks = set.GetMainRandomObjects(draws);
    ASSERT_EQ(picks.size(), static_cast<size_t>(draws));
    std::map<int, int> counts;
    for (const auto* p : picks)
        ++counts[p->ID()];
    // The sum below runs over the kinds that were drawn, so a kind that never came up would add
    // nothing to it; it has to be caught here.
    ASSERT_EQ(counts.size(), 5u);
    // Chi-squared with 4 degrees of freedom; 18.47 is the 0.1% bound.
    const double expected = draws / 5.0;
    double chi2 = 0;
    // Each kind is expected 2000 times; one drawn 2100 times adds 100 * 100 / 2000 = 5.
    for (const auto& [id, n] : counts)
        chi2 += (n - expected) * (n - expected) / expected;
    EXPECT_LT(chi2, 18.47);
}

} // namespace
