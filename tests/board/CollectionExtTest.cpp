/*
 * Checks the shuffle, pop and random pick helpers, the random ones by counting outcomes over many
 * draws, and what they do with an empty list.
 */
#include "board/CollectionExt.h"

#include "platform/Random.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

TEST(CollectionExtTest, ShuffleDrawsEveryOrderAlike) {
    // The fixed seed makes the draws repeatable, so the statistical bound below does not fail by
    // chance now and then.
    Random::Seed(11);
    std::map<std::vector<int>, int> seen;
    const int draws = 6000;
    for (int i = 0; i < draws; ++i) {
        std::vector<int> v{1, 2, 3};
        CollectionExt::Shuffle(v);
        ++seen[v];
    }
    ASSERT_EQ(seen.size(), 6u);
    double chi2 = 0;
    for (const auto& [order, n] : seen) {
        const double expected = draws / 6.0;
        // Each of the 6 orders is expected 1000 times; a count of 1050 adds 50 * 50 / 1000 = 2.5.
        chi2 += (n - expected) * (n - expected) / expected;
    }
    EXPECT_LT(chi2, 20.5); // 5 degrees of freedom, p = 0.001
}

TEST(CollectionExtTest, ShuffleKeepsTheElements) {
    std::vector<int> v{5, 1, 5, 9, 2};
    CollectionExt::Shuffle(v);
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, (std::vector<int>{1, 2, 5, 5, 9}));
    std::vector<int> none;
    CollectionExt::Shuffle(none);
    EXPECT_TRUE(none.empty());
}

TEST(CollectionExtTest, PopTakesTheLastAndRandomPosReachesEveryElement) {
    std::vector<int> v{1, 2, 3};
    EXPECT_EQ(CollectionExt::Pop(v), 3);
    EXPECT_EQ(v, (std::vector<int>{1, 2}));
    std::vector<int> none;
    EXPECT_EQ(CollectionExt::Pop(none), 0);
    EXPECT_EQ(CollectionExt::GetRandomPos(none), 0);
    std::map<int, int> hits;
    for (int i = 0; i < 300; ++i)
        ++hits[CollectionExt::GetRandomPos(std::vector<int>{7, 8, 9})];
    EXPECT_EQ(hits.size(), 3u);
    // About 100 hits are expected for each value, so 60 leaves wide room for chance.
    for (const auto& [value, n] : hits)
        EXPECT_GT(n, 60) << value;
}
