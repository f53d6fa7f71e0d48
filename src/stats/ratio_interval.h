// The ratio of two samples of positive figures, with the interval the rank test gives it.
#ifndef VANT_STATS_RATIO_INTERVAL_H
#define VANT_STATS_RATIO_INTERVAL_H

#include <cstdint>

struct RatioInterval {
  double ratio;  // exp of the median of log b_j - log a_i over every pair (Hodges-Lehmann)
  bool exists;   // the samples are large enough for the interval; lower and upper hold then
  double lower;  // exp of the (c + 1)-th smallest pairwise log ratio, c U's critical value
  double upper;  // exp of the (m n - c)-th
};

/*
** How far b[0..n-1] lies from a[0..m-1] as a factor, every value above 0, m and n from 1 to
** EXACT_SAMPLE_LIMIT. On a log scale a change of the machine is a shift, so the estimate is the
** Hodges-Lehmann shift of the logs and the interval (Moses's) holds exactly the shifts that the
** two-sided rank test at 1 - confidence does not reject: the pairwise log ratios between the
** (c + 1)-th and the (m n - c)-th, c = mann_whitney_critical(m, n, 1 - confidence). It needs no
** random resampling, so it is the same on every run, and it agrees with the test's verdict. With
** c below 0 (at 95 %: both samples of 3 or fewer, or one of 1) it does not exist.
*/
RatioInterval ratio_interval(const double* a, int32_t m, const double* b, int32_t n,
                             double confidence);

#endif
