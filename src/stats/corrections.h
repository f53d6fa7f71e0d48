// Corrections of many p-values for testing many hypotheses at once: Holm and Benjamini-Hochberg.
#ifndef VANT_STATS_CORRECTIONS_H
#define VANT_STATS_CORRECTIONS_H

#include <vector>

/*
** Holm's step-down adjusted p-values, in the order given: with p sorted ascending, the k-th
** (from 1) becomes max over i <= k of min(1, (m - i + 1) p_(i)). Rejecting where the adjusted
** value is at most alpha holds the chance of any false rejection at alpha, whatever the
** dependence between the tests.
*/
std::vector<double> holm_adjusted(const std::vector<double>& p);

/*
** Benjamini-Hochberg's step-up adjusted p-values, in the order given: the k-th smallest becomes
** min over i >= k of min(1, m p_(i) / i). Rejecting at alpha holds the expected share of false
** rejections among the rejections at alpha, for independent or positively dependent tests.
*/
std::vector<double> benjamini_hochberg_adjusted(const std::vector<double>& p);

#endif
