// The median's order-statistic interval: its ranks against the published table, its ends.
#include "median_interval.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The lower rank j of the 95 % interval [x_(j), x_(n+1-j)] as the tables of the sign test's
// interval give it (0: no interval exists for that n).
TEST(MedianInterval, RanksMatchThePublishedTable) {
  struct Case {
    int32_t n;
    int32_t rank;
  };
  const Case cases[] = {{1, 0},  {5, 0},   {6, 1},   {8, 1},   {9, 2},   {10, 2},
                        {11, 2}, {12, 3},  {13, 3},  {15, 4},  {17, 5},  {20, 6},
                        {25, 8}, {30, 10}, {40, 14}, {50, 18}, {100, 40}};
  for (const Case& c : cases) {
    EXPECT_EQ(median_interval_rank(c.n, INTERVAL_CONFIDENCE), c.rank) << "n = " << c.n;
  }
}

TEST(MedianInterval, BinomialTailsAreTheCounts) {
  EXPECT_NEAR(half_binomial_cdf(10, 1), 11.0 / 1024.0, 1e-15);
  EXPECT_NEAR(half_binomial_cdf(10, 2), 56.0 / 1024.0, 1e-15);
  EXPECT_EQ(half_binomial_cdf(10, -1), 0.0);
  EXPECT_EQ(half_binomial_cdf(10, 10), 1.0);
  EXPECT_NEAR(half_binomial_cdf(2000, 999), 0.4910805, 1e-7);  // no underflow
}

TEST(MedianInterval, TakesItsEndsFromTheSortedSample) {
  const std::vector<double> values = {7, 3, 10, 1, 9, 2, 8, 4, 6, 5};  // 1..10 unsorted
  const MedianInterval interval = median_interval(values.data(), 10, INTERVAL_CONFIDENCE);
  EXPECT_EQ(interval.median, 5.5);
  ASSERT_TRUE(interval.exists);
  EXPECT_EQ(interval.lower_rank, 2);
  EXPECT_EQ(interval.upper_rank, 9);
  EXPECT_EQ(interval.lower, 2.0);
  EXPECT_EQ(interval.upper, 9.0);
  EXPECT_DOUBLE_EQ(interval.coverage, 1.0 - 22.0 / 1024.0);
  EXPECT_DOUBLE_EQ(relative_half_width(interval), 3.5 / 5.5);
  EXPECT_EQ(values[0], 7.0);  // the caller's order is kept
}

// Seeded samples of a skewed law: the interval holds the true median at least as often as its
// coverage says (10 values: 1 - 22 / 1024), within the simulation's own spread.
TEST(MedianInterval, HoldsTheTrueMedianAsOftenAsItPromises) {
  std::mt19937_64 random(34);
  std::lognormal_distribution<double> law(0.0, 0.5);  // median exp(0) = 1
  constexpr int32_t TRIALS = 20000;
  for (int32_t n : {6, 10, 20}) {
    int32_t held = 0;
    double coverage = 0;
    for (int32_t t = 0; t < TRIALS; ++t) {
      std::vector<double> values;
      for (int32_t i = 0; i < n; ++i) values.push_back(law(random));
      const MedianInterval interval = median_interval(values.data(), n, INTERVAL_CONFIDENCE);
      held += interval.lower <= 1.0 && 1.0 <= interval.upper ? 1 : 0;
      coverage = interval.coverage;
    }
    // Three standard errors of 20,000 trials at 95 % are 0.46 %.
    EXPECT_GE(static_cast<double>(held) / TRIALS, coverage - 0.005) << n;
    EXPECT_GE(coverage, INTERVAL_CONFIDENCE) << n;
  }
}

TEST(MedianInterval, SmallSamplesHaveAMedianOnly) {
  const double values[] = {3, 1, 2, 5, 4};
  const MedianInterval interval = median_interval(values, 5, INTERVAL_CONFIDENCE);
  EXPECT_EQ(interval.median, 3.0);
  EXPECT_FALSE(interval.exists);
  EXPECT_EQ(relative_half_width(interval), 0.0);
}

}  // namespace
