// The kernel against gaps computed once by an independent implementation, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "kernel.h"

namespace {
struct ReferenceGrid {
  double grid_width;
  double grid_height;
  double max_whole;
};

struct ReferenceGap {
  int32_t grid;  // index into reference_grids
  int32_t n;
  double gap;
};

#include "reference_gaps.inc"

std::string hex(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

class ReferenceGaps : public testing::TestWithParam<int32_t> {};

// Every row of one grid, through one set of work arrays that each call finds full of the last
// call's records.
TEST_P(ReferenceGaps, KernelMatchesEveryRow) {
  const int32_t grid_index = GetParam();
  const ReferenceGrid& grid = reference_grids[grid_index];
  std::vector<ReferenceGap> rows;
  std::copy_if(std::begin(reference_gaps), std::end(reference_gaps), std::back_inserter(rows),
               [&](const ReferenceGap& row) { return row.grid == grid_index; });
  ASSERT_FALSE(rows.empty());
  int32_t largest = 0;
  for (const ReferenceGap& row : rows) largest = std::max(largest, row.n);
  std::vector<Subinterval> records(largest);
  std::vector<double> errors(2 * static_cast<size_t>(largest));
  std::vector<int32_t> indices(2 * static_cast<size_t>(largest));

  int32_t mismatches = 0;
  for (const ReferenceGap& row : rows) {
    RunStatus status = STATUS_MEMORY;
    const double gap =
        hierarchical_integrate(&grid.grid_width, &grid.grid_height, &grid.max_whole, &row.n,
                               records.data(), errors.data(), indices.data(), &status);
    if (std::bit_cast<uint64_t>(gap) == std::bit_cast<uint64_t>(row.gap)) continue;
    if (++mismatches <= 10) {
      ADD_FAILURE() << "grid " << hex(grid.grid_width) << " by " << hex(grid.grid_height)
                    << ", n = " << row.n << ": gap " << hex(gap) << ", expected " << hex(row.gap);
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << rows.size() << " counts";
}

INSTANTIATE_TEST_SUITE_P(Grids, ReferenceGaps,
                         testing::Range(0, static_cast<int32_t>(std::size(reference_grids))));
}  // namespace
