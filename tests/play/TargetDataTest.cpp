/*
 * Checks the counters behind a play's targets. A TargetData holds a needed and a current count and
 * raises ChangeCountEvent when one of them takes a new value. A TargetTable holds one such entry
 * per id and tells whether all are achieved.
 */
#include "play/TargetData.h"

#include <gtest/gtest.h>

TEST(TargetData, CountsClampAtZeroAndNotifyOnlyOnRealChanges) {
    TargetData t(1000, 7);
    int raised = 0;
    auto c = t.ChangeCountEvent.Subscribe([&](TargetData&) { ++raised; });
    t.SetCurrCount(-3);
    EXPECT_EQ(t.CurrCount, 0);
    EXPECT_EQ(raised, 0) << "0 was already the count";
    t.IncCurrCount();
    t.IncCurrCount(4);
    EXPECT_EQ(t.CurrCount, 5);
    // One notification per call, however much the call adds.
    EXPECT_EQ(raised, 2);
    t.SetCurrCount(5);
    EXPECT_EQ(raised, 2);
    t.SetNeedCount(-1);
    EXPECT_EQ(t.NeedCount, 0);
    EXPECT_EQ(raised, 3);
    EXPECT_TRUE(t.Achieved());
}

TEST(TargetData, ZeroNeedIsAchievedFromTheStartAndDuplicateDropsProgress) {
    EXPECT_TRUE(TargetData(1001, 0).Achieved());
    TargetData t(1001, 7);
    t.SetCurrCount(5);
    EXPECT_FALSE(t.Achieved());
    int raised = 0;
    auto c = t.ChangeCountEvent.Subscribe([&](TargetData&) { ++raised; });
    auto copy = t.Duplicate();
    EXPECT_EQ(copy->ID, 1001);
    EXPECT_EQ(copy->NeedCount, 7);
    EXPECT_EQ(copy->CurrCount, 0);
    copy->IncCurrCount();
    EXPECT_EQ(raised, 0) << "the copy has no listeners";
}

TEST(TargetTable, KeepsInsertionOrderAndOneEntryPerId) {
    TargetTable table;
    table.Add(100000, 2);
    table.Add(999, 4);
    table.Add(100000, 9);
    ASSERT_EQ(table.Count(), 2u);
    std::vector<int> ids;
    for (auto& t : table)
        ids.push_back(t->ID);
    EXPECT_EQ(ids, (std::vector<int>{100000, 999}));
    // The second Add for this id changed nothing: the need stays 2, not 9, and the entry keeps its
    // first place.
    EXPECT_EQ(table.Find(100000)->NeedCount, 2);
    EXPECT_EQ(table.Find(5), nullptr);
    EXPECT_FALSE(table.AllAchieved());
    table.Find(100000)->SetCurrCount(2);
    // Going past the need, 8 of 4, still counts as achieved.
    table.Find(999)->SetCurrCount(8);
    EXPECT_TRUE(table.AllAchieved());
    EXPECT_TRUE(TargetTable().AllAchieved());
}
