// The chart's axes: logarithmic ranges at whole powers, a linear range at round steps.
#ifndef VANT_CHART_CHART_AXES_H
#define VANT_CHART_CHART_AXES_H

#include <cstdint>

// A logarithmic axis from base^low to base^high, with a tick at every whole power and a label
// at every power divisible by label_step.
struct LogAxis {
  int32_t base;  // 2 or 10
  int32_t low;
  int32_t high;  // above low
  int32_t label_step;
};

// A linear axis from low to low + step * step_count, a tick and label at every step. Labels
// show value / 10^scale_exponent with the given decimals.
struct LinearAxis {
  double low;
  double step;
  int32_t step_count;
  int32_t scale_exponent;  // a multiple of 3
  int32_t decimals;
};

// The base-2 axis from the power of two at or below smallest to the one at or above largest
// (1 <= smallest <= largest).
LogAxis memory_axis(int64_t smallest, int64_t largest);

// The base-10 axis from the decade at or below smallest to the one at or above largest
// (0 < smallest <= largest).
LogAxis decade_axis(double smallest, double largest);

// axis grown by below whole powers at its low end and above at its high end, labelled anew.
LogAxis widened_axis(const LogAxis* axis, int32_t below, int32_t above);

// A linear axis at steps of 1, 2 or 5 times a power of ten, about six of them, that covers 0,
// smallest and largest.
LinearAxis value_axis(double smallest, double largest);

// The same from low to largest alone, 0 left out where they leave it out.
LinearAxis span_axis(double low, double largest);

// Where value falls on the axis, from 0 at its low end to 1 at its high end.
double log_axis_fraction(const LogAxis* axis, double value);
double linear_axis_fraction(const LinearAxis* axis, double value);

#endif
