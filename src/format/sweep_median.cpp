// The median of the sweeps' times for one count: the middle value, or the mean of the middle two.
#include "sweep_median.h"

#include <algorithm>
#include <cstddef>

double median_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  // Half of each, then the sum: no overflow near the largest doubles, and still monotone.
  return values[middle - 1] / 2 + values[middle] / 2;
}
