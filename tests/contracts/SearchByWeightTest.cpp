/*
 * Checks the weighted draw that picks elements by class: first the table of ticket bands, then how
 * often each class comes up, then the search and removal of elements. Each draw picks a ticket,
 * the ticket's band gives a class, and an element of that class is returned if there is one. Draws
 * come from the shared Random, so the tests that draw seed it first, and their tolerances are
 * statistical.
 */
#include "contracts/SearchByWeight.h"

#include "platform/Random.h"

#include <gtest/gtest.h>
#include <map>

namespace {
// Each pair is an id and its class. The other two arguments are the same for all elements, so they
// differ in nothing else.
std::vector<ElementWeights> Kinds(std::initializer_list<std::pair<int, int>> idAndClass) {
    std::vector<ElementWeights> list;
    for (auto [id, w] : idAndClass)
        list.emplace_back(id, w, 0, 10);
    return list;
}
} // namespace

TEST(SearchByWeight, TheGameTableHasSixBandsFromMinusFiveToZero) {
    SearchByWeight search({}, -5, -1);
    struct Band {
        unsigned min, max;
        int weight;
    };
    // A band is one ticket wider than the one before: class -5 has 1 ticket, class 0 has 6 (16 to
    // 21), and 1+2+3+4+5+6 gives the maximum of 21.
    const Band expected[] = {{1, 1, -5}, {2, 3, -4}, {4, 6, -3}, {7, 10, -2}, {11, 15, -1}, {16, 21, 0}};
    ASSERT_EQ(search.Ranges().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(search.Ranges()[i].rangeMin, expected[i].min) << "band " << i;
        EXPECT_EQ(search.Ranges()[i].rangeMax, expected[i].max) << "band " << i;
        EXPECT_EQ(search.Ranges()[i].weight, expected[i].weight) << "band " << i;
    }
    EXPECT_EQ(search.Max(), 21);
    // The width of a class counts from the minimum: -1 - (-5) + 1 = 5. A class above the table has
    // no tickets.
    EXPECT_EQ(search.GetAbsWeight(-1), 5u);
    EXPECT_EQ(search.GetAbsWeight(3), 0u);
    // Across zero with a positive top there is one more band.
    EXPECT_EQ(SearchByWeight::BuildRanges(-5, 5).size(), 11u);
    // Eleven bands of 1 to 11 tickets add up to 66.
    EXPECT_EQ(SearchByWeight::BuildRanges(-5, 5).back().rangeMax, 66u);
}

TEST(SearchByWeight, ClassDrawsFollowTheTriangleAndNeverTheLastTicket) {
    Random::Seed(11);
    SearchByWeight search({}, -5, -1);
    std::map<int, int> seen;
    constexpr int draws = 20000;
    for (int i = 0; i < draws; ++i)
        ++seen[search.GetRandomWeight()];
    // Classes −5 … 0 with 1, 2, 3, 4, 5, 5 tickets of 20; chi-squared with 5 degrees of freedom.
    const double tickets[] = {1, 2, 3, 4, 5, 5};
    double chi = 0;
    for (int k = 0; k < 6; ++k) {
        // Ticket 21 is not drawn, so class 0 has 5 tickets of 20 instead of 6 of 21. Class -5 is
        // expected 20000 * 1 / 20 = 1000 times.
        const double expected = draws * tickets[k] / 20.0;
        const double d = seen[-5 + k] - expected;
        chi += d * d / expected;
    }
    EXPECT_LT(chi, 20.5) << "p < 0.001";
    EXPECT_EQ(seen.size(), 6u) << "no class outside −5 … 0";
}

TEST(SearchByWeight, PopISearchesUpThenDownAndRemovesOnlyWhatItReturns) {
    Random::Seed(3);
    // Only class −3 holds an element: every draw with `necessarily` finds it, from any class.
    for (int i = 0; i < 50; ++i) {
        // Built anew in each round, because a successful pop empties it.
        SearchByWeight search(Kinds({{7, -3}}), -5, -1);
        auto e = search.PopI(true);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->id, 7);
        EXPECT_TRUE(search.Source().empty());
        EXPECT_FALSE(search.PopI(true)) << "nothing left in any class";
    }
    // Classes −5 … −2 search upwards and meet −2 first; −1 and a drawn class 0 (above
    // maxWeight, so straight down from −1) find −1: 10 tickets of 20 each.
    int minusOne = 0, minusTwo = 0;
    for (int i = 0; i < 400; ++i) {
        SearchByWeight search(Kinds({{1, -1}, {2, -2}}), -5, -1);
        auto e = search.PopI(true);
        ASSERT_TRUE(e);
        (e->id == 1 ? minusOne : minusTwo)++;
    }
    // With 400 rounds the standard deviation of the share is 0.025, so 0.08 leaves a little over
    // three of them.
    EXPECT_NEAR(minusOne / 400.0, 0.5, 0.08);
    EXPECT_NEAR(minusTwo / 400.0, 0.5, 0.08);
}

TEST(SearchByWeight, WithoutNecessarilyAnEmptyClassGivesNoneAndKeepsTheList) {
    Random::Seed(5);
    int none = 0;
    for (int i = 0; i < 500; ++i) {
        SearchByWeight search(Kinds({{1, -5}}), -5, -1);
        if (!search.PopI(false)) {
            ++none;
            EXPECT_EQ(search.Source().size(), 1u);
        }
    }
    // Without the search through other classes, a pop succeeds just when class -5 itself is drawn,
    // which is 1 ticket of 20.
    EXPECT_NEAR(none / 500.0, 19.0 / 20.0, 0.04);
}

TEST(SearchByWeight, AlwaysIncludedAndUndrawableClassesAreNeverPopped) {
    Random::Seed(9);
    // Of these classes only -4 lies within -5 to -1. Classes 0, 2 and 1 are above the range and -9
    // is below it.
    const auto kinds = Kinds({{1, 0}, {2, -9}, {3, 2}, {4, -4}, {5, 1}});
    SearchByWeight search(kinds, -5, -1);
    auto e = search.PopI(true);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->id, 4);
    EXPECT_FALSE(search.PopI(true));
    // Takes out the classes from 0 up in one go, which leaves id 2 with its class of -9 behind.
    const auto all = search.PopIncludeGEAll(0);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].id, 1) << "list order kept";
    EXPECT_EQ(all[1].id, 3);
    EXPECT_EQ(all[2].id, 5);
    ASSERT_EQ(search.Source().size(), 1u);
    EXPECT_EQ(search.Source()[0].id, 2);
    EXPECT_EQ(kinds.size(), 5u) << "the caller's list is not touched";
}

TEST(SearchByWeight, ElementsOfOneClassAreEquallyLikely) {
    Random::Seed(13);
    std::map<int, int> seen;
    SearchByWeight search(Kinds({{1, -2}, {2, -2}, {3, -2}}), -5, -1);
    // This call does not remove what it returns; otherwise the fourth one would have nothing to
    // give. Each id is expected 1000 times with a standard deviation of about 26.
    for (int i = 0; i < 3000; ++i)
        ++seen[search.GetElementForIncludeWeight(-2)->id];
    for (int id = 1; id <= 3; ++id)
        EXPECT_NEAR(seen[id], 1000, 100) << id;
    EXPECT_FALSE(search.GetElementForIncludeWeight(-1));
}
