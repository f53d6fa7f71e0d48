// A repeated run's figures: each data line's interval from its own count's sweeps, the trials'
// spread within a sweep, and the net figure's interval.
#include "sweep_figures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One trial of sweep s at count, taking seconds.
SweepsTrial trial(int32_t s, int32_t count, double seconds) {
  SweepsTrial t{};
  t.sweep = s;
  t.subintervals = count;
  t.seconds_per_call = seconds;
  return t;
}

TEST(SweepFigures, GiveEachDataLineItsOwnCountsInterval) {
  // Six sweeps of the counts 10 and 20 (rising, as the sweeps file keeps them); the results
  // file lists 20 first.
  SweptFile swept{};
  swept.has_sweeps = true;
  swept.sweeps.counts = {10, 20};
  for (int32_t s = 0; s < 6; ++s) {
    SweepsSweep sweep{};
    sweep.net_zelts = 6 - s;
    sweep.settled_zelts = {100.0 + s, 200.0 + s};
    swept.sweeps.sweeps.push_back(sweep);
    swept.sweeps.trials.push_back(trial(s + 1, 10, 2.0));
    swept.sweeps.trials.push_back(trial(s + 1, 10, 2.5));
    swept.sweeps.trials.push_back(trial(s + 1, 20, 1.0));
    swept.sweeps.trials.push_back(trial(s + 1, 20, s < 3 ? 1.5 : 1.25));
  }
  ResultsData data{};
  data.points = {{1.0, 202.5, 202.5, 20, 1680}, {2.0, 102.5, 205, 10, 840}};
  const FileFigures figures = file_figures(data, swept, CacheList{});
  EXPECT_EQ(figures.sweeps, 6);
  ASSERT_EQ(figures.counts.size(), 2u);
  const CountInterval& twenty = figures.counts[0];
  EXPECT_EQ(twenty.rate.median, 202.5);
  ASSERT_TRUE(twenty.rate.exists);
  EXPECT_EQ(twenty.rate.lower, 200.0);  // ranks 1 and 6 of six sweeps
  EXPECT_EQ(twenty.rate.upper, 205.0);
  EXPECT_DOUBLE_EQ(twenty.relative_half_width, 2.5 / 202.5);
  EXPECT_DOUBLE_EQ(twenty.trial_spread, (0.5 + 0.25) / 2);  // median of three 0.5, three 0.25
  EXPECT_EQ(figures.counts[1].rate.median, 102.5);
  EXPECT_DOUBLE_EQ(figures.counts[1].trial_spread, 0.25);
  ASSERT_TRUE(figures.net.exists);
  EXPECT_EQ(figures.net.median, 3.5);
  EXPECT_EQ(figures.net.lower, 1.0);
  EXPECT_EQ(figures.net.upper, 6.0);
  EXPECT_TRUE(figures.levels.empty());  // two points make no plateau

  const FileFigures alone = file_figures(data, SweptFile{}, CacheList{});
  EXPECT_EQ(alone.sweeps, 0);
  EXPECT_TRUE(alone.counts.empty());
  EXPECT_FALSE(alone.net.exists);
}

}  // namespace
