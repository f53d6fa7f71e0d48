// The rules shared by every timed run of the driver: the call, its repetitions, its quality.
#include <cstdint>

#include "passes.h"

RunResult harness_run(const Harness* harness, int32_t reps, int32_t n) {
  RunResult result{0.0, 0.0, STATUS_OK};  // the gap stays 0 when the run is refused
  const TimedRun& run = harness->timed_run;
  result.time = run.run(run.context, &reps, &result.gap, &harness->grid.width,
                        &harness->grid.height, &harness->grid.max_whole, &n, &result.status);
  return result;
}

int32_t repetition_count(const Calibration* calibration, int32_t n) {
  const double x = calibration->count / (calibration->time * n) * TRIAL_SECONDS;
  if (!(x > 1.0)) return 1;
  if (!(x < 2147483648.0)) return INT32_MAX;  // beyond 32 bits: as many as a count can hold
  return static_cast<int32_t>(x);
}

double run_quality(const Harness* harness, double gap) {
  return harness->kernels * gap_quality(harness->grid.max_whole, gap);  // 1 * q is q to the bit
}
