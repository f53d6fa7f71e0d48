// A scripted stand-in for the timed run and the clock, answering in microseconds.
#include "scripted_run.h"

#include <cstdint>

RunScript run_script = STEADY_SCRIPT;

namespace {
int64_t runs_made = 0;
int64_t clock_readings = 0;
}  // namespace

void start_script(const RunScript& script) {
  run_script = script;
  runs_made = 0;
  clock_readings = 0;
}

double scripted_timed_run(const int32_t* /*reps*/, double* gap, const double* grid_width,
                          const double* grid_height, const double* /*max_whole*/, const int32_t* n,
                          RunStatus* status) {
  const uint64_t charged = 96 * static_cast<uint64_t>(*n > 0 ? *n : 0);
  if (!(charged < memory_limit) || *n >= run_script.refuse_from) {
    *status = STATUS_MEMORY;
    return -2.0;
  }
  *gap = *grid_width * *grid_height / *n;  // quality about n: a steady rate
  *status = STATUS_OK;
  const double scale = run_script.sawtooth > 0 ? *n % run_script.sawtooth + 1 : *n;
  const bool slow = run_script.slow_every > 0 && ++runs_made % run_script.slow_every == 0;
  return run_script.seconds_per_subinterval * scale * (slow ? 3 : 1);
}

double scripted_clock() {
  return static_cast<double>(++clock_readings) * 0.001;
}
