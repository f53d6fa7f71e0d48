// The sweep's next count, as the benchmark times it and a verifier checks it.
#include "sweep_rules.h"

namespace {
constexpr double FIRST_COUNT_BEYOND_32_BITS = 2147483648.0;  // 2^31
}  // namespace

int32_t next_sweep_count(int32_t n) {
  const double grown = n * SWEEP_GROWTH;
  if (!(grown < FIRST_COUNT_BEYOND_32_BITS)) return 0;
  const auto truncated = static_cast<int32_t>(grown);
  return truncated > n ? truncated : n + 1;
}
