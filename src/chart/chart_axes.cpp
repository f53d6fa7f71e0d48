// The chart's axes: logarithmic ranges at whole powers, a linear range at round steps.
#include "chart_axes.h"

#include <cmath>
#include <initializer_list>

namespace {
constexpr int32_t MOST_LABELS = 12;
constexpr double VALUE_STEPS_WANTED = 6;

// Floor of log2 for a positive integer.
int32_t floor_log2(int64_t value) {
  return 63 - __builtin_clzll(static_cast<uint64_t>(value));
}

// Widens an empty range to one power and labels at most about MOST_LABELS powers.
LogAxis finish_log_axis(int32_t base, int32_t low, int32_t high) {
  if (high <= low) high = low + 1;
  int32_t label_step = 1;
  for (const int32_t step : {1, 2, 5, 10, 20, 50}) {
    label_step = step;
    if ((high - low) / step < MOST_LABELS) break;
  }
  return {base, low, high, label_step};
}
}  // namespace

LogAxis memory_axis(int64_t smallest, int64_t largest) {
  const int32_t high_floor = floor_log2(largest);
  const bool exact_power = (largest & (largest - 1)) == 0;
  return finish_log_axis(2, floor_log2(smallest), exact_power ? high_floor : high_floor + 1);
}

LogAxis decade_axis(double smallest, double largest) {
  return finish_log_axis(10, static_cast<int32_t>(std::floor(std::log10(smallest))),
                         static_cast<int32_t>(std::ceil(std::log10(largest))));
}

LogAxis widened_axis(const LogAxis* axis, int32_t below, int32_t above) {
  return finish_log_axis(axis->base, axis->low - below, axis->high + above);
}

LinearAxis value_axis(double smallest, double largest) {
  return span_axis(smallest < 0 ? smallest : 0, largest);
}

LinearAxis span_axis(double low, double largest) {
  // An empty range widens by its own size, or by 1 at zero: low + 1 rounds back to a large low.
  const double span = largest > low ? largest - low : std::fmax(1.0, std::fabs(low));
  const double high = low + span;
  const double raw_step = span / VALUE_STEPS_WANTED;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw_step)));
  const double normal = raw_step / magnitude;
  const double step = magnitude * (normal <= 1 ? 1 : normal <= 2 ? 2 : normal <= 5 ? 5 : 10);
  const double axis_low = std::floor(low / step) * step;
  const int32_t step_count = static_cast<int32_t>(std::ceil((high - axis_low) / step - 1e-9));

  const double largest_size = std::fmax(std::fabs(axis_low), axis_low + step * step_count);
  int32_t scale_exponent = 0;
  while (largest_size / std::pow(10.0, scale_exponent) >= 10000) scale_exponent += 3;
  const double scaled_step = step / std::pow(10.0, scale_exponent);
  const int32_t decimals =
      scaled_step >= 1 ? 0 : static_cast<int32_t>(std::ceil(-std::log10(scaled_step) - 1e-9));
  return {axis_low, step, step_count, scale_exponent, decimals};
}

double log_axis_fraction(const LogAxis* axis, double value) {
  const double exponent = axis->base == 2 ? std::log2(value) : std::log10(value);
  return (exponent - axis->low) / (axis->high - axis->low);
}

double linear_axis_fraction(const LinearAxis* axis, double value) {
  return (value - axis->low) / (axis->step * axis->step_count);
}
