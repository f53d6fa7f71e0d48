// U, its exact null distribution by counting, and its normal approximation with ties.
#include "rank_test.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

/*
** P(U <= u) for u = 0 .. m n, U of samples of m and n without ties under the null hypothesis.
** The count of arrangements with U = u for sizes (i, j) is f(i-1, j, u-j) + f(i, j-1, u): the
** largest value is either the first sample's (above all j of the second) or the second's.
*/
std::vector<double> exact_cdf(int32_t m, int32_t n) {
  const int32_t top = m * n;
  // layer[j][u]: the count for sizes (i, j), one i at a time.
  std::vector<std::vector<double>> layer(n + 1, std::vector<double>(top + 1, 0.0));
  for (int32_t j = 0; j <= n; ++j) layer[j][0] = 1.0;  // i = 0: one arrangement, U = 0
  for (int32_t i = 1; i <= m; ++i) {
    std::vector<std::vector<double>> next(n + 1, std::vector<double>(top + 1, 0.0));
    next[0][0] = 1.0;
    for (int32_t j = 1; j <= n; ++j) {
      for (int32_t u = 0; u <= i * j; ++u) {
        const double above = u >= j ? layer[j][u - j] : 0.0;
        next[j][u] = above + next[j - 1][u];
      }
    }
    layer.swap(next);
  }
  std::vector<double> cdf(top + 1);
  double total = 0.0;
  for (int32_t u = 0; u <= top; ++u) total += layer[n][u];
  double running = 0.0;
  for (int32_t u = 0; u <= top; ++u) {
    running += layer[n][u];
    cdf[u] = running / total;
  }
  return cdf;
}

// The upper tail of the standard normal law beyond z.
double normal_upper_tail(double z) {
  return 0.5 * std::erfc(z / std::sqrt(2.0));
}

}  // namespace

RankTest mann_whitney(const double* a, int32_t m, const double* b, int32_t n) {
  RankTest test{};
  for (int32_t i = 0; i < m; ++i) {
    for (int32_t j = 0; j < n; ++j) {
      if (a[i] > b[j]) test.u += 1.0;
      if (a[i] == b[j]) test.u += 0.5;
    }
  }
  // The tie groups of the pooled sample, for the variance's correction.
  std::vector<double> pooled(a, a + m);
  pooled.insert(pooled.end(), b, b + n);
  std::sort(pooled.begin(), pooled.end());
  double tie_sum = 0.0;  // sum of t^3 - t over the groups of t equal values
  for (size_t start = 0; start < pooled.size();) {
    size_t end = start;
    while (end < pooled.size() && pooled[end] == pooled[start]) ++end;
    const double t = static_cast<double>(end - start);
    tie_sum += t * t * t - t;
    start = end;
  }
  if (tie_sum == 0.0 && m <= EXACT_SAMPLE_LIMIT && n <= EXACT_SAMPLE_LIMIT) {
    const std::vector<double> cdf = exact_cdf(m, n);
    const int32_t u = static_cast<int32_t>(test.u);
    const int32_t mirror = m * n - u;  // P(U >= u) = P(U <= m n - u) by symmetry
    test.p = std::min(1.0, 2.0 * std::min(cdf[u], cdf[mirror]));
    test.exact = true;
    return test;
  }
  const double mm = m, nn = n, total = mm + nn;
  const double variance = mm * nn / 12.0 * ((total + 1.0) - tie_sum / (total * (total - 1.0)));
  if (variance <= 0.0) {
    test.p = 1.0;
    return test;
  }
  const double distance = std::max(0.0, std::fabs(test.u - mm * nn / 2.0) - 0.5);
  test.p = std::min(1.0, 2.0 * normal_upper_tail(distance / std::sqrt(variance)));
  return test;
}

int32_t mann_whitney_critical(int32_t m, int32_t n, double alpha) {
  const std::vector<double> cdf = exact_cdf(m, n);
  int32_t critical = -1;
  for (int32_t u = 0; u < static_cast<int32_t>(cdf.size()) && cdf[u] <= alpha / 2.0; ++u) {
    critical = u;
  }
  return critical;
}
