// The benchmark's clock: whole milliseconds of a monotonic clock since start-up, as seconds.
#include "clock.h"

#include <chrono>
#include <cstdint>

namespace {
using Clock = std::chrono::steady_clock;  // monotonic: unmoved by changes of the time of day

const Clock::time_point clock_origin = Clock::now();  // fixed during start-up, before main
}  // namespace

double seconds_since_start() {
  const int64_t count =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - clock_origin).count();
  return static_cast<double>(count) * 0.001;
}
