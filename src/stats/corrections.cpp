// Holm's step-down and Benjamini-Hochberg's step-up adjustments of p-values.
#include "corrections.h"

#include <algorithm>
#include <numeric>

namespace {

// The indices of p in ascending order of their values, equal values in their given order.
std::vector<size_t> ascending_order(const std::vector<double>& p) {
  std::vector<size_t> order(p.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&p](size_t x, size_t y) { return p[x] < p[y]; });
  return order;
}

}  // namespace

std::vector<double> holm_adjusted(const std::vector<double>& p) {
  const std::vector<size_t> order = ascending_order(p);
  const double m = static_cast<double>(p.size());
  std::vector<double> adjusted(p.size());
  double running = 0.0;
  for (size_t k = 0; k < order.size(); ++k) {
    running = std::max(running, std::min(1.0, (m - static_cast<double>(k)) * p[order[k]]));
    adjusted[order[k]] = running;
  }
  return adjusted;
}

std::vector<double> benjamini_hochberg_adjusted(const std::vector<double>& p) {
  const std::vector<size_t> order = ascending_order(p);
  const double m = static_cast<double>(p.size());
  std::vector<double> adjusted(p.size());
  double running = 1.0;
  for (size_t k = order.size(); k-- > 0;) {
    running = std::min(running, m * p[order[k]] / static_cast<double>(k + 1));
    adjusted[order[k]] = running;
  }
  return adjusted;
}
