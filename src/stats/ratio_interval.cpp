// The Hodges-Lehmann ratio of two samples and its interval from U's critical value.
#include "ratio_interval.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "median_interval.h"
#include "rank_test.h"

// Takes log b_j - log a_i over all m n pairs and returns exp of their median as the ratio. The
// interval's ends are then read by rank from the sorted logs, c places in from each side.
RatioInterval ratio_interval(const double* a, int32_t m, const double* b, int32_t n,
                             double confidence) {
  std::vector<double> logs;
  logs.reserve(static_cast<size_t>(m) * static_cast<size_t>(n));
  for (int32_t i = 0; i < m; ++i) {
    for (int32_t j = 0; j < n; ++j) logs.push_back(std::log(b[j]) - std::log(a[i]));
  }
  RatioInterval interval{};
  interval.ratio = std::exp(median_of(logs));
  const int32_t critical = mann_whitney_critical(m, n, 1.0 - confidence);
  if (critical < 0) return interval;
  std::sort(logs.begin(), logs.end());
  interval.exists = true;
  // For m = n = 5 at 95 %, c is 2, so of 25 logs the ends are logs[2] and logs[22].
  interval.lower = std::exp(logs[critical]);
  interval.upper = std::exp(logs[logs.size() - 1 - critical]);
  return interval;
}
