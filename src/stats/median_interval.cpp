// The median and its order-statistic interval, from the binomial law of the count below it.
#include "median_interval.h"

#include <algorithm>
#include <cmath>
#include <vector>

double half_binomial_cdf(int32_t n, int32_t k) {
  if (k < 0) return 0.0;
  if (k >= n) return 1.0;
  // Each term in logarithms, so that 2^-n never underflows for a large n.
  const double log_half_power = -static_cast<double>(n) * std::log(2.0);
  double sum = 0.0;
  for (int32_t i = 0; i <= k; ++i) {
    sum += std::exp(std::lgamma(n + 1.0) - std::lgamma(i + 1.0) - std::lgamma(n - i + 1.0) +
                    log_half_power);
  }
  return std::min(sum, 1.0);
}

int32_t median_interval_rank(int32_t n, double confidence) {
  const double tail = (1.0 - confidence) / 2.0;
  int32_t rank = 0;
  // j at most n / 2: the interval's ends never cross.
  for (int32_t j = 1; j <= n / 2 && half_binomial_cdf(n, j - 1) <= tail; ++j) rank = j;
  return rank;
}

MedianInterval median_interval(const double* values, int32_t count, double confidence) {
  MedianInterval interval{};
  interval.median = median_of(std::vector<double>(values, values + count));
  const int32_t rank = median_interval_rank(count, confidence);
  if (rank == 0) return interval;
  std::vector<double> sorted(values, values + count);
  std::sort(sorted.begin(), sorted.end());
  interval.exists = true;
  interval.lower_rank = rank;
  interval.upper_rank = count + 1 - rank;
  interval.lower = sorted[rank - 1];
  interval.upper = sorted[count - rank];
  interval.coverage = 1.0 - 2.0 * half_binomial_cdf(count, rank - 1);
  return interval;
}

double relative_half_width(const MedianInterval& interval) {
  if (!interval.exists || interval.median == 0.0) return 0.0;
  return (interval.upper - interval.lower) / 2.0 / interval.median;
}
