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
#include "kernel_sweep.h"

namespace {
// Checks that the integration kernel returns the tabled gap for each grid and count, down to the
// last of its 64 bits. The suite's parameter is an index into reference_grids, and rows_of picks
// the rows that carry it. One test calls hierarchical_integrate once per row; the other hands the
// counts to gaps_at_counts in a single call. Both size their work arrays from the grid's largest
// count n: n records, 2n errors and 2n indices.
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

// %a writes the exact binary value, so two finite doubles one bit apart give different text, which
// a short decimal form could hide.
std::string hex(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

// The reference rows of one grid, in file order.
std::vector<ReferenceGap> rows_of(int32_t grid_index) {
  std::vector<ReferenceGap> rows;
  std::copy_if(std::begin(reference_gaps), std::end(reference_gaps), std::back_inserter(rows),
               [&](const ReferenceGap& row) { return row.grid == grid_index; });
  return rows;
}

class ReferenceGaps : public testing::TestWithParam<int32_t> {};

// Every row of one grid, through one set of work arrays that each call finds full of the last
// call's records.
TEST_P(ReferenceGaps, KernelMatchesEveryRow) {
  const int32_t grid_index = GetParam();
  const ReferenceGrid& grid = reference_grids[grid_index];
  const std::vector<ReferenceGap> rows = rows_of(grid_index);
  // A grid without rows would run no comparison below and still pass.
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
    // Bits are compared because == would take 0.0 and -0.0 as equal and would reject a NaN that
    // matches the table's.
    if (std::bit_cast<uint64_t>(gap) == std::bit_cast<uint64_t>(row.gap)) continue;
    // Ten mismatches are shown in full; the count runs on so that the final check gives the total.
    if (++mismatches <= 10) {
      ADD_FAILURE() << "grid " << hex(grid.grid_width) << " by " << hex(grid.grid_height)
                    << ", n = " << row.n << ": gap " << hex(gap) << ", expected " << hex(row.gap);
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << rows.size() << " counts";
}

// Every row of one grid again, all from one pass of the sweep to the grid's largest count.
TEST_P(ReferenceGaps, SweepMatchesEveryRow) {
  const int32_t grid_index = GetParam();
  const ReferenceGrid& grid = reference_grids[grid_index];
  std::vector<ReferenceGap> rows = rows_of(grid_index);
  // Sorting must come before std::unique, which drops only neighbouring repeats: counts 5, 3, 5
  // become 3, 5, 5 and then 3, 5.
  std::sort(rows.begin(), rows.end(),
            [](const ReferenceGap& a, const ReferenceGap& b) { return a.n < b.n; });
  rows.erase(std::unique(rows.begin(), rows.end(),
                         [](const ReferenceGap& a, const ReferenceGap& b) { return a.n == b.n; }),
             rows.end());
  std::vector<int32_t> counts;
  for (const ReferenceGap& row : rows) counts.push_back(row.n);
  // The counts rise after the sort, so the last one sets the array sizes.
  const size_t largest = static_cast<size_t>(counts.back());
  std::vector<Subinterval> records(largest);
  std::vector<double> errors(2 * largest);
  std::vector<int32_t> indices(2 * largest);
  std::vector<double> gaps(counts.size());
  gaps_at_counts(&grid.grid_width, &grid.grid_height, &grid.max_whole, counts.data(),
                 static_cast<int32_t>(counts.size()), records.data(), errors.data(), indices.data(),
                 gaps.data());

  int32_t mismatches = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (std::bit_cast<uint64_t>(gaps[i]) == std::bit_cast<uint64_t>(rows[i].gap)) continue;
    if (++mismatches <= 10) {
      ADD_FAILURE() << "n = " << rows[i].n << ": swept gap " << hex(gaps[i]) << ", expected "
                    << hex(rows[i].gap);
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << rows.size() << " counts";
}

// Range leaves out its upper end, so the parameters are exactly the valid indices of
// reference_grids.
INSTANTIATE_TEST_SUITE_P(Grids, ReferenceGaps,
                         testing::Range(0, static_cast<int32_t>(std::size(reference_grids))));
}  // namespace
