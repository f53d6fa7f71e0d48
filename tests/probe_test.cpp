// The arithmetic probe's report and grid, and the wait for one step of the clock.
#include "probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support.h"

TEST(Probe, ReportsDoubleAndIntByteForByte) {
  FILE* out = stream_with("");
  const GridFigures grid = probe_arithmetic(out);
  EXPECT_EQ(contents_of(out), PROBE_REPORT);
  std::fclose(out);
  EXPECT_EQ(grid.width, 67108864.0);
  EXPECT_EQ(grid.height, 134217728.0);
  EXPECT_EQ(grid.max_whole, 9007199254740991.0);
}

namespace {
// A clock that returns its readings in turn, then repeats the last.
const double* readings;
int reading_count;
int reads;
double scripted_clock() {
  const int i = reads < reading_count ? reads : reading_count - 1;
  ++reads;
  return readings[i];
}
double tick_of(const std::initializer_list<double>& list) {
  readings = list.begin();
  reading_count = static_cast<int>(list.size());
  reads = 0;
  return wait_for_clock_tick(scripted_clock);
}
}  // namespace

TEST(Probe, ClockTickIsTheFirstChangeFromTheFirstReading) {
  EXPECT_EQ(tick_of({0.5, 0.5, 0.5, 0.51}), 0.51 - 0.5);
  EXPECT_EQ(reads, 4);
  EXPECT_EQ(tick_of({1.0, 1.01}), 1.01 - 1.0);
  EXPECT_EQ(tick_of({2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.001}), 2.001 - 2.0);
}

TEST(Probe, RealClockTickIsPositiveAndWholeMilliseconds) {
  const double tick = wait_for_clock_tick(seconds_since_start);
  EXPECT_GT(tick, 0.0);
  EXPECT_LT(tick, 1.0);
  const double a = seconds_since_start();
  EXPECT_NEAR(a * 1000, std::round(a * 1000), 1e-6);  // whole milliseconds
  EXPECT_GE(seconds_since_start(), a);
}
