// The figures of every timed run: repetition counts, quality and rate, and the count sequence.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "passes.h"
#include "support.h"
#include "sweep_rules.h"

TEST(Figures, RepetitionCount) {
  const Calibration calibration{4096, 0.9};
  EXPECT_EQ(repetition_count(&calibration, 2), 1706);  // x = 1706.67
  EXPECT_EQ(repetition_count(&calibration, 3000), 1);  // x = 1.14
  EXPECT_EQ(repetition_count(&calibration, 8000), 1);  // x = 0.43
  const Calibration exact{8, 0.75};
  EXPECT_EQ(repetition_count(&exact, 8), 1);  // x = 1.0 exactly is not above 1
  EXPECT_EQ(repetition_count(&exact, 4), 2);
  const Calibration huge{67108864, 0.001};
  EXPECT_EQ(repetition_count(&huge, 2), INT32_MAX);  // beyond 32 bits: clamped, never converted
}

TEST(Figures, QualityAndRate) {
  EXPECT_DOUBLE_EQ(gap_quality(1000, 10), 99.1);
  EXPECT_DOUBLE_EQ(gap_quality(1000, 10) / 0.5, 198.2);
  EXPECT_EQ(gap_quality(1000, 10), 1000.0 / 10 - 1 + 1.0 / 10);  // in that order, bit for bit
}

// The one rule the benchmark sweeps by and verification checks: one more while 15 percent adds
// less than one, the product truncated after, and no count beyond 32 bits.
TEST(Figures, NextSweepCount) {
  const struct {
    int32_t n;
    int32_t next;
  } cases[] = {{2, 3},          {6, 7},        {13, 14},
               {14, 16},        {284, 326},    {1867377085, 2147483647},
               {1867377086, 0}, {INT32_MAX, 0}};
  for (const auto& c : cases) EXPECT_EQ(next_sweep_count(c.n), c.next) << "after " << c.n;
}

namespace {
// The counts a sweep times on a grid of the given width, every run a success at a steady rate.
std::vector<int32_t> swept_counts(double grid_width) {
  script = {};
  script.answer = [](int32_t, int32_t) { return ScriptedRun{0.001, 1.0, STATUS_OK}; };
  Harness harness = scripted_harness({grid_width, 2 * grid_width, 1.0});
  const Calibration calibration{2, 1.0};
  SampleTable table{};
  FILE* out = stream_with("");
  first_pass(&harness, &calibration, 0.001, &table, out);
  std::fclose(out);
  return script.counts;
}
}  // namespace

TEST(Figures, CountSequenceGrowsBy115) {
  const std::vector<int32_t> counts = swept_counts(67108864);
  const std::vector<int32_t> start = {2,  3,  4,  5,  6,   7,   8,   9,   10,  11,  12,  13,
                                      14, 16, 18, 20, 23,  26,  29,  33,  37,  42,  48,  55,
                                      63, 72, 82, 94, 108, 124, 142, 163, 187, 215, 247, 284};
  ASSERT_GE(counts.size(), start.size());
  EXPECT_EQ(std::vector<int32_t>(counts.begin(), counts.begin() + start.size()), start);
  EXPECT_EQ(counts.size(), 124u);  // all below 2^26
  EXPECT_LT(counts.back(), 67108864);
  EXPECT_GE(counts.back() * SWEEP_GROWTH, 67108864);
}

TEST(Figures, CountSequenceStopsBeforeLeaving32Bits) {
  const std::vector<int32_t> counts = swept_counts(1099511627776.0);  // a grid 2^40 wide
  EXPECT_EQ(counts.size(), 149u);
  EXPECT_GE(counts.back() * SWEEP_GROWTH, 2147483648.0);
}
