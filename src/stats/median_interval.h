// The median of a sample and its distribution-free confidence interval from order statistics.
#ifndef VANT_STATS_MEDIAN_INTERVAL_H
#define VANT_STATS_MEDIAN_INTERVAL_H

#include <cstdint>

#include "sweep_median.h"  // median_of, as a repeated run records it

// The confidence every interval of these tools is given at.
constexpr double INTERVAL_CONFIDENCE = 0.95;

/*
** The lower rank j of the order-statistic interval [x_(j), x_(n+1-j)] of the median of n values:
** the largest j with P(B <= j - 1) <= (1 - confidence) / 2, B binomial (n, 1/2). Such an interval
** holds the true median with probability 1 - 2 P(B <= j - 1), at least confidence, whatever the
** distribution (continuous). Returns 0 when no j exists: n too small (at 95 %, n below 6).
*/
int32_t median_interval_rank(int32_t n, double confidence);

// P(B <= k) for B binomial (n, 1/2); 0 for k below 0, 1 for k at n or above.
double half_binomial_cdf(int32_t n, int32_t k);

// The median of a sample with its interval, as median_interval gives it.
struct MedianInterval {
  double median;
  bool exists;         // the sample is large enough for the interval; the rest holds only then
  int32_t lower_rank;  // j, counted from 1 in the sorted sample
  int32_t upper_rank;  // n + 1 - j
  double lower;        // x_(lower_rank)
  double upper;        // x_(upper_rank)
  double coverage;     // 1 - 2 P(B <= j - 1)
};

// The median of values[0..count-1] (count at least 1) and its interval at confidence.
MedianInterval median_interval(const double* values, int32_t count, double confidence);

// The interval's half-width over its median, (upper - lower) / 2 / median: 0 when the interval
// does not exist or the median is 0.
double relative_half_width(const MedianInterval& interval);

#endif
