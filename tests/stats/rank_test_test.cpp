// The rank test against the published tables of U's critical values, and its p-values.
#include "rank_test.h"

#include <gtest/gtest.h>

#include <vector>

#include "ratio_interval.h"

namespace {

// Two-sided 5 % critical values of U (reject at U <= c) from the published tables.
TEST(RankTest, CriticalValuesMatchThePublishedTable) {
  struct Case {
    int32_t m, n, critical;
  };
  const Case cases[] = {{2, 7, -1}, {2, 8, 0},  {3, 5, 0},    {3, 8, 2},    {4, 4, 0},
                        {4, 8, 4},  {5, 5, 2},  {5, 10, 8},   {6, 6, 5},    {7, 7, 8},
                        {8, 8, 13}, {9, 9, 17}, {10, 10, 23}, {10, 20, 55}, {20, 20, 127}};
  for (const Case& c : cases) {
    EXPECT_EQ(mann_whitney_critical(c.m, c.n, 0.05), c.critical) << c.m << " x " << c.n;
    EXPECT_EQ(mann_whitney_critical(c.n, c.m, 0.05), c.critical) << c.n << " x " << c.m;
  }
  EXPECT_EQ(mann_whitney_critical(10, 10, 0.01), 16);  // the 1 % table
}

TEST(RankTest, ExactPValuesCountTheArrangements) {
  const double low[] = {1, 2, 3, 4, 5};
  const double high[] = {6, 7, 8, 9, 10};
  RankTest test = mann_whitney(low, 5, high, 5);
  EXPECT_EQ(test.u, 0.0);
  EXPECT_TRUE(test.exact);
  EXPECT_DOUBLE_EQ(test.p, 2.0 / 252.0);  // one arrangement of C(10, 5) at each end
  test = mann_whitney(high, 5, low, 5);
  EXPECT_EQ(test.u, 25.0);
  EXPECT_DOUBLE_EQ(test.p, 2.0 / 252.0);
  const double mixed[] = {1, 3, 5, 7, 9};
  const double other[] = {2, 4, 6, 8, 10};
  test = mann_whitney(mixed, 5, other, 5);
  EXPECT_EQ(test.u, 10.0);
  EXPECT_NEAR(test.p, 2.0 * 87.0 / 252.0, 1e-12);  // P(U <= 10) = 87 / 252
}

TEST(RankTest, TiesTakeTheNormalLawWithTheirCorrection) {
  const double a[] = {1, 2, 3};
  const RankTest test = mann_whitney(a, 3, a, 3);
  EXPECT_FALSE(test.exact);
  EXPECT_EQ(test.u, 4.5);  // three ties at a half, and 2 > 1, 3 > 1, 3 > 2
  EXPECT_EQ(test.p, 1.0);  // U at its mean
  const double same[] = {4, 4, 4};
  EXPECT_EQ(mann_whitney(same, 3, same, 3).p, 1.0);
  // U = 0.5 of 8 x 8 with one tie: z = (32 - 0.5 - 0.5) / sqrt(64 / 12 (17 - 6 / 240)).
  std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8}, y = {8, 9, 10, 11, 12, 13, 14, 15};
  EXPECT_NEAR(mann_whitney(x.data(), 8, y.data(), 8).p, 0.00112182, 1e-7);
}

TEST(RankTest, LargeSamplesTakeTheNormalLaw) {
  std::vector<double> a, b;
  for (int i = 0; i < 60; ++i) {
    a.push_back(2 * i);
    b.push_back(2 * i + 1);
  }
  const RankTest test = mann_whitney(a.data(), 60, b.data(), 60);
  EXPECT_FALSE(test.exact);
  EXPECT_EQ(test.u, 1770.0);  // a_i > b_j for j < i: 0 + 1 + ... + 59
  EXPECT_GT(test.p, 0.8);
}

TEST(RatioInterval, IsTheShiftOfTheLogsWithTheTestsInterval) {
  std::vector<double> a, b;
  for (int i = 1; i <= 10; ++i) {
    a.push_back(i);
    b.push_back(2.0 * i);
  }
  const RatioInterval ratio = ratio_interval(a.data(), 10, b.data(), 10, 0.95);
  EXPECT_NEAR(ratio.ratio, 2.0, 1e-12);
  ASSERT_TRUE(ratio.exists);
  EXPECT_LT(ratio.lower, 2.0);
  EXPECT_GT(ratio.upper, 2.0);
  // Every ratio outside is rejected by the test, every ratio inside is not: the ends are the
  // 24th and 77th of the 100 pairwise ratios (critical value 23).
  for (double factor : {ratio.lower * 0.999, ratio.upper * 1.001}) {
    std::vector<double> scaled;
    for (double v : a) scaled.push_back(v * factor);
    EXPECT_LT(mann_whitney(scaled.data(), 10, b.data(), 10).p, 0.05) << factor;
  }
  for (double factor : {ratio.lower * 1.001, ratio.upper * 0.999}) {
    std::vector<double> scaled;
    for (double v : a) scaled.push_back(v * factor);
    EXPECT_GE(mann_whitney(scaled.data(), 10, b.data(), 10).p, 0.05) << factor;
  }
  const double three[] = {1, 2, 3};
  EXPECT_FALSE(ratio_interval(three, 3, three, 3, 0.95).exists);
}

}  // namespace
