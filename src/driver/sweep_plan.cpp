// The plan of a repeated run: the seed drawn, the orders shuffled, the time left worded.
#include "sweep_plan.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {
// A draw below bound (1 or more) from generator, by rejecting the draws of the last partial
// stretch of bound values, so that every result is equally likely.
uint64_t draw_below(uint64_t bound, std::mt19937_64* generator) {
  const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;  // a whole number of stretches
  uint64_t draw = (*generator)();
  while (draw >= limit) draw = (*generator)();
  return draw % bound;
}

// Wording thresholds: a figure below 90 of one unit reads better than 1.5 of the next.
constexpr double SECONDS_SHOWN_BELOW = 90.0;
constexpr double MINUTES_SHOWN_BELOW = 90.0 * 60.0;
}  // namespace

uint64_t fresh_seed() {
  std::random_device device;
  // random_device gives 32 bits a draw: two make the seed.
  return (static_cast<uint64_t>(device()) << 32) ^ static_cast<uint64_t>(device());
}

std::vector<int32_t> shuffled_order(const std::vector<int32_t>& counts,
                                    std::mt19937_64* generator) {
  std::vector<int32_t> order = counts;
  for (size_t i = order.size(); i > 1; --i) {
    std::swap(order[i - 1], order[draw_below(i, generator)]);
  }
  return order;
}

std::string time_left_text(double seconds_so_far, int32_t done, int32_t remaining) {
  const double left = seconds_so_far / done * remaining;
  char text[64];
  if (left < MINUTES_SHOWN_BELOW) {
    const bool in_seconds = left < SECONDS_SHOWN_BELOW;
    const double figure = std::round(in_seconds ? left : left / 60.0);
    std::snprintf(text, sizeof text, "about %.0f %s%s left", figure,
                  in_seconds ? "second" : "minute", figure == 1.0 ? "" : "s");
  } else {
    std::snprintf(text, sizeof text, "about %.1f hours left", left / 3600.0);
  }
  return text;
}
