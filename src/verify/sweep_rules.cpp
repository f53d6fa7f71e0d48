// The sweep's next count and the quality of a gap, as the benchmark computes them.
#include "sweep_rules.h"

namespace {
constexpr double SWEEP_GROWTH = 1.15;  // the double nearest 1.15
}  // namespace

int32_t next_sweep_count(int32_t n) {
  const double grown = n * SWEEP_GROWTH;
  const auto truncated = static_cast<int32_t>(grown);
  return truncated > n ? truncated : n + 1;
}

double gap_quality(double max_whole, double gap) {
  return max_whole / gap - 1 + 1 / gap;
}
