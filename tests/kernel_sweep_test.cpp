// The one-pass sweep of gaps against the kernel itself, count by count, bit for bit.
#include "kernel_sweep.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "kernel.h"
#include "sweep_rules.h"

namespace {
struct Grid {
  double width, height, max_whole;
};

// The kernel's own gap at n, from fresh arrays.
double kernel_gap(const Grid& grid, int32_t n) {
  std::vector<Subinterval> records(n);
  std::vector<double> errors(2 * static_cast<size_t>(n));
  std::vector<int32_t> indices(2 * static_cast<size_t>(n));
  RunStatus status = STATUS_MEMORY;
  return hierarchical_integrate(&grid.width, &grid.height, &grid.max_whole, &n, records.data(),
                                errors.data(), indices.data(), &status);
}

// The sweep's gaps at counts, from arrays full of garbage.
std::vector<double> swept_gaps(const Grid& grid, const std::vector<int32_t>& counts) {
  const size_t largest = static_cast<size_t>(counts.back());
  std::vector<Subinterval> records(largest, Subinterval{1, 2, 3, 4, 5, 6, 7, 8, 9});
  std::vector<double> errors(2 * largest, -3.5);
  std::vector<int32_t> indices(2 * largest, 12345);
  std::vector<double> gaps(counts.size());
  gaps_at_counts(&grid.width, &grid.height, &grid.max_whole, counts.data(),
                 static_cast<int32_t>(counts.size()), records.data(), errors.data(), indices.data(),
                 gaps.data());
  return gaps;
}

void expect_same_gaps(const Grid& grid, const std::vector<int32_t>& counts) {
  const std::vector<double> gaps = swept_gaps(grid, counts);
  for (size_t i = 0; i < counts.size(); ++i) {
    ASSERT_EQ(std::bit_cast<uint64_t>(gaps[i]),
              std::bit_cast<uint64_t>(kernel_gap(grid, counts[i])))
        << "n = " << counts[i] << " on " << grid.width << " by " << grid.height;
  }
}

constexpr Grid PROGRAM_GRID = {67108864.0, 134217728.0, 9007199254740991.0};  // double and int
}  // namespace

// The benchmark's own counts (2, 3, ... by factors of 1.15) on its grid, to beyond 2^20.
TEST(KernelSweep, MatchesTheKernelAtTheSweepsCounts) {
  std::vector<int32_t> counts;
  for (int32_t n = FIRST_SWEEP_COUNT; n < 1500000; n = next_sweep_count(n)) counts.push_back(n);
  expect_same_gaps(PROGRAM_GRID, counts);
}

// Every count from 1 up, and scattered counts with gaps between them, on grids small enough for
// zero and negative errors to be queued and dropped.
TEST(KernelSweep, MatchesTheKernelAtEveryCountOnSmallGrids) {
  const Grid grids[] = {{8, 16, 127}, {1, 3, 2}, {3, 5, 14}, {4096, 8192, 33554431}};
  for (const Grid& grid : grids) {
    std::vector<int32_t> every;
    for (int32_t n = 1; n <= 600; ++n) every.push_back(n);
    expect_same_gaps(grid, every);
    expect_same_gaps(grid, {1, 7, 64, 65, 1000, 4097});
  }
}

// One count alone is the kernel's call at that count.
TEST(KernelSweep, OneCountIsOneKernelCall) {
  expect_same_gaps(PROGRAM_GRID, {1});
  expect_same_gaps(PROGRAM_GRID, {123457});
}
