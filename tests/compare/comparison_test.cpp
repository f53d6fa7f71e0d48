// The comparison of two curves on small fixtures: counts paired, a sweep of no rate set aside,
// Holm over the tested counts alone.
#include "comparison.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A curve at counts with K sweeps, sweep s's rate at count i being rate(i) * (1 + s / 100).
SweepCurve curve_of(const std::vector<double>& counts, int32_t sweeps, double (*rate)(int32_t)) {
  SweepCurve curve{};
  curve.counts = counts;
  curve.sweeps = sweeps;
  for (size_t i = 0; i < counts.size(); ++i) {
    curve.bytes.push_back(static_cast<int64_t>(counts[i]) * 84);
    curve.rates.push_back(rate(static_cast<int32_t>(i)));
  }
  for (int32_t s = 0; s < sweeps; ++s) {
    for (size_t i = 0; i < counts.size(); ++i) {
      curve.sweep_rates.push_back(rate(static_cast<int32_t>(i)) * (1 + s / 100.0));
    }
  }
  return curve;
}

TEST(Comparison, PairsTheSharedCountsAndTestsWhereEverySweepMeasured) {
  const SweepCurve base = curve_of({10, 20, 30, 40}, 10, [](int32_t) { return 100.0; });
  // Slower by half at every count; the counts 15 and 30 are its own and base's alone.
  SweepCurve other = curve_of({10, 15, 20, 40}, 10, [](int32_t) { return 50.0; });
  other.sweep_rates[2] = 0;  // its first sweep measured nothing at 20
  const Comparison comparison = compare_curves(base, other, {});
  ASSERT_TRUE(comparison.tested);
  ASSERT_EQ(comparison.counts.size(), 3u);
  const int32_t pairs[][2] = {{0, 0}, {1, 2}, {3, 3}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(comparison.counts[i].base_index, pairs[i][0]);
    EXPECT_EQ(comparison.counts[i].other_index, pairs[i][1]);
    EXPECT_DOUBLE_EQ(comparison.counts[i].change.ratio.ratio, 0.5);
  }
  EXPECT_FALSE(comparison.counts[1].change.tested);  // the data lines' ratio alone
  EXPECT_FALSE(comparison.counts[1].change.ratio.exists);
  // Two tests, each at 2 / C(20, 10): Holm doubles the smaller, then keeps the larger's.
  const double p = 2.0 / 184756.0;
  for (int i : {0, 2}) {
    EXPECT_TRUE(comparison.counts[i].change.changed);
    EXPECT_NEAR(comparison.counts[i].change.adjusted, 2 * p, 1e-15);
  }
  EXPECT_EQ(comparison.counts_changed, 2);
}

TEST(Comparison, WithoutSweepsGivesTheDataLinesRatiosUntested) {
  const SweepCurve base = curve_of({10, 20}, 0, [](int32_t i) { return 100.0 + i; });
  const SweepCurve other = curve_of({10, 20}, 10, [](int32_t i) { return 110.0 + 1.1 * i; });
  const Comparison comparison = compare_curves(base, other, {});
  EXPECT_FALSE(comparison.tested);
  ASSERT_EQ(comparison.counts.size(), 2u);
  EXPECT_DOUBLE_EQ(comparison.counts[1].change.ratio.ratio, 111.1 / 101.0);
  EXPECT_EQ(comparison.counts_changed, 0);
}

}  // namespace
