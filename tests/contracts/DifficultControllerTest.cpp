/*
 * Checks how a difficulty table turns the profile's level into drawn contract values and whole
 * contracts. Experience set through the fixture picks a row, the row's settings bound the draws,
 * and CreateContract puts the draws together. Exact results are compared directly, while shares
 * are counted over hundreds or thousands of draws and compared with a tolerance. The fixture seeds
 * Random before each test, so a test does not depend on the draws of the one before it.
 */
#include "contracts/DifficultController.h"

#include "ContractsFixture.h"

#include <map>

namespace {
// The two kinds of settings differ so that a result shows which one it came from: 100 against 150
// elements, a price of 100 against 300, and l2 only in the terminable list. The terminable target
// fields keep their defaults, which the tests below see as 0.
Difficult Row(std::vector<int> newIds, int maxContracts = 3) {
    Difficult row;
    row.usualContractSettings.matchLevels = {{"l0", 2}, {"l1", -3}};
    row.usualContractSettings.elementsCount = 100;
    row.usualContractSettings.percentage = 50;
    row.usualContractSettings.price = 100;
    row.usualContractSettings.minTargetCount = 2;
    row.usualContractSettings.maxTargetCount = 6;
    row.usualContractSettings.sumTargetsCount = 40;
    row.usualContractSettings.addPricePercentPerTarget = 10;
    row.terminableContractSettings.matchLevels = {{"l2", 0}};
    row.terminableContractSettings.elementsCount = 150;
    row.terminableContractSettings.percentage = 30;
    row.terminableContractSettings.price = 300;
    row.additionalElementsIds = std::move(newIds);
    for (int id : row.additionalElementsIds)
        row.elementsWeights.emplace_back(id, 0, 0, 30);
    row.maxContractsCount = maxContracts;
    return row;
}
} // namespace

class DifficultControllerTest : public ContractsFixture {
  protected:
    DifficultController table;
    void SetUp() override {
        ContractsFixture::SetUp();
        table.unlockedLevel = 2;
        // With the unlock level at 2, level 2 uses row 0, level 3 row 1 and level 4 row 2. Id 1001
        // stands in the first and the last row, so the joined id list can show a duplicate.
        table.difficults = {Row({1000, 1001}), Row({1002}, 4), Row({1001, 1003}, 5)};
    }
};

TEST_F(DifficultControllerTest, TheRowFollowsTheLevelFromTheUnlockLevelAndStaysAtTheEnds) {
    // The row is the level minus 2, held between 0 and 2: level 0 would give −2 and lands on row
    // 0, level 9 would give 7 and lands on row 2.
    const std::pair<int, int> cases[] = {{0, 0}, {2, 0}, {3, 1}, {4, 2}, {9, 2}};
    for (auto [level, row] : cases) {
        SetDiffLevel(level);
        EXPECT_EQ(table.ClampDiffLevel(), row) << "level " << level;
    }
    SetDiffLevel(3);
    // The maximum comes from the current row alone, while the ids add up from row 0 to the current
    // row.
    EXPECT_EQ(table.GetMaxContractsCount(), 4);
    EXPECT_EQ(table.GetElementIds(), (std::vector<int>{1000, 1001, 1002}));
    SetDiffLevel(4);
    EXPECT_EQ(table.GetElementIds(), (std::vector<int>{1000, 1001, 1002, 1001, 1003})) << "duplicates kept";
    EXPECT_EQ(table.GetElementIdsByWeights().size(), 5u);
}

TEST_F(DifficultControllerTest, ZeroDeltasDrawTheTableValues) {
    SetDiffLevel(2);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(table.GetElemntsCount(false), 100u);
        EXPECT_EQ(table.GetElemntsCount(true), 150u);
        EXPECT_EQ(table.GetSumTargetsCount(false), 40u);
        EXPECT_EQ(table.GetSumTargetsCount(true), 0u);
        // With the first argument true, the two targets add nothing to the price.
        EXPECT_EQ(table.GetPrice(true, false, 2), 100u);
        // The percentage varies by a tenth even with zero deltas: 50 gives 45 to 55.
        const auto percentage = table.GetPercentage(false);
        EXPECT_GE(percentage, 45u);
        EXPECT_LE(percentage, 55u);
    }
    // With targets: m = plus delta + targets × surcharge + 1.
    table.plusDeltaTargetsContract = 5;
    // 5 + 2 × 10 = 25 percent on top of 100 gives 125.
    EXPECT_EQ(table.GetPrice(false, false, 2), 125u);
    // With deltas the draw stays between the reduced and the table value.
    table.minusDeltaElementsCount = 20;
    table.minusDeltaPrice = 10;
    for (int i = 0; i < 50; ++i) {
        const auto count = table.GetElemntsCount(false);
        EXPECT_GE(count, 80u);
        EXPECT_LE(count, 100u);
        const auto price = table.GetPrice(true, false, 0);
        EXPECT_GE(price, 90u);
        EXPECT_LE(price, 100u);
    }
}

