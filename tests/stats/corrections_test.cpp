// Holm's and Benjamini-Hochberg's corrections on the fifteen p-values of the latter's paper.
#include "corrections.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The worked example of Benjamini and Hochberg (1995): at 0.05, Holm (like Bonferroni) rejects
// the first three hypotheses, Benjamini-Hochberg the first four. Given out of order, so that
// the adjusted values must come back in the caller's order.
const std::vector<double> PAPER = {0.0095, 0.0001, 0.0004, 0.0019, 0.0201, 0.0278, 0.0298, 0.0344,
                                   0.0459, 0.3240, 0.4262, 0.5719, 0.6528, 0.7590, 1.0000};

std::vector<int> rejected(const std::vector<double>& adjusted) {
  std::vector<int> out;
  for (size_t i = 0; i < adjusted.size(); ++i) {
    if (adjusted[i] <= 0.05) out.push_back(static_cast<int>(i));
  }
  return out;
}

TEST(Corrections, HolmStepsDown) {
  const std::vector<double> adjusted = holm_adjusted(PAPER);
  EXPECT_EQ(rejected(adjusted), (std::vector<int>{1, 2, 3}));
  EXPECT_DOUBLE_EQ(adjusted[1], 15 * 0.0001);
  EXPECT_DOUBLE_EQ(adjusted[2], 14 * 0.0004);
  EXPECT_DOUBLE_EQ(adjusted[3], 13 * 0.0019);
  EXPECT_DOUBLE_EQ(adjusted[0], 12 * 0.0095);
  EXPECT_DOUBLE_EQ(adjusted[4], 11 * 0.0201);
  EXPECT_DOUBLE_EQ(adjusted[5], 10 * 0.0278);
  EXPECT_DOUBLE_EQ(adjusted[6], 10 * 0.0278);  // 9 x 0.0298 is smaller: the maximum holds
  EXPECT_EQ(adjusted[14], 1.0);
}

TEST(Corrections, BenjaminiHochbergStepsUp) {
  const std::vector<double> adjusted = benjamini_hochberg_adjusted(PAPER);
  EXPECT_EQ(rejected(adjusted), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_DOUBLE_EQ(adjusted[1], 15 * 0.0001 / 1);
  EXPECT_DOUBLE_EQ(adjusted[0], 15 * 0.0095 / 4);
  // 15 x 0.0298 / 7 is below 15 x 0.0278 / 6: the minimum reaches down.
  EXPECT_DOUBLE_EQ(adjusted[5], 15 * 0.0298 / 7);
  EXPECT_DOUBLE_EQ(adjusted[4], 15 * 0.0201 / 5);
  EXPECT_DOUBLE_EQ(adjusted[14], 1.0);
  EXPECT_TRUE(holm_adjusted({}).empty());
}

}  // namespace
