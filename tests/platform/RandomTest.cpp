/*
 * Draws numbers from the seeded generator and checks their bounds, spread and repeatability, then
 * checks a rounding helper against a table. The generator is static state shared by the tests, so
 * each test that draws seeds it first and gets the same sequence on every run. Integer draws leave
 * out the upper bound while real draws may reach it, and uniformity is judged over ten bins with a
 * chi-squared limit.
 */
#include "platform/Random.h"

#include "platform/MathUtil.h"

#include <climits>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {
// Chi-squared statistic of observed counts against a uniform expectation.
double ChiSquared(const std::vector<int>& counts, int draws) {
    // With 100000 draws in 10 bins this is 10000; a bin that got 10100 adds 100 * 100 / 10000 = 1
    // to the sum.
    const double expected = static_cast<double>(draws) / static_cast<double>(counts.size());
    double chi = 0;
    for (int c : counts)
        chi += (c - expected) * (c - expected) / expected;
    return chi;
}

// 9 degrees of freedom: exceeded by chance with probability 0.001.
constexpr double Chi9Critical = 27.88;

TEST(RandomTest, IntegerRangeExcludesTheUpperBound) {
    Random::Seed(12345);
    EXPECT_EQ(Random::Range(4, 4), 4);
    // An empty or reversed range yields its first argument.
    EXPECT_EQ(Random::Range(7, 2), 7);
    std::vector<int> seen(6, 0);
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        ++seen[v + 3];
    }
    for (int c : seen)
        EXPECT_GT(c, 0);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(Random::Range(0, 1), 0);
}

TEST(RandomTest, RealRangeIncludesBothBounds) {
    Random::Seed(777);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    for (int i = 0; i < 10000; ++i) {
        const float v = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(RandomTest, DrawsAreUniform) {
    Random::Seed(2024);
    constexpr int draws = 100000;
    std::vector<int> ints(10, 0), reals(10, 0);
    for (int i = 0; i < draws; ++i) {
        ++ints[Random::Range(0, 10)];
        const int bin = static_cast<int>(Random::Range(0.0f, 1.0f) * 10);
        // A real draw of exactly 1.0 gives bin 10, one past the end, so it counts in the last bin.
        ++reals[bin == 10 ? 9 : bin];
    }
    EXPECT_LT(ChiSquared(ints, draws), Chi9Critical);
    EXPECT_LT(ChiSquared(reals, draws), Chi9Critical);
}

TEST(RandomTest, TheSameSeedGivesTheSameDraws) {
    Random::Seed(99);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(Random::Range(0, 1000));
    Random::Seed(99);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Random::Range(0, 1000), first[i]);
}

TEST(RoundToEvenTest, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double in;
        int out;
    };
    // Values beyond the range of int give its nearest limit, and NaN gives 0.
    const Case cases[] = {{0.5, 0},
                          {1.5, 2},
                          {2.5, 2},
                          {3.5, 4},
                          {-0.5, 0},
                          {-1.5, -2},
                          {-2.5, -2},
                          {2.4999, 2},
                          {2.5001, 3},
                          {-2.7, -3},
                          {1e10, INT_MAX},
                          {-1e10, INT_MIN},
                          {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundToEven(c.in), c.out) << c.in;
}
} // namespace