TEST_F(DifficultControllerTest, TargetCountsAreClampedToTheKindsThereAre) {
    SetDiffLevel(3); // three kinds, table 2 … 6
    std::map<int, int> seen;
    for (int i = 0; i < 300; ++i)
        ++seen[table.GetTargetsCount(false)];
    // The size has to be checked first, because reading seen[2] or seen[3] would insert a missing
    // key. The table's 2 to 6 is cut to 2 to 3 by the three kinds.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
    EXPECT_EQ(table.GetTargetsCount(true), 1) << "terminable tables count 0, clamped to 1";
}

TEST_F(DifficultControllerTest, TheLevelDrawSearchesUpwardsBeforeDownwards) {
    Difficult row;
    // Classes 5 and 1 hold nothing: a draw of 5 goes down to 4, a draw of 1 goes up to 4 before 0.
    row.usualContractSettings.matchLevels = {{"l0", 4}, {"l1", 0}, {"l2", -5}};
    std::map<std::string, int> seen;
    // 6500 draws over 65 tickets give each ticket about 100, so the expected counts are the
    // tickets times 100.
    for (int i = 0; i < 6500; ++i)
        ++seen[row.GetRandomLevelByWeight(false)->map];
    // Tickets of 65: class −5 → −5 (1); −4 … 0 → 0 (2+3+4+5+6 = 20); 1 … 5 → 4 (7+8+9+10+10 = 44).
    EXPECT_NEAR(seen["l0"], 4400, 250);
    EXPECT_NEAR(seen["l1"], 2000, 200);
    EXPECT_NEAR(seen["l2"], 100, 60);
    EXPECT_EQ(row.ranges.size(), 11u);
    Difficult none;
    none.usualContractSettings.matchLevels = {{"l0", 9}};
    EXPECT_EQ(none.GetRandomLevelByWeight(false), nullptr) << "a weight outside −5 … 5 is never drawn";
}

TEST_F(DifficultControllerTest, AnEmptyTableHasItsFallbacks) {
    DifficultController empty;
    EXPECT_TRUE(empty.GetMatchLevel(false).Empty());
    EXPECT_EQ(empty.GetElemntsCount(false), 50u);
    EXPECT_EQ(empty.GetPercentage(false), 20u);
    EXPECT_EQ(empty.GetPrice(false, false, 3), 0u);
    EXPECT_TRUE(empty.GetElementIds().empty());
    EXPECT_FALSE(empty.GetAddElementIds());
    // A contract drawn from it still gets a layout of the level list, never the last one.
    for (int i = 0; i < 30; ++i) {
        // The level list holds l0, l1 and l2, so l2 is the layout that must not come up.
        auto c = empty.CreateContract(i + 1, "");
        EXPECT_TRUE(c->map.map == "l0" || c->map.map == "l1") << c->map.map;
    }
}

TEST_F(DifficultControllerTest, DrawnContractsAreOneInTenTerminableAndHalfTheRestVolume) {
    SetDiffLevel(4);
    int terminable = 0, volume = 0, targets = 0;
    for (int i = 0; i < 2000; ++i) {
        auto c = table.CreateContract(i + 1, "");
        if (c->isTerminable) {
            ++terminable;
            EXPECT_EQ(c->map.map, "l2");
            EXPECT_EQ(c->featureReward, 3);
        } else if (c->IsVolume()) {
            ++volume;
        } else {
            ++targets;
            EXPECT_FALSE(c->toCollect.ObjectsList().empty());
        }
    }
    // A tenth of 2000 is 200; the other 1800 split evenly into 900 and 900.
    EXPECT_NEAR(terminable, 200, 50);
    EXPECT_NEAR(volume, 900, 90);
    EXPECT_NEAR(targets, 900, 90);
}

TEST_F(DifficultControllerTest, AFirstContractIsNeverTimedAndAsksItsShareOfTheRow) {
    SetDiffLevel(2);
    table.minusDeltaSumTargetsCount = 0;
    table.firstContractPercent = 25;
    int volume = 0, targets = 0;
    for (int i = 0; i < 300; ++i) {
        auto c = table.CreateContract(1, "", true);
        ASSERT_FALSE(c->isTerminable);
        if (c->IsVolume()) {
            ++volume;
            // The row asks 50 % (drawn within a tenth either way), the first contract a quarter of it.
            EXPECT_GE(c->percentage, 11u);
            EXPECT_LE(c->percentage, 13u);
        } else {
            ++targets;
            // A quarter of the row's 40, shared out between the target kinds in whole pieces.
            EXPECT_LE(c->GetToCollectCount(), 10);
            EXPECT_GE(c->GetToCollectCount(), 7);
        }
    }
    EXPECT_GT(volume, 0);
    EXPECT_GT(targets, 0);
    // Any later contract asks the whole row.
    for (int i = 0; i < 50; ++i) {
        // Without the third argument the 25 percent share does not apply, so the target is the
        // row's 40, less what is lost in sharing out whole pieces.
        auto c = table.CreateContract(i + 2, "");
        if (!c->IsVolume()) {
            EXPECT_GE(c->GetToCollectCount(), 34);
        }
    }
}
