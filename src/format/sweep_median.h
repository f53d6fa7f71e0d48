// The median of the sweeps' times for one count, as a repeated run's results file records it.
#ifndef VANT_FORMAT_SWEEP_MEDIAN_H
#define VANT_FORMAT_SWEEP_MEDIAN_H

#include <vector>

/*
** The median of values (at least one): the middle one of an odd number, the mean of the middle
** two of an even number. Where each sweep's times never fall as the count grows, neither do the
** medians: every order statistic of the sweeps at one count is at most the same order statistic
** at a larger count, and the mean of two such (rounded to nearest) keeps that order.
*/
double median_of(std::vector<double> values);

#endif
