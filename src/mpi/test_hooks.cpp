// Tests only: a rank made to differ on request, and the benchmark's clock sped up.
#include "test_hooks.h"

#include <chrono>
#include <cstdlib>

namespace {
using Clock = std::chrono::steady_clock;  // the clock seconds_since_start reads

const Clock::time_point hook_origin = Clock::now();  // fixed during start-up, before main

// The speed-up the tests asked for: at least 1.
int64_t clock_speed() {
  const char* speed = std::getenv("VANT_MPI_TEST_CLOCK_SPEED");
  const int64_t factor = speed != nullptr ? std::atoll(speed) : 1;
  return factor >= 1 ? factor : 1;
}
}  // namespace

void skew_grid(RankCensus* census, int32_t rank) {
  const char* skewed = std::getenv("VANT_MPI_TEST_SKEW_GRID_RANK");
  if (skewed != nullptr && std::atoi(skewed) == rank) census->grid.width *= 2;
}

double sped_up_seconds_since_start() {
  static const int64_t speed = clock_speed();
  const int64_t real =
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - hook_origin).count();
  const int64_t milliseconds = real * speed / 1000000;  // whole milliseconds of the fast clock
  return static_cast<double>(milliseconds) * 0.001;
}
