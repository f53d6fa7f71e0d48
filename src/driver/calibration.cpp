// Calibration: the count at which one kernel call first takes longer than a trial's target.
#include <cstdint>
#include <cstdio>

#include "budget.h"
#include "passes.h"

bool calibrate(const Harness* harness, const char* program_name, FILE* out,
               Calibration* calibration) {
  memory_in_use = 0;
  int32_t n = 2;
  double time = 0;
  RunStatus status = STATUS_OK;  // of the last run: which warning a short time earns
  while (static_cast<double>(n) < harness->grid.width) {
    const RunResult run = harness_run(harness, 3, n);  // a zero time stays zero here
    status = run.status;
    if (status != STATUS_OK) {
      n /= 2;  // the time of the previous count stands
      break;
    }
    time = run.time;
    if (time > TRIAL_SECONDS) break;
    const int64_t doubled = 2 * static_cast<int64_t>(n);
    if (static_cast<double>(doubled) > harness->grid.width || doubled > INT32_MAX) break;
    n = static_cast<int32_t>(doubled);  // landing on grid_width ends the loop untimed
  }
  calibration->count = n;
  calibration->time = time;

  if (time == 0) {  // +0 and -0 alike: nothing measurable
    std::fprintf(out, "\nData type for %s is too small\n", program_name);
    return false;
  }
  if (time < TRIAL_SECONDS) {
    std::fprintf(out,
                 status == STATUS_MEMORY
                     ? "Warning: Memory is not sufficient for > %3.1lf second runs.\n"
                     : "Warning: Precision is not sufficient for > %3.1lf second runs.\n",
                 TRIAL_SECONDS);
  }
  return true;
}
