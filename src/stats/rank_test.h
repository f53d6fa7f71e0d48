// The Mann-Whitney U test of two samples: exact for small samples without ties, else normal.
#ifndef VANT_STATS_RANK_TEST_H
#define VANT_STATS_RANK_TEST_H

#include <cstdint>

// Up to this many values in each sample without ties, U's null distribution is counted exactly
// (in doubles: every count is a sum, so each probability keeps its relative precision); beyond,
// the normal approximation is within a fraction of a percent of it.
constexpr int32_t EXACT_SAMPLE_LIMIT = 50;

struct RankTest {
  double u;    // U of the first sample: the pairs (a_i, b_j) with a_i > b_j, a tie counting half
  double p;    // the two-sided p-value, at most 1
  bool exact;  // from U's exact null distribution; else the normal approximation
};

/*
** Tests whether a[0..m-1] and b[0..n-1] (m, n at least 1) come from one distribution against a
** shift of one from the other. Without ties and with m, n at most EXACT_SAMPLE_LIMIT, p is
** 2 min(P(U <= u), P(U >= u)) under U's exact null distribution. Otherwise it is the normal
** approximation with the tie correction of the variance and a continuity correction of 1/2;
** p is 1 when every value ties.
*/
RankTest mann_whitney(const double* a, int32_t m, const double* b, int32_t n);

/*
** The critical value of U at two-sided level alpha for samples of m and n (each from 1 to
** EXACT_SAMPLE_LIMIT): the largest c with P(U <= c) <= alpha / 2 under the exact null
** distribution, so that U <= c or U >= m n - c rejects. Returns -1 when even U = 0 does not.
*/
int32_t mann_whitney_critical(int32_t m, int32_t n, double alpha);

#endif
